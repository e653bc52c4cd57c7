// The files of the suite as the tools know them: what a file name stands
// for, how long its records are, and how one of its records reads field by
// field. History copies (HST*), the history and remaining work files of the
// month-end move (KZR254nn, KZR255nn), the rebuild work files (.TMP) and the
// other copies of a layout (WRK04001.DAT, FDMASTH.DAT, EODH25.DAT) are known
// by the file whose layout they share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace firelog {

// name: value lines, in record order; text values in double quotes.
using FieldLines = std::vector<std::pair<std::string, std::string>>;

enum class FileForm {
  kRecords,    // fixed-length records from record 1
  kTextLines,  // a sequential text file
  kPurgeList,  // DELREC.DAT: one line of ten numbers
};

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
