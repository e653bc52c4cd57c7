// The activity reports on a busy department's data: function 1 of LOGPRINT
// over 30,000 seeded reports with their attendance lines and EMS patients,
// every report of the period with the personnel summary after them. Each
// index and data file is read once from start to end, so the printing runs
// near the speed of reading the same files in order; the counter
// `to_sequential_read` is its time over the time of a plain sequential read
// of those files (record by record through the same record files).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/launcher.h"
#include "app/seed/seed.h"
#include "platform/key_script.h"
#include "platform/virtual_console.h"
#include "program/handover.h"
#include "reports/activity_reports.h"

namespace firelog {
namespace {

constexpr std::int64_t kReports = 30000;

// Every report of the seeded period, then F1 to leave.
constexpr std::string_view kAllReports = "1010100123199Y{F1}";

std::filesystem::path scratch_directory() {
  std::string root = (std::filesystem::temp_directory_path() / "firelog-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return {};
  return root;
}

// Seeds `root` and lets LOGPRINT build and sort its personnel indexes, as
// its first two starts do.
bool prepare(const std::filesystem::path& root) {
  SeedSummary summary;
  if (!seed_directory(Directory(root), {kReports, 1}, &summary).is_ok()) return false;
  VirtualConsole console(parse_key_script("{F1}").steps);
  MemoryPrinter printer;
  Machine machine(console, printer, Directory(root));
  LaunchSettings settings;
  settings.first_program = std::string(kReportsProgram);
  std::ostringstream err;
  // The script ends at LOGHOME after LOGPRINT's menu.
  run_suite(machine, settings, &console, err);
  return std::filesystem::exists(root / std::string(kAttendanceFile.report_indexes[1].name));
}

// Reads every record of `name` in order; the bytes read.
std::uint64_t read_in_order(const Directory& dir, std::string_view name, int length) {
  RecordFile file;
  if (!dir.open(name, length, file).is_ok()) return 0;
  std::uint64_t bytes = 0;
  std::string record;
  for (std::int64_t r = 1; file.read(r, record).is_ok(); ++r) bytes += record.size();
  return bytes;
}

std::uint64_t read_in_order(const Directory& dir, const FileDef& file, const IndexDef& index) {
  return read_in_order(dir, index.name, index.entry_length) +
         read_in_order(dir, file.data_name, file.record_length);
}

// The files function 1 reads, each once from start to end.
std::uint64_t read_report_files(const Directory& dir) {
  return read_in_order(dir, kIncidentFile, kIncidentFile.primary()) +
         read_in_order(dir, kResponseFile, kResponseFile.primary()) +
         read_in_order(dir, kAttendanceFile, kAttendanceFile.report_indexes[0]) +
         read_in_order(dir, kEmsPatientFile, kEmsPatientFile.primary());
}

// Function 1 from LOGPRINT's menu, printing on a printer in memory.
bool print_all_reports(const std::filesystem::path& root, std::size_t* printed) {
  if (!write_resume_marker(Directory(root), kReportsProgram, 3).is_ok()) return false;
  VirtualConsole console(parse_key_script(kAllReports).steps);
  MemoryPrinter printer;
  Machine machine(console, printer, Directory(root));
  LogPrint program(machine);
  Chain chain = program.run();
  *printed = printer.text().size();
  return chain.next == kHomeMenuProgram;
}

double seconds_of(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PrintAllReportsWithSummary(benchmark::State& state) {
  const std::filesystem::path root = scratch_directory();
  if (root.empty() || !prepare(root)) {
    state.SkipWithError("cannot seed a scratch directory");
    return;
  }
  double printing = 0;
  std::size_t printed = 0;
  for (auto _ : state) {
    printing += seconds_of([&] {
      if (!print_all_reports(root, &printed)) state.SkipWithError("LOGPRINT did not finish");
    });
  }
  double reading =
      seconds_of([&] { benchmark::DoNotOptimize(read_report_files(Directory(root))); });
  state.SetItemsProcessed(state.iterations() * kReports);
  state.counters["printed_MB"] = static_cast<double>(printed) / 1e6;
  if (reading > 0 && state.iterations() > 0) {
    state.counters["to_sequential_read"] =
        printing / static_cast<double>(state.iterations()) / reading;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_PrintAllReportsWithSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SequentialReadOfTheSameFiles(benchmark::State& state) {
  const std::filesystem::path root = scratch_directory();
  if (root.empty() || !prepare(root)) {
    state.SkipWithError("cannot seed a scratch directory");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(read_report_files(Directory(root)));
  state.SetItemsProcessed(state.iterations() * kReports);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_SequentialReadOfTheSameFiles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace firelog
