// Fuzz target: `firelog check` and `check --repair` on a data directory of
// which one file is damaged. The directory is a small sound one (two
// attendance lines and their index and counter); the first byte picks the
// file that the rest of the input replaces. Checking and repairing never
// crash, and after a repair a second check finds nothing that a repair
// could mend: only what it leaves for a person, or a purge it has armed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/check/check.h"
#include "platform/mem_file_system.h"

namespace {

using namespace firelog;

// KZR25002.DAT: report 1-8, ID 9-13 (digits), name 14-33, mark 56; the
// index entries of 21 bytes; EOD25.DAT with E(2) = 2.
std::string line(std::string_view report, std::string_view id, std::string_view name) {
  std::string r(60, ' ');
  r.replace(0, report.size(), report);
  r.replace(8, id.size(), id);
  r.replace(13, name.size(), name);
  return r;
}

constexpr std::string_view kNames[] = {"KZR25002.DAT", "KZR25002.IDX", "EOD25.DAT",
                                       "DELREC.DAT",   "KZR25002.TMP", "KZR25001.DAT",
                                       "KZR25001.IDX", "KZR25008.DAT"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  MemFileSystem files;
  if (!files.create_directories("/data").is_ok()) return 0;
  Directory dir(files, "/data");
  const std::string lines = line("12    00", "00042", "ADAMS") + line("3     01", "00050", "CLARK");
  (void)dir.write_all("KZR25002.DAT", lines);
  (void)dir.write_all("KZR25002.IDX", std::string("12    0000042000001  3     0100050000002  "));
  std::string counters(75, ' ');
  counters.replace(0, 8, std::string("\0\0\0\0\0\0\0\x82", 8));
  (void)dir.write_all("EOD25.DAT", counters);

  const std::string_view name = kNames[data[0] % std::size(kNames)];
  (void)dir.write_all(name, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

  DataCheck check(dir);
  std::vector<Finding> findings = check.check();
  std::ostringstream out;
  if (!check.repair(findings, out).is_ok()) return 0;
  for (const Finding& f : check.check()) {
    if (f.mend != Mend::kNone && f.mend != Mend::kPending) {
      std::fprintf(stderr, "left after the repair: %s: %s\n%s", f.file.c_str(), f.message.c_str(),
                   out.str().c_str());
      std::abort();
    }
  }
  return 0;
}
