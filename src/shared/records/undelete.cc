/*
 * Brings a deleted report back from one of two places: records still marked in a data file have
 * their marks cleared, and records already purged are added again from the purge archive.
 * undelete_report first searches the report's files and makes its refusals, and only then changes
 * them one after another. The choice between the two places is made for each file by itself,
 * through its Found entry. The journal read here is the list of JournalLine entries, which tells
 * which archive records belong to which purge.
 */
#include "shared/records/undelete.h"

#include <algorithm>
#include <vector>

#include "shared/records/audit_log.h"
#include "shared/records/control_record.h"
#include "shared/records/indexed_file.h"
#include "shared/records/purge_archive.h"
#include "shared/records/sort.h"

namespace firelog {
namespace {

// The report's records in one file: the numbers of those marked in the
// data file, and the whole records of the last purge that archived any.
struct Found {
  std::vector<std::int64_t> marked;
  // Set when the file holds an unmarked record of the report; undelete_report refuses on it for
  // the response and incident files only.
  bool live = false;
  std::vector<std::string> archived;
};

Status find_in_data(const Directory& data, const FileDef& kind, std::string_view report,
                    Found& found) {
  RecordFile file;
  if (Status s = open_data_file(data, kind, file); !s.is_ok()) return s;
  std::string record;
  for (std::int64_t r = 1; read_record(file, r, record) == 0; ++r) {
    if (report_number_of(kind, record) != report) continue;
    if (kind.is_marked(record)) {
      found.marked.push_back(r);
    } else {
      found.live = true;
    }
  }
  return Status::ok();
}

Status find_in_archive(const Directory& data, const FileDef& kind,
                       const std::vector<JournalLine>& journal, std::string_view report,
                       Found& found) {
  std::string archive;
  Status status = data.read_whole(archive_name(kind), archive);
  // Without an archive there is nothing to find, which is no error; undelete_report decides
  // whether enough was found.
  if (status.is_not_found()) return Status::ok();
  if (!status.is_ok()) return status;
  const auto length = static_cast<size_t>(kind.record_length);
  const std::int64_t records = static_cast<std::int64_t>(archive.size() / length);
  auto record = [&](std::int64_t r) {
    // Record numbers count from 1, so with a length of 100 record 3 starts at byte 200. The view
    // points into `archive`, which ends with this function, so the records found are copied into
    // strings.
    return std::string_view(archive).substr(static_cast<size_t>(r - 1) * length, length);
  };
  // Goes from the newest purge to the oldest and stops at the first that holds the report, so
  // records of an older purge of the same report are not mixed in.
  for (auto line = journal.rbegin(); line != journal.rend(); ++line) {
    if (line->kind != JournalLine::Kind::kPurge || line->file != kind.data_name) continue;
    // A line with first 5 and count 3 stands for archive records 5, 6 and 7; numbers past the
    // archive's end are left out.
    for (std::int64_t r = line->first; r < line->first + line->count && r <= records; ++r) {
      if (report_number_of(kind, record(r)) == report) found.archived.emplace_back(record(r));
    }
    if (!found.archived.empty()) return Status::ok();
  }
  return Status::ok();
}

Status raise_counter(const Directory& data, const FileDef& kind, std::int64_t by) {
  // A counter below 1 means that this kind of file has none to raise.
  if (kind.counter < 1 || by == 0) return Status::ok();
  RecordFile control;
  Status status = data.open(kind.control_name, kControlRecordLength, control);
  if (!status.is_ok()) return status;
  ControlRecord counters;
  read_control_record(control, 1, counters);
  counters.e(kind.counter) += static_cast<double>(by);
  status = write_control_record(control, 1, counters);
  if (status.is_ok()) status = control.sync();
  return status;
}

Status clear_marks(const Directory& data, const FileDef& kind,
                   const std::vector<std::int64_t>& rs) {
  RecordFile file;
  if (Status s = open_data_file(data, kind, file); !s.is_ok()) return s;
  std::string record;
  for (std::int64_t r : rs) {
    if (read_record(file, r, record) != 0) continue;
    // mark_position counts from 1. The record is written back under its own number, so index
    // entries that name it need no change.
    record[static_cast<size_t>(kind.mark_position - 1)] = ' ';
    if (Status s = write_record(file, r, record); !s.is_ok()) return s;
  }
  // The cleared marks are synced before the counter is raised to include their records.
  if (Status s = file.sync(); !s.is_ok()) return s;
  return raise_counter(data, kind, static_cast<std::int64_t>(rs.size()));
}

Status append_archived(const Directory& data, const FileDef& kind,
                       const std::vector<std::string>& records) {
  IndexedFile file;
  if (Status s = file.open(data, kind, 0); !s.is_ok()) return s;
  // Checked before the first record is added, so a refusal leaves the files as they were.
  if (std::string damaged = file.part_record_file(); !damaged.empty()) {
    return Status::corruption(damaged + " ends in part of a record; run firelog check first");
  }
  ControlRecord added;
  for (const std::string& record : records) {
    std::int64_t r = 0;
    // `added` is one ControlRecord passed to each call and dropped at the end; the counter in the
    // control file is raised separately below.
    if (Status s = file.add_whole(record, added, &r, AuditKind::kUndelete); !s.is_ok()) return s;
  }
  Status status = file.data().sync();
  // Closed before sort_indexes, which reads the index files by name and may write them anew.
  file.close();
  if (status.is_ok()) status = sort_indexes(data, kind);
  if (status.is_ok()) status = raise_counter(data, kind, static_cast<std::int64_t>(records.size()));
  return status;
}

}  // namespace

Status undelete_report(const Directory& data, std::string_view report_number, Undeleted& done) {
  const std::string shown = compact_report_number(report_number);
  std::vector<JournalLine> journal;
  if (Status s = read_journal(data, journal); !s.is_ok()) return s;
  // Ranges in the archive are found through the purge lines, so a purge that did not reach its end
  // is settled before they are relied on.
  if (std::vector<JournalLine> cut = cut_off_purges(journal); !cut.empty()) {
    return Status::invalid("the purge of " + cut.front().file + " of " + cut.front().when +
                           " was cut off; run firelog check --repair first");
  }

  std::array<Found, kReportFiles.size()> found;
  bool any_marked = false;
  for (size_t k = 0; k < kReportFiles.size(); ++k) {
    if (Status s = find_in_data(data, *kReportFiles[k], report_number, found[k]); !s.is_ok()) {
      return s;
    }
    any_marked = any_marked || !found[k].marked.empty();
  }
  for (const FileDef* kind : {&kResponseFile, &kIncidentFile}) {
    // Turns the kind into its place in kReportFiles, which is also its place in `found`.
    const size_t k = static_cast<size_t>(std::find(kReportFiles.begin(), kReportFiles.end(), kind) -
                                         kReportFiles.begin());
    if (found[k].live) {
      return Status::invalid("report " + shown + " is on file in " + std::string(kind->data_name) +
                             "; only a deleted report comes back");
    }
  }
  // A file whose records of the report are still marked gives them back
  // from there; any other gives back those of its last purge.
  for (size_t k = 0; k < kReportFiles.size(); ++k) {
    // Taking both sources for one file could bring the same records back twice, so marked records
    // keep the archive from being searched.
    if (!found[k].marked.empty()) continue;
    if (Status s = find_in_archive(data, *kReportFiles[k], journal, report_number, found[k]);
        !s.is_ok()) {
      return s;
    }
  }
  // The first file of kReportFiles decides: records found only in the other files do not bring a
  // report back.
  const bool response_back = !found[0].marked.empty() || !found[0].archived.empty();
  if (!response_back) {
    return Status::not_found("report " + shown +
                             " is neither deleted nor in the purge archive; nothing to bring back");
  }

  // `done` is reset only after the refusals above, which leave it as the caller passed it.
  done = Undeleted();
  // One marked record in any of the files makes this false, even if another file gets its records
  // from the archive.
  done.from_archive = !any_marked;
  // Stops at the first file that fails; what was done to the files before it stays done.
  for (size_t k = 0; k < kReportFiles.size(); ++k) {
    const FileDef& kind = *kReportFiles[k];
    Status s = Status::ok();
    if (!found[k].marked.empty()) {
      s = clear_marks(data, kind, found[k].marked);
      done.records[k] = static_cast<std::int64_t>(found[k].marked.size());
    } else if (!found[k].archived.empty()) {
      s = append_archived(data, kind, found[k].archived);
      done.records[k] = static_cast<std::int64_t>(found[k].archived.size());
    }
    if (!s.is_ok()) return s;
  }
  // The line is written only after every file has its records back, and only when the first file's
  // came from the archive.
  if (!found[0].archived.empty()) {
    JournalLine line;
    line.kind = JournalLine::Kind::kUndelete;
    line.when = journal_time(data.account() ? data.account()->now() : system_clock().now());
    line.report = shown;
    if (Status s = append_journal_line(data, line); !s.is_ok()) return s;
  }
  return Status::ok();
}

}  // namespace firelog
