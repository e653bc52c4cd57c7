/*
 * Tests for the directory before trying the lock, so a missing directory gets its own message; a
 * lock failure prints the status text instead.
 */
#include "app/tools/tool_lock.h"

#include <ostream>

namespace firelog {

bool lock_data_directory(const Directory& dir, std::string_view tool, DirectoryLock& lock,
                         std::ostream& err) {
  if (!dir.files().is_directory(dir.root())) {
    err << "firelog: " << tool << ": there is no data directory " << dir.root().string() << "\n";
    return false;
  }
  // The lock goes into the caller's object, so it outlasts this call.
  if (Status s = lock.acquire(dir.files(), dir.root()); !s.is_ok()) {
    err << "firelog: " << tool << ": " << s.message() << "\n";
    return false;
  }
  return true;
}

}  // namespace firelog
