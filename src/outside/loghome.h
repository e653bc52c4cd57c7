// LOGHOME, the menu program the suite starts from and returns to: activity
// entry, activity reports and the utilities, and F1 to sign off.
#pragma once

#include "program/menu.h"

namespace firelog {

class LogHome : public MenuProgram {
 public:
  explicit LogHome(Machine& machine);

 private:
  // A sort request or resume marker that no program took up is dropped.
  std::optional<Chain> start() override;
};

}  // namespace firelog
