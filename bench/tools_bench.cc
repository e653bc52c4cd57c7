// The tools on a busy department's data: seeding 30,000 reports against
// cp -r of the seeded directory, checking that directory against a plain
// read of its files, and exporting it in each form and importing 10,000
// calls into a copy of it, each against cp -r of the directory.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/check/check.h"
#include "app/exchange/export.h"
#include "app/exchange/import.h"
#include "app/seed/seed.h"
#include "ratio_table.h"

namespace firelog {
namespace {

// Times the seed, check, export and import tools around one SeededData, which seeds a scratch
// directory once and writes the CSV of calls beside it. Methods that produce files write to a path
// of their own under the same scratch directory and clear it before the clock starts, so they can
// be repeated in any order. Seed, check and cp run through bench's process helpers; export and
// import are called in this process under bench::seconds_of.
constexpr std::int64_t kReports = 30000;
constexpr int kCalls = 10000;

class SeededData {
 public:
  SeededData() {
    if (!seed(dir_ / "seeded")) throw std::runtime_error("cannot seed a scratch directory");
    std::string csv = "report_number,call_date,time_of_call,stations,units,address\n";
    // Each call gets its own report number and address: k = 0 gives 500001-00 at 0 MAIN ST, k =
    // 9999 gives 510000-00 at 9999 MAIN ST. The other fields are the same in every row.
    for (int k = 0; k < kCalls; ++k) {
      csv += std::to_string(500001 + k) + "-00,880502,1412,1 3,E1 T3," + std::to_string(k) +
             " MAIN ST\n";
    }
    bench::write_file(dir_ / "calls.csv", csv);
  }

  double seed_again() const {
    const std::filesystem::path target = dir_ / "again";
    std::filesystem::remove_all(target);
    return bench::run_firelog({"seed", target.string(), "--reports", std::to_string(kReports)});
  }

  double copy() const {
    const std::filesystem::path target = dir_ / "copy";
    // With the target still there, cp -r would put the copy inside it, as copy/seeded, instead of
    // making it anew. On the first run there is nothing to remove, which is no error.
    std::filesystem::remove_all(target);
    return bench::run_process({"cp", "-r", (dir_ / "seeded").string(), target.string()});
  }

  double check() const {
    // Exit status 0: nothing wrong.
    return bench::run_firelog({"check", (dir_ / "seeded").string()});
  }

  double export_as(ExportFormat format) const {
    ExportSettings settings;
    settings.format = format;
    settings.output = dir_ / "exported";
    // All formats share this path, and remove_all clears a single file as well as a directory
    // tree, so nothing is left from the format exported before.
    std::filesystem::remove_all(*settings.output);
    std::ostringstream out, err;
    // Starts as a failure, and the lambda sets it by reference. It is tested after the timing, so
    // a failed export throws with the tool's own message instead of returning a time.
    int status = 1;
    const double s = bench::seconds_of(
        [&] { status = run_export(Directory(dir_ / "seeded"), settings, out, err); });
    if (status != 0) throw std::runtime_error("export failed: " + err.str());
    return s;
  }

  double import_calls() const {
    const std::filesystem::path target = dir_ / "imported";
    std::filesystem::remove_all(target);
    // An import changes its directory, so each run gets a fresh copy, made outside the timing;
    // otherwise a second run would meet the calls already imported.
    std::filesystem::copy(dir_ / "seeded", target, std::filesystem::copy_options::recursive);
    std::ostringstream out, err;
    int status = 1;
    const double s = bench::seconds_of(
        [&] { status = run_import(Directory(target), dir_ / "calls.csv", out, err); });
    if (status != 0) throw std::runtime_error("import failed: " + err.str());
    return s;
  }

  // Every file of the directory read whole, as check reads them.
  double read_files() const {
    // One buffer of 1 MiB, allocated before the clock starts, serves every file.
    std::vector<char> buffer(1 << 20);
    return bench::seconds_of([&] {
      for (const auto& entry : std::filesystem::directory_iterator(dir_ / "seeded")) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY);
        if (fd < 0) continue;
        // Ends at 0, the end of the file, or at -1, an error. A subdirectory opens but fails its
        // first read, so it is passed over; the iterator does not descend into it.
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

// The && chain registers the pairs in this order and stops at the first add_pair that returns
// false.
const bool registered =
    bench::add_pair({"seed-30000", "`seed` of 30,000 reports", "`cp -r` of the result", "at most 5",
                     [] { return seeded().seed_again(); }, [] { return seeded().copy(); }}) &&
    bench::add_pair({"check-30000", "`check` of that directory", "reading its files", "at most 5",
                     [] { return seeded().check(); }, [] { return seeded().read_files(); }}) &&
    bench::add_pair({"export-csv-30000", "`export` of 30,000 reports as CSV",
                     "`cp -r` of the data directory", "",
                     [] { return seeded().export_as(ExportFormat::kCsv); },
                     [] { return seeded().copy(); }}) &&
    bench::add_pair({"export-json-30000", "`export` of 30,000 reports as JSON",
                     "`cp -r` of the data directory", "",
                     [] { return seeded().export_as(ExportFormat::kJson); },
                     [] { return seeded().copy(); }}) &&
    bench::add_pair({"export-sqlite-30000", "`export` of 30,000 reports as SQLite",
                     "`cp -r` of the data directory", "",
                     [] { return seeded().export_as(ExportFormat::kSqlite); },
                     [] { return seeded().copy(); }}) &&
    bench::add_pair({"import-10000", "`import` of 10,000 calls beside 30,000 reports",
                     "`cp -r` of the data directory", "", [] { return seeded().import_calls(); },
                     [] { return seeded().copy(); }});

}  // namespace
}  // namespace firelog
