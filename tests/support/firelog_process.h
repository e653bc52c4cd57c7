// Test support: the built firelog executable run as a child process, as
// anyone automating the suite would run it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace firelog::testing {

struct ProcessResult {
  int status = -1;  // exit status; -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// Changes to the environment of the child: a value sets, nullopt unsets.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class FirelogProcess {
 public:
  // Runs firelog with `args` and the environment of the test changed by
  // `env`, standard input empty; waits for it to end.
  ProcessResult run(const std::vector<std::string>& args, const EnvChanges& env = {}) const;

 private:
  TempDir io_;
};

// Runs a command of the machine through the shell and gives what it wrote
// on its standard output (nothing when it cannot be started).
std::string output_of(const std::string& command);

}  // namespace firelog::testing
