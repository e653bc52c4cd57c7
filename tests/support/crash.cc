#include "support/crash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "app/check/check.h"
#include "app/cli.h"
#include "platform/mem_file_system.h"
#include "records/registry.h"
#include "support/scenario.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the child gets
// the same environment as the tests.
extern char** environ;

namespace firelog::testing {

std::string stop_text(StopKind stop) {
  return stop == StopKind::kPowerCut ? "the power cut" : "stopped";
}

std::uint64_t for_each_stop(const std::function<void(const Directory&)>& prepare,
                            const std::function<void(const Directory&)>& work,
                            const std::function<void(const Directory&)>& after,
                            const std::function<void(MemFileSystem&)>& fault) {
  for (std::uint64_t n = 1;; ++n) {
    for (StopKind stop : kStops) {
      SCOPED_TRACE(stop_text(stop) + " after write " + std::to_string(n));
      MemFileSystem files;
      EXPECT_TRUE(files.create_directories("/data").is_ok());
      const Directory dir(files, "/data");
      prepare(dir);
      files.make_durable();
      files.restart();
      if (fault) fault(files);
      files.stop_after_write(n, stop);
      try {
        work(dir);
      } catch (const ProcessStopped&) {
        files.restart();
        after(dir);
        continue;
      }
      // The work is done: what it made durable outlasts the power cut now.
      SCOPED_TRACE("the power cut after the work");
      files.restart();
      files.cut_power();
      after(dir);
      return n - 1;
    }
  }
}

std::vector<std::uint64_t> stops_to_try(std::uint64_t writes, std::uint64_t most) {
  const char* all = std::getenv("FIRELOG_CRASH");
  // When all writes are wanted, or there are no more of them than the limit, most becomes writes
  // and the formula below gives 1 + k, that is each write in turn.
  if ((all != nullptr && std::string_view(all) == "all") || writes <= most) most = writes;
  std::vector<std::uint64_t> stops;
  if (writes == 0 || most == 0) return stops;
  for (std::uint64_t k = 0; k < most; ++k) {
    // Spreads the stops evenly, rounding down: for 100 writes and 24 stops, k = 0 gives 1, k = 1
    // gives 1 + 99 / 23 = 5 and k = 23 gives 100. A single stop takes the last write, which also
    // avoids dividing by 0.
    std::uint64_t n = most == 1 ? writes : 1 + k * (writes - 1) / (most - 1);
    if (stops.empty() || stops.back() != n) stops.push_back(n);
  }
  return stops;
}

std::map<std::string, std::vector<std::string>> live_records(const Directory& dir) {
  std::map<std::string, std::vector<std::string>> live;
  for (const FileDef* kind : kIndexedFiles) {
    std::string bytes = dir.read_all(kind->data_name).value_or("");
    // The entry is made even when the file is missing or has no live record; the later look-ups
    // with at(name) rely on that.
    std::vector<std::string>& records = live[std::string(kind->data_name)];
    const size_t length = static_cast<size_t>(kind->record_length);
    // Stops before a partial record at the end of the file, which is left out of the result.
    for (size_t at = 0; at + length <= bytes.size(); at += length) {
      std::string_view record(bytes.data() + at, length);
      if (kind->is_marked(record)) continue;
      records.push_back(kind->normalise ? kind->normalise(record)
                                        : std::string(record.substr(
                                              0, static_cast<size_t>(kind->written_length))));
    }
    std::sort(records.begin(), records.end());
  }
  return live;
}

std::string lost_or_doubled(const std::vector<std::string>& live,
                            const std::vector<std::string>& before,
                            const std::vector<std::string>& after) {
  std::map<std::string, std::array<int, 3>> counts;  // live, before, after
  for (const std::string& r : live) ++counts[r][0];
  for (const std::string& r : before) ++counts[r][1];
  for (const std::string& r : after) ++counts[r][2];
  std::string wrong;
  for (const auto& [record, n] : counts) {
    // The live count must lie between the counts before and after. A record with 1 before and 1
    // after must be there once; one with 0 before and 1 after may be there or not; one found only
    // in live has 0 as both limits and is reported.
    if (n[0] < std::min(n[1], n[2]) || n[0] > std::max(n[1], n[2])) {
      wrong += std::to_string(n[0]) + " times (before " + std::to_string(n[1]) + ", after " +
               std::to_string(n[2]) + "): " + record.substr(0, 40) + "\n";
    }
  }
  return wrong;
}

namespace {

struct Said {
  int status = -1;
  std::string out;
};

// Runs the command line inside this process, so that a ProcessStopped thrown by a write can reach
// the caller. The two output streams are joined, standard output first, for use in failure
// messages.
Said firelog(FileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = firelog_main(args, out, err, files);
  return {status, out.str() + err.str()};
}

// The files as `prepare` leaves them, with the count of writes reset.
void prepared(MemFileSystem& files, const FileChangingPath& path) {
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  path.prepare(Directory(files, "/data"));
  files.make_durable();
  files.restart();
}

// Runs the file reorganisation when a purge is pending, as LOGPOST's next
// sign-off would.
void finish_pending_purge(FileSystem& files, const std::string& root = "/data") {
  // The purge list file is the sign that a purge is pending; without it nothing is run and the
  // files stay as they are.
  if (!files.exists(root + "/" + std::string(kPurgeListFile))) return;
  (void)firelog(files, {"run", "KZA25000", "--data", root, "--type", "{F1}"});
}

// Runs the firelog executable with `args`, its output thrown away; with
// `kill_after`, kills it with SIGKILL that long after its start unless it
// has ended. The exit status, or -1 when it was killed.
int run_process(const std::vector<std::string>& args,
                std::optional<std::chrono::microseconds> kill_after) {
  std::vector<std::string> argv_strings = {FIRELOG_BIN};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  // posix_spawn wants writable char pointers ended by a null pointer. They point into
  // argv_strings, which must not grow or go away before the call.
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that reads its input from /dev/null gets end of file at once and does not wait for
  // keys.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, FIRELOG_BIN, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0);
  // There is no child to kill or wait for, and a kill with child at 0 would go to the test's own
  // process group.
  if (spawned != 0) return -2;
  if (kill_after) {
    // If the child has ended by then, the system keeps its exit status until waitpid collects it,
    // so the pid cannot belong to another process and the signal changes nothing.
    std::this_thread::sleep_for(*kill_after);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  // -1 stands for an end by SIGKILL, -3 for an end by another signal and -2 above for a failed
  // start; otherwise the exit status itself is returned.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

std::string names_of(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += f.file + ": " + f.message + "\n";
  return text;
}

}  // namespace

namespace {

// The command line `args` with the data directory "/data" at `root`.
std::vector<std::string> rooted(const std::vector<std::string>& args, const std::string& root) {
  std::vector<std::string> out;
  for (const std::string& a : args) {
    // "/data/x" loses its first 5 characters and becomes root + "/x", and "/data" becomes root
    // alone. Asking for the slash leaves a name such as "/database" as it is.
    out.push_back(a == "/data" || a.starts_with("/data/") ? root + a.substr(5) : a);
  }
  return out;
}

using Live = std::map<std::string, std::vector<std::string>>;

// The clerk starts again on the files a stop left in `root`, and what must
// hold then holds. In memory, after a power cut: the power is cut again
// once the start is done, and what it finished or put right must outlast
// that too.
void expect_started_again_clean(FileSystem& files, const std::string& root,
                                const FileChangingPath& path, const Live& before, const Live& after,
                                MemFileSystem* cut_again = nullptr) {
  const Directory dir(files, root);
  if (path.on_stop) path.on_stop(dir);
  (void)firelog(files, rooted(path.restart, root));
  if (cut_again) cut_again->cut_power();
  if (path.on_restart) path.on_restart(dir);

  std::vector<Finding> forgotten;
  for (const Finding& f : DataCheck(dir).check()) {
    if (f.mend == Mend::kArmPurge || f.mend == Mend::kPurgeMasters) forgotten.push_back(f);
  }
  EXPECT_TRUE(forgotten.empty()) << "a purge forgotten:\n" << names_of(forgotten);

  finish_pending_purge(files, root);
  const Live live = live_records(dir);
  if (path.all_or_nothing) {
    EXPECT_TRUE(live == before || live == after) << "the work is there in part";
    // Whole or not at all, nothing is left to repair: the counters count
    // the records there.
    const std::vector<Finding> findings = DataCheck(dir).check();
    EXPECT_TRUE(findings.empty()) << "left to repair:\n" << names_of(findings);
  }
  for (const auto& [name, records] : live) {
    EXPECT_EQ(lost_or_doubled(records, before.at(name), after.at(name)), "") << name;
  }
  Said repaired = firelog(files, {"check", root, "--repair"});
  EXPECT_EQ(repaired.status, 0) << repaired.out;
  finish_pending_purge(files, root);
  Said checked = firelog(files, {"check", root});
  EXPECT_EQ(checked.status, 0) << checked.out;
  if (path.also) path.also(dir);
}

// The whole run on `dir`: the live records before and after it (with any
// purge it leaves pending done), and the writes it made when `files` is
// in memory.
struct WholeRun {
  Live before;
  Live after;
  std::uint64_t writes = 0;  // of the work alone, on files in memory
};

WholeRun run_whole(FileSystem& files, const std::string& root, const FileChangingPath& path) {
  const Directory dir(files, root);
  WholeRun run;
  run.before = live_records(dir);
  Said ran = firelog(files, rooted(path.work, root));
  // Taken before the purge and the check below can add writes of their own. On the real disk the
  // cast gives null and the count stays 0.
  if (auto* memory = dynamic_cast<MemFileSystem*>(&files)) run.writes = memory->writes();
  finish_pending_purge(files, root);
  run.after = live_records(dir);
  EXPECT_EQ(firelog(files, {"check", root}).status, 0) << "the whole run leaves a damage";
  if (path.changes_records) {
    EXPECT_TRUE(run.after != run.before) << "the whole run changed no record: " << ran.out;
  }
  return run;
}

}  // namespace

std::uint64_t expect_crash_safe(const FileChangingPath& path) {
  MemFileSystem whole;
  prepared(whole, path);
  const WholeRun run = run_whole(whole, "/data", path);
  const std::uint64_t writes = run.writes;
  EXPECT_GT(writes, 0u);

  for (std::uint64_t n : stops_to_try(writes)) {
    for (StopKind stop : kStops) {
      SCOPED_TRACE(stop_text(stop) + " after write " + std::to_string(n) + " of " +
                   std::to_string(writes));
      MemFileSystem files;
      prepared(files, path);
      files.stop_after_write(n, stop);
      bool stopped = false;
      try {
        (void)firelog(files, path.work);
      } catch (const ProcessStopped&) {
        stopped = true;
      }
      EXPECT_TRUE(stopped);
      files.restart();
      expect_started_again_clean(files, "/data", path, run.before, run.after,
                                 stop == StopKind::kPowerCut ? &files : nullptr);
    }
  }
  // The whole run, then the power cut: what it did is all on disk.
  {
    SCOPED_TRACE("the power cut after the whole run");
    MemFileSystem files;
    prepared(files, path);
    (void)firelog(files, path.work);
    files.cut_power();
    finish_pending_purge(files);
    EXPECT_TRUE(live_records(Directory(files, "/data")) == run.after) << "the run is there in part";
    Said checked = firelog(files, {"check", "/data"});
    EXPECT_EQ(checked.status, 0) << checked.out;
  }
  return writes;
}

int expect_safe_after_kills(const FileChangingPath& path, int kills, std::uint32_t seed) {
  const char* all = std::getenv("FIRELOG_CRASH");
  if (all != nullptr && std::string_view(all) == "all") kills *= 40;
  FileSystem& disk = real_file_system();
  // How long the whole run takes as a process, to kill within it.
  TempDir whole;
  const std::string whole_root = whole.path().string();
  path.prepare(whole.dir());
  // Started after prepare, so that the time measured is that of the child process alone.
  const auto started = std::chrono::steady_clock::now();
  const int status = run_process(rooted(path.work, whole_root), std::nullopt);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_NE(status, 2);
  // The live records the whole run leaves, from a second copy run
  // in-process (the first has been checked as the process left it).
  TempDir reference;
  path.prepare(reference.dir());
  const WholeRun run = run_whole(disk, reference.path().string(), path);

  std::mt19937 random(seed);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  // Goes a tenth beyond the measured time: 20000 us give moments from 0 to 22000, so a run slower
  // than the first can still be killed near its end. The lower limit of 1 leaves more than one
  // moment to draw even for a span of 0.
  std::uniform_int_distribution<long> moment(0, std::max<long>(1, span * 11 / 10));
  int killed = 0;
  for (int k = 0; k < kills; ++k) {
    const long after_us = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(after_us) + " us of " + std::to_string(span));
    TempDir dir;
    const std::string root = dir.path().string();
    path.prepare(dir.dir());
    // A run that ended before its kill is not counted, but the files it left go through the same
    // checks.
    if (run_process(rooted(path.work, root), std::chrono::microseconds(after_us)) == -1) ++killed;
    expect_started_again_clean(disk, root, path, run.before, run.after);
  }
  return killed;
}

}  // namespace firelog::testing
