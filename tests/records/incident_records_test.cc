/*
 * Exercises the codecs of four incident files: the incident itself, a module record, a narrative
 * and a block of raw contents. Fixtures place text at positions counted from 1, then tests decode
 * them, check the members and encode them back. Encoding returns only the written positions, and
 * RecordFile decides what becomes of the bytes after them, so one test goes through a real file.
 * Digit fields turn blanks into zeros while text fields keep them, and many of the expected
 * strings rest on that difference.
 */
#include "records/incident_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/files.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;

using namespace std::string_literals;

// An incident record as the incident reporting writes it: every field
// filled, a dollar loss with leading blanks, and bytes in the unwritten
// tail 440-450.
std::string incident_fixture(std::string_view mark = " ") {
  // The digit fields are filled to their full width, which lets the round-trip tests expect the
  // same bytes back. The mark is a parameter so that deleted and live records can share the other
  // fields. The last entry is 11 bytes and fills 440 to 450 exactly.
  return record_of(kIncidentRecordLength, {{1, "1234  00"},
                                           {9, "07"},
                                           {11, "03"},
                                           {13, "15"},
                                           {15, "91"},
                                           {17, "5"},
                                           {18, "2315"},
                                           {22, "2322"},
                                           {26, "0045"},
                                           {30, "1"},
                                           {31, "2"},
                                           {32, "3"},
                                           {33, "G"},
                                           {34, "4"},
                                           {35, "0"},
                                           {36, "9"},
                                           {37, "2"},
                                           {38, "6"},
                                           {39, "1410 MAIN STREET"},
                                           {79, "44101"},
                                           {84, "012345"},
                                           {90, "J SMITH"},
                                           {110, "216"},
                                           {113, "555"},
                                           {116, "0142"},
                                           {120, "12B"},
                                           {125, "ACME REALTY"},
                                           {145, "77 ELM AVENUE"},
                                           {170, "440"},
                                           {173, "321"},
                                           {176, "9876"},
                                           {180, "2"},
                                           {181, "D04"},
                                           {184, "B"},
                                           {189, "2"},
                                           {190, "018"},
                                           {193, "003"},
                                           {196, "001"},
                                           {199, "002"},
                                           // Block 2.
                                           {202, "CAPT R JONES"},
                                           {232, "03"},
                                           {234, "16"},
                                           {236, "91"},
                                           {238, "FF L BROWN"},
                                           {268, "03"},
                                           {270, "17"},
                                           {272, "91"},
                                           {274, "001"},
                                           {277, "002"},
                                           {280, "000"},
                                           {283, "004"},
                                           {286, "1"},
                                           {287, "2"},
                                           {288, "3"},
                                           {289, "4"},
                                           {290, "87"},
                                           {292, "FORD"},
                                           {307, "F150"},
                                           {322, "1FTEX14H2RKA12345"},
                                           {342, "OH ABC123"},
                                           {352, "2"},
                                           {353, "1"},
                                           {354, "3"},
                                           {355, "4"},
                                           {356, "5"},
                                           {357, "6"},
                                           {358, "7"},
                                           {359, "8"},
                                           {360, "9"},
                                           {361, "0"},
                                           {362, "3"},
                                           {363, "2"},
                                           {364, "   125000"},
                                           {373, "85"},
                                           {375, "GENERAL ELEC"},
                                           {390, "TOASTER OVEN"},
                                           {405, "SN-0042"},
                                           {425, "2"},
                                           {426, "3"},
                                           {427, "4"},
                                           {428, "5"},
                                           {429, "1"},
                                           {430, "2"},
                                           {431, "4"},
                                           {432, "7"},
                                           {433, "6"},
                                           {434, "12345"},
                                           {439, mark},
                                           {440, "TAIL BYTES!"}});
}

// The written part of an incident record whose fields all hold blanks:
// every digits position zero, every text position blank.
std::string blank_incident_written() {
  // Neighbouring digit fields are merged into one run: the 13 zeros at 17 are the day of the week
  // and three four-digit times. The gaps between runs are text and must stay blank, such as the
  // mutual aid letter at 33, the dates and the dollar loss at 364. A field that changes between
  // text and digits has to change here as well.
  return record_of(kIncidentWrittenLength, {{9, "00"},
                                            {17, std::string(13, '0')},  // 17-29
                                            {30, "000"},
                                            {34, "00000"},
                                            {79, std::string(11, '0')},  // 79-89
                                            {110, std::string(10, '0')},
                                            {170, std::string(11, '0')},  // 170-180
                                            {189, std::string(13, '0')},  // 189-201
                                            {274, std::string(18, '0')},  // 274-291
                                            {352, std::string(12, '0')},  // 352-363
                                            {373, "00"},
                                            {425, std::string(14, '0')}});  // 425-438
}

TEST(IncidentRecord, DecodesEveryNamedField) {
  IncidentRecord r = decode_incident(incident_fixture());
  EXPECT_EQ(r.report_number, "1234  00");
  EXPECT_EQ(r.key(), "1234  00");
  EXPECT_EQ(r.reserved_9, 7);
  EXPECT_EQ(r.call_date.month, "03");
  EXPECT_EQ(r.call_date.day, "15");
  // The date is stored as month, day, year, and yymmdd() puts the year first: "03", "15", "91"
  // becomes "910315".
  EXPECT_EQ(r.call_date.yymmdd(), "910315");
  EXPECT_EQ(r.day_of_week, 5);
  EXPECT_EQ(r.alarm_time, 2315);
  EXPECT_EQ(r.arrival_time, 2322);
  // Times are plain integers, so 0045 reads as 45. It is smaller than the alarm time 2315 because
  // the call ran past midnight; the codec does not compare the two.
  EXPECT_EQ(r.in_service_time, 45);
  // Codes of several digits are stored as one field per digit and decoded into an array, so
  // situation 12 is {1, 2} and not 12.
  EXPECT_EQ(r.situation_found, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(r.action_taken, 3);
  EXPECT_EQ(r.mutual_aid, 'G');
  EXPECT_EQ(r.fixed_property_use, (std::array<int, 3>{4, 0, 9}));
  EXPECT_EQ(r.ignition_factor, (std::array<int, 2>{2, 6}));
  EXPECT_EQ(r.address, "1410 MAIN STREET" + std::string(24, ' '));
  EXPECT_EQ(r.zip, 44101);
  EXPECT_EQ(r.census_tract, 12345);
  EXPECT_EQ(r.occupant_name, "J SMITH             ");
  EXPECT_EQ(r.occupant_phone.area, 216);
  EXPECT_EQ(r.occupant_phone.exchange, 555);
  // The leading zero of 0142 is not kept in the integer; encoding restores it from the width of
  // the field.
  EXPECT_EQ(r.occupant_phone.number, 142);
  EXPECT_EQ(r.room, "12B  ");
  EXPECT_EQ(r.owner_name, "ACME REALTY         ");
  EXPECT_EQ(r.owner_address, "77 ELM AVENUE            ");
  EXPECT_EQ(r.owner_phone.area, 440);
  EXPECT_EQ(r.owner_phone.number, 9876);
  EXPECT_EQ(r.alarm_method, 2);
  EXPECT_EQ(r.inspection_district, "D04");
  EXPECT_EQ(r.shift, "B    ");
  EXPECT_EQ(r.alarm_count, 2);
  EXPECT_EQ(r.personnel_responding, 18);
  EXPECT_EQ(r.engines_responding, 3);
  EXPECT_EQ(r.aerial_responding, 1);
  EXPECT_EQ(r.other_vehicles, 2);

  EXPECT_EQ(r.officer_in_charge, "CAPT R JONES" + std::string(18, ' '));
  EXPECT_EQ(r.officer_date.yymmdd(), "910316");
  EXPECT_EQ(r.report_by, "FF L BROWN" + std::string(20, ' '));
  EXPECT_EQ(r.report_date.yymmdd(), "910317");
  EXPECT_EQ(r.injuries_fire_service, 1);
  EXPECT_EQ(r.injuries_other, 2);
  EXPECT_EQ(r.fatalities_fire_service, 0);
  EXPECT_EQ(r.fatalities_other, 4);
  EXPECT_EQ(r.complex, (std::array<int, 2>{1, 2}));
  EXPECT_EQ(r.mobile_property_type, (std::array<int, 2>{3, 4}));
  EXPECT_EQ(r.mobile_year, 87);
  EXPECT_EQ(r.mobile_make, "FORD           ");
  EXPECT_EQ(r.mobile_model, "F150           ");
  EXPECT_EQ(r.mobile_serial, "1FTEX14H2RKA12345   ");
  EXPECT_EQ(r.mobile_license, "OH ABC123 ");
  EXPECT_EQ(r.area_of_origin, (std::array<int, 2>{2, 1}));
  EXPECT_EQ(r.equipment_involved, (std::array<int, 2>{3, 4}));
  EXPECT_EQ(r.heat_of_ignition, (std::array<int, 2>{5, 6}));
  EXPECT_EQ(r.material_ignited_type, (std::array<int, 2>{7, 8}));
  EXPECT_EQ(r.material_ignited_form, (std::array<int, 2>{9, 0}));
  EXPECT_EQ(r.extinguishment_method, 3);
  EXPECT_EQ(r.level_of_origin, 2);
  // The loss is text in this record, so its leading blanks survive. As a digit field it would come
  // back as "000125000".
  EXPECT_EQ(r.dollar_loss, "   125000");
  EXPECT_EQ(r.equipment_year, 85);
  EXPECT_EQ(r.equipment_make, "GENERAL ELEC   ");
  EXPECT_EQ(r.equipment_model, "TOASTER OVEN   ");
  EXPECT_EQ(r.equipment_serial, "SN-0042             ");
  EXPECT_EQ(r.stories, 2);
  EXPECT_EQ(r.construction_type, 3);
  EXPECT_EQ(r.flame_damage, 4);
  EXPECT_EQ(r.smoke_damage, 5);
  EXPECT_EQ(r.detector_performance, 1);
  EXPECT_EQ(r.sprinkler_performance, 2);
  EXPECT_EQ(r.smoke_material, (std::array<int, 2>{4, 7}));
  EXPECT_EQ(r.smoke_avenue, 6);
  EXPECT_EQ(r.reserved_434, (std::array<int, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(r.deletion_mark, ' ');
  EXPECT_FALSE(r.is_deleted());
  // The incident file marks a deleted record with X, while the module, narrative and block
  // fixtures use D.
  EXPECT_TRUE(decode_incident(incident_fixture("X")).is_deleted());
}

// Runs with both marks, since the mark at 439 is the last written position and the first to be
// lost if the layout came out one short.
TEST(IncidentRecord, EncodesTheWrittenPositionsBack) {
  for (std::string_view mark : {" ", "X"}) {
    std::string stored = incident_fixture(mark);
    std::string encoded = encode_incident(decode_incident(stored));
    ASSERT_EQ(encoded.size(), 439u);
    EXPECT_EQ(encoded, stored.substr(0, 439)) << "mark " << mark;
  }
}

TEST(IncidentRecord, BlankDigitsFieldsAreWrittenBackAsZeros) {
  IncidentRecord r = decode_incident(std::string(kIncidentRecordLength, ' '));
  EXPECT_EQ(r.zip, 0);
  EXPECT_EQ(r.alarm_time, 0);
  EXPECT_EQ(r.situation_found, (std::array<int, 2>{0, 0}));
  EXPECT_EQ(r.dollar_loss, "         ");  // text: stays blank
  // Blank input does not come back unchanged: the digit positions turn into zeros, so a read
  // followed by a write alters such a record even when no member was touched.
  EXPECT_EQ(encode_incident(r), blank_incident_written());

  // Leading blanks in a digits field are leading zeros once written back.
  std::string stored = incident_fixture();
  // replace() counts from 0, so position 79 is offset 78.
  stored.replace(78, 5, " 4410");   // ZIP at 79
  stored.replace(83, 6, "  1234");  // census tract at 84
  std::string encoded = encode_incident(decode_incident(stored));
  // The two fields are next to each other: " 4410" becomes "04410" and "  1234" becomes "001234".
  EXPECT_EQ(encoded.substr(78, 11), "04410001234");
}

TEST(IncidentRecord, KeyIsTheReportNumber) {
  EXPECT_EQ(incident_key(incident_fixture()), "1234  00");
  // The key keeps its full width of 8 even when there is no input at all.
  EXPECT_EQ(incident_key(""), "        ");
}

// A fire needs only a first digit of 1, and a structure fire needs both digits to be 1. The case
// {5, 1} shows that a second digit of 1 means nothing by itself.
TEST(IncidentRecord, FireAndStructureFireGates) {
  static const struct {
    int first, second;
    bool fire, structure_fire;
  } cases[] = {{1, 1, true, true}, {1, 2, true, false}, {5, 1, false, false}, {0, 0, false, false}};
  for (const auto& c : cases) {
    IncidentRecord r;
    r.situation_found = {c.first, c.second};
    EXPECT_EQ(r.is_fire(), c.fire) << c.first << c.second;
    EXPECT_EQ(r.is_structure_fire(), c.structure_fire) << c.first << c.second;
  }
}

TEST(IncidentRecord, ShortRecordReadsItsMissingBlockAsBlanks) {
  // A record cut after block 1 keeps block 1 and reads block 2 as blanks.
  std::string encoded = encode_incident(decode_incident(incident_fixture().substr(0, 201)));
  EXPECT_EQ(encoded.substr(0, 201), incident_fixture().substr(0, 201));
  // Missing digit fields are encoded as zeros, so the second half is compared with the blank
  // record's written form and not with plain blanks.
  EXPECT_EQ(encoded.substr(201), blank_incident_written().substr(201));
}

// A record rewritten in place changes only its written positions; one
// added at the end of a file gets blanks after them.
TEST(IncidentRecord, RewritingInPlaceKeepsTheUnwrittenTail) {
  testing::TempDir dir;
  RecordFile file;
  ASSERT_TRUE(dir.dir().open(kIncidentFileName, kIncidentRecordLength, file).is_ok());
  // This write is the full 450 bytes, which puts the tail on disk before the shorter writes below.
  ASSERT_TRUE(file.write(1, incident_fixture()).is_ok());

  std::string bytes;
  ASSERT_TRUE(file.read(1, bytes).is_ok());
  IncidentRecord r = decode_incident(bytes);
  r.deletion_mark = kIncidentDeletedMark;
  // Only 439 bytes are passed here. Record 1 exists, so its positions 440 to 450 must stay as they
  // are.
  ASSERT_TRUE(file.write(1, encode_incident(r)).is_ok());
  // Record 2 does not exist yet, so it has no old tail to keep and gets 11 blanks to reach the
  // record length.
  ASSERT_TRUE(file.write(2, encode_incident(r)).is_ok());

  ASSERT_TRUE(file.read(1, bytes).is_ok());
  EXPECT_EQ(bytes, incident_fixture("X"));
  ASSERT_TRUE(file.read(2, bytes).is_ok());
  EXPECT_EQ(bytes, incident_fixture("X").substr(0, 439) + std::string(11, ' '));
}

// The key at 1 is the report number and a three-digit number, and the report number is stored
// again by itself at 12. The mark defaults to D, so a test that wants a live record has to pass a
// blank. The bytes from 105 on are past the written length of 104.
std::string module_fixture(std::string_view mark = "D") {
  return record_of(
      kIncidentModuleRecordLength,
      {{1, "1234  00001"}, {12, "1234  00"},     {20, "001"}, {23, "ENGINE 4"}, {33, "123456789"},
       {42, "Y"},          {43, "03"},           {45, "15"},  {47, "91"},       {49, "12"},
       {51, "2315"},       {55, "PAT DOE"},      {80, "216"}, {83, "555"},      {86, "0142"},
       {90, "N"},          {91, "123456789012"}, {103, "A"},  {104, mark},      {105, "TAIL!!"}});
}

TEST(IncidentModuleRecord, DecodesAndEncodesFieldByField) {
  std::string stored = module_fixture();
  IncidentModuleRecord r = decode_incident_module(stored);
  EXPECT_EQ(r.key, "1234  00001");
  EXPECT_EQ(r.report_number, "1234  00");
  EXPECT_EQ(r.digits_20, 1);
  EXPECT_EQ(r.text_23, "ENGINE 4  ");
  EXPECT_EQ(r.text_33, "123456789");
  // These three pairs are text, unlike the digit fields around them, so "03" keeps its zero and
  // blank pairs stay blank.
  EXPECT_EQ(r.text_43, (std::array<std::string, 3>{"03", "15", "91"}));
  EXPECT_EQ(r.digits_49, 12);
  EXPECT_EQ(r.digits_51, 2315);
  EXPECT_EQ(r.digits_86, 142);
  EXPECT_EQ(r.text_90, "N");
  // Twelve one-digit fields, each with its own element, so the tenth is 0 and not part of a larger
  // number.
  EXPECT_EQ(r.digits_91, (std::array<int, 12>{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2}));
  EXPECT_EQ(r.text_103, "A");
  EXPECT_TRUE(r.is_deleted());
  EXPECT_FALSE(decode_incident_module(module_fixture(" ")).is_deleted());
  EXPECT_EQ(incident_module_key(stored), "1234  00001");

  EXPECT_EQ(encode_incident_module(r), stored.substr(0, 104));
}

TEST(IncidentModuleRecord, BlankDigitsFieldsAreWrittenBackAsZeros) {
  std::string encoded =
      encode_incident_module(decode_incident_module(std::string(kIncidentModuleRecordLength, ' ')));
  // The six zeros at 49 are a two-digit and a four-digit field, and the ten at 80 are fields of 3,
  // 3 and 4. The text at 43 to 48 and at 90 stays blank between them.
  EXPECT_EQ(encoded, record_of(104, {{20, "000"},
                                     {49, "000000"},           // 49-54
                                     {80, "0000000000"},       // 80-89
                                     {91, "000000000000"}}));  // 91-102
}

std::string narrative_line(int k) { return "NARRATIVE LINE " + std::to_string(k); }

std::string narrative_fixture() {
  // Lays down the fixed fields and the mark first; the loop then fills in the lines, which leaves
  // 23 to 1422 blank until then.
  std::string stored = record_of(
      kNarrativeRecordLength,
      {{1, "1234  00001"}, {12, "1234  00"}, {20, "002"}, {1423, "D"}, {1424, "TAIL!!!"}});
  for (int k = 1; k <= 20; ++k) {
    std::string line = narrative_line(k);
    stored.replace(22 + 70 * (k - 1), line.size(), line);
  }
  return stored;
}

TEST(NarrativeRecord, DecodesAndEncodesItsEightBlocks) {
  std::string stored = narrative_fixture();
  NarrativeRecord r = decode_narrative(stored);
  EXPECT_EQ(r.key, "1234  00001");
  EXPECT_EQ(r.report_number, "1234  00");
  EXPECT_EQ(r.digits_20, 2);
  // The first line of each block and the last line of all.
  for (int k : {1, 4, 7, 10, 13, 16, 19, 20}) {
    // Lines are numbered from 1 in the text but from 0 in the array. Only the start is compared,
    // as the rest of the line is blank fill, and the next check covers the width.
    EXPECT_EQ(r.lines[k - 1].substr(0, narrative_line(k).size()), narrative_line(k));
    EXPECT_EQ(r.lines[k - 1].size(), 70u);
  }
  EXPECT_EQ(stored.substr(232, 16), "NARRATIVE LINE 4");  // block 3 starts at 233
  EXPECT_TRUE(r.is_deleted());
  EXPECT_EQ(incident_module_key(stored), "1234  00001");

  EXPECT_EQ(encode_narrative(r), stored.substr(0, 1423));

  NarrativeRecord blank = decode_narrative(std::string(kNarrativeRecordLength, ' '));
  // The three digits at 20 are the only ones in this record, so everything else stays blank.
  EXPECT_EQ(encode_narrative(blank), record_of(1423, {{20, "000"}}));
}

TEST(IncidentBlockRecord, CarriesItsBlockByteForByte) {
  // The s suffix keeps the zero byte, where a plain C string would stop after "ANY". Zero and high
  // bytes are included because this field is carried through unread, with no trimming and no digit
  // conversion.
  std::string contents = "ANY\0BYTES\xFF\x80 AT ALL"s;
  // 78 bytes from position 20 reach position 97, so the contents end right before the mark at 98.
  // The # filler shows a shift at the end of the field that blanks would hide.
  contents.resize(78, '#');
  std::string stored =
      record_of(kIncidentBlockRecordLength,
                {{1, "1234  00001"}, {12, "1234  00"}, {20, contents}, {98, "D"}, {99, "ZZ"}});
  IncidentBlockRecord r = decode_incident_block(stored);
  EXPECT_EQ(r.key, "1234  00001");
  EXPECT_EQ(r.report_number, "1234  00");
  EXPECT_EQ(r.contents, contents);
  EXPECT_TRUE(r.is_deleted());
  EXPECT_EQ(incident_module_key(stored), "1234  00001");
  EXPECT_EQ(encode_incident_block(r), stored.substr(0, 98));
}

// Whatever the input, every codec gives a record of its written length and
// ignores bytes after its layout.
TEST(IncidentCodecs, AnyInputLengthGivesTheWrittenLength) {
  // The four codecs work on different record types, so each row wraps its decode and encode in one
  // function from bytes to bytes, which lets a single loop cover them all.
  static const struct {
    const char* name;
    size_t written;
    std::function<std::string(std::string_view)> round_trip;
    std::function<std::string()> fixture;
  } cases[] = {
      {"KZR04001", 439, [](std::string_view b) { return encode_incident(decode_incident(b)); },
       [] { return incident_fixture(); }},
      {"KZR04002", 104,
       [](std::string_view b) { return encode_incident_module(decode_incident_module(b)); },
       [] { return module_fixture(); }},
      {"KZR04003", 1423, [](std::string_view b) { return encode_narrative(decode_narrative(b)); },
       [] { return narrative_fixture(); }},
      {"KZR04004", 98,
       [](std::string_view b) { return encode_incident_block(decode_incident_block(b)); },
       [] {
         // The contents are left blank here, and they come back blank because the field is text.
         return record_of(100, {{1, "1234  00001"}, {12, "1234  00"}});
       }},
  };
  for (const auto& c : cases) {
    std::string stored = c.fixture();
    EXPECT_EQ(c.round_trip("").size(), c.written) << c.name;
    // Five bytes end inside the first field, so this covers a field that is cut as well as fields
    // that are absent.
    EXPECT_EQ(c.round_trip(stored.substr(0, 5)).size(), c.written) << c.name;
    // The extra bytes come after a complete record, so an exact match with the stored start shows
    // that they neither replace a field nor lengthen the result. It also relies on the fixtures
    // having their digit fields zero-filled.
    EXPECT_EQ(c.round_trip(stored + std::string(500, '?')), stored.substr(0, c.written)) << c.name;
  }
}

TEST(IncidentCodecs, LayoutsNameEachFieldOnce) {
  for (auto layout :
       {incident_layout(), incident_module_layout(), narrative_layout(), incident_block_layout()}) {
    // One set per layout: the report number may appear in several files, but a name repeated
    // within one layout would make two fields impossible to tell apart in a listing by name.
    std::set<std::string_view> names;
    for (const FieldDef& f : layout) EXPECT_TRUE(names.insert(f.name).second) << f.name;
  }
  auto lines = describe_fields(incident_layout(), incident_fixture());
  ASSERT_FALSE(lines.empty());
  // Values are listed in quotes, which keeps trailing blanks visible and makes the blank mark
  // below show as a field that is present.
  EXPECT_EQ(lines.front(), (std::pair<std::string, std::string>{"report_number", "\"1234  00\""}));
  // The mark is the last field of the layout, so the tail from 440 on gets no line in the listing.
  EXPECT_EQ(lines.back(), (std::pair<std::string, std::string>{"deletion_mark", "\" \""}));
}

}  // namespace
}  // namespace firelog
