/*
 * Checks the fixed positions of the master record and of the name index entry, in both directions,
 * and how the keys that tie them together are built. The sample records carry bytes beyond the
 * last field, so the tests also fix that decoding ignores those bytes and encoding stops before
 * them. The personnel master sample is turned into the index entry sample, which joins the two
 * halves.
 */
#include "records/master_records.h"

#include <gtest/gtest.h>

#include "records/name_index.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;

// Personnel master "   12" (right-justified), deleted, with bytes in the
// positions 27-30 that no field covers.
const std::string kPersonnelMaster = record_of(30, {{1, "   12JONES, ALAN"}, {26, "DWXYZ"}});

// The third name has 21 letters: the field keeps 20 and the final T falls on position 26, the
// deletion mark. That record must not count as deleted, yet its T has to come back when encoded.
TEST(MasterRecord, DecodesAndEncodesBothFitsOfTheId) {
  static const struct {
    std::string record;
    std::string id;
    std::string name;
    bool deleted;
  } cases[] = {
      {kPersonnelMaster, "   12", "JONES, ALAN         ", true},
      {record_of(30, {{1, "ELG01ELGIN FD"}}), "ELG01", "ELGIN FD            ", false},
      {record_of(30, {{1, "12   ST. CHARLES FIRE PROT"}}), "12   ", "ST. CHARLES FIRE PRO", false},
  };
  for (const auto& c : cases) {
    MasterRecord m = decode_master(c.record);
    EXPECT_EQ(m.id_number, c.id);
    EXPECT_EQ(m.name, c.name);
    EXPECT_EQ(m.deleted(), c.deleted);
    EXPECT_EQ(encode_master(m), c.record.substr(0, 26));
    EXPECT_EQ(master_key_of(c.record), c.id);
  }
}

TEST(MasterRecord, ShortInputReadsAsBlanks) {
  MasterRecord m = decode_master("AB");
  EXPECT_EQ(m.id_number, "AB   ");
  EXPECT_EQ(m.name, std::string(20, ' '));
  EXPECT_EQ(m.deletion_mark, ' ');
  EXPECT_EQ(encode_master(m), record_of(26, {{1, "AB"}}));
}

// Blanks typed after an ID are dropped before it is moved right, so "12" and "12   " give one
// personnel key; a blank inside, as in "A B", stays.
TEST(MasterRecord, IdsAreFittedAsEachFileStoresThem) {
  static const struct {
    std::string typed;
    std::string mutual_aid;
    std::string personnel;
  } cases[] = {
      {"12", "12   ", "   12"}, {"12   ", "12   ", "   12"}, {"12345", "12345", "12345"},
      {"", "     ", "     "},   {"A B", "A B  ", "  A B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_mutual_aid_id(c.typed), c.mutual_aid) << c.typed;
    EXPECT_EQ(fit_personnel_id(c.typed), c.personnel) << c.typed;
    EXPECT_EQ(master_key(fit_personnel_id(c.typed)).size(), 5u);
  }
}

// An entry pointing to record 7, with bytes in positions 32-33.
const std::string kNameEntry = record_of(33, {{1, "JONES, ALAN            12000007XY"}});

TEST(NameIndex, DecodesAndEncodesAnEntry) {
  NameIndexEntry e = decode_name_index_entry(kNameEntry);
  EXPECT_EQ(e.name, "JONES, ALAN         ");
  EXPECT_EQ(e.id_number, "   12");
  EXPECT_EQ(e.record_number, 7);
  EXPECT_EQ(encode_name_index_entry(e), kNameEntry.substr(0, 31));
}

// Only the leading digits count: "12AB " is 12, and an ID without digits is 0.
TEST(NameIndex, IdIsComparedAsANumber) {
  static const struct {
    std::string id;
    float value;
  } cases[] = {{"   12", 12}, {"00012", 12}, {"99999", 99999}, {"     ", 0}, {"12AB ", 12}};
  for (const auto& c : cases) {
    NameIndexEntry e;
    e.id_number = c.id;
    EXPECT_EQ(e.id_value(), c.value) << c.id;
  }
}

TEST(NameIndex, EntryIsBuiltFromThePersonnelMaster) {
  EXPECT_EQ(name_index_key_of(kPersonnelMaster), "JONES, ALAN            12");
  // The name is filled to 20 positions before the ID is joined on, which keeps the ID at 21-25
  // however short the name is.
  EXPECT_EQ(name_index_key("JONES", "   12"), "JONES                  12");
  NameIndexEntry e = name_index_entry_for(kPersonnelMaster, 7);
  EXPECT_EQ(encode_name_index_entry(e), kNameEntry.substr(0, 31));
  // A blank record number field reads 0 and is written as zeros.
  NameIndexEntry blank = decode_name_index_entry(record_of(33, {{1, "SMITH"}}));
  EXPECT_EQ(blank.record_number, 0);
  EXPECT_EQ(encode_name_index_entry(blank), record_of(31, {{1, "SMITH"}, {26, "000000"}}));
}

}  // namespace
}  // namespace firelog
