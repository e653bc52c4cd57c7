// KZA27005, creating history diskettes: moves the activity of past months
// out of the live files. Every report dated on or before the last day of
// the month the clerk gives goes, with its attendance and EMS patient
// records, into history work files, which are written to history diskettes
// with the history counts, the incident master record and the master
// information. On "RESET FILES?" the live files are then replaced by the
// remaining, newer records.
#pragma once

#include "diskettes/diskette_session.h"
#include "program/program.h"
#include "records/control_record.h"

namespace firelog {

class CreateHistory : public Program {
 public:
  explicit CreateHistory(Machine& machine) : machine_(machine), session_(machine) {}
  Chain run() override;

 private:
  Chain transfer(const Date& month_end);
  void reset_question();
  // F1 at a diskette prompt of the writing, or a drive found full itself:
  // the utilities menu says that no whole set was written and nothing was
  // reset (and, with `drive_full`, why).
  Chain given_up(bool drive_full);
  Chain stopped(std::string_view what, const Status& status);
  Chain leave();

  Machine& machine_;
  diskettes::DisketteSession session_;
  ControlRecord counters_;  // record 1 of EOD25.DAT as read at start-up
};

}  // namespace firelog
