// KZA27004, the monthly processing, started from the utilities program and
// returning to it. Menu KZS27004 offers three functions:
//   1  create the monthly activity report file: the month-end date on
//      KZS27005, then the summary lines of the month's calls and attendance
//      in KZR25007.DAT and the value and loss details in KZR25006.DAT, both
//      sorted through KZSORT, after which the summary printer KZA27009 runs;
//   2  print the monthly activity reports: KZA27008;
//   3  update the activity report summaries: KZR25010.DAT replaced by the
//      KZR25008.DAT the monthly report printers made.
//
// A creation run goes: menu, date, response pass, attendance pass, sort of
// KZR25006.DAT (return point 2), start-up with return point 2, sort of
// KZR25007.DAT with KZA27009 to run next (return point 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "monthly/summary_keys.h"
#include "platform/files.h"
#include "program/program.h"
#include "records/indexed_file.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog {

class MonthlyProcessing : public Program {
 public:
  explicit MonthlyProcessing(Machine& machine);
  Chain run() override;

 private:
  enum Function { kLeave = 0, kCreate = 1, kPrint = 2, kUpdate = 3 };
  // The return point after the sort of the value and loss details.
  static constexpr int kSortSummaryLines = 2;
  // The screens, by number: KZS27004, KZS27005 and the warning of function 3.
  static constexpr int kMenuScreen = 1;
  static constexpr int kDateScreen = 2;
  static constexpr int kWarningScreen = 3;

  // Start-up: the incident, attendance and response files with the
  // searchable counts of their indexes and the size of the report table.
  Status open_files();
  void close_files();
  // To the utilities program, the screen cleared; `notice` on its message
  // line.
  Chain leave(std::string notice = {});

  // Menu KZS27004: the function chosen, kLeave on F1.
  Function menu();
  FieldStep menu_field();

  // KZS27005 (month_end_screen.cc): true with month_, day_ and year_ set
  // when the clerk confirmed a date, false on F1.
  bool ask_month_end();
  FieldStep date_field();
  FieldStep confirm_field();

  // Function 1 (monthly_file.cc): the work files and RPTDAT.DAT for the
  // month ending on the last day of month_ of year_, then the sort of
  // KZR25006.DAT. When a file cannot be written the partial work files are
  // removed and nullopt sends the clerk back to the menu, which says why.
  std::optional<Chain> create_monthly_file();
  Status write_work_files(const Date& month_end);
  Status response_pass(RecordFile& lines, RecordFile& details, const Date& month_end);
  Status attendance_pass(RecordFile& lines);
  Status write_line(RecordFile& lines, const SummaryLine& line);

  // Function 3 (summaries_update.cc).
  void update_summaries();
  // The hidden field at row 23, column 1 until Enter with nothing typed
  // (true) or, when `f1_aborts`, F1 (false).
  bool wait_for_enter(bool f1_aborts);

  Machine& machine_;
  ScreenSet screens_;
  FieldEditors editors_;

  IndexedFile incidents_;
  IndexedFile responses_;
  RecordFile attendance_;
  std::int64_t table_entries_ = 0;  // E(3) of EOD25.DAT
  ReportTable report_table_;
  std::int64_t lines_written_ = 0;
  std::int64_t details_written_ = 0;

  float choice_ = 0;  // the last function chosen; none at first
  float month_ = 0;
  float day_ = 0;
  float year_ = 0;
  std::string message_;  // for the menu's message line
};

}  // namespace firelog
