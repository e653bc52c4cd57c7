// Function 3 of the monthly processing: the warning screen, then the report
// summaries KZR25010.DAT replaced by the work file KZR25008.DAT of the
// monthly report printers.
#pragma once

#include <string>

#include "platform/machine.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog::monthly {

class SummariesUpdate {
 public:
  // `message` is the menu's message line, which says why an update failed.
  SummariesUpdate(Machine& machine, ScreenSet& screens, FieldEditors& editors, std::string& message)
      : machine_(machine), screens_(screens), editors_(editors), message_(message) {}

  void update_summaries();

 private:
  // The hidden field at row 23, column 1 until Enter with nothing typed
  // (true) or, when `f1_aborts`, F1 (false).
  bool wait_for_enter(bool f1_aborts);

  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  std::string& message_;
};

}  // namespace firelog::monthly
