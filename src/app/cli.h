// The command line of firelog: the suite itself, or one of the tools for
// the people who run it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace firelog {

// Runs firelog with the arguments after the program name on `files`;
// returns the exit status.
int firelog_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 FileSystem& files = real_file_system());

}  // namespace firelog
