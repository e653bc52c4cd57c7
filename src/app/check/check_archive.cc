// What `firelog check` checks of the purge archive.
#include <ostream>

#include "app/check/check.h"
#include "records/audit_log.h"
#include "records/purge_archive.h"
#include "records/rebuild.h"

namespace firelog {
namespace {

// The row of an archive file's name: a data file whose records carry a
// deletion mark.
const FileDef* archived_file(std::string_view name) {
  // Null stands both for a name the registry does not know and for a file whose records carry no
  // mark. The callers below treat the two alike: a cut-off purge of such a file gets no mend, and
  // such a name in the archive folder is itself a finding.
  const FileDef* kind = find_indexed_file(name);
  return kind && kind->mark_position > 0 ? kind : nullptr;
}

}  // namespace

// A log that cannot be followed and a chain with a broken line both end as one finding with kNone,
// so repairing leaves the log alone.
void DataCheck::check_audit_log(std::vector<Finding>& findings) const {
  ChainCheck chain;
  if (Status s = check_audit_chain(dir_, "", chain); !s.is_ok()) {
    findings.push_back({std::string(kAuditLogFile), s.message(), Mend::kNone});
    return;
  }
  // broken is the number of the first line that fails; 0 means the chain held to its end.
  if (chain.broken == 0) return;
  findings.push_back({std::string(kAuditLogFile),
                      "line " + std::to_string(chain.broken) + " is not intact: " + chain.why +
                          "; firelog log --verify says more",
                      Mend::kNone});
}

void DataCheck::check_purge_archive(std::vector<Finding>& findings) const {
  // Without the folder there is no journal to hold anything against, so its absence is no finding.
  if (!dir_.files().is_directory(dir_.path(kArchiveFolder))) return;
  std::vector<JournalLine> journal;
  if (Status s = read_journal(dir_, journal); !s.is_ok()) {
    findings.push_back({std::string(kArchiveJournal), s.message(), Mend::kNone});
    // The archives are judged by what the journal names, so an unreadable journal ends the check
    // here instead of raising a false finding for each archive.
    return;
  }
  for (const JournalLine& cut : cut_off_purges(journal)) {
    const FileDef* kind = archived_file(cut.file);
    // kFinishPurge is given only together with a registry row, because finish_purges dereferences
    // kind without a test.
    findings.push_back({std::string(kArchiveJournal),
                        "the purge of " + cut.file + " of " + cut.when +
                            " was cut off; --repair rebuilds the file, which finishes it",
                        kind ? Mend::kFinishPurge : Mend::kNone, kind});
  }

  std::vector<std::string> names;
  if (Status s = dir_.at(dir_.path(kArchiveFolder)).list(names); !s.is_ok()) {
    findings.push_back({std::string(kArchiveFolder), s.message(), Mend::kNone});
    return;
  }
  for (const std::string& name : names) {
    const std::string path = std::string(kArchiveFolder) + "/" + name;
    if (path == kArchiveJournal) continue;
    const FileDef* kind = archived_file(name);
    if (!kind) {
      findings.push_back({path, "is no archive of a data file of the suite", Mend::kNone});
      continue;
    }
    std::string bytes;
    if (Status s = dir_.read_whole(path, bytes); !s.is_ok()) {
      findings.push_back({path, s.message(), Mend::kNone});
      continue;
    }
    const auto length = static_cast<size_t>(kind->record_length);
    // The division drops a part record: with records of 100 bytes, 250 bytes count as 2 records
    // and the remaining 50 are reported next.
    const auto records = static_cast<std::int64_t>(bytes.size() / length);
    if (bytes.size() % length != 0) {
      findings.push_back(
          {path,
           "ends in " + std::to_string(bytes.size() % length) + " bytes that are no whole record",
           Mend::kNone, kind});
    }
    // Each purge appends after the records there before it: the last one
    // ends where the archive ends.
    std::int64_t named = 0;
    // Later lines overwrite earlier ones, so the journal's order matters: first 1, count 3 gives
    // 3, then first 4, count 2 gives 5. An archive without a purge line keeps 0 and is a finding
    // as soon as it holds a record.
    for (const JournalLine& line : journal) {
      if (line.kind == JournalLine::Kind::kPurge && line.file == name) {
        named = line.first + line.count - 1;
      }
    }
    if (named != records) {
      findings.push_back({path,
                          "holds " + std::to_string(records) + " records, but the purges of " +
                              std::string(kArchiveJournal) + " name " + std::to_string(named),
                          Mend::kNone, kind});
    }
    // Records count from 1, so record r starts at (r - 1) * length; bytes after the last whole
    // record are not looked at.
    for (std::int64_t r = 1; r <= records; ++r) {
      if (!kind->is_marked(
              std::string_view(bytes).substr(static_cast<size_t>(r - 1) * length, length))) {
        findings.push_back(
            {path, "record " + std::to_string(r) + " is not marked deleted: no purge archived it",
             Mend::kNone, kind});
        // One unmarked record is enough to report; the rest of this archive is skipped and the
        // next one is checked.
        break;
      }
    }
  }
}

// The first rebuild that fails ends the loop with its status; files rebuilt before it stay
// rebuilt, and their lines are already on the output.
Status DataCheck::finish_purges(const std::vector<Finding>& findings, std::ostream& out) const {
  for (const Finding& f : findings) {
    if (f.mend != Mend::kFinishPurge) continue;
    std::int64_t live = 0;
    if (Status s = rebuild_file(dir_, *f.kind, &live); !s.is_ok()) return s;
    out << f.kind->data_name << " rebuilt: the purge that was cut off is finished\n";
  }
  return Status::ok();
}

}  // namespace firelog
