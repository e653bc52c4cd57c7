// What a program tells the clerk on its first screen about files it opens
// that are missing or empty while they should hold something. The programs
// still open such files as they always did (a new department starts with
// empty files, which are created as they are opened), but a report that
// cannot be found, a blank label or a refused station then has a reason on
// the message line: the file by its name, and `firelog check --repair`
// where that repairs it.
//
// Each program lists what it reads as static data (FileNeeds) and asks
// first_screen_notice before it opens its files.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/machine.h"
#include "records/master_info.h"
#include "records/registry.h"

namespace firelog {

// An index a program reads over a data file. The file's primary index is
// searched with the searchable count its control counter gives, so the
// control file must hold its record too; another index (the personnel name
// index) is read from its first entry to its last.
struct IndexNeed {
  const FileDef* file;
  const IndexDef* index = nullptr;  // nullptr: the file's primary index
};

// A file of one record the program takes labels or names from, and what
// the clerk sees without it.
struct RecordNeed {
  std::string_view name;
  int record_length;
  std::string_view consequence;
};

// Every index of `kind`, as the program that keeps the file reads them.
std::vector<IndexNeed> every_index(const FileDef& kind);

// What a program reads that should hold something. The indexes come first:
// without them records cannot be found at all.
struct FileNeeds {
  std::span<const IndexNeed> indexes;
  std::span<const RecordNeed> records;
};

// The master information, as every program but LOGTOOLS reads it.
inline constexpr RecordNeed kMasterInfoNeed{kMasterInfoFile, kMasterInfoLength,
                                            "ENTER THE MASTER INFORMATION IN LOGTOOLS"};

// The first thing of `needs` that is wrong, as the message line says it:
//   - a file of the suite named in other letters, which the programs do not
//     see (one that `needs` reads first): "KZR25003.DAT IS NAMED
//     kzr25003.dat - RUN firelog check --repair" (check gives it the
//     suite's name);
//   - a data file holding a record while its index, or the control file
//     holding its counter, is missing or empty: "KZR25003.IDX IS MISSING -
//     RUN firelog check --repair" (check writes the index afresh from the
//     data file, or the counter from the live records);
//   - a file of one record without its record: "KZR25000.DAT IS EMPTY -
//     `consequence`" ("IS MISSING", "IS EMPTY", or "HOLDS NO RECORD" when
//     it is shorter than one record).
// Where the text is longer than `width` (a message line shared with a
// prompt), only what is wrong with the file is shown and the whole text is
// noted on `machine` for standard error. Empty when all is there.
std::string first_screen_notice(Machine& machine, const FileNeeds& needs,
                                int width = kScreenColumns);

}  // namespace firelog
