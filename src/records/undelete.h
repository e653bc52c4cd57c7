// Bringing a deleted report back with all its records: the response
// record, the attendance lines, the EMS patient records and the incident
// records; the inverse of delete_report (report_deletion.h).
//
// Before the purge the records are still in the data files, marked: their
// marks are cleared and the control counters raised again. After it they
// are taken from the purge archive (purge_archive.h), from each file the
// report's records of the last purge that archived any: appended whole to
// the data file with the mark cleared, with their entries in every index,
// the indexes sorted and the counters raised.
//
// Every change goes through the journal FIRELOG.JNL (journal.h), so the
// report comes back whole or not at all; an undelete cut off is finished by
// the next start of the suite, check --repair or the next undelete. A file
// that holds live records of the report already is left as it is (the
// department's incident reporting may have made the incident record again).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/registry.h"
#include "records/report_deletion.h"

namespace firelog {

struct Undeleted {
  bool from_archive = false;
  std::array<std::int64_t, kReportFiles.size()> records{};  // per file of kReportFiles
};

// Brings back report `report_number` (the stored form, "123   00"). Refused
// (Invalid) while its response record is live, and while a purge is cut off
// (the journal says which); NotFound when the report is neither marked nor
// in the archive, saying so when its records were removed from the archive
// under retention.
Status undelete_report(const Directory& data, std::string_view report_number, Undeleted& done);

}  // namespace firelog
