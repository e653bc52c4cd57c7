// The files the activity reports read: the daily activity files for
// LOGPRINT, their history copies for KZA27007, which has no incident
// records. Each is a row of the registry; the two personnel indexes the
// reports build over the attendance lines (by report, unit and person; by
// status, person and report) are that row's report indexes.
#pragma once

#include <string_view>

#include "program/missing_files.h"
#include "program/program_names.h"
#include "records/registry.h"

namespace firelog {

struct ReportSources {
  std::string_view program;     // the program reading them
  std::string_view leaving_to;  // where F1 on its menu leads
  const FileDef* incidents;     // nullptr: the reports come from the responses
  const FileDef& attendance;
  const FileDef& responses;
  const FileDef& ems_patients;
  std::string_view master_info;  // the master information record
  std::string_view department;   // the department master (its name)
  // What the clerk is told to do when the master information is missing.
  std::string_view master_info_remedy;

  const IndexDef& unit_index() const { return attendance.report_indexes[0]; }
  const IndexDef& status_index() const { return attendance.report_indexes[1]; }
};

inline constexpr ReportSources kDailyReportFiles{
    kReportsProgram,
    kHomeMenuProgram,
    &kIncidentFile,
    kAttendanceFile,
    kResponseFile,
    kEmsPatientFile,
    kMasterInformation.data_name,
    kDepartmentMasterFile.data_name,
    kMasterInfoNeed.consequence,
};

inline constexpr ReportSources kHistoryReportFiles{
    kHistoryReportsProgram,
    kUtilitiesProgram,
    nullptr,
    kHistoryAttendanceFile,
    kHistoryResponseFile,
    kHistoryEmsPatientFile,
    kMasterInformation.history_name,
    kDepartmentMasterFile.history_name,
    "RESTORE THE HISTORY DISKETTES FIRST",
};

}  // namespace firelog
