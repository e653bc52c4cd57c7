// `firelog export [--from DATE --to DATE] [--format csv|json|sqlite]
// [--output PATH] [--replace]`: every live report, with its response record,
// the fields of its incident record, its attendance lines and EMS patients,
// decoded, the code descriptions beside the codes, for a spreadsheet or a
// database.
//
// The reports are the response records not marked deleted whose call date
// lies in the range (both ends included; without --from or --to the range
// is open at that end), the dates compared as the days they stand for
// across 2000. Export only reads: each data file is read whole,
// once, so it may run beside a session of the suite on the same directory.
// An import cut off in the middle (its journal) and a rebuild cut off after
// giving up its data file (its work file) are read as the next start of the
// suite finishes them.
//
// The data come as tables: "reports" (one row per report, the columns of
// report_columns.h but for the lists and the special equipment, each coded
// column followed by its description), and for the rows that belong to a
// report, keyed by its report number: "departments", "stations", "units",
// "battalions", "equipment" (the items used, with their descriptions and
// quantities), "attendance" and "ems_patients".
//   csv:    a folder with one file per table, NAME.csv, a header row first;
//   json:   one document {"reports": [...]}, each report an object with the
//           rows of the other tables nested under their names;
//   sqlite: one database file with a table per table, keyed by report
//           number, indexed by call date, station, unit, department and
//           person (ID number and name). A file already at the output (a
//           database with a user's own tables, perhaps) is refused unless
//           --replace is given, before anything is read.
// Dates are written in full, YYYY-MM-DD (the two-digit years under the
// century rule), times as HH:MM; a date or time never filled in (blank or
// zero) is empty in CSV and null in JSON and SQLite, but for the time
// dismissed, which the screens always show and which is written as it
// stands.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

// kNeris: the NERIS incidents of app/neris/neris.h, a file a report.
enum class ExportFormat { kCsv, kJson, kSqlite, kNeris };

struct ExportSettings {
  std::optional<Date> from;  // the first call date exported
  std::optional<Date> to;    // the last
  ExportFormat format = ExportFormat::kCsv;
  // The folder (csv) or file (json, sqlite) to write; none: the folder
  // "firelog-export", standard output, "firelog-export.db".
  std::optional<std::filesystem::path> output;
  // Whether the patients' names, addresses, cities and telephones are
  // written; without it the EMS table keeps what the statistics need (age,
  // refusal, transport, condition) and nothing that tells who a patient is.
  bool with_patients = false;
  // Whether an SQLite database may be written over a file already there.
  bool replace = false;
};

// kDateOrTime: text, or null where none was filled in.
enum class ValueType { kText, kInteger, kReal, kDateOrTime };

struct ExportTable {
  std::string name;
  std::vector<std::string> columns;
  std::vector<ValueType> types;
  // Each value as text: integers and reals in decimal; empty for a value
  // the report has no record for (a number missing in CSV, null in JSON
  // and SQLite).
  std::vector<std::vector<std::string>> rows;
};

// Receives the rows of an export as they are made, one report at a time in
// order of report number, so that no more than one report is held however
// many there are.
class ExportSink {
 public:
  virtual ~ExportSink() = default;
  // The tables, their names, columns and types (no rows), before any report.
  virtual Status begin(const std::vector<ExportTable>& tables) = 0;
  // One report: the tables of begin, each holding this report's rows only
  // ("reports" its one row).
  virtual Status report(const std::vector<ExportTable>& tables) = 0;
  // After the last report.
  virtual Status end() = 0;
};

// Makes the rows of the live reports of `dir` in the range for `sink`. The
// data files are read a window at a time; what is held for the whole run
// is the order of the records, a few bytes a record.
Status stream_export(const Directory& dir, const ExportSettings& settings, ExportSink& sink);

// The tables of the live reports of `dir` in the range, reports first, all
// held at once (for a small directory).
Status gather_export(const Directory& dir, const ExportSettings& settings,
                     std::vector<ExportTable>& tables);

// The three forms of tables held whole. In CSV a text value that a spreadsheet would run as a
// formula is written with a "'" in front (neutralise_formula); JSON and
// SQLite keep every value as stored.
std::string csv_table(const ExportTable& table);
// One row of `table` as csv_table writes it, added to `out`.
void append_csv_row(const ExportTable& table, const std::vector<std::string>& row,
                    std::string& out);
// One report of the JSON document, as ExportSink::report has its tables,
// added to `out`; `first` for the first report of the document.
void append_json_report(const std::vector<ExportTable>& tables, bool first, std::string& out);
// The JSON document's opening and close around the reports.
inline constexpr std::string_view kJsonOpening = "{\"reports\": [";
std::string_view json_close(bool any_report);
std::string json_document(const std::vector<ExportTable>& tables);
Status sqlite_database(const std::vector<ExportTable>& tables, std::string& bytes);

// The tool: gathers the tables and writes them to the output, saying what
// it wrote. Exit status 0, or 1 with the reason on `err`.
// With --with-patients, each report whose patients are written is a look
// at their records, told to the audit log accounting for `dir` (if any):
// the caller holds it and lets the lines go once the reading is over.
int run_export(const Directory& dir, const ExportSettings& settings, std::ostream& out,
               std::ostream& err);

}  // namespace firelog
