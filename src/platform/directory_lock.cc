/*
 * Takes a directory's lock through the FileSystem, which gets `lease_` to fill; when creation is
 * asked for, it comes first, and its failure returns before any lock is tried.
 */
#include "platform/directory_lock.h"

#include <string>

namespace firelog {

Status DirectoryLock::acquire(FileSystem& files, const std::filesystem::path& dir) {
  return files.lock(dir, lease_);
}

Status DirectoryLock::create_and_acquire(FileSystem& files, const std::filesystem::path& dir,
                                         std::string_view what) {
  if (Status s = files.create_directories(dir); !s.is_ok()) {
    return Status::io_error("cannot use the " + std::string(what) + " " + dir.string() + ": " +
                            reason_of(s));
  }
  return acquire(files, dir);
}

}  // namespace firelog
