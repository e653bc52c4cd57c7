#include "records/response_refresh.h"

#include <string>

#include "base/date_time.h"
#include "records/incident_records.h"
#include "records/record_audit.h"
#include "records/response_record.h"

namespace firelog {

Status refresh_from_incidents(const Directory& data, IndexedFile& responses,
                              const IndexedFile& incidents) {
  std::string record;
  std::string incident_record;
  Status read;
  for (std::int64_t r = 1; (read = read_record(responses.data(), r, record)).is_ok(); ++r) {
    ResponseRecord response = ResponseCodec::decode(record);
    // A report without an incident record keeps its response record as it is.
    KeyLookup incident_lookup = incidents.find(response.report_number, incident_record);
    if (incident_lookup.failed()) return incident_lookup.failure;
    if (!incident_lookup.found()) continue;
    IncidentRecord incident = decode_incident(incident_record);
    const DateParts& call = incident.call_date;
    response.call_date =
        static_cast<float>(Date::from_fields(call.month, call.day, call.year).yymmdd());
    response.time_of_call = static_cast<float>(incident.alarm_time);
    response.mutual_aid = incident.mutual_aid;
    if (Status s = write_record(responses.data(), r, ResponseCodec::encode(response)); !s.is_ok()) {
      return s;
    }
  }
  if (!at_end(read)) return read;
  // What was refreshed is on disk, with its audit lines, before the caller
  // goes on; a refresh cut off part way is made right by running it again.
  if (Status s = responses.data().sync(); !s.is_ok()) return s;
  if (RecordAudit* log = audit_of(data)) log->sync();
  return Status::ok();
}

}  // namespace firelog
