/*
 * Brings a deleted report back from two sources: records still marked in the data files, or whole
 * records kept in the purge archive. undelete_report first finishes the journal left by an earlier
 * run, then scans the report's files into one Found per file, in the order of kReportFiles.
 * plan_file turns a Found into changes of a single Journal, and raises counters in a map that the
 * files share. Nothing is written for the report until commit_journal, so a refusal while
 * searching or planning leaves its records as they were. A line in the purge journal follows the
 * commit when the response record came from the archive.
 */
#include "records/undelete.h"

#include <algorithm>
#include <map>
#include <vector>

#include "records/control_record.h"
#include "records/indexed_file.h"
#include "records/journal.h"
#include "records/purge_archive.h"
#include "records/record_audit.h"
#include "records/report_number.h"
#include "records/sort.h"

namespace firelog {
namespace {

// The report's records in one file: the data file's bytes, the numbers of
// the report's records marked in it, and the whole records of the last purge
// that archived any.
struct Found {
  // Kept after the search, because plan_file works out the place of a mark and the end of the file
  // from it.
  std::string bytes;
  // Record numbers count from 1.
  std::vector<std::int64_t> marked;
  // Set by one unmarked record of the report, and can be true while marked holds others.
  bool live = false;
  // Copies, since the archive they are cut from is read into a local string.
  std::vector<std::string> archived;
};

// Reads the data file whole and sorts the report's records by their mark: marked ones by number,
// an unmarked one as the live flag.
Status find_in_data(const Directory& data, const FileDef& kind, std::string_view report,
                    Found& found) {
  {
    // Opening gives a data file left as its rebuild work file its name.
    RecordFile file;
    // The file is opened for this effect alone; its bytes are read by name once the block has let
    // it go.
    if (Status s = open_data_file(data, kind, file); !s.is_ok()) return s;
  }
  if (Status s = data.read_whole(kind.data_name, found.bytes); !s.is_ok()) return s;
  const auto length = static_cast<size_t>(kind.record_length);
  // Bytes after the last whole record are passed over: with length 100 and 250 bytes the loop
  // takes offsets 0 and 100 and stops.
  for (size_t at = 0; at + length <= found.bytes.size(); at += length) {
    const std::string_view record = std::string_view(found.bytes).substr(at, length);
    if (report_number_of(kind, record) != report) continue;
    if (kind.is_marked(record)) {
      // With length 100, offset 200 is record 3.
      found.marked.push_back(static_cast<std::int64_t>(at / length) + 1);
    } else {
      found.live = true;
    }
  }
  return Status::ok();
}

// The purge lines of the journal say which archive records each purge put there, so the search
// goes purge by purge and not through the archive from its start.
Status find_in_archive(const Directory& data, const FileDef& kind,
                       const std::vector<JournalLine>& journal, std::string_view report,
                       Found& found) {
  std::string archive;
  Status status = data.read_whole(archive_name(kind), archive);
  // No archive means nothing was found here, which is no failure; the caller decides once all
  // files are searched.
  if (status.is_not_found()) return Status::ok();
  if (!status.is_ok()) return status;
  const auto length = static_cast<size_t>(kind.record_length);
  const std::int64_t records = static_cast<std::int64_t>(archive.size() / length);
  auto record = [&](std::int64_t r) {
    return std::string_view(archive).substr(static_cast<size_t>(r - 1) * length, length);
  };
  // From the end of the journal backwards, so that later lines are tried first.
  for (auto line = journal.rbegin(); line != journal.rend(); ++line) {
    if (line->kind != JournalLine::Kind::kPurge || line->file != kind.data_name) continue;
    // A line with first 41 and count 10 covers records 41 to 50; an archive of 45 whole records
    // ends the loop after 45.
    for (std::int64_t r = line->first; r < line->first + line->count && r <= records; ++r) {
      if (report_number_of(kind, record(r)) == report) found.archived.emplace_back(record(r));
    }
    // Stopping at the first purge that gives a match keeps older copies of the same report from
    // coming back beside it.
    if (!found.archived.empty()) return Status::ok();
  }
  return Status::ok();
}

// The changes that bring back the records `found` of one file, and the
// counter of its control file raised in `counters`; the records as they
// will stand, with their numbers, go to `written`.
Status plan_file(const Directory& data, const FileDef& kind, const Found& found,
                 std::map<std::string, ControlRecord>& counters, Journal& journal,
                 std::vector<std::pair<std::int64_t, std::string>>& written) {
  const auto length = static_cast<std::uint64_t>(kind.record_length);
  // mark_position counts from 1, offsets in a record from 0.
  const auto mark = static_cast<size_t>(kind.mark_position - 1);
  const std::string& bytes = found.bytes;
  std::int64_t brought = 0;
  if (!found.marked.empty()) {
    for (std::int64_t r : found.marked) {
      const std::uint64_t at = static_cast<std::uint64_t>(r - 1) * length;
      // One byte changes in the data file and the record keeps its number, so this branch leaves
      // the indexes alone.
      journal.write_at(kind.data_name, at + mark, " ");
      std::string record = bytes.substr(at, length);
      record[mark] = ' ';
      written.emplace_back(r, std::move(record));
    }
    brought = static_cast<std::int64_t>(found.marked.size());
  } else if (!found.archived.empty()) {
    // Records added after a partial one would not start at a multiple of the record length, and
    // their numbers would be wrong.
    if (bytes.size() % length != 0) {
      return Status::corruption(std::string(kind.data_name) +
                                " ends in part of a record; run firelog check first");
    }
    // 300 bytes at length 100 hold records 1 to 3, so the first one added is 4.
    const auto first = static_cast<std::int64_t>(bytes.size() / length) + 1;
    std::string added;
    for (const std::string& archived : found.archived) {
      std::string record = archived;
      record[mark] = ' ';
      added += record;
      // written comes in empty and grows by one each time, which gives the records consecutive
      // numbers from first.
      written.emplace_back(first + static_cast<std::int64_t>(written.size()), std::move(record));
    }
    journal.append(kind.data_name, bytes.size(), added);
    for (const IndexDef& index : kind.indexes) {
      std::string entries;
      Status read = data.read_whole(index.name, entries);
      // A missing index counts as an empty one, which passes the next test when the data file
      // holds no whole record.
      if (!read.is_ok() && !read.is_not_found()) return read;
      // Three records with entries of 20 bytes need an index of exactly 60 bytes; adding to
      // another size would keep an existing mismatch.
      if (entries.size() != bytes.size() / length * static_cast<size_t>(index.entry_length)) {
        return Status::corruption(std::string(index.name) + " does not hold one entry for each" +
                                  " record of " + std::string(kind.data_name) +
                                  "; run firelog check --repair first");
      }
      for (const auto& [r, record] : written) {
        entries += encode_index_entry(build_key(index, record), r, index.entry_length);
        entries.append(kUnwrittenEntryBytes, ' ');
      }
      // Sorting can move any entry, so the index is replaced whole instead of being added to.
      sort_records(entries, index.entry_length);
      journal.replace(index.name, std::move(entries));
    }
    brought = static_cast<std::int64_t>(found.archived.size());
  }
  if (kind.counter > 0 && brought > 0) {
    // Files with the same control file share one entry: the first to come reads it from disk, and
    // later ones add to the record already raised, so that no raise is lost.
    auto [at, fresh] = counters.try_emplace(std::string(kind.control_name));
    if (fresh) {
      std::string control;
      Status read = data.read_whole(kind.control_name, control);
      if (!read.is_ok() && !read.is_not_found()) return read;
      // A missing or short control record is filled with blanks to the length that is decoded.
      control.resize(kControlRecordLength, ' ');
      at->second = decode_control_record(control.substr(0, kControlRecordLength));
    }
    at->second.e(kind.counter) += static_cast<double>(brought);
  }
  return Status::ok();
}

}  // namespace

// The order matters: finish the old journal, refuse a purge cut off, search the data files, then
// the archive, and plan and commit last. The number is compared as passed in; its compact form
// serves messages and journal lines.
Status undelete_report(const Directory& data, std::string_view report_number, Undeleted& done) {
  const std::string shown = compact_report_number(report_number);
  bool finished = false;
  if (Status s = finish_journal(data, &finished); !s.is_ok()) return s;
  std::vector<JournalLine> journal;
  if (Status s = read_journal(data, journal); !s.is_ok()) return s;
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
  constexpr size_t kResponse = kReportFiles.size() - 1;
  // The checks below take the last file for the response file, so a change of order in
  // kReportFiles stops the build here.
  static_assert(kReportFiles[kResponse] == &kResponseFile);
  if (found[kResponse].live) {
    return Status::invalid("report " + shown + " is on file in " +
                           std::string(kResponseFile.data_name) +
                           "; only a deleted report comes back");
  }
  // A file whose records of the report are still marked gives them back
  // from there; one that holds none gives back those of its last purge.
  for (size_t k = 0; k < kReportFiles.size(); ++k) {
    // Files with live records skip the archive too, which keeps a second copy from being added.
    if (!found[k].marked.empty() || found[k].live) continue;
    if (Status s = find_in_archive(data, *kReportFiles[k], journal, report_number, found[k]);
        !s.is_ok()) {
      return s;
    }
  }
  // The response record decides: marked records in the other files alone do not bring a report
  // back.
  if (found[kResponse].marked.empty() && found[kResponse].archived.empty()) {
    if (const JournalLine* removed = removed_line(journal, shown)) {
      return Status::not_found("report " + shown + " was removed from the purge archive under " +
                               "retention on " + removed->when.substr(0, 10) + " (with every " +
                               "record purged before " + removed->before +
                               "); it cannot be brought back");
    }
    return Status::not_found("report " + shown +
                             " is neither deleted nor in the purge archive; nothing to bring back");
  }

  // Every change of every file goes through one journal: the report comes
  // back whole or not at all, and a run cut off is finished by the next
  // start of the suite, check --repair or the next undelete.
  done = Undeleted();
  // False as soon as one file had marked records, even if another file's come from the archive.
  done.from_archive = !any_marked;
  Journal changes;
  std::map<std::string, ControlRecord> counters;
  std::array<std::vector<std::pair<std::int64_t, std::string>>, kReportFiles.size()> written;
  for (size_t k = 0; k < kReportFiles.size(); ++k) {
    if (Status s = plan_file(data, *kReportFiles[k], found[k], counters, changes, written[k]);
        !s.is_ok()) {
      return s;
    }
    done.records[k] = static_cast<std::int64_t>(written[k].size());
  }
  // Written after all files are planned, when each control record holds the raises of all its
  // counters.
  for (const auto& [name, control] : counters) {
    changes.write_at(name, 0, encode_control_record(control));
  }
  // The audit lines go with the changes, and are logged once however the
  // changes come to be made.
  if (RecordAudit* log = audit_of(data)) {
    // No return lies between hold and take_held, so the held lines go into the journal together.
    log->hold();
    for (size_t k = 0; k < kReportFiles.size(); ++k) {
      const bool archived = !found[k].archived.empty();
      for (const auto& [r, record] : written[k]) {
        std::string before;
        // An archived record was not in the data file, so its before text stays empty; a marked
        // one gets its mark put back to show how it stood.
        if (!archived) {
          before = record;
          before[static_cast<size_t>(kReportFiles[k]->mark_position - 1)] =
              kReportFiles[k]->mark_value;
        }
        log->record_written(*kReportFiles[k], AuditKind::kUndelete, r, before, record);
      }
    }
    changes.audit(log->take_held());
  }
  if (Status s = commit_journal(data, changes); !s.is_ok()) return s;
  // Added after the commit, so the line does not report an undelete whose commit failed.
  if (!found[kResponse].archived.empty()) {
    JournalLine line;
    line.kind = JournalLine::Kind::kUndelete;
    line.when = timestamp_text(data.account() ? data.account()->now() : system_clock().now());
    line.report = shown;
    if (Status s = append_journal_line(data, line); !s.is_ok()) return s;
  }
  return Status::ok();
}

}  // namespace firelog
