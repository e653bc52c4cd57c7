// The benchmarks that measure a job of the suite against a reference job
// on the same data in the same run (GNU sort, cp, a plain read of the
// files), and the table of their ratios that `make bench` prints at the end.
//
// Each pair is two benchmarks, "ROW/firelog" and "ROW/reference", run as
// repetitions in an interleaved order; the table shows the median of each
// side and firelog's median over the reference's.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace firelog::bench {

// One measurement: sets up what it needs untimed and gives the seconds of
// the timed part.
using TimedRun = std::function<double()>;

struct JobPair {
  std::string row;        // short name of the benchmarks ("sort-1M-16")
  std::string job;        // what firelog does, for the table
  std::string reference;  // what it is measured against
  std::string goal;       // the ratio aimed at ("at most 0.3"), or empty
  TimedRun run_job;
  TimedRun run_reference;
};

// Registers the two benchmarks of `pair`; call before the benchmarks run
// (from a static initialiser of a benchmark file).
bool add_pair(JobPair pair);

// Writes out whatever the system still holds to be written, so that a
// measurement that follows does not pay for the writes of the one before or
// of its own set-up.
void settle();

// Seconds that `work` takes on the clock of the machine.
double seconds_of(const std::function<void()>& work);

// Runs a program with `args` (args[0] found on PATH) with LC_ALL=C and
// waits for it; the seconds it took. Throws std::runtime_error when it
// cannot be started or fails.
double run_process(const std::vector<std::string>& args);

// Runs the firelog executable built beside the benchmarks with `args`; the
// seconds it took. Throws std::runtime_error when it fails.
double run_firelog(const std::vector<std::string>& args);

// The same as run_firelog, noting the process's peak memory (its largest
// resident set) under `job`: the run's output ends with the table of the
// median peaks, so that memory that grows with the data shows.
double run_firelog_noting_memory(const std::string& job, const std::vector<std::string>& args);

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Whole files as bytes, for fixtures.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace firelog::bench
