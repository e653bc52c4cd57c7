// KZSORT on large indexes against GNU sort of the same records as lines:
// a million and ten million 16-byte entries (a report number and an 8-digit
// record number) in random order, and the attendance index of a busy
// department (21-byte entries, four or so of every report) shuffled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "program/handover.h"
#include "ratio_table.h"
#include "records/sort.h"

namespace firelog {
namespace {

using bench::JobPair;

// Entries in a random order, as an index looks after records were added
// all over the file: report numbers blank-filled to six, a suffix, and the
// record number zero-filled to eight.
std::string random_index(int entries) {
  std::mt19937 random(20240229);
  std::uniform_int_distribution<int> call(1, 999999);
  std::uniform_int_distribution<int> suffix(0, 3);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(entries) * 16);
  char entry[40];
  for (int n = 1; n <= entries; ++n) {
    std::snprintf(entry, sizeof entry, "%-6d%02d%08d", call(random), suffix(random), n);
    bytes.append(entry, 16);
  }
  return bytes;
}

// The attendance index of 245,420 reports with four lines each: the report
// number, the ID number of the person, the record number, two blanks; in
// the order of a shuffle.
std::string shuffled_attendance_index() {
  constexpr int kReports = 245420;
  std::mt19937 random(1987);
  std::uniform_int_distribution<int> id(1, 99999);
  std::vector<std::string> entries;
  entries.reserve(kReports * 4);
  char entry[40];
  int record = 0;
  for (int report = 0; report < kReports; ++report) {
    for (int line = 0; line < 4; ++line) {
      std::snprintf(entry, sizeof entry, "%-6d00%05d%06d  ", 100000 + report, id(random), ++record);
      entries.emplace_back(entry, 21);
    }
  }
  std::shuffle(entries.begin(), entries.end(), random);
  std::string bytes;
  for (const std::string& e : entries) bytes += e;
  return bytes;
}

// The same records, one a line.
std::string as_lines(const std::string& records, size_t length) {
  std::string lines;
  lines.reserve(records.size() / length * (length + 1));
  for (size_t at = 0; at + length <= records.size(); at += length) {
    lines.append(records, at, length);
    lines += '\n';
  }
  return lines;
}

// One data set: the unsorted index as a file for KZSORT and as lines for
// GNU sort, made once.
class SortData {
 public:
  SortData(std::string records, int length) : records_(std::move(records)), length_(length) {
    bench::write_file(dir_ / "lines.txt", as_lines(records_, static_cast<size_t>(length)));
  }

  double kzsort() const {
    const Directory data(dir_.path());
    bench::write_file(dir_ / "KZR25002.IDX", records_);
    if (!write_request(data, {"LOGHOME", '0', "KZR25002.IDX", length_}).is_ok()) {
      throw std::runtime_error("cannot write the sort request");
    }
    bench::settle();
    // KZSORT hands over to the home menu, where F1 signs off.
    const double s =
        bench::run_firelog({"run", "KZSORT", "--data", dir_.path().string(), "--type", "{F1}"});
    if (data.exists(kSortRequestFile) ||
        !records_in_order(bench::read_file(dir_ / "KZR25002.IDX"), length_)) {
      throw std::runtime_error("KZSORT did not sort");
    }
    return s;
  }

  double gnu_sort() const {
    return bench::run_process(
        {"sort", "-o", (dir_ / "sorted.txt").string(), (dir_ / "lines.txt").string()});
  }

 private:
  bench::ScratchDir dir_;
  std::string records_;
  int length_;
};

// The data sets are made when first needed and kept for the run.
const SortData& data_set(const std::string& name) {
  static std::map<std::string, std::unique_ptr<SortData>> made;
  std::unique_ptr<SortData>& data = made[name];
  if (!data) {
    if (name == "1M") data = std::make_unique<SortData>(random_index(1'000'000), 16);
    if (name == "10M") data = std::make_unique<SortData>(random_index(10'000'000), 16);
    if (name == "attendance") data = std::make_unique<SortData>(shuffled_attendance_index(), 21);
  }
  return *data;
}

JobPair sort_pair(std::string set, std::string row, std::string job) {
  return {std::move(row),
          std::move(job),
          "GNU `sort` (LC_ALL=C) of the same records as lines",
          "at most 0.3",
          [set] { return data_set(set).kzsort(); },
          [set] { return data_set(set).gnu_sort(); }};
}

const bool registered =
    bench::add_pair(sort_pair("1M", "sort-1M-16", "`KZSORT` of 1M 16-byte records")) &&
    bench::add_pair(sort_pair("attendance", "sort-attendance-21",
                              "`KZSORT` of 981,680 shuffled 21-byte attendance index entries")) &&
    bench::add_pair(sort_pair("10M", "sort-10M-16", "`KZSORT` of 10M 16-byte records"));

void BM_SortRecordsInMemory(benchmark::State& state) {
  const std::string unsorted = random_index(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::string bytes = unsorted;
    state.ResumeTiming();
    sort_records(bytes, 16);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortRecordsInMemory)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace firelog
