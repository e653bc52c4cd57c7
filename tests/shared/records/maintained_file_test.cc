/*
 * Checks that a file of fixed-length records stays in step with its two indexes and its counter in
 * EOD25.DAT. The fixture writes three masters as raw bytes, and the tests then act through one
 * open file object and compare the listing or the bytes left on disk. The masters are stored in
 * neither ID nor name order, so a listing that ignored the indexes would fail.
 */
#include "shared/records/maintained_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
  // Each stored record is the 26 bytes above and 4 blanks. Record numbers count from 1 in stored
  // order, so ID 7 is record 2.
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

  // Index 0 is by ID, index 1 by name. Names keep their padding to 20 characters, so expected
  // texts need it too.
  std::vector<std::string> listed(size_t k) {
    std::vector<std::string> names;
    file_.list(k, [&](const std::string& record) { names.push_back(record.substr(5, 20)); });
    return names;
  }

  static constexpr std::string_view kTail = "LEFT BY ANOTHER PROGRAM, KEPT AS IS";
  TempDir dir_;
  // Declared after dir_, so it is destroyed first, while the directory object still exists.
  MaintainedFile file_{kPersonnelFile};
};

TEST_F(MaintainedFileTest, ListsInTheOrderOfTheIndexAsked) {
  EXPECT_EQ(listed(0), (std::vector<std::string>{"ADAMS, ANN          ", "SMITH, JOHN         ",
                                                 "BROWN, BOB          "}));
  EXPECT_EQ(listed(1), (std::vector<std::string>{"ADAMS, ANN          ", "BROWN, BOB          ",
                                                 "SMITH, JOHN         "}));
}

// Only three records exist, so the entry for record 9 leads nowhere, yet BROWN after it must still
// be listed. SMITH is absent because the replaced index has no entry for him.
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
  // Three entries of 13 bytes come first, so the new one starts at 39. Name entries take 33 bytes,
  // hence 99 below, where GREEN stands after SMITH: appended, not sorted in.
  EXPECT_EQ(dir_.read("KZR25028.IDX").substr(39), "   44000004  ");
  EXPECT_EQ(dir_.read("KZR28001.ADX").substr(99), "GREEN, GAIL            44000004  ");
  EXPECT_FALSE(file_.find("   45", record).found());
}

// Each transaction writes its change at once; the other counters and
// positions 41-75 stay as the control file holds them.
TEST_F(MaintainedFileTest, DeletingTwiceLowersTheCounterOnce) {
  // The second pass removes a record that already bears its mark. Both passes expect 2 in the last
  // counter; counting down again would give 1.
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
  // Brown moves up from record 3 to 2 once Adams is gone, so both indexes must carry the new
  // number.
  EXPECT_EQ(dir_.read("KZR25028.IDX"), index_entry("   12", 1) + index_entry("   30", 2));
  // Both indexes in order of their entries.
  EXPECT_EQ(dir_.read("KZR28001.ADX"), index_entry("BROWN, BOB             30", 2) +
                                           index_entry("SMITH, JOHN            12", 1));
}

TEST_F(MaintainedFileTest, AFailedRebuildWhoseIndexCannotBeWrittenAgainNamesTheIndex) {
  ASSERT_TRUE(file_.remove(2, kAdams).is_ok());
  // Read after the removal, so the bytes compared at the end include the deletion mark.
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

}  // namespace
}  // namespace firelog
