/*
 * Checks the 1110-byte record of KZR25000.DAT against exact positions: decoding it, writing it
 * back over the file, reading a file that holds no record yet, and decoding input that ends early.
 * master_record() lays the bytes out by hand, and the tests compare both the decoded fields and
 * the raw file with them. Because that layout does not come from the encoder, a mistake made alike
 * in encoding and decoding still shows.
 */
#include "records/master_info.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::records;
using testing::TempDir;

// A KZR25000.DAT record laid out field by field.
std::string master_record() {
  std::string record;
  // The groups follow one another with nothing between them: call titles 1-60, station numbers
  // 61-80, pd_names 81-130, hospital names 131-205, equipment 206-1105, then the five reserved
  // bytes.
  record +=
      records({"STILL ALARM ", "BOX ALARM   ", "RESCUE      ", "SERVICE CALL", "FALSE ALARM "}, 12);
  record += records({" 1", " 2", "12", "  ", " 5", "  ", "  ", "  ", "  ", "99"}, 2);
  record += records({"CITY PD   ", "COUNTY SO ", "STATE POL ", "          ", "PARK POL  "}, 10);
  record += records({"GENERAL HOSP   ", "ST MARY'S      ", "               ", "MERCY          ",
                     "UNIVERSITY MED "},
                    15);
  for (int k = 1; k <= 30; ++k) {
    std::string item = "ITEM " + std::to_string(k);
    // Item 30 is filled out with bars, not blanks, so that a description cut one position short or
    // late at the border with the reserved bytes is noticed.
    record += item + std::string(30 - item.size(), k == 30 ? '|' : ' ');
  }
  // The literals are split because a hex escape takes in every hex digit that follows: joined,
  // \x01 and 5 would be read as one escape.
  record +=
      "R\x01"
      "5\xFF.";  // positions 1106-1110, as an older program left them
  EXPECT_EQ(record.size(), 1110u);
  return record;
}

TEST(MasterInfo, DecodesEveryFieldAtItsPosition) {
  MasterInfoRecord info = decode_master_info(master_record());
  EXPECT_EQ(info.call_titles[0], "STILL ALARM ");
  EXPECT_EQ(info.call_titles[4], "FALSE ALARM ");
  EXPECT_EQ(info.station_numbers[0], " 1");
  EXPECT_EQ(info.station_numbers[2], "12");
  EXPECT_EQ(info.station_numbers[3], "  ");
  EXPECT_EQ(info.station_numbers[9], "99");
  EXPECT_EQ(info.pd_names[1], "COUNTY SO ");
  EXPECT_EQ(info.pd_names[3], "          ");
  EXPECT_EQ(info.hospital_names[1], "ST MARY'S      ");
  EXPECT_EQ(info.hospital_names[4], "UNIVERSITY MED ");
  EXPECT_EQ(info.equipment_descriptions[0], "ITEM 1" + std::string(24, ' '));
  EXPECT_EQ(info.equipment_descriptions[15], "ITEM 16" + std::string(23, ' '));
  EXPECT_EQ(info.equipment_descriptions[29], "ITEM 30" + std::string(23, '|'));
  EXPECT_EQ(info.reserved,
            "R\x01"
            "5\xFF.");
}

TEST(MasterInfo, WriteGivesBackTheBytesReadWithPositions1106To1110Kept) {
  TempDir scratch;
  const std::string before = master_record();
  scratch.write("KZR25000.DAT", before);
  RecordFile file;
  ASSERT_TRUE(scratch.dir().open(kMasterInfoFile, kMasterInfoLength, file).is_ok());
  MasterInfoRecord info;
  ASSERT_EQ(read_master_info(file, info), 0);
  ASSERT_TRUE(write_master_info(file, info).is_ok());
  EXPECT_EQ(scratch.read("KZR25000.DAT"), before);

  info.call_titles[2] = "MUTUAL AID GIVEN";  // cut to 12
  info.call_titles[3] = "EMS";               // blank-filled
  info.station_numbers[3] = " 7";
  info.equipment_descriptions[29] = "LADDER";
  ASSERT_TRUE(write_master_info(file, info).is_ok());
  std::string after = scratch.read("KZR25000.DAT");
  ASSERT_EQ(after.size(), 1110u);
  EXPECT_EQ(after.substr(24, 24), "MUTUAL AID GEMS         ");
  // Offset 60 is the first station number; the fourth, blank until now, reads " 7" after " 1", "
  // 2" and "12".
  EXPECT_EQ(after.substr(60, 8), " 1 212 7");
  // Item 30 begins at 205 + 29 * 30 = 1075, so these 35 bytes are its 30 and the five reserved
  // ones.
  EXPECT_EQ(after.substr(1075, 35),
            "LADDER                        R\x01"
            "5\xFF.");
  EXPECT_EQ(after.substr(0, 24), before.substr(0, 24));
  EXPECT_EQ(after.substr(80, 995), before.substr(80, 995));
}

TEST(MasterInfo, MissingRecordLeavesTheDecodedValuesAndCanThenBeWritten) {
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(scratch.dir().open(kMasterInfoFile, kMasterInfoLength, file).is_ok());
  // Values decoded earlier in the run stay as they were.
  MasterInfoRecord earlier = decode_master_info(master_record());
  EXPECT_EQ(read_master_info(file, earlier), -1);
  EXPECT_EQ(encode_master_info(earlier), master_record());

  // A program that has read nothing yet holds a blank record.
  MasterInfoRecord info;
  EXPECT_EQ(read_master_info(file, info), -1);
  EXPECT_EQ(info.call_titles[0], std::string(12, ' '));
  EXPECT_EQ(info.station_numbers[9], "  ");
  EXPECT_EQ(info.equipment_descriptions[29], std::string(30, ' '));
  EXPECT_EQ(encode_master_info(info), std::string(1110, ' '));

  info.pd_names[0] = "CITY PD";
  ASSERT_TRUE(write_master_info(file, info).is_ok());
  std::string written = scratch.read("KZR25000.DAT");
  // 80 + 7 + 1023 = 1110: setting one field still writes the whole record, blanks included.
  EXPECT_EQ(written, std::string(80, ' ') + "CITY PD" + std::string(1023, ' '));
}

TEST(MasterInfo, ShortRecordReadsAsBlanksWhereItEnds) {
  MasterInfoRecord info = decode_master_info("FIRE");
  EXPECT_EQ(info.call_titles[0], "FIRE        ");
  EXPECT_EQ(info.call_titles[1], std::string(12, ' '));
  EXPECT_EQ(info.reserved, "     ");
}

}  // namespace
}  // namespace firelog
