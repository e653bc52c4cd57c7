// Other programs of the machine that the suite starts (the print spooler's
// `lp`): started with an argument vector, never through a shell, so no
// argument is ever read as a command.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace firelog {

class Commands {
 public:
  virtual ~Commands() = default;
  // Runs the program argv[0], looked for on PATH, with argv[1...] as its
  // arguments and `input` on its standard input, and waits for it. Ok when
  // it ends with status 0; otherwise why: not found, or how it ended with
  // the first line it wrote on its standard error. What it writes on its
  // standard output is dropped.
  virtual Status run(const std::vector<std::string>& argv, std::string_view input) = 0;
};

// The programs of the machine the suite runs on.
Commands& system_commands();

}  // namespace firelog
