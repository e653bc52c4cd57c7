// The tools on a busy department's data: seeding 30,000 reports (the demo
// data set at the size `make run` can be asked for) and checking the
// seeded directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/tools/check.h"
#include "app/tools/seed.h"

namespace firelog {
namespace {

constexpr std::int64_t kReports = 30000;

std::filesystem::path scratch_directory() {
  std::string root = (std::filesystem::temp_directory_path() / "firelog-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) return {};
  return root;
}

void BM_SeedReports(benchmark::State& state) {
  const std::filesystem::path root = scratch_directory();
  if (root.empty()) {
    state.SkipWithError("cannot make a scratch directory");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    const std::filesystem::path dir = root / std::to_string(run++);
    std::filesystem::create_directory(dir);
    SeedSummary summary;
    if (!seed_directory(Directory(dir), {state.range(0), 1}, &summary).is_ok()) {
      state.SkipWithError("seed failed");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_SeedReports)->Arg(kReports)->Unit(benchmark::kMillisecond);

void BM_CheckSeededDirectory(benchmark::State& state) {
  const std::filesystem::path root = scratch_directory();
  SeedSummary summary;
  if (root.empty() || !seed_directory(Directory(root), {state.range(0), 1}, &summary).is_ok()) {
    state.SkipWithError("cannot seed a scratch directory");
    return;
  }
  const DataCheck check{Directory(root)};
  for (auto _ : state) {
    std::vector<Finding> findings = check.check();
    if (!findings.empty()) {
      state.SkipWithError("the seeded directory is not clean");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_CheckSeededDirectory)->Arg(kReports)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace firelog
