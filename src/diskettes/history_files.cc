/*
 * Builds the ordered file lists that the split, the diskette writing, the restore and the reset
 * all loop over.
 */
#include "diskettes/history_files.h"

namespace firelog::diskettes {

// The order is a contract: split_month() picks files by position, such as files[2] for the
// response data and files[5] for the EMS index, and each index must directly follow its data file.
std::vector<HistoryFile> history_files() {
  std::vector<HistoryFile> files;
  for (const FileDef* live : {&kAttendanceFile, &kResponseFile, &kEmsPatientFile}) {
    files.push_back({live, false, std::string(live->history_work_name),
                     std::string(live->remaining_work_name), std::string(live->history_name),
                     live->record_length});
    const IndexDef& index = live->primary();
    files.push_back({live, true, index_name_beside(live->history_work_name, index),
                     index_name_beside(live->remaining_work_name, index),
                     index_name_beside(live->history_name, index), index.entry_length});
  }
  return files;
}

std::vector<SingleRecordFile> single_record_files() {
  // Record 2 is where split_month() puts the history counts, so it is current only after a split.
  return {
      {&kActivityCounters, 2, std::string(kActivityCounters.history_name),
       kActivityCounters.record_length},
      {&kDepartmentMasterFile, 1, std::string(kDepartmentMasterFile.history_name),
       kDepartmentMasterFile.record_length},
      {&kMasterInformation, 1, std::string(kMasterInformation.history_name),
       kMasterInformation.record_length},
  };
}

}  // namespace firelog::diskettes
