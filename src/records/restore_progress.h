// RESTORE.$$$, what a restore from back-up diskettes has brought back so
// far: there from the moment the first file of the back-up takes its
// place until the last one has, so that a restore cut off or given up
// between files is known for one, and check can say which files come from
// the back-up and which are as they were.
//
// A text file of lines: the back-up's date number (MMDDYY), then the name
// of each data file restored, in the order of the back-up.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/registry.h"

namespace firelog {

inline constexpr std::string_view kRestoreProgressFile = kRestoreProgressRecord.data_name;

// The data files of a back-up, in the order they are backed up and
// restored.
inline constexpr const FileDef* kBackedUpFiles[] = {
    &kMasterInformation, &kMutualAidFile,  &kAttendanceFile,
    &kResponseFile,      &kEmsPatientFile, &kReportSummariesFile,
};

struct RestoreProgress {
  long date_number = 0;               // of the back-up
  std::vector<std::string> restored;  // data file names, in order

  // Whether every file of the back-up is among them.
  bool complete() const;
  // The files of the back-up not restored.
  std::vector<std::string> not_restored() const;
};

std::string format_restore_progress(const RestoreProgress& progress);
// nullopt for a text that is not such a file.
std::optional<RestoreProgress> parse_restore_progress(std::string_view text);

// Whether a restore of history diskettes left the history on disk part-way:
// a history file or its index is there while the history's control record,
// which that restore writes last, is not there in full (missing, or the
// empty file that opening the history files leaves). Such files come from
// more than one history set until the restore is run again.
bool history_left_part_way(const Directory& data);

}  // namespace firelog
