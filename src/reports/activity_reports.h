// LOGPRINT, the activity reports, and KZA27007, the same reports from the
// history files.
//
// At every fresh start the program builds its two personnel indexes over
// the attendance lines and has KZSORT sort them, one per start (return
// points 2 and 3); started a third time it shows its menu. The functions:
// 1 every report of a date range with its attendance and EMS patients, then
// the personnel summary; 2 one selected report; 3 the personnel summary; 4
// the hours by status; 5 (LOGPRINT only) the reports whose copies are to be
// sent on. F1 on the menu ends the last document with a form feed, when
// anything was printed, and leaves.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "program/program.h"
#include "records/indexed_file.h"
#include "reports/activity_report.h"
#include "reports/personnel_listings.h"
#include "reports/report_files.h"
#include "screen/editors.h"
#include "screen/report_writer.h"
#include "screen/screen.h"

namespace firelog {

class ActivityReports : public Program {
 public:
  Chain run() override;

 protected:
  // `files` is static data that outlives the program.
  ActivityReports(Machine& machine, const ReportSources& files);

 private:
  bool history() const { return files_.incidents == nullptr; }
  int function_count() const { return history() ? 4 : 5; }

  // What the menu says first about files missing or empty while they
  // should hold something; empty when there is nothing to say.
  std::string missing_files_notice();
  // For the history reports: the message that the history files on disk
  // are not one set, or empty when they are.
  std::string mixed_history_notice() const;
  Status open_files();
  Status open_personnel_indexes();
  // Writes both personnel indexes from the attendance lines and asks for
  // the sort of the first.
  Chain build_personnel_indexes();
  Chain leave();

  // The menu's function, or nullopt on F1.
  std::optional<int> choose_function();
  // The date range screen: true on "Y", false on F1.
  bool enter_dates();
  // The dates entered on it.
  DateRange range() const;
  // The hours by status for each status chosen, until F1.
  void choose_statuses();
  // Function 2, until F1.
  void selected_reports();
  // The report number entered; nullopt on F1.
  std::optional<std::string> enter_report_number();
  // Looks the report up and prints it; false when it is not on file.
  bool print_selected(const std::string& report_number);

  void print_all_reports();
  // The activity report of `report` with its attendance and EMS patients,
  // the walks standing anywhere before the report's entries.
  void print_report(const ActivityReport& report, IndexWalk& attendance, IndexWalk& patients);
  void summary();
  void hours_by_status(std::string_view status);

  IndexWalk unit_walk() const;
  IndexWalk status_walk() const;
  IndexWalk response_walk() const;
  IndexWalk patient_walk() const;
  void please_wait();
  // After a printing function: what it printed goes out to the printer, and
  // a printer that failed is named on the screen that follows (the menu,
  // the report number entry or the status choice), so the clerk knows at
  // once that nothing more came out.
  void check_printer();
  // Shows the message kept for the screen just painted; its length.
  size_t show_pending_message();

  Machine& machine_;
  const ReportSources& files_;
  ScreenSet screens_;
  FieldEditors editors_;
  ReportWriter writer_;
  std::string message_;  // for the message line of the next screen
  // The first read of a walk that failed since the last check_printer: the
  // printout stopped there.
  mutable Status read_failure_;

  IndexedFile incidents_;
  IndexedFile responses_;
  IndexedFile attendance_;
  IndexedFile patients_;
  RecordFile unit_index_;
  RecordFile status_index_;
  ReportLabels labels_;

  // Kept from one function to the next.
  int function_ = 0;
  int status_choice_ = 0;
  float dates_[6] = {};  // month, day, year from, then to
};

class LogPrint : public ActivityReports {
 public:
  explicit LogPrint(Machine& machine) : ActivityReports(machine, kDailyReportFiles) {}
};

class HistoryReports : public ActivityReports {
 public:
  explicit HistoryReports(Machine& machine) : ActivityReports(machine, kHistoryReportFiles) {}
};

}  // namespace firelog
