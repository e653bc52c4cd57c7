// KZSORT on a large index: a million 16-byte entries (an 8-byte report
// number and an 8-digit record number), in memory and as a whole file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "shared/records/sort.h"
#include "platform/files.h"

namespace firelog {
namespace {

constexpr int kEntryLength = 16;
constexpr int kEntries = 1'000'000;

// Entries in a random order, as an index looks after records were added
// all over the file: report numbers blank-filled to six, a suffix, and the
// record number zero-filled to eight.
std::string random_index(int entries) {
  std::mt19937 random(20240229);
  std::uniform_int_distribution<int> call(1, 999999);
  std::uniform_int_distribution<int> suffix(0, 3);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(entries) * kEntryLength);
  char entry[40];
  for (int n = 1; n <= entries; ++n) {
    std::snprintf(entry, sizeof entry, "%-6d%02d%08d", call(random), suffix(random), n);
    bytes.append(entry, kEntryLength);
  }
  return bytes;
}

void BM_SortRecordsInMemory(benchmark::State& state) {
  const std::string unsorted = random_index(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::string bytes = unsorted;
    state.ResumeTiming();
    sort_records(bytes, kEntryLength);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortRecordsInMemory)->Arg(kEntries)->Unit(benchmark::kMillisecond);

// Reading the file, sorting it and writing it back durably beside the
// original before renaming it over.
void BM_SortFile(benchmark::State& state) {
  const std::string unsorted = random_index(static_cast<int>(state.range(0)));
  std::string root = (std::filesystem::temp_directory_path() / "firelog-bench-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) {
    state.SkipWithError("cannot make a scratch directory");
    return;
  }
  Directory data{std::filesystem::path(root)};
  for (auto _ : state) {
    state.PauseTiming();
    if (!data.write_all("KZR25003.IDX", unsorted).is_ok()) {
      state.SkipWithError("cannot write the index");
      break;
    }
    state.ResumeTiming();
    if (!sort_file(data, "KZR25003.IDX", kEntryLength).is_ok()) {
      state.SkipWithError("sort failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(unsorted.size()));
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_SortFile)->Arg(kEntries)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace firelog

BENCHMARK_MAIN();
