// LOGHOME, the menu program the suite starts from and returns to: activity
// entry, activity reports and the utilities, and F1 to sign off.
#pragma once

#include "shared/editors.h"
#include "shared/program.h"
#include "shared/screen.h"

namespace firelog {

class LogHome : public Program {
 public:
  explicit LogHome(Machine& machine);
  Chain run() override;

 private:
  // Field 1, the function number; F1 stops the field loop.
  FieldStep select_function();

  Machine& machine_;
  ScreenSet screens_;
  FieldEditors editors_;
};

}  // namespace firelog
