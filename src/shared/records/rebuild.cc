#include "shared/records/rebuild.h"

#include <algorithm>
#include <vector>

#include "shared/records/audit_log.h"
#include "shared/records/indexed_file.h"
#include "shared/records/purge_archive.h"

namespace firelog {
namespace {

// The bytes after the last whole record of `name`, read one byte a record so
// that no whole record is disturbed.
Status read_tail(const Directory& dir, std::string_view name, int record_length,
                 std::string& tail) {
  tail.clear();
  RecordFile bytes;
  Status status = dir.open(name, 1, bytes);
  if (!status.is_ok()) return status;
  std::uint64_t length = bytes.length();
  std::uint64_t start = length - length % static_cast<std::uint64_t>(record_length);
  std::string byte;
  for (std::uint64_t at = start; at < length; ++at) {
    if (!bytes.read(static_cast<std::int64_t>(at) + 1, byte)) {
      return Status::io_error("cannot read the end of " + bytes.path().string());
    }
    tail += byte;
  }
  return Status::ok();
}

Status append_tail(const Directory& dir, std::string_view name, std::uint64_t offset,
                   std::string_view tail) {
  if (tail.empty()) return Status::ok();
  RecordFile bytes;
  Status status = dir.open(name, 1, bytes);
  for (size_t k = 0; status.is_ok() && k < tail.size(); ++k) {
    status = bytes.write(static_cast<std::int64_t>(offset + k) + 1, tail.substr(k, 1));
  }
  if (status.is_ok()) status = bytes.sync();
  return status;
}

}  // namespace

Status build_indexes(const Directory& dir, const FileDef& kind, std::int64_t* records) {
  RecordFile data;
  Status status = open_data_file(dir, kind, data);
  if (!status.is_ok()) return status;
  const std::int64_t count = data.record_count();
  if (count > kRecordNumberLimit) {
    return Status::invalid(std::string(kind.data_name) + " holds " + std::to_string(count) +
                           " records, more than an index can name");
  }
  std::vector<std::string> contents(kind.indexes.size());
  for (size_t k = 0; k < kind.indexes.size(); ++k) {
    contents[k].reserve(static_cast<size_t>(count * kind.indexes[k].entry_length));
  }
  std::string record;
  for (std::int64_t r = 1; r <= count; ++r) {
    if (read_record(data, r, record) != 0) {
      return Status::io_error("cannot read record " + std::to_string(r) + " of " +
                              data.path().string());
    }
    for (size_t k = 0; k < kind.indexes.size(); ++k) {
      const IndexDef& index = kind.indexes[k];
      contents[k] += encode_index_entry(build_key(index, record), r, index.entry_length);
      contents[k].append(kUnwrittenEntryBytes, ' ');
    }
  }
  for (size_t k = 0; status.is_ok() && k < kind.indexes.size(); ++k) {
    status = dir.write_all(kind.indexes[k].name, contents[k]);
  }
  if (status.is_ok()) *records = count;
  return status;
}

Status rebuild_file(const Directory& dir, const FileDef& kind, const RecordNormaliser& normalise,
                    std::int64_t* live_records) {
  const std::string work_name = kind.work_name();
  std::int64_t kept = 0;
  std::string tail;
  // The dropped records, whole as they stand, go to the purge archive
  // before the data file without them takes its place.
  std::string dropped;
  std::vector<std::int64_t> dropped_numbers;
  const ClockReading when = dir.account() ? dir.account()->now() : system_clock().now();
  PurgeArchiver archiver(dir, kind, when);
  {
    // Opening the data file first lets a work file that an interrupted
    // rebuild left in its place take the data file's name before it is
    // emptied here.
    RecordFile data;
    Status status = open_data_file(dir, kind, data);
    if (status.is_ok()) status = dir.remove(work_name);
    RecordFile work;
    if (status.is_ok()) status = dir.open(work_name, kind.record_length, work);
    std::string record;
    for (std::int64_t r = 1; status.is_ok() && read_record(data, r, record) == 0; ++r) {
      if (kind.is_marked(record)) {
        dropped += record;
        dropped_numbers.push_back(r);
        continue;
      }
      if (++kept > kRecordNumberLimit) {
        status = Status::invalid(std::string(kind.data_name) +
                                 " holds more live records than an index can name");
        break;
      }
      std::string bytes = normalise ? normalise(record) : record;
      bytes.resize(std::min(bytes.size(), static_cast<size_t>(kind.written_length)));
      status = write_record(work, kept, bytes);
    }
    if (status.is_ok()) status = work.sync();
    if (!status.is_ok()) return status;
    status = read_tail(dir, kind.data_name, kind.record_length, tail);
    if (status.is_ok()) {
      status =
          append_tail(dir, work_name, static_cast<std::uint64_t>(kept) * kind.record_length, tail);
    }
    if (status.is_ok()) status = archiver.keep(dropped);
    if (!status.is_ok()) return status;
  }

  // The work file is complete and durable, and so is the archive of what
  // it leaves out. Empty the indexes before the data file changes, so that
  // none of them ever names records of the other version of the data file.
  for (const IndexDef& index : kind.indexes) {
    Status status = dir.write_all(index.name, "");
    if (!status.is_ok()) return status;
  }
  Status status = dir.rename(work_name, kind.data_name);
  if (!status.is_ok()) return status;
  // The new data file is in place: its indexes are written whether or not
  // the journal takes the purge's end (the next rebuild settles that).
  Status journal = archiver.done();
  AuditLog* log = audit_log_of(dir);
  if (log && journal.is_ok() && !dropped_numbers.empty()) {
    journal = log->records_purged(kind, dropped_numbers, dropped);
  }

  std::int64_t indexed = 0;
  status = build_indexes(dir, kind, &indexed);
  if (!status.is_ok()) return status;
  if (!journal.is_ok()) return journal;
  *live_records = kept;
  return Status::ok();
}

Status rebuild_file(const Directory& dir, const FileDef& kind, std::int64_t* live_records) {
  RecordNormaliser normalise;
  if (kind.normalise) normalise = kind.normalise;
  return rebuild_file(dir, kind, normalise, live_records);
}

}  // namespace firelog
