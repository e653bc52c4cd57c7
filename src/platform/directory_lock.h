// The locks of a data directory, as the programs and tools take them:
//   - the session lock, taken alone for its whole run by every program and
//     tool that changes files, so that one run at a time changes them;
//   - the change lock, taken alone by that run only while it makes one
//     change (a save, an addition, a deletion, a rebuild, a sort put in
//     place), and shared by the tools that only read, for as long as they
//     read; a reader so runs beside a clerk's session and beside other
//     readers and never sees a change half-made.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace firelog {

class DirectoryLock {
 public:
  // Takes the session lock of `dir` of `files` for `program` of the
  // session's user, without waiting; fails with a message naming the
  // directory and who holds it when another run does.
  Status acquire(FileSystem& files, const std::filesystem::path& dir,
                 std::string_view program = "firelog");
  // Creates `dir` (with its parents) when it is not there yet, then takes
  // the session lock. A directory that cannot be made, or a name that is no
  // directory, fails with "cannot use the `what` DIR: reason".
  Status create_and_acquire(FileSystem& files, const std::filesystem::path& dir,
                            std::string_view what, std::string_view program = "firelog");
  // Takes the change lock of `dir` shared, for a tool that only reads,
  // waiting for a change under way to end; held until the lock goes.
  Status share_changes(FileSystem& files, const std::filesystem::path& dir);

  // Of the session lock: takes the change lock alone, waiting for the
  // readers, until release_changes or the lock goes.
  Status take_changes();
  void release_changes();
  // Of the session lock: the program of the run that holds it now.
  void set_program(std::string_view program);
  // Of a shared change lock: whether it still stands as taken, so that what
  // was read under it is one state.
  bool intact() const;

  DirectoryLease* lease() const { return lease_.get(); }

 private:
  std::unique_ptr<DirectoryLease> lease_;
};

}  // namespace firelog
