/*
 * Covers the two master records that incident reporting looks things up in: groups of ten codes
 * with their descriptions, and the department master. A lookup takes two steps, which are tested
 * apart: code_group_key turns a code into the key of its group, and description_of then finds the
 * code among the ten slots. Both codecs are also checked for exact round trips, for input that is
 * too short or too long, and for layouts without repeated field names.
 */
#include "records/incident_masters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;

// The group of situation codes 01 to 09, as the incident reporting files
// it: codes right-justified in their three characters, two codes left
// empty, a deletion mark at 388 and bytes in the unused tail.
std::string code_group_fixture() {
  // Each slot is 3 positions of code and 35 of description, so slot k, counting from 0, starts at
  // 8 + 38 * k. Slots 7 and 9, at 274 and 350, are the empty ones, and the tenth slot ends at 387,
  // just before the mark.
  return record_of(kCodeDescriptionRecordLength, {{1, "10521X0"},
                                                  {8, "001"},
                                                  {11, "FIRE, OTHER"},
                                                  {46, "002"},
                                                  {49, "STRUCTURE FIRE, EXPLOSION"},
                                                  {84, " 03"},
                                                  {87, "OUTSIDE OF STRUCTURE FIRE"},
                                                  {122, "005"},
                                                  {125, "VEHICLE FIRE"},
                                                  {160, "015"},
                                                  {163, "NOT A TWO DIGIT CODE"},
                                                  {198, "008"},
                                                  {201, "REFUSE FIRE"},
                                                  {236, "009"},
                                                  {239, "OUTSIDE SPILL, LEAK"},
                                                  {312, "  7"},
                                                  {315, "TREES, BRUSH, GRASS"},
                                                  {388, "D"},
                                                  {389, "UNUSED TAIL"}});
}

TEST(CodeDescriptionRecord, DecodesAndEncodesItsTenCodes) {
  std::string stored = code_group_fixture();
  CodeDescriptionRecord r = decode_code_description(stored);
  EXPECT_EQ(r.group_key, "10521X0");
  EXPECT_EQ(r.codes[0].code, "001");
  EXPECT_EQ(r.codes[0].description, "FIRE, OTHER" + std::string(24, ' '));
  EXPECT_EQ(r.codes[2].code, " 03");
  EXPECT_EQ(r.codes[6].code, "009");
  EXPECT_EQ(r.codes[7].code, "   ");  // an empty slot
  // Codes keep their leading blanks here; matching them against a shorter code is left to
  // description_of.
  EXPECT_EQ(r.codes[8].code, "  7");
  EXPECT_EQ(r.codes[9].description, std::string(35, ' '));
  EXPECT_EQ(r.deletion_mark, 'D');
  EXPECT_EQ(code_description_key(stored), "10521X0");

  std::string encoded = encode_code_description(r);
  ASSERT_EQ(encoded.size(), 388u);
  // The comparison stops at 388 because the tail from 389 on is outside the layout and is not
  // encoded.
  EXPECT_EQ(encoded, stored.substr(0, 388));
}

// The slots are searched in order and the first whose code ends in the given characters wins, so
// "5" finds "005" before "015". An empty code needs its own rule, since every string ends in the
// empty string and the first slot would match. A code longer than the three stored characters
// matches nothing.
TEST(CodeDescriptionRecord, DescriptionOfMatchesTheLastCharacters) {
  CodeDescriptionRecord r = decode_code_description(code_group_fixture());
  static const struct {
    const char* code;
    const char* description;  // start of the expected description; "" for none
  } cases[] = {
      {"05", "VEHICLE FIRE"},  // "005" ends in "05"
      {"03", "OUTSIDE OF STRUCTURE FIRE"},
      {"5", "VEHICLE FIRE"},  // the first code ending in "5", before "015"
      {"15", "NOT A TWO DIGIT CODE"},
      {"7", "TREES, BRUSH"},
      {"009", "OUTSIDE SPILL"},
      {"04", ""},   // no such code in the group
      {"105", ""},  // three characters must all match
      {"", ""},
      {"0005", ""},
  };
  for (const auto& c : cases) {
    std::string found = r.description_of(c.code);
    if (*c.description == '\0') {
      EXPECT_EQ(found, "") << c.code;
    } else {
      EXPECT_EQ(found.size(), 35u) << c.code;
      // rfind with position 0 can match only at the start, which makes this a prefix test; the
      // rest of the 35 characters is blank fill.
      EXPECT_EQ(found.rfind(c.description, 0), 0u) << c.code << ": " << found;
    }
  }
}

// The last digit of the code picks a slot within the group and never reaches the key. The digits
// before it go in front of a closing 0, in place of the end of the base, with each 0 written as X:
// "1091000" and "409" keep "1091", then add "4", "X" and "0". An empty result marks a code that is
// empty, longer than three characters or not all digits.
TEST(CodeGroupKey, FollowsTheDigitsOfTheCode) {
  static const struct {
    const char* base;
    const char* code;
    const char* key;
  } cases[] = {
      {"1052100", "11", "1052110"},                                  // structure fire
      {"1052100", "05", "10521X0"},                                  // a first digit 0 is "X0"
      {"1052100", "90", "1052190"},  {"1091000", "409", "10914X0"},  // fixed property use 4, 0, 9
      {"1091000", "419", "1091410"}, {"1091000", "019", "1091X10"},
      {"1091000", "000", "1091XX0"}, {"1061100", "3", "1061100"},  // one digit: the base itself
      {"1061100", "0", "1061100"},   {"105", "3", "105    "},      // a short base is blank-filled
      {"1052100", "", ""},           {"1052100", "1234", ""},
      {"1052100", "1A", ""},         {"1052100", " 5", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(code_group_key(c.base, c.code), c.key) << c.base << " " << c.code;
  }
}

// The text at 88 lies past the 87 positions the codec writes, so it must not show up in the
// encoded record.
std::string department_fixture() {
  return record_of(kDepartmentMasterRecordLength, {{1, "18043"},
                                                   {6, "CLEVELAND HEIGHTS FIRE DEPT"},
                                                   {36, "Y"},
                                                   {37, "FIRST"},
                                                   {47, "SECOND"},
                                                   {57, "THIRD"},
                                                   {67, "FOURTH"},
                                                   {77, "FIFTH"},
                                                   {87, "N"},
                                                   {88, "MORE OF THE MASTER"}});
}

TEST(DepartmentMaster, DecodesIdentifierAndName) {
  std::string stored = department_fixture();
  DepartmentMaster m = decode_department_master(stored);
  EXPECT_EQ(m.department_id, "18043");
  EXPECT_EQ(m.department_name, "CLEVELAND HEIGHTS FIRE DEPT   ");
  EXPECT_EQ(m.reserved_36, "Y");
  // Five reserved fields of ten characters start at 37, so the last one is at 37 + 4 * 10 = 77.
  EXPECT_EQ(m.reserved_37[4], "FIFTH     ");
  EXPECT_EQ(m.reserved_87, "N");

  std::string encoded = encode_department_master(m);
  ASSERT_EQ(encoded.size(), 87u);
  EXPECT_EQ(encoded, stored.substr(0, 87));
}

TEST(IncidentMasters, ShortAndLongInput) {
  // An empty department master (no record 1 yet) reads as blanks.
  DepartmentMaster m = decode_department_master("");
  EXPECT_EQ(m.department_id, "     ");
  EXPECT_EQ(m.department_name, std::string(30, ' '));
  EXPECT_EQ(encode_department_master(m), std::string(87, ' '));

  // The 7 characters of the key and 381 blanks make up the 388 written positions.
  EXPECT_EQ(encode_code_description(decode_code_description("10521X0")),
            "10521X0" + std::string(381, ' '));
  std::string stored = code_group_fixture();
  EXPECT_EQ(encode_code_description(decode_code_description(stored + "EXTRA")),
            stored.substr(0, 388));
}

TEST(IncidentMasters, LayoutsNameEachFieldOnce) {
  for (auto layout : {code_description_layout(), department_master_layout()}) {
    // The set is new for each layout, so a name has to be unique within its own layout only.
    std::set<std::string_view> names;
    for (const FieldDef& f : layout) EXPECT_TRUE(names.insert(f.name).second) << f.name;
  }
}

}  // namespace
}  // namespace firelog
