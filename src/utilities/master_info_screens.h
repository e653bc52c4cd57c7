// Function 1 of the utilities menu: the master information record on two
// screens, KZS27001 (call titles, station numbers, police department and
// hospital names) and KZS27002 (the thirty special equipment descriptions).
// Every field is taken with the value on record as its current text and
// stored into the record at once, so F1 on any value field saves all that
// was entered so far; "N" to "DATA CORRECT" goes back to the first field of
// the same screen. Leaving either screen writes the record back as record 1
// of KZR25000.DAT; there is no way out without writing it.
#pragma once

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/status.h"
#include "records/master_info.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog {

class MasterInfoScreens {
 public:
  // `file` is KZR25000.DAT, open; it is closed and opened again after the
  // write.
  MasterInfoScreens(Machine& machine, ScreenSet& screens, FieldEditors& editors, RecordFile& file)
      : machine_(machine), screens_(screens), editors_(editors), file_(file) {}

  // Runs the function. Not ok when the record could not be written back,
  // or could not be read (unread() then): the screens are not shown, so
  // that no blanks are written over what the record holds.
  Status run();
  bool unread() const { return unread_; }

 private:
  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  RecordFile& file_;
  MasterInfoRecord info_;
  bool unread_ = false;
};

}  // namespace firelog
