// Fuzz target: AUDIT.LOG as the suite finds it on disk. The chain is
// followed, each line read, and a line appended; an intact log that ends
// in a line feed must stay intact with the appended line after it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/mem_file_system.h"
#include "records/audit_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace firelog;
  const std::string_view log(reinterpret_cast<const char*>(data), size);
  MemFileSystem files;
  if (!files.create_directories("/data").is_ok()) return 0;
  Directory dir(files, "/data");
  if (!dir.write_all(kAuditLogFile, log).is_ok()) return 0;

  ChainCheck before;
  if (!check_audit_chain(dir, "", before).is_ok()) return 0;
  (void)audit_chain_report(before);
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find('\n', start);
    if (end == std::string_view::npos) end = log.size();
    AuditEntry entry;
    (void)parse_audit_line(log.substr(start, end - start), entry);
    start = end + 1;
  }

  FixedClock clock({2026, 12, 24, 6, 39, 12});
  AuditLog audit(dir, clock, "clerk");
  audit.set_program("KZA25003");
  audit.viewed("KZR25004.DAT", "123-00");
  ChainCheck after;
  if (!check_audit_chain(dir, before.head, after).is_ok()) return 0;
  const bool ended = log.empty() || log.back() == '\n';
  if (before.broken == 0 && ended && (after.broken != 0 || after.lines != before.lines + 1)) {
    __builtin_trap();
  }
  if (before.lines > 0 && after.anchor == 0) __builtin_trap();
  return 0;
}
