// The crash harness shown to catch what it is there for: a rebuild with a
// fault planted on purpose, one that deletes the data file before its work
// file is complete and renamed, loses live records when the process stops
// in between, and the harness says so; the suite's own rebuild does not.
// And each sync the suite makes shown to be needed: left out (the file's
// syncs skipped), a power cut loses what the work had made, and the
// harness says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "records/audit_log.h"
#include "records/indexed_file.h"
#include "records/journal.h"
#include "records/rebuild.h"
#include "records/registry.h"
#include "records/transaction.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

// KZR25002.DAT, 60 bytes: report number 1-8, ID number 9-13, name 14-33,
// deletion mark 56; the second line is marked deleted.
const std::string kLines[] = {
    testing::record_of(60, {{1, "12    00"}, {9, "00042"}, {14, "ADAMS J"}}),
    testing::record_of(60, {{1, "12    00"}, {9, "00043"}, {14, "BAKER K"}, {56, "D"}}),
    testing::record_of(60, {{1, "3     01"}, {9, "00050"}, {14, "CLARK L"}}),
};

// The planted fault: the data file goes first, and only then are the live
// records written to the work file, which takes the data file's name.
void rebuild_deleting_first(const Directory& dir) {
  const std::string old = dir.read_all("KZR25002.DAT").value_or("");
  (void)dir.remove("KZR25002.DAT");
  std::string kept;
  for (size_t at = 0; at + 60 <= old.size(); at += 60) {
    std::string record = old.substr(at, 60);
    if (kAttendanceFile.is_marked(record)) continue;
    (void)dir.write_all("KZR25002.TMP", kept += record);
  }
  (void)dir.rename("KZR25002.TMP", "KZR25002.DAT");
  std::int64_t indexed = 0;
  (void)build_indexes(dir, kAttendanceFile, &indexed);
}

void the_suites_rebuild(const Directory& dir) {
  std::int64_t live = 0;
  (void)rebuild_file(dir, kAttendanceFile, &live);
}

// The stops after which the next start found live records lost or doubled.
std::vector<std::string> losses(const std::function<void(const Directory&)>& rebuild) {
  std::vector<std::string> found;
  std::vector<std::string> before;
  const std::vector<std::string> after = {kAttendanceFile.normalise(kLines[0]),
                                          kAttendanceFile.normalise(kLines[2])};
  testing::for_each_stop(
      [&](const Directory& dir) {
        ASSERT_TRUE(dir.write_all("KZR25002.DAT", kLines[0] + kLines[1] + kLines[2]).is_ok());
        std::int64_t indexed = 0;
        ASSERT_TRUE(build_indexes(dir, kAttendanceFile, &indexed).is_ok());
        before = testing::live_records(dir).at("KZR25002.DAT");
      },
      rebuild,
      [&](const Directory& dir) {
        // The next program opens the family, finishing a rename cut off.
        IndexedFile family;
        (void)family.open(dir, kAttendanceFile, 2);
        family.close();
        std::string wrong =
            testing::lost_or_doubled(testing::live_records(dir).at("KZR25002.DAT"), before, after);
        if (!wrong.empty()) found.push_back(wrong);
      });
  return found;
}

TEST(PlantedFault, TheHarnessCatchesARebuildThatDeletesBeforeItRenames) {
  EXPECT_EQ(losses(the_suites_rebuild), std::vector<std::string>{});
  std::vector<std::string> planted = losses(rebuild_deleting_first);
  ASSERT_FALSE(planted.empty());
  // Stopped right after the delete: both live lines are gone.
  EXPECT_NE(planted.front().find("ADAMS J"), std::string::npos) << planted.front();
}

// A piece of work whose syncs of one file are needed, and what a stop of it,
// or a power cut once it is done, must leave.
struct SyncCase {
  const char* what;
  const char* synced;  // the file whose syncs are left out
  std::function<void(const Directory&)> prepare;
  std::function<void(const Directory&)> work;
  // What the next start finds wrong, empty when all is well; `done` when
  // the work had finished before the power was cut.
  std::function<std::string(const Directory&, bool done)> wrong;
};

// The attendance line added by the journal and the transaction below.
const std::string kAdded = testing::record_of(60, {{1, "12    00"}, {9, "00044"}, {14, "DAVIS M"}});

std::vector<SyncCase> sync_cases() {
  const std::string old_data = kLines[0] + kLines[1] + kLines[2];
  return {
      {"the rebuild syncs its work file before it takes the data file's name", "KZR25002.TMP",
       [old_data](const Directory& dir) {
         ASSERT_TRUE(dir.write_all("KZR25002.DAT", old_data).is_ok());
         std::int64_t indexed = 0;
         ASSERT_TRUE(build_indexes(dir, kAttendanceFile, &indexed).is_ok());
       },
       the_suites_rebuild,
       [](const Directory& dir, bool) {
         IndexedFile family;
         (void)family.open(dir, kAttendanceFile, 2);
         family.close();
         const std::vector<std::string> before = {kAttendanceFile.normalise(kLines[0]),
                                                  kAttendanceFile.normalise(kLines[2])};
         return testing::lost_or_doubled(testing::live_records(dir).at("KZR25002.DAT"), before,
                                         before);
       }},
      {"the journal syncs each file it changes before it goes", "KZR25002.DAT",
       [old_data](const Directory& dir) {
         ASSERT_TRUE(dir.write_all("KZR25002.DAT", old_data).is_ok());
       },
       [old_data](const Directory& dir) {
         Journal journal;
         journal.append("KZR25002.DAT", old_data.size(), kAdded);
         (void)commit_journal(dir, journal);
       },
       [old_data](const Directory& dir, bool done) -> std::string {
         // The next start finishes the journal, and the power is cut again.
         bool finished = false;
         (void)finish_journal(dir, &finished);
         dynamic_cast<MemFileSystem&>(dir.files()).cut_power();
         const std::string data = dir.read_all("KZR25002.DAT").value_or("");
         if (data == old_data + kAdded || (!done && !finished && data == old_data)) return "";
         return "KZR25002.DAT holds " + std::to_string(data.size()) + " bytes";
       }},
      {"a transaction's audit line is synced with its record", "AUDIT.LOG",
       [old_data](const Directory& dir) {
         ASSERT_TRUE(dir.write_all("KZR25002.DAT", old_data).is_ok());
       },
       [](const Directory& plain) {
         FixedClock clock({2026, 12, 24, 6, 39, 12});
         AuditLog log(plain, clock, "clerk");
         const Directory dir = plain.accounted_by(&log);
         RecordFile data;
         ASSERT_TRUE(dir.open("KZR25002.DAT", 60, data).is_ok());
         Transaction change(dir);
         ASSERT_TRUE(change.write(data, kAttendanceFile, 4, kAdded, AuditKind::kAdd).is_ok());
         (void)change.commit();
       },
       [old_data](const Directory& dir, bool done) -> std::string {
         bool finished = false;
         (void)finish_journal(dir, &finished);
         const bool added = dir.read_all("KZR25002.DAT") == old_data + kAdded;
         const bool logged =
             dir.read_all("AUDIT.LOG").value_or("").find("\"record\":4") != std::string::npos;
         if (added != logged) return added ? "the record without its line" : "a line alone";
         return done && !added ? "the record lost" : "";
       }},
  };
}

// What the next start found wrong after each stop of `c`, its syncs of
// c.synced left out when `planted`.
std::vector<std::string> wrongs(const SyncCase& c, bool planted) {
  std::vector<std::string> found;
  bool done = false;
  testing::for_each_stop(
      [&](const Directory& dir) {
        done = false;
        c.prepare(dir);
      },
      [&](const Directory& dir) {
        c.work(dir);
        done = true;
      },
      [&](const Directory& dir) {
        if (std::string wrong = c.wrong(dir, done); !wrong.empty()) found.push_back(wrong);
      },
      [&](MemFileSystem& files) {
        if (planted) files.skip_syncs_of(std::filesystem::path("/data") / c.synced);
      });
  return found;
}

TEST(PlantedFault, TheHarnessCatchesEachSyncLeftOut) {
  for (const SyncCase& c : sync_cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wrongs(c, false), std::vector<std::string>{});
    EXPECT_FALSE(wrongs(c, true).empty()) << "nothing lost without the syncs of " << c.synced;
  }
}

}  // namespace
}  // namespace firelog
