#include "reports/index_walk.h"

#include "shared/records/indexed_file.h"

namespace firelog {

IndexWalk::IndexWalk(const RecordFile& index, int entry_length, const RecordFile& data,
                     const FileDef& kind)
    : index_(index),
      entry_length_(entry_length),
      data_(data),
      kind_(kind),
      entries_(index.is_open() ? index.record_count() : 0) {}

bool IndexWalk::next() {
  while (!done_) {
    if (++at_ > entries_ || !index_.read(at_, entry_)) {
      done_ = true;
      key_ = kEndOfReports;
      break;
    }
    IndexEntry entry = decode_index_entry(entry_, entry_length_);
    if (entry.record_number < 1 || read_record(data_, entry.record_number, record_) != 0) continue;
    if (kind_.is_marked(record_)) continue;
    key_ = std::move(entry.key);
    return true;
  }
  return false;
}

std::string_view IndexWalk::report_number() const {
  return std::string_view(key_).substr(0, kEndOfReports.size());
}

bool IndexWalk::advance_to(std::string_view report) {
  while (!done_ && report_number() < report) next();
  return !done_ && report_number() == report;
}

}  // namespace firelog
