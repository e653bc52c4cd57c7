#include "records/maintained_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/mem_file_system.h"
#include "records/purge.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::control_record;
using testing::index_entry;
using testing::TempDir;

// Three personnel masters: ID 1-5, name 6-25, deletion mark 26.
const std::string kSmith = "   12SMITH, JOHN          ";
const std::string kAdams = "    7ADAMS, ANN           ";
const std::string kBrown = "   30BROWN, BOB           ";

class MaintainedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("KZR25028.DAT", kSmith + "    " + kAdams + "    " + kBrown + "    ");
    // The ID index sorted; the name index in name order.
    dir_.write("KZR25028.IDX",
               index_entry("    7", 2) + index_entry("   12", 1) + index_entry("   30", 3));
    dir_.write("KZR28001.ADX", index_entry("ADAMS, ANN              7", 2) +
                                   index_entry("BROWN, BOB             30", 3) +
                                   index_entry("SMITH, JOHN            12", 1));
    dir_.write("EOD25.DAT", control_record({4, 0, 0, 0, 0, 0, 0, 3}, kTail));
    ASSERT_TRUE(file_.open(dir_.dir(), 3).is_ok());
  }

  std::vector<std::string> listed(size_t k) {
    std::vector<std::string> names;
    EXPECT_TRUE(
        file_.list(k, [&](const std::string& record) { names.push_back(record.substr(5, 20)); })
            .is_ok());
    return names;
  }

  static constexpr std::string_view kTail = "LEFT BY ANOTHER PROGRAM, KEPT AS IS";
  TempDir dir_;
  MaintainedFile file_{kPersonnelFile};
};

TEST_F(MaintainedFileTest, ListsInTheOrderOfTheIndexAsked) {
  EXPECT_EQ(listed(0), (std::vector<std::string>{"ADAMS, ANN          ", "SMITH, JOHN         ",
                                                 "BROWN, BOB          "}));
  EXPECT_EQ(listed(1), (std::vector<std::string>{"ADAMS, ANN          ", "BROWN, BOB          ",
                                                 "SMITH, JOHN         "}));
}

TEST_F(MaintainedFileTest, AListPassesOverAnEntryNamingNoRecord) {
  file_.close();
  dir_.write("KZR28001.ADX", index_entry("ADAMS, ANN              7", 2) +
                                 index_entry("GONE                   99", 9) +
                                 index_entry("BROWN, BOB             30", 3));
  ASSERT_TRUE(file_.open(dir_.dir(), 3).is_ok());
  EXPECT_EQ(listed(1), (std::vector<std::string>{"ADAMS, ANN          ", "BROWN, BOB          "}));
}

TEST_F(MaintainedFileTest, AnAdditionIsFoundByTheScanAndWrittenToEveryIndex) {
  const std::string green = "   44GREEN, GAIL          ";
  std::int64_t number = 0;
  ASSERT_TRUE(file_.add(green, &number).is_ok());
  EXPECT_EQ(number, 4);
  std::string record;
  KeyLookup lookup = file_.find("   44", record);
  EXPECT_TRUE(lookup.found());
  EXPECT_EQ(lookup.number, 4);
  EXPECT_EQ(record.substr(0, 26), green);
  EXPECT_EQ(dir_.read("KZR25028.IDX").substr(39), "   44000004  ");
  EXPECT_EQ(dir_.read("KZR28001.ADX").substr(99), "GREEN, GAIL            44000004  ");
  EXPECT_FALSE(file_.find("   45", record).found());
}

// A run cut off after an addition and before its sort leaves the counter
// taking in an entry that is not in order: the records of the sorted part
// and the one added are still found, and a key on file is never taken for
// a new one.
TEST_F(MaintainedFileTest, ACounterThatTakesInUnsortedEntriesStillFindsEveryRecord) {
  file_.close();
  const std::string green = "   44GREEN, GAIL          ";
  const std::string allen = "    3ALLEN, AL            ";
  dir_.write("KZR25028.DAT",
             kSmith + "    " + kAdams + "    " + kBrown + "    " + green + "    " + allen + "    ");
  dir_.write("KZR25028.IDX", index_entry("    7", 2) + index_entry("   12", 1) +
                                 index_entry("   30", 3) + index_entry("   44", 4) +
                                 index_entry("    3", 5));
  ASSERT_TRUE(file_.open(dir_.dir(), 5).is_ok());
  std::string record;
  for (const auto& [key, number] : std::vector<std::pair<std::string, std::int64_t>>{
           {"    3", 5}, {"    7", 2}, {"   12", 1}, {"   30", 3}, {"   44", 4}}) {
    KeyLookup lookup = file_.find(key, record);
    EXPECT_TRUE(lookup.found()) << key;
    EXPECT_EQ(lookup.number, number) << key;
  }
  EXPECT_FALSE(file_.find("   45", record).found());
}

// Each transaction writes its change at once; the other counters and
// positions 41-75 stay as the control file holds them.
TEST_F(MaintainedFileTest, DeletingTwiceLowersTheCounterOnce) {
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(file_.remove(1, kSmith).is_ok());
    ASSERT_TRUE(file_.write_counter(dir_.dir()).is_ok());
    EXPECT_EQ(dir_.read("EOD25.DAT"), control_record({4, 0, 0, 0, 0, 0, 0, 2}, kTail));
  }
  EXPECT_TRUE(file_.deleted());
  EXPECT_EQ(dir_.read("KZR25028.DAT").substr(0, 26), "   12SMITH, JOHN         D");
}

TEST_F(MaintainedFileTest, ARebuildDropsTheDeletedAndWritesBothIndexes) {
  ASSERT_TRUE(file_.remove(2, kAdams).is_ok());
  ASSERT_TRUE(file_.rebuild(dir_.dir()).is_ok());
  EXPECT_EQ(dir_.read("KZR25028.DAT"), kSmith + "    " + kBrown + "    ");
  EXPECT_EQ(dir_.read("KZR25028.IDX"), index_entry("   12", 1) + index_entry("   30", 2));
  // Both indexes in order of their entries.
  EXPECT_EQ(dir_.read("KZR28001.ADX"), index_entry("BROWN, BOB             30", 2) +
                                           index_entry("SMITH, JOHN            12", 1));
}

TEST_F(MaintainedFileTest, AFailedRebuildWhoseIndexCannotBeWrittenAgainNamesTheIndex) {
  ASSERT_TRUE(file_.remove(2, kAdams).is_ok());
  const std::string data = dir_.read("KZR25028.DAT");
  // Neither the work file nor the index beside which the index is written
  // can be made: each is a directory holding a file.
  for (const char* blocked : {"KZR25028.TMP", "KZR25028.IDX.new"}) {
    std::filesystem::create_directories(dir_ / blocked / "inside");
  }
  Status status = file_.rebuild(dir_.dir());
  EXPECT_FALSE(status.is_ok());
  EXPECT_NE(status.message().find("KZR25028.IDX"), std::string::npos) << status.message();
  EXPECT_EQ(dir_.read("KZR25028.DAT"), data);
}

// A save whose changes could not all be made keeps its journal; the next
// save makes those first, so that neither is lost, and the journal goes.
TEST(MaintainedFileJournal, ASaveThatCouldNotBeMadeIsMadeBeforeTheNext) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  ASSERT_TRUE(dir.write_all("KZR25028.DAT", kSmith + "    " + kAdams + "    ").is_ok());
  ASSERT_TRUE(
      dir.write_all("KZR25028.IDX", index_entry("    7", 2) + index_entry("   12", 1)).is_ok());
  ASSERT_TRUE(dir.write_all("EOD25.DAT", control_record({0, 0, 0, 0, 0, 0, 0, 2})).is_ok());
  MaintainedFile file(kPersonnelFile);
  ASSERT_TRUE(file.open(dir, 2).is_ok());
  const std::string smith = "   12SMITH, JOHN J        ";
  const std::string adams = "    7ADAMS, ANNE          ";
  files.fail_writes_of("/data/KZR25028.DAT");
  EXPECT_FALSE(file.change(1, smith).is_ok());
  EXPECT_TRUE(dir.exists("FIRELOG.JNL"));
  files.restart();
  ASSERT_TRUE(file.change(2, adams).is_ok());
  EXPECT_FALSE(dir.exists("FIRELOG.JNL"));
  EXPECT_EQ(dir.read_all("KZR25028.DAT"), smith + "    " + adams + "    ");
}

// A file that its keeping program purges itself (the attendance lines) has
// its purge on disk from before the first mark until its rebuild: a run
// cut off after any write leaves no marked line without a pending purge,
// and one that ends leaves no purge of its own behind. Other flags pending
// stay.
TEST(MaintainedFilePurge, AMarkedLineIsNeverLeftWithoutItsPurgePending) {
  // KZR25002.DAT, 60 bytes: report 1-8, ID 9-13, name 14-33, mark 56.
  const std::string line1 = testing::record_of(60, {{1, "12    00"}, {9, "00042"}, {14, "ADAMS"}});
  const std::string line2 = testing::record_of(60, {{1, "12    00"}, {9, "00043"}, {14, "BAKER"}});
  for (std::string pending : {"", "1,0,1,0,0,0,0,0,0,0\r\n"}) {
    SCOPED_TRACE("pending before: " + pending);
    auto prepare = [&](const Directory& dir) {
      ASSERT_TRUE(dir.write_all("KZR25002.DAT", line1 + line2).is_ok());
      ASSERT_TRUE(dir.write_all("KZR25002.IDX",
                                index_entry("12    0000042", 1) + index_entry("12    0000043", 2))
                      .is_ok());
      ASSERT_TRUE(dir.write_all("EOD25.DAT", control_record({0, 2})).is_ok());
      if (!pending.empty()) {
        ASSERT_TRUE(dir.write_all("DELREC.DAT", pending).is_ok());
      }
    };
    auto work = [&](const Directory& dir) {
      MaintainedFile lines(kAttendanceFile);
      ASSERT_TRUE(lines.open(dir, 2).is_ok());
      std::string marked = line2;
      marked[55] = 'D';
      ASSERT_TRUE(lines.remove(2, marked).is_ok());
      ASSERT_TRUE(lines.write_counter(dir).is_ok());
      ASSERT_TRUE(lines.rebuild(dir).is_ok());
    };
    auto pending_flags = [](const Directory& dir) {
      PurgeFlags flags;
      EXPECT_TRUE(read_purge_flags(dir, flags).is_ok());
      return flags;
    };
    std::uint64_t stops = testing::for_each_stop(prepare, work, [&](const Directory& dir) {
      std::string data = dir.read_all("KZR25002.DAT").value_or("");
      PurgeFlags flags = pending_flags(dir);
      if (data.size() >= 120 && data[115] == 'D') {
        EXPECT_TRUE(flags[1] == 1 && flags[8] == 1) << format_purge_flags(flags);
      }
      if (!pending.empty()) {
        EXPECT_EQ(flags[3], 1) << "a flag pending before was lost";
      }
    });
    EXPECT_GE(stops, 3u);

    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    prepare(dir);
    work(dir);
    EXPECT_EQ(dir.read_all("KZR25002.DAT").value_or("").substr(0, 56),
              kAttendanceFile.normalise(line1));
    EXPECT_EQ(dir.exists("DELREC.DAT"), !pending.empty());
    if (!pending.empty()) {
      EXPECT_EQ(format_purge_flags(pending_flags(dir)), pending);
    }
  }
}

}  // namespace
}  // namespace firelog
