// Deleting the selected report, and refreshing every response record from
// its incident record. The deletion itself, across the seven files of a
// report, is the records' (report_deletion.h); here the clerk waits for it
// and is taken on to the incident report, which prints the deleted
// incident record.
#include "base/date_time.h"
#include "entry/logpost.h"
#include "records/record_audit.h"
#include "records/report_deletion.h"
#include "screen/notices.h"

namespace firelog {

std::optional<Chain> LogPost::delete_report() {
  show_please_wait(machine_.console());
  ReportDeleted done;
  Status status = firelog::delete_report(machine_.data(), report_number_, purge_, done);
  if (status.is_ok() && done.incident_marked) {
    close_files();
    return chain_to(machine_, kIncidentReportProgram);
  }
  // What could not be done is said on the menu; then nothing is marked, or
  // the next start finishes the marks from the journal.
  if (!status.is_ok()) message_ = notice_text(machine_, {}, status);
  clear_selection();
  close_files();
  if (Status s = open_files(); !s.is_ok()) return give_up(notice_text(machine_, kEntryProgram, s));
  return std::nullopt;
}

void LogPost::refresh_from_incidents() {
  show_please_wait(machine_.console());
  std::string record;
  std::string incident_record;
  Status read;
  for (std::int64_t r = 1; (read = read_record(responses_.data(), r, record)).is_ok(); ++r) {
    ResponseRecord response = ResponseCodec::decode(record);
    // A report without an incident record keeps its response record as it is.
    KeyLookup incident_lookup = incidents_.find(response.report_number, incident_record);
    if (incident_lookup.failed()) {
      message_ = notice_text(machine_, {}, incident_lookup.failure);
      return;
    }
    if (!incident_lookup.found()) continue;
    IncidentRecord incident = decode_incident(incident_record);
    const DateParts& call = incident.call_date;
    response.call_date =
        static_cast<float>(Date::from_fields(call.month, call.day, call.year).yymmdd());
    response.time_of_call = static_cast<float>(incident.alarm_time);
    response.mutual_aid = incident.mutual_aid;
    if (Status s = write_record(responses_.data(), r, ResponseCodec::encode(response));
        !s.is_ok()) {
      message_ = notice_text(machine_, {}, s);
      return;
    }
  }
  if (!at_end(read)) {
    message_ = notice_text(machine_, {}, read);
    return;
  }
  // What was refreshed is on disk, with its audit lines, before the menu
  // comes back; a refresh cut off part way is made right by running it
  // again.
  if (Status s = responses_.data().sync(); !s.is_ok()) {
    message_ = notice_text(machine_, {}, s);
    return;
  }
  if (RecordAudit* log = audit_of(machine_.data())) log->sync();
}

}  // namespace firelog
