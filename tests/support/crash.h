// Test support: a piece of work stopped after each of its writes in turn,
// on in-memory files, to show what a crash at that moment leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/mem_file_system.h"

namespace firelog::testing {

// The two ways a run is stopped: the process killed, and the power cut.
inline constexpr StopKind kStops[] = {StopKind::kProcess, StopKind::kPowerCut};
// "stopped", "the power cut": for the trace of a stop.
std::string stop_text(StopKind stop);

// For n = 1, 2, ... and each of kStops: fresh in-memory files with the
// directory "/data", filled by `prepare` and made durable; `fault` given
// the files (a sync to skip, say); `work` run on them and stopped after its
// n-th write; then `after` on the files as the stop left them (taking
// writes again), to start the suite again there and say what must hold.
// Ends with the first n at which `work` finishes before it is stopped: the
// power is then cut after it, and `after` says what must hold. Returns the
// number of writes at which it was stopped.
std::uint64_t for_each_stop(const std::function<void(const Directory&)>& prepare,
                            const std::function<void(const Directory&)>& work,
                            const std::function<void(const Directory&)>& after,
                            const std::function<void(MemFileSystem&)>& fault = nullptr);

// The writes after which a path of `writes` writes is stopped: every one
// when FIRELOG_CRASH=all is set (make crash), else at most `most` of them,
// spread evenly and always the first and the last.
std::vector<std::uint64_t> stops_to_try(std::uint64_t writes, std::uint64_t most = 24);

// The live records of every indexed file of the registry in a directory:
// by data file, the records not marked deleted, each as the rebuild
// rewrites it, in order of their bytes (so that a file rebuilt in another
// order compares equal, and a record there twice does not).
std::map<std::string, std::vector<std::string>> live_records(const Directory& dir);

// The records of `live` that break "every live record there once", one a
// line: a record the work left alone (before and after it alike) missing
// or there more than once, or one that was neither before nor after the
// work. Empty when all is well.
std::string lost_or_doubled(const std::vector<std::string>& live,
                            const std::vector<std::string>& before,
                            const std::vector<std::string>& after);

// A path of the suite that changes files, as the clerk starts it: a command
// line of firelog on the data directory "/data" (in-memory files; for the
// real process a directory of its own stands in its place).
struct FileChangingPath {
  // Writes the data directory `dir` (and its diskettes, under it).
  std::function<void(const Directory&)> prepare;
  std::vector<std::string> work;
  // How the clerk starts the suite again after the work was cut off: the
  // interrupted program, or the menu program.
  std::vector<std::string> restart;
  // Whether the whole run changes the live records of some indexed file (a
  // back-up only copies them).
  bool changes_records = true;
  // Whether the work is all or nothing across files (an import, a report
  // deleted): the live records of every file then are all those before it
  // or all those after, and `firelog check` finds nothing to repair once
  // any pending purge is done.
  bool all_or_nothing = false;
  // What must hold of the directory after it all, beyond what every path
  // promises.
  std::function<void(const Directory&)> also = nullptr;
  // What must hold as soon as the clerk has started again, before any purge
  // or repair: how the files stand for the next clerk.
  std::function<void(const Directory&)> on_restart = nullptr;
  // The same as the stop left the files, before `restart`: for a path whose
  // restart is the work again.
  std::function<void(const Directory&)> on_stop = nullptr;
};

// Runs the path once whole, then stopped after each write of stops_to_try,
// each of kStops, and for each stop: starts the suite again as `restart`
// says, with whatever request and purge files the stop left (after a power
// cut, the power is cut once more when it has started); then holds that
//   - no purge is forgotten: every file with records marked deleted has its
//     purge pending, and no master file holds a marked master once the
//     clerk is back in LOGTOOLS;
//   - once any pending purge is done (KZA25000), every record of an indexed
//     file that the work leaves alone is there exactly once, and nothing is
//     there that was neither before the work nor after the whole run;
//   - `firelog check --repair` leaves a directory that checks clean;
// and with the power cut after the whole run, its live records are those
// after it and the directory checks clean.
// Returns the number of writes of the whole run.
std::uint64_t expect_crash_safe(const FileChangingPath& path);

// The same with the real process on real files: the firelog executable
// runs the path in a fresh directory and is killed with SIGKILL at a random
// moment of it (seeded by `seed`), `kills` times (forty times as many
// under FIRELOG_CRASH=all); each time the clerk starts again there and the
// same holds. Returns how many runs were killed before they ended.
int expect_safe_after_kills(const FileChangingPath& path, int kills, std::uint32_t seed);

}  // namespace firelog::testing
