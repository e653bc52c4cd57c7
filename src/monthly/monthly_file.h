// Function 1 of the monthly processing: the monthly activity report file,
// from the files the program opens at its start.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "monthly/summary_keys.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "program/program.h"
#include "records/indexed_file.h"

namespace firelog::monthly {

// The return point after the sort of the value and loss details.
inline constexpr int kSortSummaryLines = 2;

class MonthlyFile {
 public:
  // `message` is the menu's message line, which says why a creation failed.
  MonthlyFile(Machine& machine, std::string& message) : machine_(machine), message_(message) {}

  // Start-up: the incident, attendance and response files with the
  // searchable counts of their indexes and the size of the report table.
  // On failure every file is closed again.
  Status open_files();
  void close_files();

  // The work files and RPTDAT.DAT for the month ending on the last day of
  // the month of `typed` (the date the clerk confirmed), then the sort of
  // KZR25006.DAT. When a file cannot be written the partial work files are
  // removed and nullopt sends the clerk back to the menu, which says why.
  std::optional<Chain> create_monthly_file(const Date& typed);

 private:
  Status write_work_files(const Date& month_end);
  Status response_pass(RecordFile& lines, RecordFile& details, const Date& month_end);
  Status attendance_pass(RecordFile& lines);
  Status write_line(RecordFile& lines, const SummaryLine& line);

  Machine& machine_;
  std::string& message_;

  IndexedFile incidents_;
  IndexedFile responses_;
  RecordFile attendance_;
  std::int64_t table_entries_ = 0;  // E(3) of EOD25.DAT
  ReportTable report_table_;
  std::int64_t lines_written_ = 0;
  std::int64_t details_written_ = 0;
};

}  // namespace firelog::monthly
