/*
 * Times firelog jobs against reference jobs under Google Benchmark and prints Markdown tables of
 * medians, ratios and peak memory. Static initialisers call add_pair, which registers two
 * benchmarks and keeps the pair; main then adds default flags and runs them. Each repetition calls
 * settle and then the side's function, whose returned seconds become the manual time.
 * TableReporter gathers these times until Finalize matches them to the pairs by name. Programs are
 * started through run_process, which leaves a peak memory reading for run_firelog_noting_memory to
 * file under the job's text.
 */
#include "ratio_table.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace firelog::bench {
namespace {

std::vector<JobPair>& pairs() {
  // Built on first use, because add_pair is called from static initialisers of other source files,
  // whose order against this one is not fixed.
  static std::vector<JobPair> all;
  return all;
}

// The peak memory of the runs noted, in KiB, by job, in the order first
// noted.
std::vector<std::pair<std::string, std::vector<double>>>& peaks() {
  static std::vector<std::pair<std::string, std::vector<double>>> all;
  return all;
}

// Sorts its own copy, so the caller's values keep their order. An even count gives the mean of the
// middle two: 1, 3, 4, 10 gives 3.5.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string seconds_text(double s) {
  char text[32];
  if (s >= 0.1) {
    std::snprintf(text, sizeof text, "%.2f s", s);
  } else if (s >= 0.001) {
    std::snprintf(text, sizeof text, "%.1f ms", s * 1e3);
  } else if (s >= 1e-6) {
    std::snprintf(text, sizeof text, "%.2f us", s * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f ns", s * 1e9);
  }
  return text;
}

// The first line of /proc/cpuinfo or /proc/meminfo that starts with `key`,
// after its colon.
std::string proc_value(const char* file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) break;
      size_t start = line.find_first_not_of(" \t", colon + 1);
      // A key with nothing but blanks after its colon gives an empty text, while a missing key or
      // colon gives "unknown".
      return start == std::string::npos ? "" : line.substr(start);
    }
  }
  return "unknown";
}

std::string machine_description() {
  std::ostringstream out;
  utsname name{};
  ::uname(&name);
  out << proc_value("/proc/cpuinfo", "model name") << ", " << std::thread::hardware_concurrency()
      << " cores, " << proc_value("/proc/meminfo", "MemTotal") << " memory, " << name.sysname << " "
      << name.release << ", temporary files in " << std::filesystem::temp_directory_path().string();
  return out.str();
}

// Takes every repetition's time and prints, at the end, the table of the
// pairs and the medians of the other benchmarks.
class TableReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override {
    PrintBasicContext(&GetErrorStream(), context);
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions the library also reports aggregates such as mean and median; counting
      // those as times would distort the medians taken here.
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.benchmark_name();
      // A failed repetition adds no time, but the repetitions that succeeded still count. The name
      // is listed once for each failure.
      if (run.error_occurred) {
        GetErrorStream() << name << ": " << run.error_message << "\n";
        failed_.push_back(name);
        continue;
      }
      const double s =
          run.iterations > 0 ? run.real_accumulated_time / static_cast<double>(run.iterations) : 0;
      times_[name].push_back(s);
      GetErrorStream() << name << ": " << seconds_text(s) << "\n";
    }
  }

  void Finalize() override {
    std::ostream& out = GetOutputStream();
    out << "\nMeasured on " << machine_description() << "; medians of "
        << "interleaved repetitions, a Release build.\n\n";
    out << "| Job | firelog | reference in the same run | ratio | goal |\n";
    out << "|---|---|---|---|---|\n";
    std::map<std::string, bool> in_pair;
    for (const JobPair& pair : pairs()) {
      const std::string job = base_name(pair.row + "/firelog");
      const std::string reference = base_name(pair.row + "/reference");
      // Marked before the check below, so a side whose partner has no times stays out of the list
      // of other benchmarks too.
      in_pair[job] = in_pair[reference] = true;
      if (!times_.count(job) || !times_.count(reference)) continue;
      const double a = median(times_[job]);
      const double b = median(times_[reference]);
      char ratio[32];
      // Two decimals below 10, whole numbers from there: 0.3 s over 0.4 s gives "0.75", 5 s over
      // 0.2 s gives "25". A zero reference gives "-", and the argument is then ignored.
      std::snprintf(ratio, sizeof ratio, b > 0 ? (a / b < 10 ? "%.2f" : "%.0f") : "-",
                    b > 0 ? a / b : 0.0);
      out << "| " << pair.job << " | " << seconds_text(a) << " | " << pair.reference << " "
          << seconds_text(b) << " | " << ratio << " | " << (pair.goal.empty() ? "-" : pair.goal)
          << " |\n";
    }
    bool header = false;
    for (const auto& [name, values] : times_) {
      if (in_pair.count(name)) continue;
      if (!header) out << "\nOther benchmarks (median per iteration):\n\n";
      header = true;
      out << "  " << name << ": " << seconds_text(median(values)) << "\n";
    }
    if (!peaks().empty()) {
      out << "\nPeak memory (largest resident set, median of the runs):\n\n";
      out << "| Job | peak memory |\n|---|---|\n";
      // In the order of the table above.
      for (const JobPair& pair : pairs()) {
        // Peaks are found by the job's text, so the text given to run_firelog_noting_memory must
        // equal the pair's `job` exactly or its row is left out.
        auto at = std::find_if(peaks().begin(), peaks().end(),
                               [&](const auto& p) { return p.first == pair.job; });
        if (at == peaks().end()) continue;
        char text[32];
        // The readings are in KiB, so 2560 shows as "2.5 MiB".
        std::snprintf(text, sizeof text, "%.1f MiB", median(at->second) / 1024);
        out << "| " << pair.job << " | " << text << " |\n";
      }
    }
    for (const std::string& name : failed_) out << "\nFAILED: " << name << "\n";
  }

 private:
  // The benchmark's name as reported (manual time adds "/manual_time").
  std::string base_name(const std::string& name) const {
    // The suffix below mirrors Iterations(1) and UseManualTime() in register_side. Change either
    // there and this must follow, or the pairs no longer find their times.
    if (times_.count(name)) return name;
    return name + "/iterations:1/manual_time";
  }

  // Keyed by the full reported name, one entry per successful repetition; the map's order makes
  // the list of other benchmarks alphabetical.
  std::map<std::string, std::vector<double>> times_;
  std::vector<std::string> failed_;
};

void register_side(const std::string& name, const TimedRun& run) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [run](benchmark::State& state) {
                                 // The lambda holds its own copy of `run`, since it is called long
                                 // after register_side has returned.
                                 for (auto _ : state) {
                                   try {
                                     settle();
                                     // Only the seconds that `run` returns are counted, so its
                                     // set-up and the settle before it stay out of the result.
                                     state.SetIterationTime(run());
                                   } catch (const std::exception& e) {
                                     // Turns the exception into a failed run, which ReportRuns
                                     // sees as error_occurred; the other benchmarks go on. The
                                     // loop has to be left after this call.
                                     state.SkipWithError(e.what());
                                     break;
                                   }
                                 }
                               })
      ->UseManualTime()
      ->Iterations(1);
}

bool has_flag(int argc, char** argv, const std::string& flag) {
  for (int k = 1; k < argc; ++k) {
    // Compares only the start of the argument, so "--benchmark_repetitions" also matches
    // "--benchmark_repetitions=9".
    if (std::string(argv[k]).rfind(flag, 0) == 0) return true;
  }
  return false;
}

}  // namespace

bool add_pair(JobPair pair) {
  register_side(pair.row + "/firelog", pair.run_job);
  register_side(pair.row + "/reference", pair.run_reference);
  // Moved last, because both registrations above read the pair's row and functions.
  pairs().push_back(std::move(pair));
  // A constant result lets callers chain calls with && in the initialiser of a static variable.
  return true;
}

void settle() { ::sync(); }

double seconds_of(const std::function<void()>& work) {
  // The steady clock does not jump when the system's time is set. An exception from `work` passes
  // through and no time is given.
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

namespace {

// The peak memory of the last process run_process waited for, in KiB.
long& last_peak() {
  // Overwritten by each run_process call, so it has to be read before the next one.
  static long kib = 0;
  return kib;
}

}  // namespace

double run_process(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // These pointers borrow the text of `args`, which outlives the child's start.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_text{"LC_ALL=C"};
  for (char** e = environ; *e; ++e) {
    // An inherited LC_ALL is dropped, so that the child finds a single value, the one set above.
    if (std::string(*e).rfind("LC_ALL=", 0) != 0) env_text.emplace_back(*e);
  }
  std::vector<char*> env;
  // Pointers are taken only once env_text is complete, since a growing vector moves its strings.
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  // What the program says goes nowhere, so that the table stays readable.
  posix_spawn_file_actions_t quiet;
  ::posix_spawn_file_actions_init(&quiet);
  ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int status = 0;
  int started = 0;
  const double s = seconds_of([&] {
    started = ::posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), env.data());
    // The child's own high-water mark of memory (VmHWM, which starts afresh
    // at its exec, unlike the ru_maxrss of wait4), read while it runs: it
    // only grows, so the last reading before the end is the peak.
    last_peak() = 0;
    // Leaves only the timed work; the error is thrown further down, after the file actions have
    // been released.
    if (started != 0) return;
    const std::string status_file = "/proc/" + std::to_string(child) + "/status";
    for (;;) {
      // WNOHANG returns 0 while the child still runs, which leads to another memory reading and a
      // short sleep.
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child || done < 0) break;
      std::ifstream in(status_file);
      for (std::string line; std::getline(in, line);) {
        // For "VmHWM:     5120 kB" the number is read after the six characters of the label; stol
        // skips the blanks and stops at the unit, giving 5120.
        if (line.rfind("VmHWM:", 0) == 0)
          last_peak() = std::max(last_peak(), std::stol(line.substr(6)));
      }
      // The end is noticed only at the next poll, so a time can come out about 2 ms too long,
      // which matters for very short runs.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  ::posix_spawn_file_actions_destroy(&quiet);
  if (started != 0) throw std::runtime_error("cannot start " + args[0]);
  // Death by a signal counts as a failure just like a nonzero exit, so the time of an unfinished
  // job never reaches the table.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string command;
    for (const std::string& a : args) command += " " + a;
    throw std::runtime_error("failed:" + command);
  }
  return s;
}

double run_firelog(const std::vector<std::string>& args) {
  std::vector<std::string> command{FIRELOG_BIN};
  command.insert(command.end(), args.begin(), args.end());
  return run_process(command);
}

double run_firelog_noting_memory(const std::string& job, const std::vector<std::string>& args) {
  // Throws when the run fails, before anything is noted, so failed runs add no peak.
  const double s = run_firelog(args);
  auto& all = peaks();
  auto at = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.first == job; });
  if (at == all.end()) at = all.insert(all.end(), {job, {}});
  at->second.push_back(static_cast<double>(last_peak()));
  return s;
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "firelog-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real path only
  // after the call.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch directory");
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& path) {
  // A file that cannot be opened gives an empty string, not an exception.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace firelog::bench

int main(int argc, char** argv) {
  // Repetitions in an interleaved order unless told otherwise, so that a
  // job and its reference meet the machine in the same state.
  std::vector<std::string> extra;
  if (!firelog::bench::has_flag(argc, argv, "--benchmark_repetitions")) {
    extra.emplace_back("--benchmark_repetitions=5");
  }
  if (!firelog::bench::has_flag(argc, argv, "--benchmark_enable_random_interleaving")) {
    extra.emplace_back("--benchmark_enable_random_interleaving=true");
  }
  std::vector<char*> args(argv, argv + argc);
  // `extra` must not grow after this, as the pointers refer to its strings.
  for (std::string& e : extra) args.push_back(e.data());
  // Counted before the closing null is added, as argc leaves it out.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  // Initialize has removed the flags it knows, so whatever remains is a mistyped or foreign
  // argument and nothing is run.
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  firelog::bench::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
