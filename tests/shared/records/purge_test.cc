#include "shared/records/purge.h"

#include <gtest/gtest.h>

#include "shared/records/file_table.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;
using Flags = std::array<int, 10>;

TEST(PurgeFlags, ReadsTheNumbersItCanAndTheRestAsZero) {
  static const struct {
    std::string_view text;
    Flags flags;
  } cases[] = {
      {"1,0,1,0,0,0,0,1,1,0\r\n", {1, 0, 1, 0, 0, 0, 0, 1, 1, 0}},
      {" 1  0  0  0  0  0  0  1  0  1 \r\n", {1, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
      {"1\n0\n1\n0\n0\n0\n0\n0\n0\n1\n", {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"1,0,1", {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},  // fewer than ten
      {"", {}},
      {"\x1A", {}},
      {"garbage", {}},
      {"1,x,1,,0,?,1", {1, 0, 1, 0, 0, 1, 0, 0, 0, 0}},  // a word that is no number keeps its place
      {"-1,2,1.0,0.0,+1", {1, 1, 1, 0, 1, 0, 0, 0, 0, 0}},
      {"1,0,0,0,0,0,0,0,0,0,1,1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"1e5,nan,inf,0x1", {}},
      {std::string_view("1\0,1", 4), {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_purge_flags(c.text).flags, c.flags) << "[" << c.text << "]";
  }
}

TEST(PurgeFlags, WritesOneLineOfTenNumbers) {
  TempDir scratch;
  PurgeFlags flags;
  flags[kPurgePending] = 1;
  flags[kPurgeAttendance] = 1;
  flags[kPurgeEmsPatient] = 1;
  ASSERT_TRUE(write_purge_flags(scratch.dir(), flags).is_ok());
  EXPECT_EQ(scratch.read("DELREC.DAT"), "1,0,0,0,0,0,0,1,0,1\r\n");
}

TEST(PurgeFlags, TakingReadsAndDeletesTheList) {
  TempDir scratch;
  scratch.write("DELREC.DAT", "1,0,1,0,0,0,0,0,1,0\r\n");
  PurgeFlags flags;
  ASSERT_TRUE(take_purge_flags(scratch.dir(), flags).is_ok());
  EXPECT_EQ(flags.flags, (Flags{1, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_TRUE(flags.any());
  EXPECT_FALSE(scratch.exists("DELREC.DAT"));
}

TEST(PurgeFlags, MissingEmptyOrAllZeroListIsNothingPending) {
  for (std::string_view text : {"<none>", "", "0,0,0,0,0,0,0,0,0,0\r\n"}) {
    TempDir scratch;
    if (text != "<none>") scratch.write("DELREC.DAT", text);
    PurgeFlags flags;
    flags[kPurgeResponse] = 1;  // left from before: must not survive
    ASSERT_TRUE(take_purge_flags(scratch.dir(), flags).is_ok());
    EXPECT_FALSE(flags.any()) << text;
    EXPECT_FALSE(scratch.exists("DELREC.DAT"));
  }
}

TEST(PurgeFlags, TableNamesTheFlagOfEachPurgedFile) {
  EXPECT_EQ(kIncidentFile.purge_flag, kPurgeIncident);
  EXPECT_EQ(kIncident2File.purge_flag, kPurgeIncident2);
  EXPECT_EQ(kIncidentNarrativeFile.purge_flag, kPurgeIncident3);
  EXPECT_EQ(kIncident4File.purge_flag, kPurgeIncident4);
  EXPECT_EQ(kAttendanceFile.purge_flag, kPurgeAttendance);
  EXPECT_EQ(kResponseFile.purge_flag, kPurgeResponse);
  EXPECT_EQ(kEmsPatientFile.purge_flag, kPurgeEmsPatient);
}

}  // namespace
}  // namespace firelog
