// The lock a tool that changes the data directory takes before it reads or
// writes anything there.
#pragma once

#include <iosfwd>
#include <string_view>

#include "platform/directory_lock.h"
#include "platform/files.h"

namespace firelog {

// Takes the lock of the data directory `dir` for the tool `tool` into
// `lock`. False, with the reason on `err` ("firelog: TOOL: ..."), when
// there is no such directory or another run holds it.
bool lock_data_directory(const Directory& dir, std::string_view tool, DirectoryLock& lock,
                         std::ostream& err);

}  // namespace firelog
