// Indexed record files: fixed-length data records addressed by number and
// an index of (key, record number) entries, sorted up to a count fixed
// when a program starts.
//
// The life of a record: it is added by appending it to the data file and
// its entry to the index under the same number; until the index is sorted
// (by KZSORT, when the adding program ends) it is found only by a scan of
// the unsorted tail. A deletion only marks the record and lowers the
// control counter; the record stays findable until the file is rebuilt
// (rebuild.h), which drops the marked records and writes the index afresh.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "records/control_record.h"
#include "records/record_audit.h"
#include "records/registry.h"
#include "records/transaction.h"

namespace firelog {

// The answer of a search: status 0 and the record number when found;
// status -1 when not, with `number` as each search documents. A search that
// could not read an entry or record it needed has status -1 and the failed
// read in `failure`: not found is then no answer, and nothing may be added
// on it.
struct KeyLookup {
  int status = -1;
  std::int64_t number = 0;
  Status failure = Status::ok();

  bool found() const { return status == 0; }
  bool failed() const { return !failure.is_ok(); }
};

// What an index entry that names a record of another key (a damaged
// index) is told as: a Corruption naming `index`, the record `record` it
// names, and the check that mends it.
Status damaged_entry(std::string_view index, std::int64_t record);

// One index entry: the key and the number of the data record it names.
struct IndexEntry {
  std::string key;
  std::int64_t record_number = 0;
};

// Only the first entry_length - 2 bytes of an entry are read: the key, then
// six digits. A record number that is not six digits reads as 0, which
// names no record.
IndexEntry decode_index_entry(std::string_view entry, int entry_length);
// The record number of decode_index_entry alone.
std::int64_t index_entry_number(std::string_view entry, int entry_length);
// The entry_length - 2 bytes of an entry: the key fitted to the key width,
// the record number as six zero-filled digits.
std::string encode_index_entry(std::string_view key, std::int64_t record_number, int entry_length);
// The record number of an entry, its last six digits zero-filled, added at
// the end of `out`.
void append_record_number(std::int64_t record_number, std::string& out);

// Record r in `record` when r is a whole record of the file (status 0:
// ok); not_found, reading nothing, when r lies beyond the last whole record
// (status -1; bytes of an incomplete last record belong to no record). A
// read that fails is neither: an io_error naming the file and the reason,
// on which every walk over records stops and says so (at_end tells the two
// apart).
Status read_record(const RecordFile& file, std::int64_t r, std::string& record);

// Whether the answer of read_record is the ordinary end of the records (as
// opposed to a record read, or a read that failed).
inline bool at_end(const Status& read) { return read.is_not_found(); }
// What a walk over records that stopped on `read` has to say: ok at the
// ordinary end, else the failed read itself.
inline Status walk_end(const Status& read) { return at_end(read) ? Status::ok() : read; }

// Opens the data file of `kind`, creating it when absent. A rebuild
// interrupted between giving up the data file and renaming its work file
// over it leaves the live records only in the work file (".TMP"): when the
// data file is missing and its work file is there, the work file takes the
// data file's name first.
Status open_data_file(const Directory& dir, const FileDef& kind, RecordFile& file);

// Whether records can be appended to `file`: a file whose length is not a
// whole number of records ends in part of a record, which an appended record
// would overwrite. Such a file is a Corruption naming it and `firelog check
// --repair`, which mends it.
Status appendable(const RecordFile& file);

// Writes `record` as record r. r may be one greater than the record count:
// the file then grows by one record (overwriting an incomplete last record;
// IndexedFile::add refuses that). A number further out, which would leave a
// gap, is refused.
//
// A data file of the registry opened from a Directory with an audit log
// (audit_log.h) has every write logged: an addition, a change, a deletion
// mark set or cleared, each with the fields it changed. A log that cannot
// be written is told through the log's on_failure; the write stands.
Status write_record(RecordFile& file, std::int64_t r, std::string_view record);
// The same, logged as a write of kind `what` (an import, a restore, a
// report brought back from the purge archive).
Status write_record(RecordFile& file, std::int64_t r, std::string_view record, AuditKind what);

// The searchable count of an index, loaded at start-up from its control
// counter: the counter as a count (counter_count), but never more than the
// entries the index holds, so only entries that exist are searched.
std::int64_t searchable_count(double counter, const RecordFile& index);

// Binary search over entries 1..count of `index` for an entry whose key
// equals `key` byte for byte at full width: a key shorter than the key width
// never matches. Entries 1 and count are read first. Not found gives the
// insertion number: 1 when count is 0 or the key is smaller than the first
// key, count + 1 when larger than the last, else the first entry whose key
// is larger. `count` beyond the entries the index holds searches only those.
KeyLookup find_key(const RecordFile& index, std::int64_t count, std::string_view key);

// Reads the data records from count + 1 upward and compares each record's
// key (build_key of `index`) with `key`; the deletion mark is not looked at.
// Found: the first such record. Not found: the number one greater than the
// last record, the number a new record will get (unless a read failed:
// `failure`).
KeyLookup scan_unindexed(const RecordFile& data, const IndexDef& index, std::int64_t count,
                         std::string_view key);

// Marks record r deleted. A record already marked is left as it is; a newly
// marked one lowers the file's counter in `counters` by 1. A record beyond
// the end of the file is not on file: nothing happens. A read that fails is
// the answer, and nothing is marked.
Status mark_deleted(RecordFile& data, const FileDef& kind, std::int64_t r, ControlRecord& counters,
                    bool* newly_marked);

// A data file of the table held open with its indexes for a program's run.
// Opening it first gives a work file left by an interrupted rebuild back
// its data file's name (Directory::open).
class IndexedFile {
 public:
  IndexedFile() = default;

  // Opens the data file and every index of `kind` in `dir`; the searchable
  // count is `counter` (the file's control counter), bounded by the entries
  // of the primary index. `kind` (a row of the registry) must outlive the
  // open file.
  Status open(const Directory& dir, const FileDef& kind, double counter);
  void close();
  bool is_open() const { return data_.is_open(); }

  const FileDef& kind() const { return *kind_; }
  RecordFile& data() { return data_; }
  const RecordFile& data() const { return data_; }
  RecordFile& index(size_t k = 0) { return indexes_.at(k); }
  const RecordFile& index(size_t k = 0) const { return indexes_.at(k); }
  std::int64_t searchable_count() const { return searchable_count_; }
  // Searches only the first `count` entries from now (fewer than the
  // counter gave, when the entries after them are not in order).
  void search_only(std::int64_t count) { searchable_count_ = std::min(count, searchable_count_); }

  // find_key in the sorted part of the primary index, then the record read
  // into `record`. An entry naming a record beyond the end of the data file
  // is not on file; a read that fails is the lookup's failure, and so is an
  // entry naming a record whose key is another (damaged_entry): nothing may
  // be changed by it.
  KeyLookup find(std::string_view key, std::string& record) const;
  // find, and when that fails scan_unindexed over the unsorted tail; the
  // number on not-found is the one a new record gets. A damaged entry is
  // answered as find answers it, with no scan.
  KeyLookup find_or_scan(std::string_view key, std::string& record) const;

  // Appends `record` (deletion mark blank) as a new record: raises the
  // file's counter, writes its entry into every index at the new number,
  // then the record. The caller has made sure the key is not on file. The
  // number of the new record goes to `number`. Refused beyond the six-digit
  // record limit, and when the data file or an index ends in part of a
  // record (appendable); nothing is written then.
  Status add(std::string_view record, ControlRecord& counters, std::int64_t* number);
  // The same as part of a clerk's confirmed transaction: the entries, the
  // record and the counter are made when the transaction is.
  Status add(std::string_view record, Transaction& transaction, std::int64_t* number);
  // The same for a record that comes back whole as it was stored (all of
  // its record length, the mark cleared), logged as a write of kind `what`.
  Status add_whole(std::string_view record, ControlRecord& counters, std::int64_t* number,
                   AuditKind what);

  // The name of the first of the data file and its indexes that ends in
  // part of a record, so that nothing can be added (appendable); empty when
  // none does.
  std::string part_record_file() const;

  Status mark_deleted(std::int64_t r, ControlRecord& counters, bool* newly_marked) {
    return firelog::mark_deleted(data_, *kind_, r, counters, newly_marked);
  }

 private:
  // The number a new record gets, when every file can take its part.
  Status next_number(std::int64_t& number) const;
  Status append(std::string bytes, ControlRecord& counters, std::int64_t* number,
                const AuditKind* what);

  const FileDef* kind_ = nullptr;
  RecordFile data_;
  std::vector<RecordFile> indexes_;
  std::int64_t searchable_count_ = 0;
};

}  // namespace firelog
