#include "records/maintained_file.h"

#include <algorithm>

#include "records/purge.h"
#include "records/transaction.h"

namespace firelog {

Status MaintainedFile::open(const Directory& dir, double counter) {
  dir_ = dir;
  if (Status s = file_.open(dir, kind_, counter); !s.is_ok()) return s;
  // The counter is raised with each addition, before the index is sorted
  // when the keeping program ends; a run cut off in between leaves a
  // counter that takes in entries not yet in order, which a binary search
  // would miss records by. Only the entries in order are searched; those
  // after them are looked through as the unsorted tail is.
  const IndexDef& primary = kind_.primary();
  FileView entries;
  if (!dir.view_whole(primary.name, entries).is_ok()) return Status::ok();
  const auto length = static_cast<size_t>(primary.entry_length);
  const auto width = static_cast<size_t>(std::max(index_key_width(primary.entry_length), 0));
  const std::string_view bytes = entries.view();
  const auto count = static_cast<size_t>(file_.searchable_count());
  size_t sorted = std::min<size_t>(count, 1);
  while (sorted < count && (sorted + 1) * length <= bytes.size() &&
         bytes.substr((sorted - 1) * length, width) <= bytes.substr(sorted * length, width)) {
    ++sorted;
  }
  if (sorted < count) file_.search_only(static_cast<std::int64_t>(sorted));
  return Status::ok();
}

KeyLookup MaintainedFile::find(std::string_view key, std::string& record) const {
  KeyLookup lookup = file_.find_or_scan(key, record);
  if (lookup.found() || lookup.failed()) return lookup;
  const RecordFile& index = file_.index();
  const IndexDef& primary = kind_.primary();
  std::string bytes;
  std::string named;
  Status read;
  for (std::int64_t k = file_.searchable_count() + 1; (read = read_record(index, k, bytes)).is_ok();
       ++k) {
    IndexEntry entry = decode_index_entry(bytes, primary.entry_length);
    if (entry.key != key) continue;
    if (Status r = read_record(file_.data(), entry.record_number, named); !r.is_ok()) {
      if (!at_end(r)) return {-1, 0, r};
      continue;
    }
    if (build_key(primary, named) != key) continue;  // an entry that names another record
    record = named;
    return {0, entry.record_number};
  }
  lookup.failure = walk_end(read);
  return lookup;
}

Status MaintainedFile::add(std::string_view record, std::int64_t* number) {
  std::int64_t r = 0;
  Transaction transaction(*dir_);
  if (Status s = file_.add(record, transaction, &r); !s.is_ok()) return s;
  if (Status s = transaction.commit(); !s.is_ok()) return s;
  added_ = true;
  if (number) *number = r;
  return Status::ok();
}

Status MaintainedFile::store(char action, std::int64_t& r, std::string_view record) {
  if (action == 'A') return add(record, &r);
  if (action == 'D') return remove(r, record);
  return change(r, record);
}

std::string MaintainedFile::store_failure(bool adding) const {
  const std::string damaged = adding ? part_record_file() : "";
  if (damaged.empty()) return "CANNOT WRITE " + std::string(kind_.data_name);
  // The command that mends it; the file is named in the reason noted
  // beside the message (a screen leaves the message 30 columns).
  return "RUN firelog check --repair";
}

Status MaintainedFile::change(std::int64_t r, std::string_view record) {
  Transaction transaction(*dir_);
  if (Status s = transaction.write(file_.data(), kind_, r, record, AuditKind::kChange);
      !s.is_ok()) {
    return s;
  }
  return transaction.commit();
}

Status MaintainedFile::remove(std::int64_t r, std::string_view record) {
  // A record marked before keeps its mark whatever the caller's copy says,
  // so that it is not counted off a second time.
  std::string stored;
  std::string bytes(record);
  const size_t mark = static_cast<size_t>(kind_.mark_position);
  const Status read = read_record(file_.data(), r, stored);
  if (!read.is_ok() && !at_end(read)) return read;
  const bool marked_before = read.is_ok() && kind_.is_marked(stored);
  if (marked_before || !read.is_ok() || mark < 1 || bytes.size() < mark || !dir_) {
    if (marked_before && mark > 0 && bytes.size() >= mark) bytes[mark - 1] = kind_.mark_value;
    Status status = change(r, bytes);
    if (!status.is_ok()) return status;
    bool newly_marked = false;
    status = file_.mark_deleted(r, changes_, &newly_marked);
    if (newly_marked) deleted_ = true;
    return status;
  }
  // The purge is on disk before the mark, so that a run cut off in between
  // leaves the marked record to the file reorganisation.
  if (kind_.purge_flag > 0) {
    if (Status pending = keep_purge_pending(*dir_, kind_.purge_flag); !pending.is_ok()) {
      return pending;
    }
  }
  // The changed fields, the mark and the lowered counter are made together.
  const bool newly_marked = !marked_before && mark > 0 && bytes.size() >= mark;
  if (newly_marked) bytes[mark - 1] = kind_.mark_value;
  Transaction transaction(*dir_);
  Status status = transaction.write(file_.data(), kind_, r, bytes,
                                    newly_marked ? AuditKind::kDelete : AuditKind::kChange);
  if (status.is_ok() && newly_marked) status = transaction.count(kind_, -1);
  if (status.is_ok()) status = transaction.commit();
  if (status.is_ok() && newly_marked) deleted_ = true;
  return status;
}

Status MaintainedFile::write_counter(const Directory& dir) {
  if (kind_.counter < 1) return Status::ok();
  const double change = changes_.e(kind_.counter);
  if (change == 0) return Status::ok();
  RecordFile control_file;
  Status status = dir.open(kind_.control_name, kControlRecordLength, control_file);
  if (!status.is_ok()) return status;
  // Read again now: only this run's own change is applied to the counters.
  ControlRecord control;
  if (status = read_control_record(control_file, 1, control); !status.is_ok()) return status;
  control.e(kind_.counter) += change;
  status = write_control_record(control_file, 1, control);
  if (status.is_ok()) status = control_file.sync();
  if (status.is_ok()) changes_.e(kind_.counter) = 0;
  return status;
}

Status MaintainedFile::list(size_t k,
                            const std::function<void(const std::string& record)>& each) const {
  const RecordFile& index = file_.index(k);
  const int entry_length = kind_.indexes[k].entry_length;
  std::string bytes;
  std::string record;
  Status read;
  for (std::int64_t n = 1; (read = read_record(index, n, bytes)).is_ok(); ++n) {
    IndexEntry entry = decode_index_entry(bytes, entry_length);
    if (Status r = read_record(file_.data(), entry.record_number, record); !r.is_ok()) {
      if (!at_end(r)) return r;
      continue;
    }
    each(record);
  }
  return walk_end(read);
}

Status MaintainedFile::rebuild(const Directory& dir) {
  file_.close();
  std::int64_t records = 0;
  Status status = rebuild_file(dir, kind_, &records);
  if (status.is_ok()) {
    return kind_.purge_flag > 0 ? purge_done(dir, kind_.purge_flag) : Status::ok();
  }
  // The deleted records stay marked in the file as it stands (their purge
  // still pending), and its indexes are written again from it. When that
  // fails too, the indexes are what the caller must name: they may no
  // longer match the file.
  std::int64_t indexed = 0;
  if (Status again = build_indexes(dir, kind_, &indexed); !again.is_ok()) return again;
  return status;
}

}  // namespace firelog
