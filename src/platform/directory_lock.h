// The advisory lock that keeps a second run of the suite out of a data
// directory while one is working in it.
#pragma once

#include <filesystem>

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

  static constexpr const char* kLockFileName = ".firelog.lock";

 private:
  int fd_ = -1;
};

}  // namespace firelog
