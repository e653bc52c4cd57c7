/*
 * Checks that a 1145-byte response record and its decoded form turn into each other without loss.
 * Most tests place texts at 1-based positions, decode the record, then compare members or encode
 * it again and look at the bytes. Digit fields are held as numbers, so blanks in them come back as
 * zeros, while text fields keep their padding and odd bytes. Another test walks the piece table
 * and the field table against each other, and the last one checks the key.
 */
#include "records/response_record.h"

#include <gtest/gtest.h>

#include <string>

#include "base/reals.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::Put;
using testing::record_of;

// A corrected report with every part of the record in use, mark set, the
// reserved positions and the two bytes after the fields holding odd bytes.
std::string full_record() {
  // Positions count from 1, and a text longer than one field runs on into the next: "ELG01STC02"
  // at 15 fills two five-character departments. Every digit field is filled to its full width
  // here; a blank one would come back as zeros and break the byte-for-byte round trip below.
  return record_of(1145, {
                             {1, "123   04"},
                             {9, "1745"},
                             {13, "3"},
                             {14, "R"},
                             {15, "ELG01STC02"},
                             {70, "ZZ999"},
                             {75, " 5 7"},
                             {93, "12"},
                             {95, " 12E 5"},
                             {152, "T99"},
                             {155, "B1B2  "},
                             {161, "YNYY"},
                             {165, "J SMITH   "},
                             {175, "25"},
                             {177, "YNNYNYNNY"},
                             {186, "210000000000000300000000000009"},
                             {216, "999999999000050000000000000100000000000025000000000001"},
                             {270, "FIRE IN KITCHEN"},
                             {420, "LINE FOUR"},
                             {470, "grease, unattended pan"},
                             {520, "CAUSE LINE 2"},
                             {570, "EXTINGUISHED"},
                             {620, "VENTILATED"},
                             {670, "REMARK ONE"},
                             {720, "REMARK TWO"},
                             {870, "LAST REMARK ENDS IN COLUMN FIFTY.................X"},
                             {920, "8804121732"},
                             {930, "D?"},
                             {932, "1200 N MAIN ST"},
                             {972, "60120"},
                             {977, "JOHNSON, MAR\x82"},
                             {997, "3125550142"},
                             {1007, "4B"},
                             {1012, "ACME REALTY"},
                             {1032, "PO BOX 9"},
                             {1057, "7085559876"},
                             {1067, "001002000001"},
                             {1079, "84FORD"},
                             {1096, "F150"},
                             {1111, "1FTCR10A5EUA12345"},
                             {1131, "IL 123 456"},
                             {1141, "X9Z\x01\xFE"},
                         });
}

TEST(ResponseRecord, DecodesEveryPartOfARecord) {
  ResponseRecord r = ResponseCodec::decode(full_record());
  EXPECT_EQ(r.report_number, "123   04");
  EXPECT_EQ(r.time_dismissed, 1745);
  EXPECT_EQ(r.activity_type, 3);
  EXPECT_EQ(r.mutual_aid, 'R');
  EXPECT_EQ(r.department_ids[0], "ELG01");
  EXPECT_EQ(r.department_ids[1], "STC02");
  EXPECT_EQ(r.department_ids[2], "     ");
  // Entry 11 starts at 15 + 11 * 5 = 70, where "ZZ999" was put. Unused entries keep their five
  // blanks rather than becoming empty strings.
  EXPECT_EQ(r.department_ids[11], "ZZ999");
  EXPECT_EQ(r.stations[0], " 5");
  EXPECT_EQ(r.stations[1], " 7");
  EXPECT_EQ(r.stations[9], "12");
  EXPECT_EQ(r.units[0], " 12");
  // Units are three characters wide with their blanks kept, so " 12E 5" splits into " 12" and "E
  // 5". Entry 19 lies at 95 + 19 * 3 = 152.
  EXPECT_EQ(r.units[1], "E 5");
  EXPECT_EQ(r.units[19], "T99");
  EXPECT_EQ(r.battalions[0], "B1");
  EXPECT_EQ(r.battalions[1], "B2");
  EXPECT_EQ(r.battalions[2], "  ");
  EXPECT_EQ(r.alerted_chief, 'Y');
  EXPECT_EQ(r.alerted_deputy, 'N');
  EXPECT_EQ(r.alerted_chaplain, 'Y');
  EXPECT_EQ(r.alerted_other, 'Y');
  EXPECT_EQ(r.alerted_other_name, "J SMITH   ");
  // Each police code is a single digit, so "25" reads as 2 and 5.
  EXPECT_EQ(r.police_code_1, 2);
  EXPECT_EQ(r.police_code_2, 5);
  // The flags are separate characters; joining them lets one comparison check all nine and their
  // order.
  EXPECT_EQ(std::string(r.send_reports_to.begin(), r.send_reports_to.end()), "YNNYNYNNY");
  EXPECT_EQ(r.send_reports_to[ResponseRecord::kSendTo], 'Y');
  EXPECT_EQ(r.send_reports_to[ResponseRecord::kSendSpecialHandling], 'Y');
  EXPECT_EQ(r.equipment_quantities[0], 2);
  EXPECT_EQ(r.equipment_quantities[1], 1);
  EXPECT_EQ(r.equipment_quantities[15], 3);
  EXPECT_EQ(r.equipment_quantities[29], 9);
  // Six amounts of nine digits follow each other from 216: three values, then three losses
  // starting at 216 + 3 * 9 = 243.
  EXPECT_EQ(r.estimated_values[ResponseRecord::kStructure], 999999999.0);
  EXPECT_EQ(r.estimated_values[ResponseRecord::kContents], 50000.0);
  EXPECT_EQ(r.estimated_values[ResponseRecord::kVehicle], 0.0);
  EXPECT_EQ(r.estimated_losses[ResponseRecord::kStructure], 100000000.0);
  EXPECT_EQ(r.estimated_losses[ResponseRecord::kContents], 25000.0);
  EXPECT_EQ(r.estimated_losses[ResponseRecord::kVehicle], 1.0);
  // Text lines come back at their full width of 50, so the 15 characters put in are followed by 35
  // blanks.
  EXPECT_EQ(r.details[0], "FIRE IN KITCHEN" + std::string(35, ' '));
  EXPECT_EQ(r.details[3].substr(0, 9), "LINE FOUR");
  EXPECT_EQ(r.probable_cause[0].substr(0, 22), "grease, unattended pan");
  EXPECT_EQ(r.probable_cause[1].substr(0, 12), "CAUSE LINE 2");
  EXPECT_EQ(r.duty_performed[0].substr(0, 12), "EXTINGUISHED");
  EXPECT_EQ(r.duty_performed[1].substr(0, 10), "VENTILATED");
  EXPECT_EQ(r.remarks[0].substr(0, 10), "REMARK ONE");
  EXPECT_EQ(r.remarks[1].substr(0, 10), "REMARK TWO");
  EXPECT_EQ(r.remarks[4], "LAST REMARK ENDS IN COLUMN FIFTY.................X");
  EXPECT_EQ(r.call_date, 880412);
  // Ten digits at 920 hold two fields: "8804121732" is the date 880412 followed by the time 1732.
  EXPECT_EQ(r.time_of_call, 1732);
  EXPECT_EQ(r.deletion_mark, 'D');
  EXPECT_TRUE(r.deleted());
  EXPECT_EQ(r.reserved_931, '?');
  EXPECT_EQ(r.address.substr(0, 14), "1200 N MAIN ST");
  EXPECT_EQ(r.zip_code, 60120);
  // The byte above 7Fh must pass through unchanged and count as one character: 13 bytes of name
  // and 7 blanks make the width of 20.
  EXPECT_EQ(r.occupant, "JOHNSON, MAR\x82       ");
  EXPECT_EQ(r.occupant_phone_area, 312);
  EXPECT_EQ(r.occupant_phone_exchange, 555);
  // The line number "0142" loses its leading zero as a number, so encoding has to fill it out to
  // four digits again.
  EXPECT_EQ(r.occupant_phone_line, 142);
  EXPECT_EQ(r.room, "4B   ");
  EXPECT_EQ(r.owner.substr(0, 11), "ACME REALTY");
  EXPECT_EQ(r.owner_address.substr(0, 8), "PO BOX 9");
  EXPECT_EQ(r.owner_phone_area, 708);
  EXPECT_EQ(r.owner_phone_exchange, 555);
  EXPECT_EQ(r.owner_phone_line, 9876);
  EXPECT_EQ(r.injuries_firefighters, 1);
  EXPECT_EQ(r.injuries_civilians, 2);
  EXPECT_EQ(r.fatalities_firefighters, 0);
  EXPECT_EQ(r.fatalities_civilians, 1);
  EXPECT_EQ(r.mobile_year, 84);
  EXPECT_EQ(r.mobile_make.substr(0, 4), "FORD");
  EXPECT_EQ(r.mobile_model.substr(0, 4), "F150");
  EXPECT_EQ(r.mobile_serial_number, "1FTCR10A5EUA12345   ");
  EXPECT_EQ(r.mobile_licence_number, "IL 123 456");
  EXPECT_EQ(r.reserved_1141, "X9Z");
  EXPECT_EQ(r.tail, "\x01\xFE");
}

TEST(ResponseRecord, EncodesTheSameBytesBack) {
  const std::string record = full_record();
  // Comparing whole records also catches a field that decodes correctly but is written at the
  // wrong position or width.
  EXPECT_EQ(ResponseCodec::encode(ResponseCodec::decode(record)), record);
}

TEST(ResponseRecord, KeepsTheTwoBytesAfterTheFieldsAsRead) {
  std::string record = full_record();
  // Index 1143 is position 1144, the first byte after the fields. The zero byte would cut the
  // record short if it were handled as a C string anywhere on the way.
  record[1143] = '\0';
  record[1144] = 'Q';
  ResponseRecord r = ResponseCodec::decode(record);
  r.remarks[0] = "CHANGED";
  std::string written = ResponseCodec::encode(r);
  ASSERT_EQ(written.size(), 1145u);
  // The explicit length 2 is needed because a string built from the bare literal would end before
  // its zero byte.
  EXPECT_EQ(written.substr(1143), std::string("\0Q", 2));
  // The new remark is shorter than its field, so the rest of the 50 columns must be blanked and
  // not keep parts of "REMARK ONE".
  EXPECT_EQ(written.substr(669, 50), "CHANGED" + std::string(43, ' '));
}

TEST(ResponseRecord, BlankDigitFieldsBecomeZeros) {
  // A record that holds only its report number: every numeric field is
  // blank and reads as 0; written back, the numeric fields are zeros and
  // every other position stays blank.
  const std::string blank = record_of(1145, {{1, "99    00"}});
  ResponseRecord r = ResponseCodec::decode(blank);
  EXPECT_EQ(r.time_dismissed, 0);
  EXPECT_EQ(r.activity_type, 0);
  EXPECT_EQ(r.estimated_values[ResponseRecord::kStructure], 0);
  EXPECT_EQ(r.call_date, 0);
  EXPECT_EQ(r.mutual_aid, ' ');
  EXPECT_FALSE(r.deleted());

  // Each run of zeros covers neighbouring digit fields: 54 for six amounts of nine, 12 for the
  // four injury and fatality counts of three. The round trip therefore does not reproduce a record
  // whose digit fields were blank.
  const std::string expected = record_of(1145, {
                                                   {1, "99    00"},
                                                   {9, "00000"},  // time dismissed, type
                                                   {175, "00"},   // police codes
                                                   {186, std::string(30, '0')},
                                                   {216, std::string(54, '0')},
                                                   {920, "0000000000"},  // date, time
                                                   {972, "00000"},
                                                   {997, "0000000000"},
                                                   {1057, "0000000000"},
                                                   {1067, "000000000000"},
                                                   {1079, "00"},
                                               });
  EXPECT_EQ(ResponseCodec::encode(r), expected);
}

TEST(ResponseRecord, NineDigitAmountsAreExact) {
  // Position 261 is the last of the six amounts, 216 + 5 * 9, so both ends of the group are
  // checked.
  std::string record = record_of(1145, {{1, "1     00"}, {216, "999999999"}, {261, "123456789"}});
  ResponseRecord r = ResponseCodec::decode(record);
  // A 4-byte float has 24 significant bits and would round 999999999 to 1000000000, ten digits
  // that no longer fit the field. A double holds every nine-digit whole number exactly.
  const double nines = r.estimated_values[ResponseRecord::kStructure];
  EXPECT_EQ(nines, 999999999.0);
  EXPECT_EQ(r.estimated_losses[ResponseRecord::kVehicle], 123456789.0);
  // The monthly work files carry the amounts as 8-byte reals.
  EXPECT_EQ(decode_double_real(encode_double_real(nines)), 999999999.0);
  std::string written = ResponseCodec::encode(r);
  EXPECT_EQ(written.substr(215, 9), "999999999");
  EXPECT_EQ(written.substr(260, 9), "123456789");
}

TEST(ResponseRecord, NegatedNumbersReadBackNegative) {
  // The "-" key stores a negated number with the sign in place of its first
  // digit; it must read back as the same number and be written unchanged.
  const std::string record =
      record_of(1145, {{1, "1     00"}, {9, "-005"}, {216, "-00050000"}, {1067, "-01"}});
  // The sign takes one place of the width: "-005" is -5 in four characters and "-01" is -1 in
  // three. Encoding must put the sign first and the zeros after it, or the field would not match
  // what was read.
  ResponseRecord r = ResponseCodec::decode(record);
  EXPECT_EQ(r.time_dismissed, -5);
  EXPECT_EQ(r.estimated_values[ResponseRecord::kStructure], -50000.0);
  EXPECT_EQ(r.injuries_firefighters, -1);
  std::string written = ResponseCodec::encode(r);
  EXPECT_EQ(written.substr(8, 4), "-005");
  EXPECT_EQ(written.substr(215, 9), "-00050000");
  EXPECT_EQ(written.substr(1066, 3), "-01");
}

TEST(ResponseRecord, WrongLengthInputIsReadSoundly) {
  // Too short: positions it lacks read as blanks; the record written back
  // has its full length.
  for (std::string_view shorter : {std::string_view(), std::string_view("123   04174")}) {
    // The first input is a default string_view, with a null data pointer and size 0; the second
    // ends inside the time field, after 11 bytes.
    ResponseRecord r = ResponseCodec::decode(shorter);
    std::string written = ResponseCodec::encode(r);
    ASSERT_EQ(written.size(), 1145u);
    EXPECT_EQ(written.substr(1143), "  ");
    EXPECT_EQ(r.tail, "  ");
    EXPECT_EQ(r.remarks[4], std::string(50, ' '));
  }
  // The time field covers positions 9 to 12 but only "174" is there. The lacking fourth position
  // counts as a trailing blank and not as a digit, so the result is 174 and not 1740.
  EXPECT_EQ(ResponseCodec::decode("123   04174").time_dismissed, 174);
  // Too long: bytes after position 1145 are not looked at.
  const std::string record = full_record();
  EXPECT_EQ(ResponseCodec::encode(ResponseCodec::decode(record + "EXTRA")), record);
}

TEST(ResponseRecord, PiecesCoverTheFieldsAndNoFieldCrossesOne) {
  // Each piece must start where the one before it ended, so a gap or an overlap shows up as a
  // position different from the running count.
  int next = 1;
  for (const ResponsePiece& piece : ResponseRecord::kPieces) {
    EXPECT_EQ(piece.position, next);
    next += piece.length;
  }
  // After the last piece the count stands one past its end, hence the - 1.
  EXPECT_EQ(next - 1, ResponseRecord::kFieldLength);
  for (const FieldDef& f : ResponseCodec::layout()) {
    int pieces_holding = 0;
    for (const ResponsePiece& piece : ResponseRecord::kPieces) {
      // f.end() is taken as the field's last position, itself included, while the piece's position
      // plus length is one past its end; that is why the second comparison is a strict one.
      if (f.position >= piece.position && f.end() < piece.position + piece.length) {
        ++pieces_holding;
      }
    }
    // A count of 0 means the field crosses a border between pieces or lies outside them all.
    // Anyone moving a border or adding a field has to keep this at 1.
    EXPECT_EQ(pieces_holding, 1) << f.name;
  }
}

TEST(ResponseRecord, KeyIsTheReportNumber) {
  EXPECT_EQ(ResponseCodec::key_of(full_record()), "123   04");
  EXPECT_EQ(response_key("123   04"), "123   04");
  // A short number is filled with blanks on the right to the eight characters that the key has in
  // the record.
  EXPECT_EQ(response_key("7"), "7       ");
}

}  // namespace
}  // namespace firelog
