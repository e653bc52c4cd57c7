// find_key over an index of 100,000 entries: about 19 entry reads each.
// The main routine comes from benchmark_main.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "shared/records/indexed_file.h"

namespace firelog {
namespace {

constexpr int kEntries = 100000;

class IndexOnDisk {
 public:
  IndexOnDisk() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "firelog-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    Directory dir(root_);
    std::string index;
    index.reserve(static_cast<size_t>(kEntries) * 16);
    char entry[32];
    for (int k = 0; k < kEntries; ++k) {
      std::snprintf(entry, sizeof entry, "%-6d00%06d  ", 100000 + 2 * k, k + 1);
      index += entry;
    }
    status_ = dir.write_all("KZR25003.IDX", index);
    if (status_.is_ok()) status_ = dir.open("KZR25003.IDX", 16, file_);
  }
  ~IndexOnDisk() {
    file_.close();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  const RecordFile& file() const { return file_; }
  const Status& status() const { return status_; }

 private:
  std::filesystem::path root_;
  RecordFile file_;
  Status status_;
};

void BM_FindKey(benchmark::State& state) {
  IndexOnDisk index;
  if (!index.status().is_ok()) {
    state.SkipWithError(index.status().message().c_str());
    return;
  }
  const bool present = state.range(0) != 0;
  char key[16];
  int k = 0;
  for (auto _ : state) {
    std::snprintf(key, sizeof key, "%-6d00", 100000 + 2 * k + (present ? 0 : 1));
    benchmark::DoNotOptimize(find_key(index.file(), kEntries, key));
    k = (k + 7919) % kEntries;
  }
}
BENCHMARK(BM_FindKey)->Arg(1)->Arg(0)->ArgName("present");

}  // namespace
}  // namespace firelog
