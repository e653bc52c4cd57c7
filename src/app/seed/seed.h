// `firelog seed DIR [--reports N] [--seed S] [--years FIRST-LAST]`: a
// complete, consistent demo data directory, the same for the same S: the
// master information, the department master, the incident code
// descriptions, the mutual aid and personnel masters, and N reports with
// their incident, module, response, attendance and EMS patient records,
// every index sorted and the control records counting the live records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

// The most reports `firelog seed` makes: their attendance lines stay within
// the six-digit record numbers of an index.
inline constexpr std::int64_t kMostSeedReports = 100000;

struct SeedSettings {
  std::int64_t reports = 200;
  std::uint64_t seed = 1;
  // The threads the work is shared among; 0 for one a core. The files are
  // the same whatever the number.
  unsigned threads = 0;
  // The calls span January 1 of the first year to December 31 of the last
  // (four-digit years); none: September 1987 to April 1988.
  std::optional<std::pair<int, int>> years = std::nullopt;
};

// The records written, file by file, in the order written.
struct SeedSummary {
  std::vector<std::pair<std::string, std::int64_t>> records;
};

// Fills `dir` with the data set. A directory that already holds one of the
// files the data set is made of is refused (Invalid, naming the file) and
// left untouched, so no department's data is ever overwritten. A file of
// length 0 holds no data and counts as absent.
Status seed_directory(const Directory& dir, const SeedSettings& settings, SeedSummary* summary);

// The tool: creates `dir` when absent, takes the directory's lock for the
// run, seeds it and says what it wrote. Returns the exit status: 0, or 1
// with the reason on `err`.
int run_seed(const Directory& dir, const SeedSettings& settings, std::ostream& out,
             std::ostream& err);

}  // namespace firelog
