// Runs the firelog command line in-process, as the tools' tests need it:
// the exit status and what was written to standard output and error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"

namespace firelog::testing {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline ToolRun run_firelog(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = firelog_main(args, out, err);
  return {status, out.str(), err.str()};
}

// The same on the files of `files` (in memory, say).
inline ToolRun run_firelog(FileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = firelog_main(args, out, err, files);
  return {status, out.str(), err.str()};
}

}  // namespace firelog::testing
