// The files the activity reports read: the daily activity files for
// LOGPRINT, their history copies for KZA27007, which has no incident
// records.
#pragma once

#include <string_view>

#include "shared/program_names.h"
#include "shared/records/file_table.h"
#include "shared/records/incident_masters.h"
#include "shared/records/master_info.h"

namespace firelog {

// The two personnel indexes the reports build over the attendance lines at
// every fresh start: by report number, unit and ID number (the unit index),
// and by status, ID number and report number (the status index).
inline constexpr FieldDef kReportUnitKey[] = {
    {"report_number", 1, 8}, {"unit", 36, 3}, {"id_number", 9, 5, FieldKind::kDigits}};
inline constexpr FieldDef kReportStatusKey[] = {
    {"status", 34, 2}, {"id_number", 9, 5, FieldKind::kDigits}, {"report_number", 1, 8}};
inline constexpr IndexDef kReportPersonnelIndexes[] = {{"KZR25002.RDX", 24, kReportUnitKey},
                                                       {"KZR25002.NDX", 23, kReportStatusKey}};
inline constexpr IndexDef kHistoryPersonnelIndexes[] = {{"HST25002.RDX", 24, kReportUnitKey},
                                                        {"HST25002.NDX", 23, kReportStatusKey}};

struct ReportFiles {
  std::string_view program;     // the program reading them
  std::string_view leaving_to;  // where F1 on its menu leads
  const FileDef* incidents;     // nullptr: the reports come from the responses
  const FileDef& attendance;
  const FileDef& responses;
  const FileDef& ems_patients;
  std::string_view master_info;  // the master information record
  std::string_view department;   // the department master (its name)
  const IndexDef& unit_index;
  const IndexDef& status_index;
};

inline constexpr ReportFiles kDailyReportFiles{kReportsProgram,
                                               kHomeMenuProgram,
                                               &kIncidentFile,
                                               kAttendanceFile,
                                               kResponseFile,
                                               kEmsPatientFile,
                                               kMasterInfoFile,
                                               kDepartmentMasterFileName,
                                               kReportPersonnelIndexes[0],
                                               kReportPersonnelIndexes[1]};

inline constexpr ReportFiles kHistoryReportFiles{
    kHistoryReportsProgram,     kUtilitiesProgram,    nullptr,
    kHistoryAttendanceFile,     kHistoryResponseFile, kHistoryEmsPatientFile,
    kHistoryMasterInfoFile,     "FDMASTH.DAT",        kHistoryPersonnelIndexes[0],
    kHistoryPersonnelIndexes[1]};

}  // namespace firelog
