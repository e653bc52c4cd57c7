// KZSORT, the general sort program the suite chains to: sorts the file a
// sort request names and chains to the program the request names.
#pragma once

#include "shared/program.h"

namespace firelog {

class KzSort : public Program {
 public:
  explicit KzSort(Machine& machine) : machine_(machine) {}
  Chain run() override;

 private:
  Machine& machine_;
};

}  // namespace firelog
