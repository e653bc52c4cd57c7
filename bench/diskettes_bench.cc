// The diskette programs on a busy department's data: a back-up of the six
// data files of 30,000 seeded reports onto diskettes of 1.2 MB (about thirty
// of them), and the restore of that set with the four index rebuilds and
// their sorts, each measured as the bytes of the data files per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/launcher.h"
#include "app/seed/seed.h"
#include "platform/key_script.h"
#include "platform/virtual_console.h"

namespace firelog {
namespace {

constexpr std::int64_t kReports = 30000;

// Back-up on drive A at 1200 thousand bytes, dated 12/31/85, Enter at every
// message; the restore of the set in order. Both end on the utilities
// menu, which signs off to the home menu and off.
constexpr std::string_view kBackUp = "1A1200{ENTER}{ENTER}123185Y{ENTER*80}{F1}{F1}";
constexpr std::string_view kRestore = "2A{ENTER}{ENTER}Y{ENTER*80}{F1}{F1}";

std::filesystem::path scratch_directory() {
  std::string root = (std::filesystem::temp_directory_path() / "firelog-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return {};
  return root;
}

bool run(const std::filesystem::path& root, std::string_view keys) {
  VirtualConsole console(parse_key_script(keys).steps);
  MemoryPrinter printer;
  Machine machine(console, printer, Directory(root));
  LaunchSettings settings;
  settings.first_program = "KZA27003";
  std::ostringstream err;
  return run_suite(machine, settings, &console, err) == kExitSignedOff;
}

std::uint64_t data_bytes(const std::filesystem::path& root) {
  std::uint64_t total = 0;
  for (const char* name : {"KZR25000.DAT", "KZR25001.DAT", "KZR25002.DAT", "KZR25003.DAT",
                           "KZR25004.DAT", "KZR25010.DAT"}) {
    total += Directory(root).length(name);
  }
  return total;
}

void BM_BackUp(benchmark::State& state) {
  const std::filesystem::path root = scratch_directory();
  SeedSummary summary;
  if (root.empty() || !seed_directory(Directory(root), {kReports, 1}, &summary).is_ok()) {
    state.SkipWithError("cannot seed a scratch directory");
    return;
  }
  const std::uint64_t bytes = data_bytes(root);
  for (auto _ : state) {
    if (!run(root, kBackUp)) {
      state.SkipWithError("the run did not sign off");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_BackUp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Restore(benchmark::State& state) {
  const std::filesystem::path root = scratch_directory();
  SeedSummary summary;
  if (root.empty() || !seed_directory(Directory(root), {kReports, 1}, &summary).is_ok() ||
      !run(root, kBackUp)) {
    state.SkipWithError("cannot seed and back up a scratch directory");
    return;
  }
  const std::uint64_t bytes = data_bytes(root);
  for (auto _ : state) {
    if (!run(root, kRestore)) {
      state.SkipWithError("the restore did not sign off");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace firelog
