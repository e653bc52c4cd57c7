// The locks the tools take of the data directory before they read or write
// anything there.
#pragma once

#include <iosfwd>
#include <string_view>

#include "platform/directory_lock.h"
#include "platform/files.h"

namespace firelog {

// For a tool that changes the data directory `dir`: takes its session lock
// for the tool `tool`, and the change lock alone for the tool's whole run,
// which is its one change. False, with the reason on `err` ("firelog: TOOL:
// ..."), when there is no such directory or another run holds it.
bool lock_data_directory(const Directory& dir, std::string_view tool, DirectoryLock& lock,
                         std::ostream& err);

// For a tool that only reads `dir`: takes its change lock shared, beside a
// session and other readers, waiting for a change under way to end. False,
// with the reason on `err`, when there is no such directory or the lock
// cannot be taken.
bool share_data_directory(const Directory& dir, std::string_view tool, DirectoryLock& lock,
                          std::ostream& err);

// After a reader has read: `status` when the lock it read under still stands
// as taken; otherwise says that what was read may not be one state and
// gives 1.
int read_whole_state(const DirectoryLock& lock, std::string_view tool, int status,
                     std::ostream& err);

}  // namespace firelog
