/*
 * Pins down how the purge list DELREC.DAT is parsed, written and read, and which number in it
 * belongs to which file. The text cases work on strings alone; the disk cases use a scratch
 * directory and look at what is left in it. A missing or empty list means nothing is pending,
 * while one that exists but does not yield ten numbers stands for the purge of every file.
 */
#include "records/purge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "records/registry.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;
using Flags = std::array<int, 10>;

TEST(PurgeFlags, ReadsTenNumbersAndTakesAnythingElseForThePurgeOfEveryFile) {
  // The array counts from 0 and the flags from 1, so the zeros at indexes 1 and 6 are flags 2 and
  // 7.
  const Flags every_file = {1, 0, 1, 1, 1, 1, 0, 1, 1, 1};
  // Commas, blanks and line ends separate numbers alike, and a number other than zero counts as 1:
  // 2, -1 and 0.5 give 1, 0.0 gives 0. The row with a NUL passes its length, 20, because a plain
  // literal would end after its first character.
  static const struct {
    std::string_view text;
    Flags flags;
  } cases[] = {
      {"1,0,1,0,0,0,0,1,1,0\r\n", {1, 0, 1, 0, 0, 0, 0, 1, 1, 0}},
      {" 1  0  0  0  0  0  0  1  0  1 \r\n", {1, 0, 0, 0, 0, 0, 0, 1, 0, 1}},
      {"1\n0\n1\n0\n0\n0\n0\n0\n0\n1\n", {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"-1,2,1.0,0.0,+1,0,0,0,0,0.5", {1, 1, 1, 0, 1, 0, 0, 0, 0, 1}},
      {"1,0,0,0,0,0,0,0,0,0,1,1", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // past the tenth: ignored
      {"0,0,0,0,0,0,0,0,0,0\x1A", {}},
      {"", {}},  // an empty list asks for nothing
      // Not ten numbers: cut short, garbled or not a list at all.
      {"1,0,1", every_file},
      {"0,0,0,0,0,0,0,0,0", every_file},
      {"\x1A", every_file},
      {"\r\n", every_file},
      {"garbage", every_file},
      {"1,x,1,,0,?,1,0,0,0,0", every_file},
      {"1e5,nan,inf,0x1,0,0,0,0,0,0", every_file},
      {std::string_view("1\0,1,0,0,0,0,0,0,0,0", 20), every_file},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_purge_flags(c.text).flags, c.flags) << "[" << c.text << "]";
    // Worked out from the row itself, so a row that really listed the numbers of every_file would
    // get the wrong expectation here.
    EXPECT_EQ(holds_ten_numbers(c.text), !c.text.empty() && c.flags != every_file)
        << "[" << c.text << "]";
  }
  EXPECT_EQ(purge_of_every_file().flags, every_file);
}

TEST(PurgeFlags, WritesOneLineOfTenNumbers) {
  TempDir scratch;
  PurgeFlags flags;
  flags[kPurgePending] = 1;
  flags[kAttendanceFile.purge_flag] = 1;
  flags[kEmsPatientFile.purge_flag] = 1;
  ASSERT_TRUE(write_purge_flags(scratch.dir(), flags).is_ok());
  EXPECT_EQ(scratch.read("DELREC.DAT"), "1,0,0,0,0,0,0,1,0,1\r\n");
}

TEST(PurgeFlags, ReadingLeavesTheListOnDisk) {
  TempDir scratch;
  scratch.write("DELREC.DAT", "1,0,1,0,0,0,0,0,1,0\r\n");
  PurgeFlags flags;
  ASSERT_TRUE(read_purge_flags(scratch.dir(), flags).is_ok());
  EXPECT_EQ(flags.flags, (Flags{1, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_TRUE(flags.any());
  EXPECT_EQ(scratch.read("DELREC.DAT"), "1,0,1,0,0,0,0,0,1,0\r\n");
}

TEST(PurgeFlags, MissingEmptyOrAllZeroListIsNothingPending) {
  for (std::string_view text : {"<none>", "", "0,0,0,0,0,0,0,0,0,0\r\n"}) {
    TempDir scratch;
    if (text != "<none>") scratch.write("DELREC.DAT", text);
    PurgeFlags flags;
    flags[kResponseFile.purge_flag] = 1;  // left from before: must not survive
    ASSERT_TRUE(read_purge_flags(scratch.dir(), flags).is_ok());
    EXPECT_FALSE(flags.any()) << text;
    EXPECT_EQ(scratch.get("DELREC.DAT").has_value(), text != "<none>");
  }
}

TEST(PurgeFlags, AListThatCannotBeReadIsThePurgeOfEveryFile) {
  TempDir scratch;
  scratch.write("DELREC.DAT", "1,0,0,0,0,0,0,1");  // cut short
  PurgeFlags flags;
  EXPECT_EQ(read_purge_flags(scratch.dir(), flags).code(), Status::Code::kCorruption);
  EXPECT_EQ(flags.flags, purge_of_every_file().flags);
  EXPECT_EQ(scratch.read("DELREC.DAT"), "1,0,0,0,0,0,0,1");

  std::filesystem::remove(scratch / "DELREC.DAT");
  std::filesystem::create_directory(scratch / "DELREC.DAT");  // exists, but reads as nothing
  // Cleared first, or the flags left by the cut-short list would satisfy the last check even if
  // this read set nothing.
  flags = PurgeFlags{};
  EXPECT_EQ(read_purge_flags(scratch.dir(), flags).code(), Status::Code::kIOError);
  EXPECT_EQ(flags.flags, purge_of_every_file().flags);
}

TEST(PurgeFlags, RegistryNamesTheFlagOfEachPurgedFile) {
  // The numbers of DELREC.DAT: flag 1 is the pending purge, 2 and 7 are
  // never set, the masters are purged by LOGTOOLS and have none.
  static const struct {
    const FileDef* file;
    // The place of the file's number in the list, counted from 1, or 0 for none. These places are
    // a disk format: were kResponseFile moved, a list already written with its ninth number set
    // would no longer name it.
    int flag;
  } kCases[] = {
      {&kIncidentFile, 3},    {&kIncident2File, 4},  {&kIncidentNarrativeFile, 5},
      {&kIncident4File, 6},   {&kAttendanceFile, 8}, {&kResponseFile, 9},
      {&kEmsPatientFile, 10}, {&kMutualAidFile, 0},  {&kPersonnelFile, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.file->purge_flag, c.flag) << c.file->data_name;
  EXPECT_EQ(kPurgePending, 1);
}

}  // namespace
}  // namespace firelog
