// KZS25004: the thirty special equipment quantities beside their
// descriptions, how the fields take the clerk's keys, and what the save
// writes to KZR25003.DAT; and changes carried from one editing screen to the
// save of another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry_fixture.h"

namespace firelog::testing {
namespace {

const std::string kSave = "{F2}Y";

// KZR25000.DAT with the thirty equipment descriptions, 30 characters each
// from position 206; descriptions 15 and 30 fill their whole width.
std::string equipment_master() {
  return RecordBytes(1110)
      .put(1, "CALL TITLE 1CALL TITLE 2CALL TITLE 3CALL TITLE 4CALL TITLE 5")
      .put(61, " 1 2 712")
      .put(206, "PORTABLE PUMP")
      .put(236, "AERIAL LADDER")
      .put(266, "SMOKE EJECTOR")
      .put(296, "FOAM UNIT")
      .put(326, "JAWS OF LIFE")
      .put(356, "AIR BAGS")
      .put(386, "GENERATOR")
      .put(416, "FLOOD LIGHTS")
      .put(446, "THERMAL IMAGER")
      .put(476, "SCBA SPARE BOTTLES")
      .put(506, "SALVAGE COVERS")
      .put(536, "CHAIN SAW")
      .put(566, "ROTARY SAW")
      .put(596, "BOAT")
      .put(626, "DIVE TEAM EQUIPMENT AND SUPPLY")
      .put(656, "HAZMAT KIT")
      .put(686, "ABSORBENT")
      .put(716, "CASCADE SYSTEM")
      .put(746, "ROPE RESCUE KIT")
      .put(776, "STOKES BASKET")
      .put(806, "DEFIBRILLATOR")
      .put(836, "OXYGEN")
      .put(866, "WATER VACUUM")
      .put(896, "HYDRAULIC RAM")
      .put(926, "CRIBBING")
      .put(956, "PIERCING NOZZLE")
      .put(986, "LARGE DIAMETER HOSE")
      .put(1016, "MONITOR NOZZLE")
      .put(1046, "CO METER")
      .put(1076, "ELEVATED MASTER STREAM DEVICE.")
      .put(1106, "RSRVD")
      .str();
}

// Quantities 1-30 at positions 186-215, stored "0", blank and 1-9.
const std::string kStoredQuantities = "0 123456789    90            7";

class EquipmentScreenTest : public EntryTest {
 protected:
  void SetUp() override { write_files(); }

  // The fixture with the descriptions above and report A's quantities
  // replaced by kStoredQuantities.
  void write_files() {
    write_entry_files(dir_);
    dir_.write("KZR25000.DAT", equipment_master());
    dir_.write("KZR25003.DAT", concat({report_a(), response_b(), response_c(), response_d()}));
  }
  static std::string report_a() {
    return RecordBytes(response_a()).put(186, kStoredQuantities).str();
  }

  // Selects report A, chooses `function` and types `keys`.
  RunResult edit(std::string_view function, std::string_view keys) {
    return run(select_keys("12", "3") + std::string(function) + std::string(keys));
  }
};

TEST_F(EquipmentScreenTest, ShowsEachDescriptionBesideItsOwnQuantity) {
  RunResult r = edit("2", "");
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.row(1),
            screen_row({{1, "KZS25004"}, {30, "SPECIAL EQUIPMENT USED"}, {71, "F1=MENU"}}));
  EXPECT_EQ(r.row(2), screen_row({}));
  EXPECT_EQ(r.row(3), screen_row({{33, "FOR NO     12-03"}}));
  // Stored "0" and blank both show as 0.
  const std::string rows[] = {
      screen_row({{3, "0  PORTABLE PUMP"}, {43, "9  HAZMAT KIT"}}),
      screen_row({{3, "0  AERIAL LADDER"}, {43, "0  ABSORBENT"}}),
      screen_row({{3, "1  SMOKE EJECTOR"}, {43, "0  CASCADE SYSTEM"}}),
      screen_row({{3, "2  FOAM UNIT"}, {43, "0  ROPE RESCUE KIT"}}),
      screen_row({{3, "3  JAWS OF LIFE"}, {43, "0  STOKES BASKET"}}),
      screen_row({{3, "4  AIR BAGS"}, {43, "0  DEFIBRILLATOR"}}),
      screen_row({{3, "5  GENERATOR"}, {43, "0  OXYGEN"}}),
      screen_row({{3, "6  FLOOD LIGHTS"}, {43, "0  WATER VACUUM"}}),
      screen_row({{3, "7  THERMAL IMAGER"}, {43, "0  HYDRAULIC RAM"}}),
      screen_row({{3, "8  SCBA SPARE BOTTLES"}, {43, "0  CRIBBING"}}),
      screen_row({{3, "9  SALVAGE COVERS"}, {43, "0  PIERCING NOZZLE"}}),
      screen_row({{3, "0  CHAIN SAW"}, {43, "0  LARGE DIAMETER HOSE"}}),
      screen_row({{3, "0  ROTARY SAW"}, {43, "0  MONITOR NOZZLE"}}),
      screen_row({{3, "0  BOAT"}, {43, "0  CO METER"}}),
      screen_row(
          {{3, "0  DIVE TEAM EQUIPMENT AND SUPPLY"}, {43, "7  ELEVATED MASTER STREAM DEVICE."}}),
  };
  for (int k = 0; k < 15; ++k) EXPECT_EQ(r.row(6 + k), rows[k]) << "row " << 6 + k;
  EXPECT_EQ(r.row(21), screen_row({}));
  EXPECT_EQ(r.row(23), screen_row({{31, "DATA CORRECT (Y/N) _"}}));
  EXPECT_EQ(r.screen->cursor_row(), 6);
  EXPECT_EQ(r.screen->cursor_column(), 3);
}

TEST_F(EquipmentScreenTest, WithoutQuantitiesOrDescriptionsTheFieldsShowZero) {
  // Report B stores blanks at 186-215; the fixture's master information has
  // only description 1.
  write_entry_files(dir_);
  RunResult r = run(select_keys("12", "4") + "2");
  EXPECT_EQ(r.row(3), screen_row({{33, "FOR NO     12-04"}}));
  EXPECT_EQ(r.row(6), screen_row({{3, "0  LADDER"}, {43, "0"}}));
  for (int row = 7; row <= 20; ++row) {
    EXPECT_EQ(r.row(row), screen_row({{3, "0"}, {43, "0"}})) << "row " << row;
  }
}

TEST_F(EquipmentScreenTest, FieldsTakeTheQuantities) {
  // Quantities 1-30 as a save writes them when nothing is typed.
  const std::string unchanged = "001234567890000900000000000007";
  static const struct {
    const char* name;
    std::string keys;
    std::string quantities;  // positions 186-215 after the save
  } cases[] = {
      {"nothing typed", kSave, unchanged},
      {"one digit fills a field", "5" + kSave, "501234567890000900000000000007"},
      {"all fifteen of the first column", "987654321012345" + kSave,
       "987654321012345900000000000007"},
      {"field 16 is quantity 16 at 201", "{ENTER*15}3" + kSave, "001234567890000300000000000007"},
      {"field 30 is quantity 30 at 215", "{ENTER*29}0" + kSave, "001234567890000900000000000000"},
      {"other function keys leave a field as it is", "{F3}{F10}4" + kSave,
       "004234567890000900000000000007"},
      {"backing out goes to the field before", "{ENTER}{BS}8" + kSave,
       "801234567890000900000000000007"},
      {"backing out of field 1 stays there", "{BS}6" + kSave, "601234567890000900000000000007"},
      {"N asks again from field 1", "{F2}N2" + kSave, "201234567890000900000000000007"},
      {"only Y or N ends the answer", "{F2}X{F1}{F2}{F3}7{ENTER}Y", unchanged},
      {"backing out of the answer goes to field 30", "{F2}{BS}6Y",
       "001234567890000900000000000006"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_files();
    RunResult r = edit("2", c.keys);
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");  // saved and back on the selection
    // The whole record is written: only the quantities change, and the
    // blank digits fields of report A become zeros.
    EXPECT_EQ(response(1), RecordBytes(response_a_saved()).put(186, c.quantities).str());
  }
}

TEST_F(EquipmentScreenTest, TheAnswerFieldKeepsTheScreenUntilYOrN) {
  RunResult r = edit("2", "5{F2}{F1}");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25004");
  EXPECT_EQ(r.screen->cursor_row(), 23);
  EXPECT_EQ(r.screen->cursor_column(), 50);
  EXPECT_EQ(response(1), report_a());

  // "N" puts the underscore back and the cursor on field 1.
  r = edit("2", "5{F2}N");
  EXPECT_EQ(r.at(23, 50, 1), "_");
  EXPECT_EQ(r.screen->cursor_row(), 6);
  EXPECT_EQ(r.screen->cursor_column(), 3);
  EXPECT_EQ(response(1), report_a());
}

TEST_F(EquipmentScreenTest, F1InAQuantityWritesNothing) {
  RunResult r = edit("2", "55{F1}");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
  EXPECT_EQ(response(1), report_a());
  // Back on the screen the changed quantities are offered again.
  r = edit("2", "55{F1}2");
  EXPECT_EQ(r.at(6, 3, 1), "5");
  EXPECT_EQ(r.at(7, 3, 1), "5");
}

TEST_F(EquipmentScreenTest, ChangesLeftWithF1AreSavedFromAnotherScreen) {
  static const struct {
    const char* name;
    std::string keys;
    std::vector<BytesAt> expect;
  } cases[] = {
      {"equipment, saved from the incident analysis",
       "27{F1}3" + std::string("50000{ENTER}") + kSave,
       {{186, "70"}, {216, "000050000"}}},
      {"incident analysis, saved from the equipment",
       "31234{ENTER}{F1}2" + std::string("{ENTER}4") + kSave,
       {{186, "04"}, {216, "000001234"}}},
      {"equipment, saved from the response information", "29{F1}1" + kSave, {{186, "90"}}},
      {"response information, saved from the equipment",
       "1{ENTER}{ENTER}5{F1}2" + kSave,
       {{13, "5"}, {186, "00"}}},
      {"a text line, saved from the equipment",
       "3{ENTER*6}NEW TEXT{ENTER}{F1}2" + kSave,
       {{270, "NEW TEXT" + std::string(42, ' ')}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_files();
    RunResult r = edit("", c.keys);
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
    expect_bytes_at(response(1), c.expect);
  }
}

}  // namespace
}  // namespace firelog::testing
