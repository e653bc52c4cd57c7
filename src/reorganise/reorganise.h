// KZA25000, the file reorganisation: removes the records that deletions
// have marked from the data files that DELREC.DAT names, and gives each of
// them a fresh index, which KZSORT then puts in order.
//
// Seven steps in a fixed order, one data file each:
//   step  purge flag  data file       resume code after its sort
//    1        3       KZR04001.DAT    "2"
//    2        4       KZR04002.DAT    "3"
//    3        5       KZR04003.DAT    "4"
//    4        6       KZR04004.DAT    "5"
//    5        8       KZR25002.DAT    "6"
//    6        9       KZR25003.DAT    "7"
//    7       10       KZR25004.DAT    "0"
// A step whose flag is 0 is passed over. A step whose flag is 1 rebuilds its
// file (the kept records decoded and encoded again, KZR04004.DAT copied byte
// for byte) and hands over to KZSORT for the sort of its index; KZSORT runs
// KZA25000 again with the step's resume code, and only then, the file
// rebuilt and its index in order, is its flag cleared in DELREC.DAT. The run
// goes on at the step the code names. When no flag is left, DELREC.DAT is
// deleted and the menu program runs.
//
// Everything that lasts from one start to the next is in DELREC.DAT and the
// resume code of KZSORTK.DAT: with no resume code, or one outside "2".."7"
// and "0", the run starts at step 1. DELREC.DAT stays on disk the whole
// time, so a run cut off anywhere (the machine stopped, KZSORT not coming
// back, LOGPOST started in between) leaves the flag of the file in hand
// set, and the next start rebuilds that file again, which is harmless, and
// has its index sorted: it simply finishes the job.
//
// The program shows only "PLEASE WAIT" and takes no input. The control
// counters are not touched: they count only the live records already.
#pragma once

#include <string_view>

#include "program/program.h"
#include "records/purge.h"

namespace firelog {

class Reorganise : public Program {
 public:
  explicit Reorganise(Machine& machine) : machine_(machine) {}

  // Clears the flag of the step whose sort the resume code says is done,
  // passes over the steps without a flag, rebuilds the next file that has
  // one and asks for the sort of its index, or finishes in LOGHOME. A file
  // that cannot be rebuilt stops the run: the flags stay in DELREC.DAT for
  // the next sign-off from the entry program, and the reason goes on the
  // menu's message line.
  Chain run() override;

 private:
  Chain finish();
  // Ends the run on the home menu, which says why it stopped.
  Chain stop(const Status& failure);

  Machine& machine_;
  PurgeFlags flags_;
};

}  // namespace firelog
