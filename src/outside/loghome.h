// LOGHOME, the menu program the suite starts from and returns to.
#pragma once

#include "shared/program.h"

namespace firelog {

class LogHome : public Program {
 public:
  explicit LogHome(Machine& machine) : machine_(machine) {}
  Chain run() override;

 private:
  Machine& machine_;
};

}  // namespace firelog
