// KZA27006, restoring history diskettes: copies a set made by KZA27005 back
// to disk as the history files KZA27007 prints from (HST25002.DAT and its
// index, HST25003.DAT, HST25004.DAT with theirs, EODH25.DAT, FDMASTH.DAT,
// HST25000.DAT). The live files and EOD25.DAT are never touched. Each
// restore replaces the history files on disk, each of them only once all of
// its parts are in.
#pragma once

#include "diskettes/diskette_session.h"
#include "program/program.h"

namespace firelog {

class HistoryRestore : public Program {
 public:
  explicit HistoryRestore(Machine& machine) : machine_(machine), session_(machine) {}
  Chain run() override;

 private:
  // Copies the set from the diskette in the drive. nullopt: "N" to the
  // date question, back to the drive screen.
  std::optional<Chain> restore();
  Chain stopped(std::string_view what, const Status& status);
  Chain leave();

  Machine& machine_;
  diskettes::DisketteSession session_;
};

}  // namespace firelog
