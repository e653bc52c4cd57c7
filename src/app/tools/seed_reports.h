// The reports of the demo data set: for each report its incident record,
// its response record, its attendance lines and, for some, EMS patients and
// incident module records. Reports follow one another in call order over
// several months of two years; a few structure fires have a second report,
// suffix 01, for an exposure.
#pragma once

#include <cstdint>
#include <string>

#include "app/tools/seed_random.h"

namespace firelog::seed {

// Whole data files, records one after another at their full record length,
// in the order they were made (their indexes are built afterwards).
struct ReportFiles {
  std::string incidents;   // KZR04001.DAT
  std::string modules;     // KZR04002.DAT
  std::string narratives;  // KZR04003.DAT
  std::string blocks;      // KZR04004.DAT
  std::string responses;   // KZR25003.DAT
  std::string attendance;  // KZR25002.DAT
  std::string patients;    // KZR25004.DAT
};

// The first and the last day the reports are spread over.
inline constexpr int kFirstYear = 1987, kFirstMonth = 9, kFirstDay = 1;
inline constexpr int kLastYear = 1988, kLastMonth = 4, kLastDay = 30;
// The first call number given.
inline constexpr int kFirstCallNumber = 1001;

class ReportMaker {
 public:
  explicit ReportMaker(std::uint64_t seed) : random_(seed) {}

  // Appends `reports` reports to `files`.
  void make(std::int64_t reports, ReportFiles& files);

 private:
  SeedRandom random_;
};

}  // namespace firelog::seed
