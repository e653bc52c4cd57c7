// The crash harness shown to catch what it is there for: a rebuild with a
// fault planted on purpose, one that deletes the data file before its work
// file is complete and renamed, loses live records when the process stops
// in between, and the harness says so; the suite's own rebuild does not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/indexed_file.h"
#include "records/rebuild.h"
#include "records/registry.h"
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

}  // namespace
}  // namespace firelog
