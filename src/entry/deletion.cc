// Deleting the selected report from all seven files of a report, and
// refreshing every response record from its incident record.
//
// A deletion only marks records and lowers the control counters; the
// purge list DELREC.DAT records which files hold marked records, and the
// reorganisation KZA25000 removes them when LOGPOST signs off. A file's
// flag is on disk before its first record is marked, so no moment leaves a
// marked record that no purge list names. The marks and counters of all
// seven files are made through the journal (journal.h): a run cut off
// leaves the report wholly live or wholly marked once the next start has
// finished the journal.
#include <algorithm>
#include <cassert>

#include "base/common.h"
#include "base/date_time.h"
#include "entry/logpost.h"
#include "records/journal.h"
#include "records/record_audit.h"
#include "records/registry.h"
#include "screen/notices.h"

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
  DeletionPlan plan;
  ControlRecord activity;
  Status status = read_control_record(activity_control_, 1, activity);
  if (status.is_ok()) status = plan_report_details(attendance_, activity, plan);
  if (status.is_ok()) status = plan_report_details(ems_patients_, activity, plan);
  if (status.is_ok()) {
    bool newly_marked = false;
    status = plan_mark(responses_.data(), kResponseFile, response_record_number_, activity, plan,
                       &newly_marked);
  }
  const bool activity_changed = !plan.marks.empty();
  if (status.is_ok() && activity_changed) {
    plan.journal.write_at(kActivityControlFile, 0, encode_control_record(activity));
  }

  bool incident_marked = false;
  if (status.is_ok()) status = plan_incident_files(plan, incident_marked);

  // The marks and counters are made all together, and only once every file
  // they touch has its purge in DELREC.DAT; the audit log has them once
  // they are made, by this run or by the next start that finishes them.
  if (status.is_ok() && !plan.journal.changes.empty()) {
    if (RecordAudit* log = audit_of(machine_.data())) {
      log->hold();
      for (const PlannedMark& m : plan.marks) {
        std::string after = m.before;
        after[static_cast<size_t>(m.kind->mark_position - 1)] = m.kind->mark_value;
        log->record_written(*m.kind, AuditKind::kDelete, m.number, m.before, after);
      }
      plan.journal.audit(log->take_held());
    }
    status = commit_journal(machine_.data(), plan.journal);
    // The lines are as durable as the marks.
    if (RecordAudit* log = audit_of(machine_.data()); log && status.is_ok()) log->sync();
  }

  if (status.is_ok() && incident_marked) {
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

Status LogPost::plan_report_details(IndexedFile& file, ControlRecord& counters,
                                    DeletionPlan& plan) {
  // The entries of one report stand together in report-number order: walk
  // them from the first entry and stop at the first greater report number.
  const RecordFile& index = file.index();
  std::string entry;
  Status read;
  for (std::int64_t e = 1; (read = read_record(index, e, entry)).is_ok(); ++e) {
    IndexEntry decoded = decode_index_entry(entry, index.record_length());
    int order = decoded.key.compare(0, report_number_.size(), report_number_);
    if (order > 0) break;
    if (order < 0) continue;
    // An entry naming a record beyond the end of the data file marks nothing;
    // one naming a record of another report marks nothing either, and
    // stops the deletion before anything is marked.
    std::string named;
    Status named_read = read_record(file.data(), decoded.record_number, named);
    if (!named_read.is_ok() && !at_end(named_read)) return named_read;
    if (named_read.is_ok() && build_key(file.kind().primary(), named) != decoded.key) {
      return damaged_entry(file.kind().primary().name, decoded.record_number);
    }
    bool newly_marked = false;
    Status s =
        plan_mark(file.data(), file.kind(), decoded.record_number, counters, plan, &newly_marked);
    if (!s.is_ok()) return s;
  }
  return walk_end(read);
}

Status LogPost::plan_incident_files(DeletionPlan& plan, bool& incident_marked) {
  const Directory& dir = machine_.data();
  RecordFile control;
  Status status = dir.open(kIncidentControlFile, kControlRecordLength, control);
  if (!status.is_ok()) return status;
  ControlRecord counters;
  if (status = read_control_record(control, 1, counters); !status.is_ok()) return status;
  const size_t marked_before = plan.marks.size();

  // WRK04001.DAT hands the deleted incident record to the incident report
  // program; it holds nothing else.
  status = dir.remove(kIncidentWorkFileName);
  if (status.is_ok()) {
    RecordFile work;
    status = dir.open(kIncidentWorkFileName, kIncidentRecordLength, work);
  }

  std::string record;
  if (status.is_ok()) {
    KeyLookup found = incidents_.find(report_number_, record);
    if (found.failed()) status = found.failure;
    if (found.found()) {
      status = plan_mark(incidents_.data(), kIncidentFile, found.number, counters, plan,
                         &incident_marked);
    }
    if (incident_marked) {
      std::string marked = plan.marks.back().before;
      marked[static_cast<size_t>(kIncidentFile.mark_position - 1)] = kIncidentFile.mark_value;
      plan.journal.replace(kIncidentWorkFileName, std::move(marked));
    }
  }

  const std::span<const FieldDef> layouts[] = {incident_module_layout(), narrative_layout(),
                                               incident_block_layout()};
  for (size_t k = 0; status.is_ok() && k < incident_modules_.size(); ++k) {
    RecordFile& file = incident_modules_[k];
    const FieldDef& report_number = report_number_field(layouts[k]);
    Status read;
    for (std::int64_t r = 1; status.is_ok() && (read = read_record(file, r, record)).is_ok(); ++r) {
      if (FieldReader(record).text(report_number) != report_number_) continue;
      bool newly_marked = false;
      status = plan_mark(file, *kIncidentModuleKinds[k], r, counters, plan, &newly_marked);
    }
    if (status.is_ok()) status = walk_end(read);
  }

  if (status.is_ok() && plan.marks.size() > marked_before) {
    plan.journal.write_at(kIncidentControlFile, 0, encode_control_record(counters));
  }
  return status;
}

Status LogPost::plan_mark(RecordFile& data, const FileDef& kind, std::int64_t r,
                          ControlRecord& counters, DeletionPlan& plan, bool* newly_marked) {
  *newly_marked = false;
  if (kind.mark_position < 1) {
    return Status::invalid(std::string(kind.data_name) + " has no deletion mark");
  }
  std::string record;
  // A record beyond the end of the file, or marked already, changes nothing;
  // nor does one that two index entries name.
  if (Status read = read_record(data, r, record); !read.is_ok()) return walk_end(read);
  if (kind.is_marked(record)) return Status::ok();
  if (std::ranges::any_of(plan.marks,
                          [&](const PlannedMark& m) { return m.kind == &kind && m.number == r; })) {
    return Status::ok();
  }
  if (Status s = arm_purge(kind); !s.is_ok()) return s;
  const auto at =
      static_cast<std::uint64_t>(r - 1) * static_cast<std::uint64_t>(kind.record_length) +
      static_cast<std::uint64_t>(kind.mark_position - 1);
  plan.journal.write_at(kind.data_name, at, std::string(1, kind.mark_value));
  if (kind.counter > 0) counters.e(kind.counter) -= 1;
  plan.marks.push_back({&kind, r, std::move(record)});
  *newly_marked = true;
  return Status::ok();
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
  Status read;
  for (std::int64_t r = 1; (read = read_record(responses_.data(), r, record)).is_ok(); ++r) {
    ResponseRecord response = decode_response(record);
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
    if (Status s = write_record(responses_.data(), r, encode_response(response)); !s.is_ok()) {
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
