// KZA27003, back-up and restore: copies the six main data files to numbered,
// dated diskettes and back.
//
// Files, in this order (k):
//   1 KZR25000.DAT master information
//   2 KZR25001.DAT mutual aid masters     KZR25001.IDX rebuilt, E(1) set
//   3 KZR25002.DAT attendance records     KZR25002.IDX rebuilt, E(2) set
//   4 KZR25003.DAT response records       KZR25003.IDX rebuilt, E(3) set
//   5 KZR25004.DAT EMS patient records    KZR25004.IDX rebuilt, E(4) set
//   6 KZR25010.DAT report summaries
//
// A back-up writes each file as one back-up file per diskette it occupies;
// a file that does not fit continues on the next diskette. A restore reads
// them back, checking each diskette's part number and date, rebuilds the
// index of each of files 2-5 and hands over to KZSORT for its sort; KZSORT
// starts KZA27003 again, which finds the drive in DRVNAM.$$$ and goes on
// with the next file.
//
// A restored file takes its place only when its last part has been copied,
// so an abandoned restore leaves the file on disk as it was. An indexed
// file takes it together with its indexes and its counter, all or nothing,
// so the data file and its index never stand apart.
#pragma once

#include <optional>

#include "diskettes/diskette_session.h"
#include "program/program.h"

namespace firelog {

class BackupRestore : public Program {
 public:
  explicit BackupRestore(Machine& machine) : machine_(machine), session_(machine) {}
  Chain run() override;

 private:
  Chain menu();
  // The drive screen of the function chosen and what follows from it.
  // nullopt: F1 there, or a back-up given up, back to the menu.
  std::optional<Chain> drive_screen_on();
  // Backs the files up. nullopt: given up at "DISKETTE FULL", back to the
  // menu.
  std::optional<Chain> back_up(const Date& today);
  // Restores from file k on. nullopt: "N" to the date question or F1 at
  // a diskette prompt, back to the drive screen.
  std::optional<Chain> restore(int k, bool ask_date);
  // The run stops: the reason is shown until Enter, then the utilities
  // menu runs. A restore that stops while it restores file `restoring`
  // (from 1; 0 for no restore) names the files it brought back before it
  // and those it left as they were, there and on the menu.
  Chain stopped(std::string_view what, const Status& status, int restoring = 0);
  Chain leave();

  Machine& machine_;
  diskettes::DisketteSession session_;
  int choice_ = 0;
};

}  // namespace firelog
