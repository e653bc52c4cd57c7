/*
 * Runs the monthly processing as a menu loop that either handles a function and comes back to the
 * menu, or closes the data files and returns a chain to another program. Creating the report file
 * spans two starts of this program: the first writes the work files and requests a sort, the
 * second finds the return point left for it and requests the other sort. The screen objects share
 * one set of editors and one message string, so a failure noted by one object appears when the
 * menu is next painted.
 */
#include "monthly/monthly_processing.h"

#include "base/common.h"
#include "program/handover.h"
#include "program/missing_files.h"
#include "program/program_names.h"
#include "records/monthly_records.h"
#include "records/registry.h"
#include "screen/notices.h"

namespace firelog {
namespace {

constexpr ScreenEntry kMenuEntries[] = {
    {1, 1, "KZS27004"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1 = MENU"},
    {3, 32, "MONTHLY PROCESSING"},
    {8, 26, "1 - CREATE MONTHLY ACTIVITY REPORT FILE"},
    {10, 26, "2 - PRINT MONTHLY ACTIVITY REPORTS"},
    {12, 26, "3 - UPDATE ACTIVITY REPORT SUMMARIES"},
    {15, 26, "_ - SELECT FUNCTION"},
};

// The last two lines are the date and answer fields of MonthEndScreen: the blanks begin at column
// 47 and the answer at column 50, so moving a text here means moving those fields too.
constexpr ScreenEntry kDateEntries[] = {
    {1, 1, "KZS27005"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1 = MENU"},
    {3, 32, "MONTHLY PROCESSING"},
    {12, 26, "ENTER MONTH-END DATE __/__/__"},
    {15, 31, "DATE CORRECT (Y/N) _"},
};

constexpr int kWarningColumn = 16;
// The warning before the report summaries are replaced; its one field is
// the wait at row 23.
constexpr ScreenEntry kWarningEntries[] = {
    {3, kWarningColumn, "W A R N I N G - UPDATING THE REPORT SUMMARIES WILL"},
    {5, kWarningColumn, "ELIMINATE THE TEMPORARY WORK FILE WHICH HAS BEEN USED"},
    {7, kWarningColumn, "FOR PRODUCING THE MONTHLY REPORTS.  BE SURE THAT ALL"},
    {9, kWarningColumn, "REQUIRED MONTHLY REPORTS HAVE BEEN RUN BEFORE PROCEEDING."},
    {11, kWarningColumn, "RECOVERY FROM THIS POINT CAN ONLY BE ACCOMPLISHED BY"},
    {13, kWarningColumn, "RESTORING THE MASTER FILES FROM THE BACKUP DISKETTES"},
    {15, kWarningColumn, "WHICH SHOULD HAVE BEEN CREATED BEFORE THIS UPDATE."},
    {19, 21, "PRESS 'F1' IF YOU WISH TO ABORT THIS JOB"},
    {21, 21, "PRESS 'ENTER' IF YOU WISH TO CONTINUE"},
};

// The function chosen on the menu, on its "_ - SELECT FUNCTION".
constexpr EntryField kFunctionField = number_field(15, 26, 1, 1, 3);

// In the order of kMenuScreen, kDateScreen and kWarningScreen, which number the tables from 1. The
// leading number is the screen's field count: the date screen has 4, three date parts and the
// answer.
constexpr ScreenTable kScreens[] = {
    {1, kMenuEntries},
    {4, kDateEntries},
    {1, kWarningEntries},
};

}  // namespace

MonthlyProcessing::MonthlyProcessing(Machine& machine)
    : machine_(machine), screens_(machine.console(), kScreens), editors_(machine.console()) {}

Chain MonthlyProcessing::run() {
  program_function_keys(machine_.console());
  // A notice handed over by the previous program comes first; the missing-file notice is used only
  // when there is none.
  message_ = machine_.take_notice();
  // Asked before opening creates what is missing: the reports are found
  // through the response index, their incidents through the incident
  // index.
  static constexpr IndexNeed kWalked[] = {{&kResponseFile}, {&kIncidentFile}};
  if (message_.empty()) message_ = first_screen_notice(machine_, {kWalked, {}});
  // A failure here leaves before the return point is taken.
  if (Status s = monthly_file_.open_files(); !s.is_ok()) {
    return leave(notice_text(machine_, kMonthlyProgram, s));
  }
  Status taken;
  std::optional<int> resume = take_return_point(machine_.data(), &taken);
  if (!taken.is_ok()) message_ = notice_text(machine_, {}, taken);
  // Second start of a creation run: the work files are already written, so the files just opened
  // are closed again and the summary lines go to the sort, with the summary printer to follow.
  if (resume == monthly::kSortSummaryLines) {
    monthly_file_.close_files();
    return request_sort(machine_, kMonthlySortedPrinter, 0, kSummaryLineFile, kSummaryLineLength);
  }
  for (;;) {
    switch (menu_.menu()) {
      case monthly::FunctionMenu::kLeave:
        return leave();
      case monthly::FunctionMenu::kCreate: {
        std::optional<Date> typed = month_end_.ask_month_end();
        // F1 on the date screen leaves only the switch, so the loop paints the menu again.
        if (!typed) break;
        // Without a chain the creation failed and message_ holds the reason, which the next menu
        // shows.
        if (std::optional<Chain> chain = monthly_file_.create_monthly_file(*typed)) return *chain;
        break;
      }
      case monthly::FunctionMenu::kPrint: {
        Console& console = machine_.console();
        console.clear();
        console.move(1, 1);
        monthly_file_.close_files();
        return chain_to(machine_, kMonthlyReportPrinter);
      }
      case monthly::FunctionMenu::kUpdate:
        summaries_.update_summaries();
        break;
    }
  }
}

// An empty notice is not passed on, so a plain F1 leaves the machine's notice untouched.
Chain MonthlyProcessing::leave(std::string notice) {
  monthly_file_.close_files();
  if (!notice.empty()) machine_.set_notice(std::move(notice));
  return chain_to(machine_, kUtilitiesProgram);
}

namespace monthly {

FunctionMenu::Function FunctionMenu::menu() {
  screens_.paint_screen(kMenuScreen);
  if (!message_.empty()) {
    show_message(machine_.console(), message_);
    // Cleared through the shared reference, so a message is shown on one painting of the menu
    // only.
    message_.clear();
  }
  editors_.number = choice_;
  if (!run_field_loop(editors_, screens_.field_count(), [this] { return menu_field(); })) {
    return kLeave;
  }
  // The field admits 1 to 3, which are the enum's values: 2 becomes kPrint. kLeave comes only from
  // the F1 path above.
  return static_cast<Function>(static_cast<int>(choice_));
}

FieldStep FunctionMenu::menu_field() {
  float chosen = editors_.edit_number(kFunctionField, choice_);
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kAccepted) {
    choice_ = chosen;
  } else {
    // The loop adds one, which gives field 1, the menu's only field.
    editors_.field_index = 0;  // no meaning here: the field runs again
  }
  return FieldStep::kNext;
}

}  // namespace monthly
}  // namespace firelog
