// The purge of a busy department's attendance file against cp of the data
// file and its index: a seeded directory of 30,000 or 100,000 reports with
// every tenth attendance line marked deleted and the purge pending, run from
// KZA25000 through the rebuild, KZSORT and the end of the reorganisation.
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/tools/seed.h"
#include "ratio_table.h"
#include "shared/records/purge.h"
#include "shared/records/registry.h"

namespace firelog {
namespace {

class PurgeData {
 public:
  explicit PurgeData(std::int64_t reports) {
    SeedSummary summary;
    if (!seed_directory(Directory(dir_.path()), {reports, 1}, &summary).is_ok()) {
      throw std::runtime_error("cannot seed a scratch directory");
    }
    data_ = bench::read_file(dir_ / data_name());
    const size_t length = static_cast<size_t>(kAttendanceFile.record_length);
    const size_t mark = static_cast<size_t>(kAttendanceFile.mark_position - 1);
    for (size_t at = 0; at + length <= data_.size(); at += 10 * length) {
      data_[at + mark] = kAttendanceFile.mark_value;
    }
    index_ = bench::read_file(dir_ / index_name());
    std::filesystem::create_directory(dir_ / "copy");
  }

  double purge() const {
    const Directory data(dir_.path());
    bench::write_file(dir_ / data_name(), data_);
    bench::write_file(dir_ / index_name(), index_);
    PurgeFlags flags;
    flags[kPurgePending] = 1;
    flags[kAttendanceFile.purge_flag] = 1;
    if (!write_purge_flags(data, flags).is_ok()) {
      throw std::runtime_error("cannot write DELREC.DAT");
    }
    bench::settle();
    // The reorganisation ends at the home menu, where F1 signs off.
    const double s =
        bench::run_firelog({"run", "KZA25000", "--data", dir_.path().string(), "--type", "{F1}"});
    if (data.exists(kPurgeListFile)) throw std::runtime_error("the purge did not finish");
    return s;
  }

  double copy() const {
    return bench::run_process({"cp", (dir_ / data_name()).string(), (dir_ / index_name()).string(),
                               (dir_ / "copy").string()});
  }

 private:
  static std::string data_name() { return std::string(kAttendanceFile.data_name); }
  static std::string index_name() { return std::string(kAttendanceFile.primary().name); }

  bench::ScratchDir dir_;
  std::string data_;
  std::string index_;
};

const PurgeData& data_set(std::int64_t reports) {
  static std::map<std::int64_t, std::unique_ptr<PurgeData>> made;
  std::unique_ptr<PurgeData>& data = made[reports];
  if (!data) data = std::make_unique<PurgeData>(reports);
  return *data;
}

bench::JobPair purge_pair(std::int64_t reports, std::string row, std::string job) {
  return {std::move(row),
          std::move(job),
          "`cp` of the data file and its index",
          "at most 2",
          [reports] { return data_set(reports).purge(); },
          [reports] { return data_set(reports).copy(); }};
}

const bool registered =
    bench::add_pair(purge_pair(30000, "purge-30000",
                               "Purge of the attendance file of 30,000 reports (10% marked), "
                               "index included")) &&
    bench::add_pair(purge_pair(100000, "purge-100000", "The same on 100,000 reports"));

}  // namespace
}  // namespace firelog
