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
//
// The program holds one object per screen, each with what that screen
// keeps between its showings; they share the console's screen tables and
// field editors, and the menu's message line.
#pragma once

#include <string>

#include "monthly/month_end_screen.h"
#include "monthly/monthly_file.h"
#include "monthly/summaries_update.h"
#include "program/program.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog {
namespace monthly {

// The screens, by number: KZS27004, KZS27005 and the warning of function 3.
inline constexpr int kMenuScreen = 1;
inline constexpr int kDateScreen = 2;
inline constexpr int kWarningScreen = 3;

// Menu KZS27004.
class FunctionMenu {
 public:
  enum Function { kLeave = 0, kCreate = 1, kPrint = 2, kUpdate = 3 };

  FunctionMenu(Machine& machine, ScreenSet& screens, FieldEditors& editors, std::string& message)
      : machine_(machine), screens_(screens), editors_(editors), message_(message) {}

  // The menu painted with the message line shown (and then cleared): the
  // function chosen, kLeave on F1. The last function chosen is offered
  // again.
  Function menu();

 private:
  FieldStep menu_field();

  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  std::string& message_;
  float choice_ = 0;  // the last function chosen; none at first
};

}  // namespace monthly

class MonthlyProcessing : public Program {
 public:
  explicit MonthlyProcessing(Machine& machine);
  Chain run() override;

 private:
  // To the utilities program, the screen cleared; `notice` on its message
  // line.
  Chain leave(std::string notice = {});

  Machine& machine_;
  ScreenSet screens_;
  FieldEditors editors_;
  std::string message_;  // for the menu's message line

  monthly::FunctionMenu menu_{machine_, screens_, editors_, message_};
  monthly::MonthEndScreen month_end_{machine_, screens_, editors_};
  monthly::MonthlyFile monthly_file_{machine_, message_};
  monthly::SummariesUpdate summaries_{machine_, screens_, editors_, message_};
};

}  // namespace firelog
