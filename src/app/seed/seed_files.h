// The report files of the demo data set, written in runs of calls. The
// caller's thread goes through the calls once, keeping only where each run
// starts and how many records of each file it makes; a worker makes the
// run's reports again from its start, encodes them into bytes of its own,
// writes those at their place in the data files and keys them for the
// indexes. No data file is ever whole in memory, and the files come out the
// same whatever the number of workers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/seed/seed_reports.h"
#include "base/parallel.h"
#include "platform/files.h"
#include "platform/status.h"
#include "records/registry.h"

namespace firelog::seed {

// The files of the reports, in the order of the members of ReportRecords.
inline constexpr std::array<const FileDef*, 7> kReportKinds = {
    &kIncidentFile, &kIncident2File,  &kIncidentNarrativeFile, &kIncident4File,
    &kResponseFile, &kAttendanceFile, &kEmsPatientFile};

// The records of each file of kReportKinds.
using ReportCounts = std::array<std::int64_t, kReportKinds.size()>;

// Entries of one length, each run of them in ascending order of their
// bytes, merged into one ordered whole in pieces that are merged apart, on
// as many threads: each run gives piece p the entries that come from one
// bound to the next, and every entry of a piece comes before every entry
// of the next, so the pieces lie end to end. The runs' bytes outlive it.
class RunMerge {
 public:
  // At most `pieces` pieces, fewer when the runs hold too few entries.
  RunMerge(std::vector<std::string_view> runs, std::size_t length, std::size_t pieces);

  std::size_t pieces() const { return cuts_.size() - 1; }
  std::size_t size() const { return entries_ * length_; }  // bytes of the whole

  // Writes piece p at its place in `out`, which holds size() bytes.
  void merge_piece(std::size_t p, char* out) const;

 private:
  static constexpr std::size_t kSamplesPerRun = 16;

  // The number of entries of `run` that come before `bound`.
  std::size_t before(std::string_view run, std::string_view bound) const;

  std::vector<std::string_view> runs_;
  std::size_t length_;
  std::size_t entries_ = 0;
  // Where each piece starts in each run, in entries; the last, the ends.
  std::vector<std::vector<std::size_t>> cuts_;
};

// Writes the data files of kReportKinds with `reports` reports made from
// `seed` and called over `period`, and their indexes, each already in
// order, sharing the work with `workers`; `meanwhile`, which writes the
// other files of the data set, runs on one of them alongside. Each report file is written
// beside its name and made durable; once all are, they are given their
// names, the data files first. The records written go to `records`. The
// first failure, of `meanwhile` too, is what is returned; the files not yet
// named are then removed.
Status write_report_files(const Directory& dir, std::int64_t reports, std::uint64_t seed,
                          CallPeriod period, Workers& workers,
                          const std::function<Status()>& meanwhile, ReportCounts& records);

}  // namespace firelog::seed
