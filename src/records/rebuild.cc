#include "records/rebuild.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <vector>

#include "base/parallel.h"
#include "records/indexed_file.h"
#include "records/purge_archive.h"
#include "records/record_audit.h"
#include "records/sort.h"

namespace firelog {
namespace {

// A thread is worth starting for this many records of a rebuild.
constexpr size_t kRecordsPerThread = 16384;

// Digits fields of at most this many significant digits come back from
// every codec as they were read: any number type holds them exactly and
// writes them again as digits.
constexpr int kExactDigits = 7;

// Whether the digits field `digits` holds only digits with at most
// kExactDigits after its leading zeros, so that reading and writing it
// again gives the same bytes.
bool digits_as_written(std::string_view digits) {
  size_t significant = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    if (significant > 0 || c != '0') ++significant;
  }
  return significant <= static_cast<size_t>(kExactDigits);
}

// When the row's rewrite leaves a record as it is: the rewrite takes text
// and one-character fields byte for byte and writes numbers again as
// zero-filled digits, so a record whose digits fields already hold such
// digits (and whose positions no field covers are blank) comes back
// unchanged and need not be taken apart. Any other record goes through the
// rewrite.
class Rewrite {
 public:
  // `every_record`: every record through the rewrite.
  Rewrite(const FileDef& kind, const RecordNormaliser& normalise, bool every_record)
      : normalise_(normalise),
        written_(static_cast<size_t>(kind.written_length)),
        always_(every_record || !kind.layout) {
    if (!normalise_ || always_) return;
    std::vector<bool> covered(written_, false);
    for (const FieldDef& f : kind.layout()) {
      if (f.kind == FieldKind::kReal4 || f.kind == FieldKind::kReal8) {
        always_ = true;
        return;
      }
      const size_t start = static_cast<size_t>(f.position - 1);
      for (size_t p = start; p < std::min(start + static_cast<size_t>(f.width), written_); ++p) {
        covered[p] = true;
      }
      if (f.kind == FieldKind::kDigits) digits_.push_back(f);
    }
    for (size_t p = 0; p < written_; ++p) {
      if (!covered[p]) uncovered_.push_back(p);
    }
  }

  // The record as the rebuilt file holds it, `length` bytes at `out`: its
  // written positions (as the rewrite gives them), then blanks.
  void put(std::string_view record, size_t length, char* out) const {
    size_t n = 0;
    if (normalise_ && (always_ || !unchanged(record))) {
      const std::string again = normalise_(record);
      n = std::min(again.size(), written_);
      std::memcpy(out, again.data(), n);
    } else {
      n = std::min(record.size(), written_);
      std::memcpy(out, record.data(), n);
    }
    std::memset(out + n, ' ', length - n);
  }

 private:
  bool unchanged(std::string_view record) const {
    for (const FieldDef& f : digits_) {
      if (!digits_as_written(
              record.substr(static_cast<size_t>(f.position - 1), static_cast<size_t>(f.width)))) {
        return false;
      }
    }
    for (size_t p : uncovered_) {
      if (record[p] != ' ') return false;
    }
    return true;
  }

  const RecordNormaliser& normalise_;  // none: records are copied
  size_t written_;
  bool always_;  // the layout has fields the rewrite may change, whatever they hold
  std::vector<FieldDef> digits_;
  std::vector<size_t> uncovered_;
};

// Entry `number` of `index` for `record`, as build_indexes writes it.
void append_entry(const IndexDef& index, std::string_view record, std::int64_t number,
                  std::string& out) {
  append_key(index, record, out);
  append_record_number(number, out);
  out.append(kUnwrittenEntryBytes, ' ');
}

// The whole data file of `kind`, for reading. Opening it first lets a work
// file that an interrupted rebuild left in its place take the data file's
// name; it also makes a missing data file an empty one.
Status view_data_file(const Directory& dir, const FileDef& kind, FileView& bytes) {
  RecordFile data;
  Status status = open_data_file(dir, kind, data);
  if (!status.is_ok()) return status;
  data.close();
  return dir.view_whole(kind.data_name, bytes);
}

// The entries of each index of `kind` put in order.
void sort_entries(const FileDef& kind, std::vector<WholeFile>& entries) {
  for (size_t k = 0; k < kind.indexes.size(); ++k) {
    if (records_in_order(entries[k], kind.indexes[k].entry_length)) continue;
    WholeFile sorted(entries[k].size());
    sort_records_into(entries[k], kind.indexes[k].entry_length, sorted.data());
    entries[k] = std::move(sorted);
  }
}

Status too_many_records(const FileDef& kind, std::int64_t count) {
  return Status::invalid(std::string(kind.data_name) + " holds " + std::to_string(count) +
                         " records, more than an index can name");
}

// The records of the work file are made a window at a time in one buffer
// that is used again for the next: a buffer of the whole file would cost
// more to take from the system, page by page, than the rebuild itself.
constexpr size_t kWindowBytes = size_t{4} << 20;

// How the records of a data file fall into windows and each window into
// the shares of its threads, with the count of the records kept before
// each share.
struct Shares {
  size_t window_records = 0;         // records of the old file in a full window
  unsigned threads = 1;              // shares of each window
  std::vector<std::int64_t> before;  // kept before share t of window w: [w * threads + t]

  size_t windows(size_t count) const { return (count + window_records - 1) / window_records; }
  std::int64_t kept_before(size_t w, unsigned t) const { return before[w * threads + t]; }
};

// The records a rebuild leaves out, whole as they stand, and their
// numbers in the old file.
struct Dropped {
  std::string records;
  std::vector<std::int64_t> numbers;
};

// The `count` whole records of `data` fallen into windows and shares: the
// records of each window are shared among threads (one for a rewrite given
// by the caller, which need not bear it), and each share's kept records get
// the numbers that follow those of the shares before it. The marked records
// go to `dropped`.
Shares share_out(const FileDef& kind, std::string_view data, size_t count, bool every_record,
                 Dropped& dropped) {
  const size_t length = static_cast<size_t>(kind.record_length);
  Shares shares;
  shares.window_records = std::max<size_t>(1, kWindowBytes / length);
  shares.threads =
      every_record ? 1 : threads_for(std::min(count, shares.window_records), kRecordsPerThread);
  const size_t windows = shares.windows(count);
  shares.before.resize(windows * shares.threads + 1, 0);
  std::int64_t kept = 0;
  for (size_t w = 0; w < windows; ++w) {
    const size_t first = w * shares.window_records;
    const size_t in_window = std::min(shares.window_records, count - first);
    for (unsigned t = 0; t < shares.threads; ++t) {
      shares.before[w * shares.threads + t] = kept;
      const size_t last = first + share_start(in_window, t + 1, shares.threads);
      for (size_t r = first + share_start(in_window, t, shares.threads); r < last; ++r) {
        const std::string_view record = data.substr(r * length, length);
        if (!kind.is_marked(record)) {
          ++kept;
          continue;
        }
        dropped.records.append(record);
        dropped.numbers.push_back(static_cast<std::int64_t>(r) + 1);
      }
    }
  }
  shares.before.back() = kept;
  return shares;
}

// The kept records of window `w` of `data` (`count` whole records), as the
// rewrite gives them, at `window`, and their entries in `entries`, each
// share of the window on a thread of its own.
void make_window(const FileDef& kind, const Rewrite& rewrite, std::string_view data, size_t count,
                 const Shares& shares, size_t w, char* window, std::vector<WholeFile>& entries) {
  const size_t length = static_cast<size_t>(kind.record_length);
  const size_t first = w * shares.window_records;
  const size_t in_window = std::min(shares.window_records, count - first);
  const std::int64_t window_start = shares.kept_before(w, 0);
  on_threads(shares.threads, [&](unsigned t) {
    std::int64_t number = shares.kept_before(w, t);
    std::string entry;
    const size_t last = first + share_start(in_window, t + 1, shares.threads);
    for (size_t r = first + share_start(in_window, t, shares.threads); r < last; ++r) {
      const std::string_view record = data.substr(r * length, length);
      if (kind.is_marked(record)) continue;
      ++number;
      const size_t at = static_cast<size_t>(number - 1 - window_start) * length;
      rewrite.put(record, length, window + at);
      const std::string_view rebuilt(window + at, length);
      for (size_t k = 0; k < kind.indexes.size(); ++k) {
        entry.clear();
        append_entry(kind.indexes[k], rebuilt, number, entry);
        entry.copy(entries[k].data() + static_cast<size_t>(number - 1) * entry.size(),
                   entry.size());
      }
    }
  });
}

// The work file of `kind` made afresh from the kept records of `data`, a
// window at a time, with the bytes of an incomplete last record carried to
// its end, and made durable. The entries are all made once the records are
// written: `sorting` puts them in order while the file is synced, which is
// mostly waiting for the disk.
Status write_work_file(const Directory& dir, const FileDef& kind, const Rewrite& rewrite,
                       std::string_view data, const Shares& shares, std::vector<WholeFile>& entries,
                       std::future<void>& sorting) {
  const std::string work_name = kind.work_name();
  const size_t length = static_cast<size_t>(kind.record_length);
  const size_t count = data.size() / length;
  const size_t windows = shares.windows(count);
  const std::string_view tail = data.substr(count * length);
  Status status = dir.remove(work_name);
  RecordFile file;
  if (status.is_ok()) status = dir.open(work_name, kind.record_length, file);
  // Room for a full window and the incomplete last record after it.
  const LargeBuffer window(
      status.is_ok() ? std::min(count, shares.window_records) * length + tail.size() : 0);
  char* const window_bytes = window.as<char>();
  for (size_t w = 0; w < windows && status.is_ok(); ++w) {
    make_window(kind, rewrite, data, count, shares, w, window_bytes, entries);
    const std::int64_t window_start = shares.kept_before(w, 0);
    size_t bytes = static_cast<size_t>(shares.kept_before(w + 1, 0) - window_start) * length;
    if (w + 1 == windows && !tail.empty()) {
      std::memcpy(window_bytes + bytes, tail.data(), tail.size());
      bytes += tail.size();
    }
    if (bytes > 0) status = file.write_run(window_start + 1, std::string_view(window_bytes, bytes));
  }
  // A file of no whole record keeps its incomplete one.
  if (status.is_ok() && windows == 0 && !tail.empty()) status = file.write_run(1, tail);
  if (status.is_ok()) {
    sorting = std::async(std::launch::async, [&] { sort_entries(kind, entries); });
  }
  if (status.is_ok()) status = file.sync();
  return status;
}

// The work file, complete and durable as the archive of what it leaves out
// is, takes the data file's place. The indexes are emptied before the data file changes, so that
// none of them ever names records of the other version of the data file.
Status replace_data_file(const Directory& dir, const FileDef& kind) {
  for (const IndexDef& index : kind.indexes) {
    if (Status status = dir.write_all(index.name, ""); !status.is_ok()) return status;
  }
  return dir.rename(kind.work_name(), kind.data_name);
}

Status write_index_files(const Directory& dir, const FileDef& kind,
                         const std::vector<WholeFile>& entries) {
  for (size_t k = 0; k < kind.indexes.size(); ++k) {
    if (Status status = dir.write_all(kind.indexes[k].name, entries[k]); !status.is_ok()) {
      return status;
    }
  }
  return Status::ok();
}

Status rebuild(const Directory& dir, const FileDef& kind, const RecordNormaliser& normalise,
               bool every_record, std::int64_t* live_records) {
  // Read before the work file is emptied, which may have been the data.
  FileView old_data;
  if (Status s = view_data_file(dir, kind, old_data); !s.is_ok()) return s;

  // The kept records in their old order, each index's entries for them, and
  // the bytes of an incomplete last record carried to the end.
  const Rewrite rewrite(kind, normalise, every_record);
  const size_t count = old_data.size() / static_cast<size_t>(kind.record_length);
  // The dropped records go to the purge archive in one append before the
  // data file without them takes its place.
  Dropped dropped;
  const Shares shares = share_out(kind, old_data.view(), count, every_record, dropped);
  const std::int64_t kept = shares.before.back();
  if (kept > kRecordNumberLimit) return too_many_records(kind, kept);
  // The audit lines of the dropped records are made meanwhile on a thread
  // of their own and appended once the data file without them is in place.
  RecordAudit* const log = dropped.numbers.empty() ? nullptr : audit_of(dir);
  std::future<std::string> audit_lines;
  if (log) {
    audit_lines = std::async(std::launch::async, [&] {
      return log->purge_lines(kind, dropped.numbers, dropped.records);
    });
  }
  // Memory left unset that the entries fill whole.
  std::vector<WholeFile> entries;
  for (const IndexDef& index : kind.indexes) {
    entries.emplace_back(static_cast<size_t>(kept) * static_cast<size_t>(index.entry_length));
  }
  // Gone before the entries it sorts.
  std::future<void> sorting;
  if (Status s = write_work_file(dir, kind, rewrite, old_data.view(), shares, entries, sorting);
      !s.is_ok()) {
    return s;
  }
  old_data = FileView();
  const ClockReading when = dir.account() ? dir.account()->now() : system_clock().now();
  PurgeArchiver archiver(dir, kind, when);
  if (Status s = archiver.keep(dropped.records); !s.is_ok()) return s;
  if (Status s = replace_data_file(dir, kind); !s.is_ok()) return s;
  // The new data file is in place: its indexes are written whether or not
  // the journal takes the purge's end (the next rebuild settles that).
  Status accounted = archiver.done();
  if (log) log->lines_purged(audit_lines.get());
  sorting.get();
  if (Status s = write_index_files(dir, kind, entries); !s.is_ok()) return s;
  *live_records = kept;
  return accounted;
}

}  // namespace

Status build_indexes(const Directory& dir, const FileDef& kind, std::int64_t* records) {
  FileView data;
  if (Status s = view_data_file(dir, kind, data); !s.is_ok()) return s;
  return write_indexes(dir, kind, data, false, records);
}

Status index_contents(const FileDef& kind, std::string_view data, bool in_order,
                      std::vector<std::string>& contents, std::int64_t* records) {
  const size_t length = static_cast<size_t>(kind.record_length);
  const std::int64_t count = static_cast<std::int64_t>(data.size() / length);
  if (count > kRecordNumberLimit) return too_many_records(kind, count);
  contents.assign(kind.indexes.size(), std::string());
  for (size_t k = 0; k < kind.indexes.size(); ++k) {
    contents[k].reserve(static_cast<size_t>(count * kind.indexes[k].entry_length));
  }
  for (std::int64_t r = 1; r <= count; ++r) {
    const std::string_view record = data.substr(static_cast<size_t>(r - 1) * length, length);
    for (size_t k = 0; k < kind.indexes.size(); ++k) {
      append_entry(kind.indexes[k], record, r, contents[k]);
    }
  }
  for (size_t k = 0; k < kind.indexes.size(); ++k) {
    const int entry_length = kind.indexes[k].entry_length;
    if (in_order && !records_in_order(contents[k], entry_length)) {
      sort_records(contents[k], entry_length);
    }
  }
  *records = count;
  return Status::ok();
}

Status write_indexes(const Directory& dir, const FileDef& kind, std::string_view data,
                     bool in_order, std::int64_t* records) {
  std::vector<std::string> contents;
  std::int64_t count = 0;
  if (Status s = index_contents(kind, data, in_order, contents, &count); !s.is_ok()) return s;
  for (size_t k = 0; k < kind.indexes.size(); ++k) {
    if (Status s = dir.write_all(kind.indexes[k].name, contents[k]); !s.is_ok()) return s;
  }
  *records = count;
  return Status::ok();
}

Status rebuild_file(const Directory& dir, const FileDef& kind, const RecordNormaliser& normalise,
                    std::int64_t* live_records) {
  return rebuild(dir, kind, normalise, true, live_records);
}

Status rebuild_file(const Directory& dir, const FileDef& kind, std::int64_t* live_records) {
  RecordNormaliser normalise;
  if (kind.normalise) normalise = kind.normalise;
  return rebuild(dir, kind, normalise, false, live_records);
}

}  // namespace firelog
