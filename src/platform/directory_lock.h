// The advisory lock that keeps a second run of the suite out of a data
// directory while one is working in it.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/status.h"

namespace firelog {

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the lock without waiting; fails with a message naming the
  // directory when another run holds it.
  Status acquire(const std::filesystem::path& dir);
  // Creates `dir` (with its parents) when it is not there yet, then takes
  // the lock. A directory that cannot be made, or a name that is no
  // directory, fails with "cannot use the `what` DIR: reason".
  Status create_and_acquire(const std::filesystem::path& dir, std::string_view what);

  static constexpr const char* kLockFileName = ".firelog.lock";

 private:
  int fd_ = -1;
};

}  // namespace firelog
