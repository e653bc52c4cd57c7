/*
 * Finds, adds and marks fixed-length records through indexes of key and record number. A lookup
 * searches the sorted entries by halving, and on a plain miss can go on to scan the data records
 * after the searchable count. An add first checks that every file can take its part, then writes
 * the index entries, the record and last the counter. IndexedFile must be opened before its other
 * work, and its searchable count stays as it was set while records are added. Writes to audited
 * data files also pass the log the bytes before and after.
 */
#include "records/indexed_file.h"

#include <algorithm>

#include "base/common.h"
#include "records/audit_log.h"

namespace firelog {
namespace {

// Six digits, blanks skipped; anything else names no record.
std::int64_t parse_record_number(std::string_view digits) {
  // Blanks are skipped wherever they stand, so "  12 3" reads as 123, and a field of blanks alone
  // gives 0.
  std::int64_t value = 0;
  for (char c : digits) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

IndexEntry decode_index_entry(std::string_view entry, int entry_length) {
  // A negative width would turn into a huge size_t, so it is raised to 0 first.
  size_t key_width = static_cast<size_t>(std::max(index_key_width(entry_length), 0));
  IndexEntry out;
  out.key =
      blank_fill(entry.substr(0, std::min(key_width, entry.size())), static_cast<int>(key_width));
  out.record_number = index_entry_number(entry, entry_length);
  return out;
}

std::int64_t index_entry_number(std::string_view entry, int entry_length) {
  const size_t key_width = static_cast<size_t>(std::max(index_key_width(entry_length), 0));
  // An entry that ends at or before its key has no digits to read; returning here also keeps
  // substr from throwing on a start beyond the end.
  if (entry.size() <= key_width) return 0;
  return parse_record_number(entry.substr(key_width, kRecordNumberWidth));
}

std::string encode_index_entry(std::string_view key, std::int64_t record_number, int entry_length) {
  std::string entry = blank_fill(key, index_key_width(entry_length));
  append_record_number(record_number, entry);
  return entry;
}

void append_record_number(std::int64_t record_number, std::string& out) {
  char digits[kRecordNumberWidth];
  // A negative number is written as 000000. Only the last six digits are kept, 1234567 giving
  // 234567, so callers must stay within the record limit, as next_number does.
  std::uint64_t n = static_cast<std::uint64_t>(std::max<std::int64_t>(record_number, 0));
  for (int k = kRecordNumberWidth - 1; k >= 0; --k) {
    digits[k] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  out.append(digits, kRecordNumberWidth);
}

Status read_record(const RecordFile& file, std::int64_t r, std::string& record) {
  return file.read(r, record);
}

Status appendable(const RecordFile& file) {
  // With records of 100 bytes, a file of 250 bytes leaves a part of 50 and is refused.
  const std::uint64_t part = file.length() % static_cast<std::uint64_t>(file.record_length());
  if (part == 0) return Status::ok();
  return Status::corruption(file.path().filename().string() + " ends in " + std::to_string(part) +
                            " bytes that are no whole record; nothing is added to it until" +
                            " firelog check --repair has kept them aside");
}

namespace {

Status write_accounted(RecordFile& file, std::int64_t r, std::string_view record,
                       const AuditKind* what) {
  if (r < 1 || r > file.record_count() + 1) {
    return Status::invalid("record " + std::to_string(r) + " lies beyond the end of " +
                           file.path().string() + " (" + std::to_string(file.record_count()) +
                           " records)");
  }
  RecordAudit* log = audit_of(file);
  const FileDef* kind = log ? find_file(file.path().filename().string()) : nullptr;
  // Without a log, or for a file that is not in the registry or not audited, the write goes
  // straight through with no extra reads.
  if (!kind || !audited(*kind)) return file.write(r, record);

  std::string before;
  // The old bytes must be fetched before the write replaces them. Reaching the end here means r is
  // a new record; any other failed read stops the write.
  const Status read_before = file.read(r, before);
  if (!read_before.is_ok() && !at_end(read_before)) return read_before;
  const bool added = at_end(read_before);
  if (Status s = file.write(r, record); !s.is_ok()) return s;
  std::string after;
  // The log gets the whole record as stored, since `record` may be shorter than the record length.
  // A failure here is returned although the record is already written.
  if (Status s = file.read(r, after); !s.is_ok()) {
    return Status::io_error("cannot read back " + file.path().string() + ": " + s.message());
  }
  AuditKind kind_of_write = AuditKind::kChange;
  // The caller's kind goes first. An added record is settled before the marks are compared, as it
  // has no earlier mark, and one marked both before and after counts as a plain change.
  if (what) {
    kind_of_write = *what;
  } else if (added) {
    kind_of_write = AuditKind::kAdd;
  } else if (kind->is_marked(after) && !kind->is_marked(before)) {
    kind_of_write = AuditKind::kDelete;
  } else if (kind->is_marked(before) && !kind->is_marked(after)) {
    kind_of_write = AuditKind::kUndelete;
  }
  log->record_written(*kind, kind_of_write, r, added ? "" : before, after);
  return Status::ok();
}

}  // namespace

Status write_record(RecordFile& file, std::int64_t r, std::string_view record) {
  return write_accounted(file, r, record, nullptr);
}

Status write_record(RecordFile& file, std::int64_t r, std::string_view record, AuditKind what) {
  return write_accounted(file, r, record, &what);
}

std::int64_t searchable_count(double counter, const RecordFile& index) {
  return std::min(counter_count(counter), index.record_count());
}

KeyLookup find_key(const RecordFile& index, std::int64_t count, std::string_view key) {
  const int entry_length = index.record_length();
  const std::int64_t n = std::min(count, index.record_count());
  if (n <= 0) return {-1, 1};

  // An entry read is a whole entry, so its key is its first key-width bytes.
  const size_t key_width = static_cast<size_t>(std::max(index_key_width(entry_length), 0));
  std::string bytes;
  struct {
    // A view into `bytes`, good only until the next entry is read.
    std::string_view key;
    std::int64_t record_number = 0;
  } entry;
  Status failure;
  auto read_entry = [&](std::int64_t k) {
    Status s = index.read(k, bytes);
    if (!s.is_ok()) {
      // Running past the end is not kept as a failure, so the search then answers as not found.
      if (!at_end(s)) failure = s;
      return false;
    }
    entry.key = std::string_view(bytes).substr(0, key_width);
    entry.record_number = index_entry_number(bytes, entry_length);
    return true;
  };

  if (!read_entry(1)) return {-1, 1, failure};
  int order = key.compare(entry.key);
  if (order < 0) return {-1, 1};
  if (order == 0) return {0, entry.record_number};

  if (!read_entry(n)) return {-1, n + 1, failure};
  order = key.compare(entry.key);
  if (order > 0) return {-1, n + 1};
  if (order == 0) return {0, entry.record_number};

  // key(1) < key < key(n) from here on, so every step narrows LO..HI and the
  // loop ends even on an index that is out of order.
  std::int64_t lo = 0;
  std::int64_t hi = n;
  for (;;) {
    std::int64_t mid = (hi + lo) / 2;
    if (!read_entry(mid)) return {-1, mid, failure};
    order = entry.key.compare(key);
    if (order == 0) return {0, entry.record_number};
    if (order > 0) {
      hi = mid;
    } else {
      lo = mid;
    }
    if (mid + 1 == hi) return {-1, mid + 1};
  }
}

KeyLookup scan_unindexed(const RecordFile& data, const IndexDef& index, std::int64_t count,
                         std::string_view key) {
  std::string record;
  // Entry k and record k are added under the same number, so the records after the first `count`
  // are those the sorted entries do not cover.
  std::int64_t r = std::max<std::int64_t>(count, 0) + 1;
  Status read;
  for (; (read = read_record(data, r, record)).is_ok(); ++r) {
    if (build_key(index, record) == key) return {0, r};
  }
  return {-1, data.record_count() + 1, walk_end(read)};
}

Status mark_deleted(RecordFile& data, const FileDef& kind, std::int64_t r, ControlRecord& counters,
                    bool* newly_marked) {
  *newly_marked = false;
  if (kind.mark_position < 1) {
    return Status::invalid(std::string(kind.data_name) + " has no deletion mark");
  }
  std::string record;
  // A record beyond the end comes back as ok with `newly_marked` still false, so callers must look
  // at the flag and not at the status alone.
  if (Status read = read_record(data, r, record); !read.is_ok()) return walk_end(read);
  if (kind.is_marked(record)) return Status::ok();
  // Mark positions count from 1, string positions from 0.
  record[static_cast<size_t>(kind.mark_position - 1)] = kind.mark_value;
  Status status = write_record(data, r, record);
  if (!status.is_ok()) return status;
  // Lowered only once the mark is written, so a failed write leaves the counter matching the file.
  if (kind.counter > 0) counters.e(kind.counter) -= 1;
  *newly_marked = true;
  return Status::ok();
}

Status open_data_file(const Directory& dir, const FileDef& kind, RecordFile& file) {
  const std::string work = kind.work_name();
  // This must come before the open, which creates a missing data file: the new empty file would
  // keep the work file from being taken up later.
  if (!dir.exists(kind.data_name) && dir.exists(work)) {
    if (Status s = dir.rename(work, kind.data_name); !s.is_ok()) return s;
  }
  return dir.open(kind.data_name, kind.record_length, file);
}

Status IndexedFile::open(const Directory& dir, const FileDef& kind, double counter) {
  close();
  if (kind.indexes.empty()) return Status::invalid(std::string(kind.data_name) + " has no index");
  kind_ = &kind;
  Status status = open_data_file(dir, kind, data_);
  // indexes_[k] belongs to kind.indexes[k]; the loops over both rely on this shared position.
  indexes_.resize(kind.indexes.size());
  for (size_t k = 0; status.is_ok() && k < kind.indexes.size(); ++k) {
    status = dir.open(kind.indexes[k].name, kind.indexes[k].entry_length, indexes_[k]);
  }
  // One file that fails to open closes them all, so the object is never left half open.
  if (!status.is_ok()) {
    close();
    return status;
  }
  searchable_count_ = firelog::searchable_count(counter, indexes_.front());
  return Status::ok();
}

void IndexedFile::close() {
  data_.close();
  indexes_.clear();
  searchable_count_ = 0;
}

Status damaged_entry(std::string_view index, std::int64_t record) {
  return Status::corruption(std::string(index) + " is damaged at record " + std::to_string(record) +
                            ": firelog check --repair");
}

KeyLookup IndexedFile::find(std::string_view key, std::string& record) const {
  KeyLookup lookup = find_key(index(), searchable_count_, key);
  if (!lookup.found()) return lookup;
  // An entry whose record lies beyond the end gives number 0 and no failure; 0 is not an insertion
  // number.
  if (Status read = read_record(data_, lookup.number, record); !read.is_ok()) {
    return {-1, 0, walk_end(read)};
  }
  // A damaged index must not have one report's record changed for another.
  if (build_key(kind_->primary(), record) != key) {
    return {-1, lookup.number, damaged_entry(kind_->primary().name, lookup.number)};
  }
  return lookup;
}

KeyLookup IndexedFile::find_or_scan(std::string_view key, std::string& record) const {
  KeyLookup lookup = find(key, record);
  // Only a plain miss goes on to the scan. After a failure the key might still be on file, and a
  // number from the scan could lead the caller to add it twice.
  if (lookup.found() || lookup.failed()) return lookup;
  lookup = scan_unindexed(data_, kind_->primary(), searchable_count_, key);
  if (lookup.found()) {
    // The scan returns only the number, so the record is read again for the caller.
    if (Status read = read_record(data_, lookup.number, record); !read.is_ok()) {
      return {-1, 0, walk_end(read)};
    }
  }
  return lookup;
}

std::string IndexedFile::part_record_file() const {
  if (!appendable(data_).is_ok()) return std::string(kind_->data_name);
  for (size_t k = 0; k < indexes_.size(); ++k) {
    if (!appendable(indexes_[k]).is_ok()) return std::string(kind_->indexes[k].name);
  }
  return "";
}

Status IndexedFile::add(std::string_view record, ControlRecord& counters, std::int64_t* number) {
  // No kind is passed, so write_accounted works it out from the record itself.
  return append(blank_fill(record, kind_->written_length), counters, number, nullptr);
}

Status IndexedFile::add_whole(std::string_view record, ControlRecord& counters,
                              std::int64_t* number, AuditKind what) {
  return append(blank_fill(record, kind_->record_length), counters, number, &what);
}

Status IndexedFile::add(std::string_view record, Transaction& transaction, std::int64_t* number) {
  std::int64_t r = 0;
  if (Status s = next_number(r); !s.is_ok()) return s;
  std::string bytes = blank_fill(record, kind_->written_length);
  // The mark is cleared before the keys are built, so entries and record come from the same bytes.
  if (kind_->mark_position > 0) bytes[static_cast<size_t>(kind_->mark_position - 1)] = ' ';
  for (size_t k = 0; k < indexes_.size(); ++k) {
    const IndexDef& index = kind_->indexes[k];
    transaction.add_entry(indexes_[k], r,
                          encode_index_entry(build_key(index, bytes), r, index.entry_length));
  }
  if (Status s = transaction.write(data_, *kind_, r, bytes, AuditKind::kAdd); !s.is_ok()) return s;
  if (Status s = transaction.count(*kind_, 1); !s.is_ok()) return s;
  *number = r;
  return Status::ok();
}

Status IndexedFile::next_number(std::int64_t& number) const {
  const std::int64_t r = data_.record_count() + 1;
  // A seventh digit does not fit an entry: 1000000 would be stored as 000000, which names no
  // record.
  if (r > kRecordNumberLimit) {
    return Status::invalid(std::string(kind_->data_name) + " is full: it holds " +
                           std::to_string(r - 1) + " records, the most an index can name");
  }
  // Nothing is written unless every file can take its part.
  if (Status s = appendable(data_); !s.is_ok()) return s;
  for (const RecordFile& index : indexes_) {
    if (Status s = appendable(index); !s.is_ok()) return s;
    // The new entry goes in at position r, and write_record refuses to leave a gap. With 10
    // records r is 11, so an index of 9 entries is refused and one of 10 passes.
    if (index.record_count() + 1 < r) {
      return Status::corruption(index.path().filename().string() + " holds fewer entries than " +
                                std::string(kind_->data_name) +
                                " has records; the index must be rebuilt before adding");
    }
  }
  number = r;
  return Status::ok();
}

Status IndexedFile::append(std::string bytes, ControlRecord& counters, std::int64_t* number,
                           const AuditKind* what) {
  std::int64_t r = 0;
  if (Status s = next_number(r); !s.is_ok()) return s;
  if (kind_->mark_position > 0) bytes[static_cast<size_t>(kind_->mark_position - 1)] = ' ';
  // Entries go first, the record after them. If a write fails between, the extra entries name a
  // record beyond the end, which find treats as not on file, and an add tried again gets the same
  // r.
  for (size_t k = 0; k < indexes_.size(); ++k) {
    const IndexDef& index = kind_->indexes[k];
    Status status = write_record(
        indexes_[k], r, encode_index_entry(build_key(index, bytes), r, index.entry_length));
    if (!status.is_ok()) return status;
  }
  Status status = write_accounted(data_, r, bytes, what);
  if (!status.is_ok()) return status;
  // The counter and `number` change only when every write has succeeded.
  if (kind_->counter > 0) counters.e(kind_->counter) += 1;
  *number = r;
  return Status::ok();
}

}  // namespace firelog
