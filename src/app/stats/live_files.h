// The data files as a reader that changes nothing sees them: as the next
// start of the suite will leave them. An import cut off in the middle left
// its journal (FIRELOG.JNL), whose changes are read as made, so that its
// reports count whole or not at all; a rebuild cut off after giving up a
// data file left the live records in its work file, which is read in its
// place. Without a journal the files are viewed as they stand, mapped where
// they can be, with nothing copied.
#pragma once

#include <optional>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/journal.h"
#include "records/registry.h"

namespace firelog {

class LiveFiles {
 public:
  LiveFiles() = default;
  // Reads the journal of `dir`, when there is one; a damaged one is an error.
  // `out` keeps `dir`, which must outlast it.
  static Status open(const Directory& dir, LiveFiles& out);

  // The whole data file of `kind` (its work file when the data file is gone
  // or empty and the work file is there); empty when neither is there.
  Status view(const FileDef& kind, FileView& out) const;
  // The whole file `name` (a history file, a master), empty when absent.
  Status view(std::string_view name, FileView& out) const;

 private:
  explicit LiveFiles(const Directory* dir) : dir_(dir) {}
  // `name` as it stands, empty when absent.
  Status view_as_is(std::string_view name, FileView& out) const;
  Status with_journal(std::string_view name, FileView& out) const;

  const Directory* dir_ = nullptr;
  std::optional<Journal> journal_;
};

// Calls `each` with every whole record of `length` bytes in `bytes`, in
// order; bytes after the last whole record are not looked at.
template <typename Each>
void for_each_record(std::string_view bytes, int length, Each each) {
  const size_t size = static_cast<size_t>(length);
  for (size_t at = 0; at + size <= bytes.size(); at += size) each(bytes.substr(at, size));
}

}  // namespace firelog
