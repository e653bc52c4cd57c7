/*
 * Checks how AttendanceCodec turns the 60 positions of an attendance line into fields and back,
 * and how the key of a line is built. Text fields keep their blanks, digit fields become numbers,
 * and encoding writes 56 positions, so a round trip can change a line.
 */
#include "records/attendance_record.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;
using std::string_view_literals::operator""sv;

// Report 123-4, ID 123, on-duty on unit E12 as firefighter, T/D 01:30,
// 04-12-88 at 23:55, deleted; positions 57-60 hold bytes no program wrote.
std::string full_line() {
  // The sv suffix keeps the zero byte at position 57; as a plain C string the text would end
  // before it.
  return record_of(60, {{1, "123   0400123"},
                        {14, "SMITH, JO\x82L"},
                        {34, "ODE120130F/F8804122355D"},
                        {57, "\x00\x01XY"sv}});
}

TEST(AttendanceRecord, DecodesALine) {
  AttendanceRecord r = AttendanceCodec::decode(full_line());
  EXPECT_EQ(r.report_number, "123   04");
  EXPECT_EQ(r.id_number, 123);
  // The name keeps its full 20 positions: 11 characters and 9 blanks.
  EXPECT_EQ(r.name, "SMITH, JO\x82L         ");
  EXPECT_EQ(r.status, "OD");
  EXPECT_EQ(r.unit, "E12");
  EXPECT_EQ(r.td_time, 130);
  EXPECT_EQ(r.position, "F/F");
  // The date is held as year, month, day in one number, so 04-12-88 is 880412.
  EXPECT_EQ(r.attendance_date, 880412);
  EXPECT_EQ(r.attendance_time, 2355);
  EXPECT_TRUE(r.deleted());
}

TEST(AttendanceRecord, EncodesTheWrittenPositionsBack) {
  const std::string line = full_line();
  std::string written = AttendanceCodec::encode(AttendanceCodec::decode(line));
  EXPECT_EQ(written, line.substr(0, 56));
}

TEST(AttendanceRecord, BlankDigitFieldsBecomeZeros) {
  const std::string line = record_of(60, {{1, "5     00"}, {14, "DOE, JANE"}, {34, "CB"}});
  AttendanceRecord r = AttendanceCodec::decode(line);
  EXPECT_EQ(r.id_number, 0);
  EXPECT_EQ(r.td_time, 0);
  EXPECT_FALSE(r.deleted());
  // Blank ID, T/D time, date and time are decoded as 0 and written as zeros, while the blank
  // position in 43-45 and the blank deletion mark stay blank.
  EXPECT_EQ(AttendanceCodec::encode(r),
            record_of(56, {{1, "5     0000000DOE, JANE"}, {34, "CB   0000"}, {46, "0000000000"}}));
}

TEST(AttendanceRecord, ShortInputReadsAsBlanks) {
  AttendanceRecord r = AttendanceCodec::decode("123   0400");
  EXPECT_EQ(r.id_number, 0);  // "00" and three missing positions
  EXPECT_EQ(r.unit, "   ");
  EXPECT_EQ(AttendanceCodec::encode(r).size(), 56u);
  // Even an empty line gives a report number of eight blanks, not an empty string.
  EXPECT_EQ(AttendanceCodec::decode("").report_number, "        ");
}

TEST(AttendanceRecord, KeyIsReportNumberAndFiveDigitId) {
  // A key has 13 characters: the report number filled with blanks to 8, then the ID with leading
  // zeros to 5. So "7" and 1 give "7", seven blanks and "00001".
  static const struct {
    std::string key;
    std::string expected;
  } cases[] = {
      {attendance_key("123   04", 123), "123   0400123"},
      {attendance_key("123456  ", 99999), "123456  99999"},
      {attendance_key("7", 1), "7       00001"},
      {AttendanceCodec::key_of(full_line()), "123   0400123"},
      // The number part is formatted again: a blank ID gives zeros.
      {AttendanceCodec::key_of(record_of(60, {{1, "8     01"}})), "8     0100000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.key, c.expected);
}

}  // namespace
}  // namespace firelog
