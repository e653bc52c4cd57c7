// Deleting a whole report from the seven files that hold its records: the
// attendance lines, the EMS patient records, the response record, the
// incident record and the records of the incident module files. Its
// inverse, bringing a deleted report back, is undelete_report (undelete.h).
//
// A deletion only marks records and lowers the control counters; the
// purge list DELREC.DAT records which files hold marked records, and the
// file reorganisation removes them later. A file's flag is on disk before
// its first record is marked, so no moment leaves a marked record that no
// purge list names. The marks and counters of all seven files are made
// through the journal FIRELOG.JNL (journal.h): a run cut off leaves the
// report wholly live or wholly marked once the next start has finished the
// journal.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/purge.h"
#include "records/registry.h"

namespace firelog {

// The files holding the records of a report, in the order they are brought
// back: the response record, which makes the report live, last.
inline constexpr std::array<const FileDef*, 7> kReportFiles = {
    &kAttendanceFile, &kEmsPatientFile, &kIncident2File, &kIncidentNarrativeFile,
    &kIncident4File,  &kIncidentFile,   &kResponseFile,
};

struct ReportDeleted {
  // The incident record was marked by this deletion: WRK04001.DAT holds it,
  // marked, for the incident report program to print.
  bool incident_marked = false;
  // The records newly marked, per file of kReportFiles.
  std::array<std::int64_t, kReportFiles.size()> records{};
};

// Marks every live record of report `report_number` (the stored form,
// "123   00") deleted and lowers the counters of EOD25.DAT and EOD04.DAT by
// the records newly marked. The response record is the one the response
// index finds within its searchable count, and so is the incident record;
// the attendance lines and EMS patients are those their indexes name under
// the report number; the incident module records are found by reading
// their files through. A record marked already changes nothing, so a second
// deletion of the same report marks nothing and lowers no counter.
//
// WRK04001.DAT is emptied, then given the incident record as marked when
// this deletion marks it. Each file's flag is set in `purge` (DELREC.DAT
// written first) before anything of that file is marked; when the list
// cannot be written nothing is marked and the status says why. An index
// entry under the report number that names a record of another report is a
// damaged index (a Corruption naming it): nothing is marked. A read that
// fails is the answer, and nothing is marked either. The audit log of
// `data` has the marks once they are made.
Status delete_report(const Directory& data, std::string_view report_number, PendingPurge& purge,
                     ReportDeleted& done);

}  // namespace firelog
