// The files of the suite as the tools show them: what a file name stands
// for, how long its records are, and how one of its records reads field by
// field, all from the registry. The copies of a file (history copies, the
// work files of the month-end move, the rebuild work files, back-ups) are
// known by the file whose layout they share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/registry.h"

namespace firelog {

// name: value lines, in record order; text values in double quotes.
using FieldLines = std::vector<std::pair<std::string, std::string>>;

struct FileKind {
  std::string name;         // the file name, in capitals, as the suite spells it
  std::string description;  // what the file holds, for people ("attendance lines")
  FileForm form = FileForm::kRecords;
  int record_length = 0;
  // The fields of one record; empty for a file whose records are shown only
  // as bytes (its layout belongs to programs the tools do not know yet).
  std::function<FieldLines(std::string_view record)> describe;
  // Positions 1..described_length are the fields `describe` names; the
  // positions after them belong to no field.
  int described_length = 0;
};

// The kind of the file named `file_name` (a path is allowed: only its last
// part counts, in any case); nullopt for a name that is no file of the suite.
std::optional<FileKind> file_kind_of(std::string_view file_name);

}  // namespace firelog
