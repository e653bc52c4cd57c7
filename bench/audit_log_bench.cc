// The audit log's chain: firelog log --verify of a log of a million lines
// (looks at patients' records, as a busy year of prints and exports leaves
// them) against a plain read of the file.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "ratio_table.h"
#include "records/audit_log.h"

namespace firelog {
namespace {

constexpr int kLines = 1000000;

class ChainedLog {
 public:
  ChainedLog() {
    FixedClock clock({2026, 12, 24, 6, 39, 12});
    AuditLog log(Directory(dir_.path()), clock, "clerk");
    log.set_program("LOGPRINT");
    log.hold();
    for (int k = 0; k < kLines; ++k) log.viewed("KZR25004.DAT", std::to_string(k + 1) + "-00");
    log.release();
    if (log.behind()) throw std::runtime_error("cannot write the audit log");
  }

  double verify() const { return bench::run_firelog({"log", "--verify", "--data", dir_.path()}); }

  double read() const {
    std::vector<char> buffer(1 << 20);
    return bench::seconds_of([&] {
      const int fd = ::open((dir_ / "AUDIT.LOG").c_str(), O_RDONLY);
      if (fd < 0) return;
      while (::read(fd, buffer.data(), buffer.size()) > 0) {
      }
      ::close(fd);
    });
  }

 private:
  bench::ScratchDir dir_;
};

const ChainedLog& chained() {
  static std::unique_ptr<ChainedLog> made;
  if (!made) made = std::make_unique<ChainedLog>();
  return *made;
}

const bool registered = bench::add_pair(
    {"log-verify-1M", "`log --verify` of an audit log of 1,000,000 lines", "reading the file", "",
     [] { return chained().verify(); }, [] { return chained().read(); }});

}  // namespace
}  // namespace firelog
