#include "records/transaction.h"

#include "base/common.h"

namespace firelog {

Status Transaction::write(const RecordFile& data, const FileDef& kind, std::int64_t r,
                          std::string_view record, AuditKind what) {
  const std::int64_t count = data.record_count();
  if (r < 1 || r > count + 1) {
    return Status::invalid("record " + std::to_string(r) + " lies beyond the end of " +
                           std::string(kind.data_name) + " (" + std::to_string(count) +
                           " records)");
  }
  const auto length = static_cast<size_t>(data.record_length());
  const std::uint64_t offset = static_cast<std::uint64_t>(r - 1) * length;
  std::string before;
  if (r <= count) {
    if (Status s = data.read(r, before); !s.is_ok()) return s;
  }
  std::string after;
  if (r > count) {
    after = blank_fill(record.substr(0, std::min(record.size(), length)), static_cast<int>(length));
    journal_.append(kind.data_name, offset, after);
  } else {
    after = before;
    const std::string_view bytes = record.substr(0, std::min(record.size(), length));
    after.replace(0, bytes.size(), bytes);
    journal_.write_at(kind.data_name, offset, std::string(bytes));
  }
  logged_.push_back({&kind, what, r, std::move(before), std::move(after)});
  return Status::ok();
}

void Transaction::add_entry(const RecordFile& index, std::int64_t r, std::string_view entry) {
  const auto length = static_cast<std::uint64_t>(index.record_length());
  // Written at its place rather than appended: an index may hold entries
  // beyond the records of its data file, and the entry takes that place as
  // a record added straight would.
  journal_.write_at(index.path().filename().string(), static_cast<std::uint64_t>(r - 1) * length,
                    blank_fill(entry, index.record_length()));
}

Status Transaction::count(const FileDef& kind, int by) {
  if (kind.counter < 1) return Status::ok();
  const std::string name(kind.control_name);
  auto [at, first] = counted_.try_emplace(name);
  if (first) {
    if (Status s = load_control_record(dir_, name, at->second); !s.is_ok()) {
      counted_.erase(at);
      return s;
    }
  }
  at->second.e(kind.counter) += by;
  return Status::ok();
}

Status Transaction::commit() {
  for (const auto& [name, control] : counted_) {
    journal_.write_at(name, 0, encode_control_record(control));
  }
  // The audit lines go in the journal with the changes: made once, by this
  // run or by the next start that finishes the journal.
  RecordAudit* log = audit_of(dir_);
  std::string lines;
  if (log && !logged_.empty()) {
    log->hold();
    for (const Logged& l : logged_) log->record_written(*l.kind, l.what, l.r, l.before, l.after);
    lines = log->take_held();
    journal_.audit(lines);
  }
  if (journal_.changes.empty()) return Status::ok();
  // A transaction whose changes could not all be made keeps its journal
  // for the next start; it is made first, never written over.
  if (dir_.exists(kJournalFile)) {
    bool finished = false;
    if (Status s = finish_journal(dir_, &finished); !s.is_ok()) return s;
  }
  if (Status s = commit_journal(dir_, journal_); !s.is_ok()) return s;
  // The lines are as durable as the records they tell of; a log that
  // cannot be written is told through the log's on_failure.
  if (log) {
    log->confirm_appended(std::move(lines));
    log->sync();
  }
  return Status::ok();
}

}  // namespace firelog
