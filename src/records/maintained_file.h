// A data file of the registry kept one transaction at a time: records
// looked up by their key (build_key of the primary index), added, changed
// and marked deleted, the file's counter kept in its control file, the
// records listed in the order of any of its indexes, and the file rebuilt
// without its deleted records when the keeping program is done with it.
// The detail programs keep the attendance lines and EMS patient records
// this way, LOGTOOLS the mutual aid and personnel masters.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/control_record.h"
#include "records/indexed_file.h"
#include "records/rebuild.h"
#include "records/registry.h"

namespace firelog {

class MaintainedFile {
 public:
  // `kind` is the file's row of the registry and outlives this object.
  explicit MaintainedFile(const FileDef& kind) : kind_(kind) {}

  // Opens the data file and its indexes with `counter` (the file's control
  // counter as read at start-up) as the searchable count; it stays so for
  // the whole run, whatever is added or deleted.
  Status open(const Directory& dir, double counter);
  void close() { file_.close(); }

  const FileDef& kind() const { return kind_; }
  const IndexedFile& file() const { return file_; }

  // The key of `record` as the registry describes the primary index's key.
  std::string key_of(std::string_view record) const { return build_key(kind_.primary(), record); }

  // The record with `key`: through the sorted part of the index, then the
  // records added since it was last sorted, then the index entries beyond
  // the part searched; deleted records are found too. Found: the record in
  // `record`. Not found: `number` is the one a new record gets.
  //
  // The entries beyond the part searched matter when another program has
  // marked records of the file in the same session: the counter then stays
  // below the entries of the sorted index until the purge, and the last of
  // them, which may name any record, would not be searched at all.
  KeyLookup find(std::string_view key, std::string& record) const;

  // Appends a new record with its entry in every index and counts it; its
  // number goes to `number` when given. The caller has made sure its key is
  // not on file.
  Status add(std::string_view record, std::int64_t* number = nullptr);
  // The file or index that ends in part of a record, so that nothing can
  // be added; empty when none does.
  std::string part_record_file() const { return file_.part_record_file(); }
  // Stores the transaction of action letter `action` as a keeping screen
  // takes it: "A" appends `record` (its number goes to `r`), "D" writes it
  // back at `r` and marks it deleted, any other writes it back at `r`.
  Status store(char action, std::int64_t& r, std::string_view record);
  // What the message line says when a transaction could not be stored:
  // the command that mends the file when an addition met one that ends in
  // part of a record (its record would take that part's place, and its
  // index entry would name a record number already named), else "CANNOT
  // WRITE" and the data file.
  std::string store_failure(bool adding) const;
  // Writes record r back with its changed fields.
  Status change(std::int64_t r, std::string_view record);
  // Writes record r back with its changed fields and marks it deleted; a
  // record deleted before is not counted again.
  Status remove(std::int64_t r, std::string_view record);

  bool added() const { return added_; }
  bool deleted() const { return deleted_; }

  // Adds the change to the file's counter not written yet to record 1 of
  // its control file as it then stands on disk, so the other counters and
  // positions 41-75 stay as another program may have left them. Nothing is
  // written while the counter has not changed.
  Status write_counter(const Directory& dir);

  // Calls `each` with the records named by entries 1 to the last of index
  // `k` of the file (0 is the primary index), in entry order, whether or
  // not the entries are sorted; an entry naming no record of the data file
  // is passed over. Deletion marks are not looked at. A read that fails
  // stops the list and is the answer.
  Status list(size_t k, const std::function<void(const std::string& record)>& each) const;

  // Drops the deleted records and writes the indexes afresh from what is
  // left (rebuild_file, with the row's rewrite); the file is closed first
  // and stays closed. When the rebuild fails, the indexes are written again
  // from the data file as it stands, so that every entry names its own
  // record; the rebuild's failure is returned, or the indexes' when they
  // could not be written again either.
  Status rebuild(const Directory& dir);

 private:
  const FileDef& kind_;
  std::optional<Directory> dir_;  // where the file was opened
  IndexedFile file_;
  ControlRecord changes_;  // counter changes not written yet
  bool added_ = false;
  bool deleted_ = false;
};

}  // namespace firelog
