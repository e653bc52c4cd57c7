// `firelog import FILE.csv`: new calls from the department's dispatch or
// reporting system, one CSV row per call with a header row naming the
// columns (report_columns.h). Each row becomes the report's incident record
// (KZR04001.DAT) and its response record (KZR25003.DAT); columns left out
// are blank or zero as the layouts have them.
//
// Every value is checked against its field before anything is written, and
// every problem of the file is listed at once as "line N, column NAME: why";
// with any problem nothing is written. A report number already on file, or
// given twice in the file, is a problem; so is a data file or index that
// ends in part of a record or whose index does not hold one entry per
// record.
//
// The records are added at the end of the two data files, their entries
// put into the sorted indexes, and E(1) of EOD04.DAT and E(3) of EOD25.DAT
// raised, all together through the journal (journal.h): an import cut off
// in the middle is finished by the next start of the suite or of an import.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/exchange/csv.h"
#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

struct ImportProblem {
  int line = 0;
  std::string column;  // empty for a problem of the whole row
  std::string why;

  // "line N, column NAME: why", or "line N: why".
  std::string text() const;
};

struct ImportOutcome {
  std::vector<ImportProblem> problems;  // nothing was written when there are any
  std::int64_t added = 0;               // the reports added
  std::string first, last;              // the first and last report numbers added, as stored
};

// The CSV text, read from its start a piece at a time by the pull made.
using CsvText = std::function<CsvReader::Pull()>;

// Checks the CSV text `csv` against the files of `dir` and, when all is
// well, adds its reports. The status is a failure of the files (a file that
// cannot be read, or one that ends in part of a record); problems of the
// CSV text are listed in the outcome. The caller holds the directory's lock.
//
// The text is read once, a piece at a time, each row checked and written
// to the journal's work file as it comes, which becomes the journal only
// when the whole file has no problem: an import of any size holds one row
// at a time (and the report numbers, to find those given twice). A bulk
// import logs one audit line a report.
Status import_reports(const Directory& dir, const CsvText& csv, ImportOutcome& outcome);
// The same for a text in memory.
Status import_reports(const Directory& dir, std::string_view csv, ImportOutcome& outcome);

// The tool: locks the data directory `dir`, finishes an import cut off
// before, imports `csv_path` and says what it did. Exit status 0, or 1 with
// the reasons on `err`.
int run_import(const Directory& dir, const std::filesystem::path& csv_path, std::ostream& out,
               std::ostream& err);

}  // namespace firelog
