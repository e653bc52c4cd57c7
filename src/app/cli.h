// The command line of firelog: the suite itself, or one of the tools for
// the people who run it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace firelog {

// Runs firelog with the arguments after the program name; returns the exit
// status.
int firelog_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace firelog
