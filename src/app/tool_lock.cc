/*
 * Guards a tool's run over a data directory: it checks that the directory exists, then takes the
 * writer's or the reader's lock into the DirectoryLock the caller hands in. A reader closes its
 * run with read_whole_state, which turns a lock lost on the way into a failing exit status.
 */
#include "app/tool_lock.h"

#include <ostream>
#include <string>

namespace firelog {

bool lock_data_directory(const Directory& dir, std::string_view tool, DirectoryLock& lock,
                         std::ostream& err) {
  if (!dir.files().is_directory(dir.root())) {
    err << "firelog: " << tool << ": there is no data directory " << dir.root().string() << "\n";
    return false;
  }
  // The change lock is asked for once the session lock is held, and the message below comes from
  // whichever step failed.
  Status s = lock.acquire(dir.files(), dir.root(), tool);
  if (s.is_ok()) s = lock.take_changes();
  if (!s.is_ok()) {
    err << "firelog: " << tool << ": " << s.message() << "\n";
    return false;
  }
  return true;
}

bool share_data_directory(const Directory& dir, std::string_view tool, DirectoryLock& lock,
                          std::ostream& err) {
  if (!dir.files().is_directory(dir.root())) {
    err << "firelog: " << tool << ": there is no data directory " << dir.root().string() << "\n";
    return false;
  }
  if (Status s = lock.share_changes(dir.files(), dir.root()); !s.is_ok()) {
    err << "firelog: " << tool << ": " << s.message() << "\n";
    return false;
  }
  return true;
}

int read_whole_state(const DirectoryLock& lock, std::string_view tool, int status,
                     std::ostream& err) {
  // Ask after the last read: an earlier answer would not cover what was read later.
  if (lock.intact()) return status;
  err << "firelog: " << tool << ": the lock file " << kLockFileName
      << " was removed or replaced while reading, so what was read may mix two states; run " << tool
      << " again\n";
  return 1;
}

}  // namespace firelog
