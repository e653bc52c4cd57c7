/*
 * Holds one lease, filled in by the file system when a lock is asked for, and forwards later calls
 * to it. Without a lease, taking changes succeeds, releasing and naming do nothing, and the lock
 * counts as intact.
 */
#include "platform/directory_lock.h"

#include <string>

#include "platform/session_user.h"

namespace firelog {

Status DirectoryLock::acquire(FileSystem& files, const std::filesystem::path& dir,
                              std::string_view program) {
  return files.lock(dir, LockHolder{session_user_name(), std::string(program)}, lease_);
}

Status DirectoryLock::create_and_acquire(FileSystem& files, const std::filesystem::path& dir,
                                         std::string_view what, std::string_view program) {
  // Comes before the lock because the lock is asked for on this directory; on failure acquire is
  // not reached and lease_ stays as it was.
  if (Status s = files.create_directories(dir); !s.is_ok()) {
    return Status::io_error("cannot use the " + std::string(what) + " " + dir.string() + ": " +
                            reason_of(s));
  }
  return acquire(files, dir, program);
}

Status DirectoryLock::share_changes(FileSystem& files, const std::filesystem::path& dir) {
  // False asks for the lock shared, not alone.
  return files.lock_changes(dir, false, lease_);
}

Status DirectoryLock::take_changes() { return lease_ ? lease_->take_changes() : Status::ok(); }

void DirectoryLock::release_changes() {
  if (lease_) lease_->release_changes();
}

void DirectoryLock::set_program(std::string_view program) {
  if (lease_) lease_->set_program(program);
}

bool DirectoryLock::intact() const { return !lease_ || lease_->intact(); }

}  // namespace firelog
