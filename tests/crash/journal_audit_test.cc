// A change made through the journal (an import, an undelete, a report
// deletion) is in the audit log once, however it came to be made: by its
// own run, or by the next start finishing the journal of a run cut off.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/mem_file_system.h"
#include "records/audit_log.h"
#include "support/crash.h"

namespace firelog {
namespace {

using Args = std::vector<std::string>;

void firelog_on(const Directory& dir, const Args& args) {
  std::ostringstream out, err;
  (void)firelog_main(args, out, err, dir.files());
}

Args run(const std::string& program, const std::string& keys) {
  return {"run", program, "--data", "/data", "--type", keys};
}

// The lines of AUDIT.LOG of `kind` for report `report`.
int lines_of(const Directory& dir, std::string_view kind, std::string_view report) {
  std::istringstream log(dir.read_all(std::string(kAuditLogFile)).value_or(""));
  int n = 0;
  for (std::string line; std::getline(log, line);) {
    AuditEntry entry;
    if (parse_audit_line(line, entry) && entry.kind == kind && entry.report == report) ++n;
  }
  return n;
}

// Whether report `shown` ("1001-00") is a live report of the response
// file: its number at positions 1-8 ("1001  00"), no mark at 930.
bool live(const Directory& dir, std::string_view shown) {
  const size_t dash = shown.find('-');
  std::string stored(shown.substr(0, dash));
  stored.resize(6, ' ');
  stored += shown.substr(dash + 1);
  const std::string responses = dir.read_all("KZR25003.DAT").value_or("");
  for (size_t at = 0; at + 1145 <= responses.size(); at += 1145) {
    if (responses.compare(at, 8, stored) == 0) return responses[at + 929] != 'D';
  }
  return false;
}

TEST(JournalAudit, AChangeFinishedByTheNextStartIsLoggedOnce) {
  const struct {
    const char* what;
    std::function<void(const Directory&)> prepare;
    Args work;
    const char* kind;
    const char* report;
    bool live_after;  // the report once the change is made
  } cases[] = {
      {"import",
       [](const Directory& dir) {
         firelog_on(dir, {"seed", "/data", "--reports", "4"});
         ASSERT_TRUE(
             dir.write_all("NEW.CSV",
                           "report_number,call_date,time_of_call,activity_type,mutual_aid\r\n"
                           "9001-00,870930,1412,1,R\r\n")
                 .is_ok());
       },
       {"import", "/data/NEW.CSV", "--data", "/data"},
       "import",
       "9001-00",
       true},
      {"report deletion",
       [](const Directory& dir) {
         firelog_on(dir, {"seed", "/data", "--reports", "4"});
       },
       run("LOGPOST", "11001{ENTER}00{ENTER}4"), "delete", "1001-00", false},
      {"undelete",
       [](const Directory& dir) {
         firelog_on(dir, {"seed", "/data", "--reports", "4"});
         firelog_on(dir, run("LOGPOST", "11001{ENTER}00{ENTER}4"));
       },
       {"undelete", "1001-00", "--data", "/data"},
       "undelete",
       "1001-00",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The lines of the whole change, made by its own run.
    int whole = 0;
    {
      MemFileSystem files;
      ASSERT_TRUE(files.create_directories("/data").is_ok());
      const Directory dir(files, "/data");
      c.prepare(dir);
      const int before = lines_of(dir, c.kind, c.report);
      firelog_on(dir, c.work);
      ASSERT_EQ(live(dir, c.report), c.live_after);
      whole = lines_of(dir, c.kind, c.report) - before;
      ASSERT_GT(whole, 0);
    }
    int before = 0;
    const std::uint64_t stops = testing::for_each_stop(
        [&](const Directory& dir) {
          c.prepare(dir);
          before = lines_of(dir, c.kind, c.report);
        },
        [&](const Directory& dir) { firelog_on(dir, c.work); },
        [&](const Directory& dir) {
          firelog_on(dir, run("LOGHOME", "{F1}"));
          const int logged = lines_of(dir, c.kind, c.report) - before;
          EXPECT_EQ(logged, live(dir, c.report) == c.live_after ? whole : 0)
              << "the change is " << (live(dir, c.report) == c.live_after ? "" : "not ") << "made";
        });
    EXPECT_GT(stops, 0u);
  }
}

}  // namespace
}  // namespace firelog
