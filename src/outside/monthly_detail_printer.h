// KZA27008, the monthly value and loss printer, outside the suite: chosen
// as "2 - PRINT MONTHLY ACTIVITY REPORTS" of the monthly processing. It
// prints the value and loss details of KZR25006.DAT by kind (structure,
// content, vehicle), each report with its address, estimated value and
// estimated loss, a total for each kind and one for all, and returns to the
// monthly processing. KZR25006.DAT is left as it is.
#pragma once

#include "program/program.h"

namespace firelog {

class MonthlyDetailPrinter : public Program {
 public:
  explicit MonthlyDetailPrinter(Machine& machine) : machine_(machine) {}
  // A file that is missing or cannot be read, or a printer that fails, is
  // said on the monthly processing's message line.
  Chain run() override;

 private:
  Machine& machine_;
};

}  // namespace firelog
