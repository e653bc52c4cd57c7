/*
 * Checks the list of pending purges in DELREC.DAT: how its text becomes ten flags, how it is
 * written, and how taking it also removes the file. The last test ties each flag number to a file
 * of the registry, since those numbers are the positions in the list.
 */
#include "shared/records/purge.h"

#include <gtest/gtest.h>

#include "shared/records/registry.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;
using Flags = std::array<int, 10>;

// Any number other than zero becomes 1, so 2 and -1 both set their flag. An empty field takes no
// place, unlike a word: "1,x,1,,0,?,1" is read as 1, x, 1, 0, ?, 1 and sets flags 1, 3 and 6.
// Numbers after the tenth are dropped.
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
  // The subscript counts from 1: flags 1, 8 and 10 come out as the first, eighth and tenth numbers
  // of the line.
  flags[kPurgePending] = 1;
  flags[kAttendanceFile.purge_flag] = 1;
  flags[kEmsPatientFile.purge_flag] = 1;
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
    flags[kResponseFile.purge_flag] = 1;  // left from before: must not survive
    ASSERT_TRUE(take_purge_flags(scratch.dir(), flags).is_ok());
    EXPECT_FALSE(flags.any()) << text;
    EXPECT_FALSE(scratch.exists("DELREC.DAT"));
  }
}

TEST(PurgeFlags, RegistryNamesTheFlagOfEachPurgedFile) {
  // The numbers of DELREC.DAT: flag 1 is the pending purge, 2 and 7 are
  // never set, the masters are purged by LOGTOOLS and have none.
  static const struct {
    const FileDef* file;
    int flag;
  } kCases[] = {
      {&kIncidentFile, 3},    {&kIncident2File, 4},  {&kIncidentNarrativeFile, 5},
      {&kIncident4File, 6},   {&kAttendanceFile, 8}, {&kResponseFile, 9},
      {&kEmsPatientFile, 10}, {&kMutualAidFile, 0},  {&kPersonnelFile, 0},
  };
  // A changed number would make a list already on disk point to another file.
  for (const auto& c : kCases) EXPECT_EQ(c.file->purge_flag, c.flag) << c.file->data_name;
  EXPECT_EQ(kPurgePending, 1);
}

}  // namespace
}  // namespace firelog
