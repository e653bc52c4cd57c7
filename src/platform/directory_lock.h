// The advisory lock that keeps a second run of the suite out of a data
// directory while one is working in it.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace firelog {

class DirectoryLock {
 public:
  // Takes the lock of `dir` of `files` without waiting; fails with a
  // message naming the directory when another run holds it.
  Status acquire(FileSystem& files, const std::filesystem::path& dir);
  // Creates `dir` (with its parents) when it is not there yet, then takes
  // the lock. A directory that cannot be made, or a name that is no
  // directory, fails with "cannot use the `what` DIR: reason".
  Status create_and_acquire(FileSystem& files, const std::filesystem::path& dir,
                            std::string_view what);

 private:
  std::unique_ptr<DirectoryLease> lease_;
};

}  // namespace firelog
