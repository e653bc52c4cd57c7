#include "records/report_deletion.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "records/control_record.h"
#include "records/incident_records.h"
#include "records/indexed_file.h"
#include "records/journal.h"
#include "records/record_audit.h"
#include "records/response_record.h"

namespace firelog {
namespace {

// KZR04002.DAT .. KZR04004.DAT, read through without their indexes.
constexpr std::array<const FileDef*, 3> kIncidentModuleKinds = {
    &kIncident2File, &kIncidentNarrativeFile, &kIncident4File};

// The marks and counters of one deletion, gathered into one journal and
// made together.
class Deletion {
 public:
  Deletion(const Directory& data, std::string_view report, PendingPurge& purge)
      : data_(data), report_(report), purge_(purge) {}

  Status plan_activity_files();
  Status plan_incident_files(bool& incident_marked);
  Status commit();
  // Counts the planned marks per file of kReportFiles into `done`.
  void tally(ReportDeleted& done) const;

 private:
  // A record the deletion marks: its file, its number and its bytes before.
  struct PlannedMark {
    const FileDef* kind = nullptr;
    std::int64_t number = 0;
    std::string before;
  };

  Status plan_report_details(IndexedFile& file, ControlRecord& counters);
  // Plans marking record r of `data` deleted as mark_deleted does, once the
  // purge of its file is in DELREC.DAT (arm_purge); a record marked
  // already, planned already, or beyond the end of the file, changes
  // nothing. When the purge list cannot be written nothing is planned and
  // the status says why.
  Status plan_mark(const RecordFile& data, const FileDef& kind, std::int64_t r,
                   ControlRecord& counters, bool* newly_marked);

  const Directory& data_;
  const std::string_view report_;
  PendingPurge& purge_;
  Journal journal_;
  std::vector<PlannedMark> marks_;
};

Status Deletion::plan_activity_files() {
  // The activity files: attendance lines, EMS patients, the response record.
  RecordFile control;
  ControlRecord activity;
  Status status = data_.open(kActivityControlFile, kControlRecordLength, control);
  if (status.is_ok()) status = read_control_record(control, 1, activity);
  IndexedFile attendance, ems_patients, responses;
  if (status.is_ok()) {
    status = attendance.open(data_, kAttendanceFile, activity.e(kAttendanceFile.counter));
  }
  if (status.is_ok()) status = plan_report_details(attendance, activity);
  if (status.is_ok()) {
    status = ems_patients.open(data_, kEmsPatientFile, activity.e(kEmsPatientFile.counter));
  }
  if (status.is_ok()) status = plan_report_details(ems_patients, activity);
  if (status.is_ok()) {
    status = responses.open(data_, kResponseFile, activity.e(kResponseFile.counter));
  }
  if (status.is_ok()) {
    std::string record;
    KeyLookup found = responses.find(response_key(report_), record);
    if (found.failed()) status = found.failure;
    if (found.found()) {
      bool newly_marked = false;
      status = plan_mark(responses.data(), kResponseFile, found.number, activity, &newly_marked);
    }
  }
  if (status.is_ok() && !marks_.empty()) {
    journal_.write_at(kActivityControlFile, 0, encode_control_record(activity));
  }
  return status;
}

Status Deletion::plan_report_details(IndexedFile& file, ControlRecord& counters) {
  // The entries of one report stand together in report-number order: walk
  // them from the first entry and stop at the first greater report number.
  const RecordFile& index = file.index();
  std::string entry;
  Status read;
  for (std::int64_t e = 1; (read = read_record(index, e, entry)).is_ok(); ++e) {
    IndexEntry decoded = decode_index_entry(entry, index.record_length());
    int order = decoded.key.compare(0, report_.size(), report_);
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
    Status s = plan_mark(file.data(), file.kind(), decoded.record_number, counters, &newly_marked);
    if (!s.is_ok()) return s;
  }
  return walk_end(read);
}

Status Deletion::plan_incident_files(bool& incident_marked) {
  RecordFile control;
  Status status = data_.open(kIncidentControlFile, kControlRecordLength, control);
  if (!status.is_ok()) return status;
  ControlRecord counters;
  if (status = read_control_record(control, 1, counters); !status.is_ok()) return status;
  const size_t marked_before = marks_.size();

  // WRK04001.DAT hands the deleted incident record to the incident report
  // program; it holds nothing else.
  status = data_.remove(kIncidentWorkFileName);
  if (status.is_ok()) {
    RecordFile work;
    status = data_.open(kIncidentWorkFileName, kIncidentRecordLength, work);
  }

  std::string record;
  if (status.is_ok()) {
    IndexedFile incidents;
    status = incidents.open(data_, kIncidentFile, counters.e(kIncidentFile.counter));
    KeyLookup found;
    if (status.is_ok()) found = incidents.find(report_, record);
    if (found.failed()) status = found.failure;
    if (found.found()) {
      status = plan_mark(incidents.data(), kIncidentFile, found.number, counters, &incident_marked);
    }
    if (incident_marked) {
      std::string marked = marks_.back().before;
      marked[static_cast<size_t>(kIncidentFile.mark_position - 1)] = kIncidentFile.mark_value;
      journal_.replace(kIncidentWorkFileName, std::move(marked));
    }
  }

  for (const FileDef* kind : kIncidentModuleKinds) {
    if (!status.is_ok()) break;
    RecordFile file;
    status = open_data_file(data_, *kind, file);
    Status read;
    for (std::int64_t r = 1; status.is_ok() && (read = read_record(file, r, record)).is_ok(); ++r) {
      if (report_number_of(*kind, record) != report_) continue;
      bool newly_marked = false;
      status = plan_mark(file, *kind, r, counters, &newly_marked);
    }
    if (status.is_ok()) status = walk_end(read);
  }

  if (status.is_ok() && marks_.size() > marked_before) {
    journal_.write_at(kIncidentControlFile, 0, encode_control_record(counters));
  }
  return status;
}

Status Deletion::plan_mark(const RecordFile& data, const FileDef& kind, std::int64_t r,
                           ControlRecord& counters, bool* newly_marked) {
  *newly_marked = false;
  if (kind.mark_position < 1) {
    return Status::invalid(std::string(kind.data_name) + " has no deletion mark");
  }
  std::string record;
  // A record beyond the end of the file, or marked already, changes nothing;
  // nor does one that two index entries name.
  if (Status read = read_record(data, r, record); !read.is_ok()) return walk_end(read);
  if (kind.is_marked(record)) return Status::ok();
  if (std::ranges::any_of(marks_,
                          [&](const PlannedMark& m) { return m.kind == &kind && m.number == r; })) {
    return Status::ok();
  }
  if (Status s = arm_purge(data_, purge_, kind.purge_flag); !s.is_ok()) return s;
  const auto at =
      static_cast<std::uint64_t>(r - 1) * static_cast<std::uint64_t>(kind.record_length) +
      static_cast<std::uint64_t>(kind.mark_position - 1);
  journal_.write_at(kind.data_name, at, std::string(1, kind.mark_value));
  if (kind.counter > 0) counters.e(kind.counter) -= 1;
  marks_.push_back({&kind, r, std::move(record)});
  *newly_marked = true;
  return Status::ok();
}

Status Deletion::commit() {
  if (journal_.changes.empty()) return Status::ok();
  // The marks and counters are made all together, and only once every file
  // they touch has its purge in DELREC.DAT; the audit log has them once
  // they are made, by this run or by the next start that finishes them.
  if (RecordAudit* log = audit_of(data_)) {
    log->hold();
    for (const PlannedMark& m : marks_) {
      std::string after = m.before;
      after[static_cast<size_t>(m.kind->mark_position - 1)] = m.kind->mark_value;
      log->record_written(*m.kind, AuditKind::kDelete, m.number, m.before, after);
    }
    journal_.audit(log->take_held());
  }
  Status status = commit_journal(data_, journal_);
  // The lines are as durable as the marks.
  if (RecordAudit* log = audit_of(data_); log && status.is_ok()) log->sync();
  return status;
}

void Deletion::tally(ReportDeleted& done) const {
  for (const PlannedMark& m : marks_) {
    ++done.records[static_cast<size_t>(std::ranges::find(kReportFiles, m.kind) -
                                       kReportFiles.begin())];
  }
}

}  // namespace

Status delete_report(const Directory& data, std::string_view report_number, PendingPurge& purge,
                     ReportDeleted& done) {
  done = ReportDeleted();
  Deletion deletion(data, report_number, purge);
  bool incident_marked = false;
  Status status = deletion.plan_activity_files();
  if (status.is_ok()) status = deletion.plan_incident_files(incident_marked);
  if (status.is_ok()) status = deletion.commit();
  if (!status.is_ok()) return status;
  done.incident_marked = incident_marked;
  deletion.tally(done);
  return Status::ok();
}

}  // namespace firelog
