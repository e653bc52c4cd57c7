// KZSORT, the general sort program the suite chains to: sorts the file a
// sort request names into ascending order of its whole records, compared
// byte by byte, and chains to the program the request names. The request
// itself is left as it is, for that program to take its return point from.
#pragma once

#include <string>

#include "program/program.h"

namespace firelog {

class KzSort : public Program {
 public:
  explicit KzSort(Machine& machine) : machine_(machine) {}
  // Sorts as KZSORTK.DAT asks and chains to its next program. Without a
  // readable request, or when the sort fails, nothing is sorted and the menu
  // program is run with the reason on its message line; a request that
  // names a file the suite does not have sorted, or with another record
  // length than that file's, is removed as well.
  Chain run() override;

 private:
  Chain give_up(std::string notice, const Status& cause = Status::ok());

  Machine& machine_;
};

}  // namespace firelog
