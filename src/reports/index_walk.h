// A walk over an index file from entry 1 to its last whole entry, in file
// order, with the data record each entry names: the way the activity reports
// read their files, each index once from start to end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/files.h"
#include "records/registry.h"

namespace firelog {

// The key an exhausted stream of reports stands at: above every report
// number.
inline constexpr std::string_view kEndOfReports = "99999999";

class IndexWalk {
 public:
  // `index` holds entries of `entry_length` bytes naming records of `data`,
  // whose deletion mark `kind` describes. Both files must outlive the walk.
  // The walk starts before entry 1: call next() first.
  IndexWalk(const RecordFile& index, int entry_length, const RecordFile& data, const FileDef& kind);
  // The same walk over views of both files, taken now from `files` (the
  // file system they were opened on), so that an entry or record is no read
  // of the file of its own; a file that cannot be viewed is read record by
  // record. Neither file may be written while the walk lasts.
  IndexWalk(const FileSystem& files, const RecordFile& index, int entry_length,
            const RecordFile& data, const FileDef& kind);

  // Moves to the next entry whose record is on file and not marked deleted
  // (an entry naming no record of the data file is passed over). False,
  // and done() from then on, at the end of the index, and where a read of
  // either file fails: that is no end of the reports, so the failure goes
  // to the sink given (failures_to) for the program to say so.
  bool next();
  // Where the first read that fails is kept (unless one is kept there
  // already); `sink` outlives the walk.
  void failures_to(Status* sink) { failure_sink_ = sink; }
  bool done() const { return done_; }

  // The entry's key, and its first eight characters, the report number
  // (kEndOfReports once done).
  const std::string& key() const { return key_; }
  std::string_view report_number() const;
  // The record the entry names.
  const std::string& record() const { return record_; }

  // Moves on while the report number is below `report`; then whether the
  // walk stands on an entry of `report`.
  bool advance_to(std::string_view report);

 private:
  bool read_entry();
  bool read_data(std::int64_t r);
  // Whether `read` gave a record; a failure goes to the sink.
  bool taken(const Status& read);

  const RecordFile& index_;
  int entry_length_;
  const RecordFile& data_;
  const FileDef& kind_;
  std::shared_ptr<const FileView> index_view_;  // none: read from index_
  std::shared_ptr<const FileView> data_view_;   // none: read from data_
  std::int64_t entries_;
  std::int64_t at_ = 0;
  bool done_ = false;
  std::string key_;
  std::string record_;
  std::string entry_;
  Status* failure_sink_ = nullptr;
  bool failed_ = false;
};

}  // namespace firelog
