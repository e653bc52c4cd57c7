// firelog stats on 100,000 reports, in each form, against a plain read of
// the files it draws from.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/seed/seed.h"
#include "ratio_table.h"

namespace firelog {
namespace {

// The row names and job texts registered below repeat this number, so they have to change with it.
constexpr std::int64_t kReports = 100000;

class SeededYear {
 public:
  SeededYear() {
    // The data gets a subdirectory of its own, so that the output of stats lands beside it and not
    // among the files being read.
    std::filesystem::create_directories(dir_ / "seeded");
    SeedSummary summary;
    if (!seed_directory(Directory(dir_ / "seeded"), {kReports, 1}, &summary).is_ok()) {
      throw std::runtime_error("cannot seed a scratch directory");
    }
  }

  // Each format has its own output file, "pdf" giving stats.pdf, which a later repetition names
  // again.
  double stats(const std::string& format) const {
    return bench::run_firelog({"stats", "--data", (dir_ / "seeded").string(), "--format", format,
                               "--output", (dir_ / ("stats." + format)).string()});
  }

  // The files the charts are drawn from, read whole.
  double read_files() const {
    // One buffer of 1 MiB serves each file and is allocated before the clock starts; the bytes
    // read are dropped.
    std::vector<char> buffer(1 << 20);
    return bench::seconds_of([&] {
      for (const char* name : {"KZR25003.DAT", "KZR04001.DAT", "KZR25002.DAT", "KZR06001.DAT"}) {
        const int fd = ::open((dir_ / "seeded" / name).c_str(), O_RDONLY);
        if (fd < 0) continue;
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
      }
    });
  }

 private:
  bench::ScratchDir dir_;
};

// Seeds on the first call and shares the directory between both pairs. If seeding throws, `made`
// stays empty and the next call tries again.
const SeededYear& seeded() {
  static std::unique_ptr<SeededYear> made;
  if (!made) made = std::make_unique<SeededYear>();
  return *made;
}

// The lambdas put off the seeding until a benchmark runs, so registration at start-up stays cheap.
const bool registered =
    bench::add_pair({"stats-pdf-100000", "`stats` of 100,000 reports as a PDF",
                     "reading the files it draws from", "", [] { return seeded().stats("pdf"); },
                     [] { return seeded().read_files(); }}) &&
    bench::add_pair({"stats-html-100000", "`stats` of 100,000 reports as a web page",
                     "reading the files it draws from", "", [] { return seeded().stats("html"); },
                     [] { return seeded().read_files(); }});

}  // namespace
}  // namespace firelog
