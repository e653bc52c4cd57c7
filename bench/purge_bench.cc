// The purge of a busy department's attendance file against cp of the data
// file and its index: a seeded directory of 30,000 or 100,000 reports with
// every tenth attendance line marked deleted and the purge pending, run from
// KZA25000 through the rebuild, KZSORT and the end of the reorganisation.
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/seed/seed.h"
#include "ratio_table.h"
#include "records/purge.h"
#include "records/registry.h"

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

  // The writes, syncs and renames that make the same purge durable, done
  // straight on the system and nothing else: the work file written and
  // synced; the archive's journal line and the dropped records, each
  // synced; the index emptied beside its name, synced and renamed over it,
  // its directory synced; the data file renamed over, its directory synced;
  // the journal's end synced; the new index and the sort request each
  // written beside its name, synced and renamed, the directory synced.
  // However fast the purge's own work, it cannot take less.
  double file_operations() const {
    bench::write_file(dir_ / data_name(), data_);
    bench::write_file(dir_ / index_name(), index_);
    const size_t length = static_cast<size_t>(kAttendanceFile.record_length);
    std::string kept, dropped;
    for (size_t at = 0; at + length <= data_.size(); at += length) {
      const std::string_view record = std::string_view(data_).substr(at, length);
      (kAttendanceFile.is_marked(record) ? dropped : kept) += record;
    }
    const std::string index = index_.substr(
        0, kept.size() / length * static_cast<size_t>(kAttendanceFile.primary().entry_length));
    const std::filesystem::path archive = dir_ / "floor";
    std::filesystem::create_directories(archive);
    bench::settle();
    const std::string dir = dir_.path().string();
    auto write = [](const std::filesystem::path& path, std::string_view bytes) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 ||
          ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
          ::fsync(fd) != 0) {
        throw std::runtime_error("cannot write " + path.string());
      }
      ::close(fd);
    };
    auto sync_dir = [](const std::filesystem::path& path) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::fsync(fd);
      ::close(fd);
    };
    auto replace = [&](const std::string& name, std::string_view bytes) {
      write(dir_ / (name + ".new"), bytes);
      std::filesystem::rename(dir_ / (name + ".new"), dir_ / name);
      sync_dir(dir_.path());
    };
    return bench::seconds_of([&] {
      write(dir_ / "KZR25002.TMP", kept);
      write(archive / "JOURNAL.TXT", "purge begun\n");
      write(archive / data_name(), dropped);
      replace(index_name(), "");
      std::filesystem::rename(dir_ / "KZR25002.TMP", dir_ / data_name());
      sync_dir(dir_.path());
      write(archive / "JOURNAL.TXT", "purge begun\npurge done\n");
      replace(index_name(), index);
      replace("KZSORTK.DAT", std::string(50, ' '));
    });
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
    bench::add_pair(purge_pair(100000, "purge-100000", "The same on 100,000 reports")) &&
    bench::add_pair({"purge-floor-30000", "The purge of 30,000 reports again",
                     "its writes, syncs and renames alone", "-",
                     [] { return data_set(30000).purge(); },
                     [] { return data_set(30000).file_operations(); }});

}  // namespace
}  // namespace firelog
