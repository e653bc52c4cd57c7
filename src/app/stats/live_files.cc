/*
 * Serves a data file in two steps: view_as_is fetches it as it stands, an absent file becoming an
 * empty view, and with_journal then lays the pending changes for that name over a private copy in
 * memory.
 */
#include "app/stats/live_files.h"

#include <cstring>
#include <string>

namespace firelog {

Status LiveFiles::open(const Directory& dir, LiveFiles& out) {
  out = LiveFiles(&dir);
  return read_journal(dir, out.journal_);
}

Status LiveFiles::with_journal(std::string_view name, FileView& out) const {
  if (!journal_) return Status::ok();
  std::string bytes(out.view());
  apply_journal(*journal_, *dir_, name, bytes);
  WholeFile copy(bytes.size());
  if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
  out = FileView(std::move(copy));
  return Status::ok();
}

Status LiveFiles::view_as_is(std::string_view name, FileView& out) const {
  out = FileView();
  Status s = dir_->view_whole(name, out);
  if (s.is_not_found()) {
    out = FileView();
    return Status::ok();
  }
  return s;
}

Status LiveFiles::view(std::string_view name, FileView& out) const {
  if (Status s = view_as_is(name, out); !s.is_ok()) return s;
  return with_journal(name, out);
}

Status LiveFiles::view(const FileDef& kind, FileView& out) const {
  if (Status s = view_as_is(kind.data_name, out); !s.is_ok()) return s;
  // The work file stands in only for an absent or empty data file. The journal is still applied
  // under the data file's name, whichever of the two was read.
  if (out.empty() && dir_->exists(kind.work_name())) {
    if (Status w = dir_->view_whole(kind.work_name(), out); !w.is_ok()) return w;
  }
  return with_journal(kind.data_name, out);
}

}  // namespace firelog
