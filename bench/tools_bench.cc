// The tools on a busy department's data: seeding 30,000 reports against
// cp -r of the seeded directory, and checking that directory against a
// plain read of its files.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tools/check.h"
#include "app/tools/seed.h"
#include "ratio_table.h"

namespace firelog {
namespace {

constexpr std::int64_t kReports = 30000;

class SeededData {
 public:
  SeededData() {
    if (!seed(dir_ / "seeded")) throw std::runtime_error("cannot seed a scratch directory");
  }

  double seed_again() const {
    const std::filesystem::path target = dir_ / "again";
    std::filesystem::remove_all(target);
    std::filesystem::create_directory(target);
    bool ok = false;
    const double s = bench::seconds_of([&] { ok = seed(target); });
    if (!ok) throw std::runtime_error("seed failed");
    return s;
  }

  double copy() const {
    const std::filesystem::path target = dir_ / "copy";
    std::filesystem::remove_all(target);
    return bench::run_process({"cp", "-r", (dir_ / "seeded").string(), target.string()});
  }

  double check() const {
    const DataCheck check{Directory(dir_ / "seeded")};
    std::vector<Finding> findings;
    const double s = bench::seconds_of([&] { findings = check.check(); });
    if (!findings.empty()) throw std::runtime_error("the seeded directory is not clean");
    return s;
  }

  // Every file of the directory read whole, as check reads them.
  double read_files() const {
    std::vector<char> buffer(1 << 20);
    return bench::seconds_of([&] {
      for (const auto& entry : std::filesystem::directory_iterator(dir_ / "seeded")) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        if (fd < 0) continue;
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
      }
    });
  }

 private:
  static bool seed(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    SeedSummary summary;
    return seed_directory(Directory(dir), {kReports, 1}, &summary).is_ok();
  }

  bench::ScratchDir dir_;
};

const SeededData& seeded() {
  static std::unique_ptr<SeededData> made;
  if (!made) made = std::make_unique<SeededData>();
  return *made;
}

const bool registered =
    bench::add_pair({"seed-30000", "`seed` of 30,000 reports", "`cp -r` of the result", "at most 5",
                     [] { return seeded().seed_again(); }, [] { return seeded().copy(); }}) &&
    bench::add_pair({"check-30000", "`check` of that directory", "reading its files", "at most 5",
                     [] { return seeded().check(); }, [] { return seeded().read_files(); }});

}  // namespace
}  // namespace firelog
