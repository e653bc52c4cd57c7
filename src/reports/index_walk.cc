/*
 * Steps through an index and fetches the data record each entry names. next() drives the walk:
 * read_entry() and read_data() take their bytes from a view when there is one, otherwise from the
 * file. File reads pass through taken(), which tells a plain end from a failure. advance_to()
 * repeats next() so that a caller can follow several walks by report number.
 */
#include "reports/index_walk.h"

#include "records/indexed_file.h"

namespace firelog {
namespace {

// A view of the whole of `file`, or none where there is none to be had.
std::shared_ptr<const FileView> view_of(const FileSystem& files, const RecordFile& file) {
  if (!file.is_open()) return nullptr;
  auto view = std::make_shared<FileView>();
  if (!files.view_whole(file.path(), *view).is_ok()) return nullptr;
  return view;
}

// Record r (from 1) of `length` bytes in `view`; false past its last whole
// record, as a read of the file answers.
bool read_viewed(const FileView& view, std::int64_t r, int length, std::string& out) {
  const auto size = static_cast<std::uint64_t>(length);
  const std::uint64_t offset = static_cast<std::uint64_t>(r - 1) * size;
  // The unsigned offset wraps for r below 1, so r is tested before the offset counts. With 10-byte
  // records in 25 bytes, record 2 ends at 20 and is read; record 3 would end at 30 and is refused.
  if (r < 1 || length < 1 || offset + size > view.size()) return false;
  out.assign(view.data() + offset, static_cast<size_t>(size));
  return true;
}

}  // namespace

IndexWalk::IndexWalk(const RecordFile& index, int entry_length, const RecordFile& data,
                     const FileDef& kind)
    : index_(index),
      entry_length_(entry_length),
      data_(data),
      kind_(kind),
      entries_(index.is_open() ? index.record_count() : 0) {}

IndexWalk::IndexWalk(const FileSystem& files, const RecordFile& index, int entry_length,
                     const RecordFile& data, const FileDef& kind)
    : IndexWalk(index, entry_length, data, kind) {
  index_view_ = view_of(files, index);
  data_view_ = view_of(files, data);
  if (index_view_ && entry_length > 0) {
    // The division drops a partial last entry, and the count now matches the view that is read.
    entries_ = static_cast<std::int64_t>(index_view_->size() / static_cast<size_t>(entry_length));
  }
}

bool IndexWalk::read_entry() {
  return index_view_ ? read_viewed(*index_view_, at_, entry_length_, entry_)
                     : taken(index_.read(at_, entry_));
}

bool IndexWalk::read_data(std::int64_t r) {
  return data_view_ ? read_viewed(*data_view_, r, data_.record_length(), record_)
                    : taken(read_record(data_, r, record_));
}

bool IndexWalk::taken(const Status& read) {
  if (read.is_ok()) return true;
  if (!at_end(read)) {
    failed_ = true;
    if (failure_sink_ && failure_sink_->is_ok()) *failure_sink_ = read;
  }
  return false;
}

bool IndexWalk::next() {
  while (!done_) {
    if (++at_ > entries_ || !read_entry()) {
      done_ = true;
      key_ = kEndOfReports;
      break;
    }
    IndexEntry entry = decode_index_entry(entry_, entry_length_);
    if (entry.record_number < 1 || !read_data(entry.record_number)) {
      // An entry naming no record is skipped; only a failed read, flagged by taken(), ends the
      // walk.
      if (failed_) {
        done_ = true;
        key_ = kEndOfReports;
        break;
      }
      continue;
    }
    if (kind_.is_marked(record_)) continue;
    key_ = std::move(entry.key);
    return true;
  }
  return false;
}

std::string_view IndexWalk::report_number() const {
  return std::string_view(key_).substr(0, kEndOfReports.size());
}

// Never moves back, so ask for reports in ascending order. Before the first next() the key is
// empty and sorts below any report number.
bool IndexWalk::advance_to(std::string_view report) {
  while (!done_ && report_number() < report) next();
  return !done_ && report_number() == report;
}

}  // namespace firelog
