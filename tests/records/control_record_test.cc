/*
 * Runs the control record through real files in a scratch directory: raw bytes go in, the record
 * is read, a counter is changed, and the file is compared byte for byte. The ten counters are
 * four-byte reals in positions 1 to 40, and 35 reserve bytes follow them. Several cases reuse one
 * ControlRecord across reads, because what a read replaces and what it leaves alone decides which
 * reserve the next write stores.
 */
#include "records/control_record.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::bytes;
using testing::TempDir;

// Record 1 of an EOD25.DAT: E(1) = 1, E(2) = 24, E(3) = 32768, E(4) = 23,
// E(5)..E(10) = 0, then 35 bytes no program reads.
std::string eod25_record() {
  // The last byte of each real is its exponent, 0x81 for values from 1 to just under 2, and the
  // low seven bits of the byte before it are the leading fraction bits. So 0x40, 0x85 is 16 * (1 +
  // 64/128) = 24, and 0x38, 0x85 is 16 * (1 + 56/128) = 23.
  std::string record = bytes({0, 0, 0, 0x81}) + bytes({0, 0, 0x40, 0x85}) + bytes({0, 0, 0, 0x90}) +
                       bytes({0, 0, 0x38, 0x85});
  // Six zero counters of four bytes end the counters at position 40.
  record += std::string(24, '\0');
  record += "LEFT BY AN OLDER PROGRAM\x01\xFF" + std::string(9, '#');
  EXPECT_EQ(record.size(), 75u);
  return record;
}

TEST(ControlRecord, ReadsTheTenCounters) {
  TempDir scratch;
  scratch.write("EOD25.DAT", eod25_record());
  RecordFile file;
  ASSERT_TRUE(scratch.dir().open("EOD25.DAT", kControlRecordLength, file).is_ok());
  ControlRecord control;
  ASSERT_TRUE(read_control_record(file, 1, control).is_ok());
  EXPECT_EQ(control.e(1), 1);
  EXPECT_EQ(control.e(2), 24);
  EXPECT_EQ(control.e(3), 32768);
  EXPECT_EQ(control.e(4), 23);
  for (int n = 5; n <= 10; ++n) EXPECT_EQ(control.e(n), 0) << n;
}

TEST(ControlRecord, UpdateChangesOnlyTheCounterAndKeepsPositions41To75) {
  TempDir scratch;
  const std::string before = eod25_record();
  scratch.write("EOD25.DAT", before);
  RecordFile file;
  ASSERT_TRUE(scratch.dir().open("EOD25.DAT", kControlRecordLength, file).is_ok());
  ControlRecord control;
  ASSERT_TRUE(read_control_record(file, 1, control).is_ok());
  control.e(2) -= 1;  // one attendance line marked deleted
  ASSERT_TRUE(write_control_record(file, 1, control).is_ok());

  std::string expected = before;
  // E(2) follows the four bytes of E(1), so it starts at offset 4.
  expected.replace(4, 4, bytes({0, 0, 0x38, 0x85}));  // 23
  EXPECT_EQ(scratch.read("EOD25.DAT"), expected);
}

TEST(ControlRecord, EmptyFileReadsTenZerosAndIsWrittenWithBlankReserve) {
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(scratch.dir().open("EOD04.DAT", kControlRecordLength, file).is_ok());
  ControlRecord control;
  // Left from an earlier read of another control file: neither may survive.
  control.e(3) = 99;
  control.reserved = std::string(35, '#');
  ASSERT_TRUE(read_control_record(file, 1, control).is_ok());
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(control.e(n), 0) << n;

  control.e(1) = 1;
  ASSERT_TRUE(write_control_record(file, 1, control).is_ok());
  EXPECT_EQ(scratch.read("EOD04.DAT"),
            bytes({0, 0, 0, 0x81}) + std::string(36, '\0') + std::string(35, ' '));
}

// Reading record 2 replaces the counters but not the reserve, which still holds what record 1 gave
// it. The write to record 3 therefore stores record 1's reserve at offset 150 + 40, and the x
// bytes of record 2 go nowhere.
TEST(ControlRecord, RecordsTwoAndThreeCarryTheReserveOfRecordOne) {
  TempDir scratch;
  std::string record1 = eod25_record();
  std::string record2 = std::string(40, '\0') + std::string(35, 'x');
  scratch.write("EOD25.DAT", record1 + record2);
  RecordFile file;
  ASSERT_TRUE(scratch.dir().open("EOD25.DAT", kControlRecordLength, file).is_ok());
  ControlRecord control;
  ASSERT_TRUE(read_control_record(file, 1, control).is_ok());
  ASSERT_TRUE(read_control_record(file, 2, control).is_ok());
  EXPECT_EQ(control.e(1), 0);
  ASSERT_TRUE(write_control_record(file, 3, control).is_ok());
  EXPECT_EQ(scratch.read("EOD25.DAT").substr(150), std::string(40, '\0') + record1.substr(40));
  // Record 5 would leave record 4 a hole.
  EXPECT_FALSE(write_control_record(file, 5, control).is_ok());
}

TEST(ControlRecord, LoadOpensReadsAndCloses) {
  TempDir scratch;
  scratch.write("EOD25.DAT", eod25_record());
  ControlRecord control;
  ASSERT_TRUE(load_control_record(scratch.dir(), kActivityControlFile, control).is_ok());
  EXPECT_EQ(control.e(3), 32768);
  ASSERT_TRUE(load_control_record(scratch.dir(), kIncidentControlFile, control).is_ok());
  EXPECT_EQ(control.e(3), 0);  // a missing control file is a new, empty one
}

// The count is the whole part of the counter, held within 0 to 999999: 40000.2 gives 40000 and 1e7
// gives 999999. NaN compares false with any number, so a plain range check can let it through to
// an integer conversion that has no defined result; here it must count as 0.
TEST(ControlRecord, CounterCountNeverOverflows) {
  static const struct {
    double counter;
    std::int64_t count;
  } cases[] = {
      {0, 0},           {1, 1},           {32767, 32767},   {32768, 32768},
      {65536, 65536},   {40000.2, 40000}, {999999, 999999}, {1e7, 999999},
      {1.7e38, 999999}, {-1, 0},          {-40000, 0},      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(counter_count(c.counter), c.count) << c.counter;
}

}  // namespace
}  // namespace firelog
