// Deleting the selected report from all seven files of a report, and
// refreshing every response record from its incident record.
//
// A deletion only marks records and lowers the control counters; the
// purge list DELREC.DAT records which files hold marked records, and the
// reorganisation KZA25000 removes them when LOGPOST signs off. A file's
// flag is on disk before its first record is marked, so no moment leaves a
// marked record that no purge list names.
#include <algorithm>
#include <cassert>

#include "entry/logpost.h"
#include "shared/common.h"
#include "shared/date_time.h"
#include "shared/notices.h"
#include "shared/records/registry.h"

namespace firelog {
namespace {

// Where a record of KZR04002.DAT, KZR04003.DAT or KZR04004.DAT holds its
// report number, as the file's layout places it.
const FieldDef& report_number_field(std::span<const FieldDef> layout) {
  auto f = std::ranges::find(layout, std::string_view("report_number"), &FieldDef::name);
  assert(f != layout.end());
  return *f;
}

}  // namespace

std::optional<Chain> LogPost::delete_report() {
  show_please_wait(machine_.console());

  // The activity files: attendance lines, EMS patients, the response record.
  ControlRecord activity;
  read_control_record(activity_control_, 1, activity);
  Status status = mark_report_details(attendance_, activity);
  if (status.is_ok()) status = mark_report_details(ems_patients_, activity);
  if (status.is_ok()) {
    bool newly_marked = false;
    status = mark_record(responses_.data(), kResponseFile, response_record_number_, activity,
                         &newly_marked);
  }
  // The counters are written whatever happened, so that they count exactly
  // the records left unmarked.
  Status written = write_control_record(activity_control_, 1, activity);
  if (status.is_ok()) status = written;

  bool incident_marked = false;
  if (status.is_ok()) status = mark_incident_files(incident_marked);

  if (status.is_ok() && incident_marked) {
    close_files();
    return chain_to(machine_, kIncidentReportProgram);
  }
  // Whatever was not written is said on the menu; a record is marked only
  // once its file's flag is in DELREC.DAT.
  if (!status.is_ok()) message_ = notice_text(machine_, {}, status);
  clear_selection();
  close_files();
  if (Status s = open_files(); !s.is_ok()) return give_up(notice_text(machine_, kEntryProgram, s));
  return std::nullopt;
}

Status LogPost::mark_report_details(IndexedFile& file, ControlRecord& counters) {
  // The entries of one report stand together in report-number order: walk
  // them from the first entry and stop at the first greater report number.
  const RecordFile& index = file.index();
  std::string entry;
  for (std::int64_t e = 1; read_record(index, e, entry) == 0; ++e) {
    IndexEntry decoded = decode_index_entry(entry, index.record_length());
    int order = decoded.key.compare(0, report_number_.size(), report_number_);
    if (order > 0) break;
    if (order < 0) continue;
    // An entry naming a record beyond the end of the data file marks nothing.
    bool newly_marked = false;
    Status s =
        mark_record(file.data(), file.kind(), decoded.record_number, counters, &newly_marked);
    if (!s.is_ok()) return s;
  }
  return Status::ok();
}

Status LogPost::mark_incident_files(bool& incident_marked) {
  const Directory& dir = machine_.data();
  RecordFile control;
  Status status = dir.open(kIncidentControlFile, kControlRecordLength, control);
  if (!status.is_ok()) return status;
  ControlRecord counters;
  read_control_record(control, 1, counters);

  // WRK04001.DAT hands the deleted incident record to the incident report
  // program; it holds nothing else.
  RecordFile work;
  status = dir.remove(kIncidentWorkFileName);
  if (status.is_ok()) status = dir.open(kIncidentWorkFileName, kIncidentRecordLength, work);

  std::string record;
  if (status.is_ok()) {
    KeyLookup found = incidents_.find(report_number_, record);
    bool newly_marked = false;
    if (found.found()) {
      status = mark_record(incidents_.data(), kIncidentFile, found.number, counters, &newly_marked);
    }
    if (newly_marked) {
      incident_marked = true;
      if (read_record(incidents_.data(), found.number, record) == 0) {
        status = write_record(work, 1, record);
      }
    }
  }

  const std::span<const FieldDef> layouts[] = {incident_module_layout(), narrative_layout(),
                                               incident_block_layout()};
  for (size_t k = 0; status.is_ok() && k < incident_modules_.size(); ++k) {
    RecordFile& file = incident_modules_[k];
    const FieldDef& report_number = report_number_field(layouts[k]);
    for (std::int64_t r = 1; status.is_ok() && read_record(file, r, record) == 0; ++r) {
      if (FieldReader(record).text(report_number) != report_number_) continue;
      bool newly_marked = false;
      status = mark_record(file, *kIncidentModuleKinds[k], r, counters, &newly_marked);
    }
  }

  Status written = write_control_record(control, 1, counters);
  return status.is_ok() ? written : status;
}

Status LogPost::mark_record(RecordFile& data, const FileDef& kind, std::int64_t r,
                            ControlRecord& counters, bool* newly_marked) {
  *newly_marked = false;
  std::string record;
  // A record beyond the end of the file, or marked already, changes nothing.
  if (read_record(data, r, record) != 0 || kind.is_marked(record)) return Status::ok();
  if (Status s = arm_purge(kind); !s.is_ok()) return s;
  return mark_deleted(data, kind, r, counters, newly_marked);
}

Status LogPost::arm_purge(const FileDef& kind) {
  if (purge_list_written_ && purge_flags_[kPurgePending] == 1 &&
      purge_flags_[kind.purge_flag] == 1) {
    return Status::ok();
  }
  PurgeFlags armed = purge_flags_;
  armed[kPurgePending] = 1;
  armed[kind.purge_flag] = 1;
  Status s = write_purge_flags(machine_.data(), armed);
  if (s.is_ok()) {
    purge_flags_ = armed;
    purge_list_written_ = true;
  }
  return s;
}

void LogPost::refresh_from_incidents() {
  show_please_wait(machine_.console());
  std::string record;
  std::string incident_record;
  for (std::int64_t r = 1; read_record(responses_.data(), r, record) == 0; ++r) {
    ResponseRecord response = decode_response(record);
    // A report without an incident record keeps its response record as it is.
    if (!incidents_.find(response.report_number, incident_record).found()) continue;
    IncidentRecord incident = decode_incident(incident_record);
    const DateParts& call = incident.call_date;
    response.call_date =
        static_cast<float>(Date::from_fields(call.month, call.day, call.year).yymmdd());
    response.time_of_call = static_cast<float>(incident.alarm_time);
    response.mutual_aid = incident.mutual_aid;
    if (Status s = write_record(responses_.data(), r, encode_response(response)); !s.is_ok()) {
      message_ = notice_text(machine_, {}, s);
      return;
    }
  }
}

}  // namespace firelog
