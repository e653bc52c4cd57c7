// The files of a history set, as KZA27005 writes them to the history
// diskettes and KZA27006 brings them back: for attendance, response and EMS
// patient records a data file and its index each, then three files of one
// record (the history counts, the incident master record, the master
// information).
#pragma once

#include <string>
#include <vector>

#include "diskettes/diskette_copy.h"
#include "records/registry.h"

namespace firelog::diskettes {

struct HistoryFile {
  const FileDef* live;  // the live data file the records come from
  bool index = false;   // the primary index of `live` rather than its data file
  std::string history_work;
  std::string remaining_work;
  std::string history;  // on the diskettes, and on disk after a restore
  int record_length = 0;

  CopiedFile from_work() const { return {history_work, history, record_length, history}; }
  CopiedFile restored() const { return {history, history, record_length, history}; }
};

// HST25002.DAT, HST25002.IDX, HST25003.DAT, HST25003.IDX, HST25004.DAT,
// HST25004.IDX, in this order, with their work files.
std::vector<HistoryFile> history_files();

struct SingleRecordFile {
  const FileDef* live;  // the file the record is taken from
  int record = 1;       // its record number there
  std::string history;  // EODH25.DAT, FDMASTH.DAT, HST25000.DAT
  int record_length = 0;

  CopiedFile copied() const { return {history, history, record_length, history}; }
};

std::vector<SingleRecordFile> single_record_files();

}  // namespace firelog::diskettes
