// KZS25005: the estimated values and losses with their checks, the four
// free-text blocks edited line by line, and what the save writes to
// KZR25003.DAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry_fixture.h"

namespace firelog::testing {
namespace {

constexpr int kLength = 1145;
const std::string kSave = "{F2}Y";
const std::string kToTexts = "{ENTER*6}";  // Enter keeps an amount as it is

// A line as the record holds it and as the screen shows it on entry.
std::string held(std::string_view s) { return std::string(s) + std::string(50 - s.size(), ' '); }
// A line with its free positions as underscores.
std::string u(std::string_view s) { return std::string(s) + std::string(50 - s.size(), '_'); }

// Report A with an incident analysis, written at the positions of the
// record: values 216-242 (structure, contents, vehicle), losses 243-269
// (contents left blank), details 270-469, probable cause 470-569, duty
// performed 570-669, remarks 670-919. Remarks line 2 begins with four
// blanks; details line 2 with three.
std::string analysis_a() {
  return RecordBytes(response_a_saved())
      .put(216, "000050000999999999000005000000020000         000001234")
      .put(320, "   X STARTED ON STOVE")
      .put(420, "DETAILS FOUR")
      .put(470, "UNATTENDED COOKING")
      .put(520, "CAUSE TWO")
      .put(570, "EXTINGUISHED")
      .put(620, "DUTY TWO")
      .put(720, "    HIDDEN REMARK")
      .put(870, "REMARK FIVE")
      .str();
}

class AnalysisScreenTest : public EntryTest {
 protected:
  void SetUp() override { write_files(); }

  void write_files() {
    write_entry_files(dir_);
    dir_.write("KZR25003.DAT", concat({analysis_a(), response_b(), response_c(), response_d()}));
  }

  // Selects report `number`-`suffix`, chooses function 3 and types `keys`.
  RunResult edit(std::string_view number, std::string_view suffix, std::string_view keys) {
    return run(select_keys(number, suffix) + "3" + std::string(keys));
  }
  std::string bytes_of(int r, int position, size_t n) const {
    return response(r).substr(static_cast<size_t>(position - 1), n);
  }
};

TEST_F(AnalysisScreenTest, ShowsTheAmountsAndTheLinesThatBeginWithText) {
  RunResult r = edit("12", "3", "");
  EXPECT_EQ(r.status, 3) << r.error;
  const std::string line50(50, '_');
  const std::string want[] = {
      screen_row({{1, "KZS25005"}, {32, "INCIDENT ANALYSIS"}, {71, "F1=MENU"}}),
      screen_row({{33, "FOR NO     12-03"}}),
      screen_row({}),
      screen_row({{3, "EST. VALUE: STRUCTURE      50,000  CONTENTS 999,999,999  VEHICLE"},
                  {68, "      5,000"}}),
      screen_row({{3, "EST. LOSS:  STRUCTURE      20,000  CONTENTS _________    VEHICLE"},
                  {68, "      1,234"}}),
      screen_row({{11, "DETAILS OF INCIDENT:"}}),
      screen_row({{21, "FIRE IN KITCHEN"}}),
      screen_row({{21, "   X STARTED ON STOVE"}}),
      screen_row({{21, line50}}),
      screen_row({{21, "DETAILS FOUR"}}),
      screen_row({{11, "PROBABLE CAUSE:"}}),
      screen_row({{21, "UNATTENDED COOKING"}}),
      screen_row({{21, "CAUSE TWO"}}),
      screen_row({{11, "DUTY PERFORMED:"}}),
      screen_row({{21, "EXTINGUISHED"}}),
      screen_row({{21, "DUTY TWO"}}),
      screen_row({{11, "REMARKS:"}}),
      screen_row({{21, "REMARK ONE"}}),
      screen_row({{21, line50}}),  // four blanks in front: not shown
      screen_row({{21, line50}}),
      screen_row({{21, line50}}),
      screen_row({{21, "REMARK FIVE"}}),
      screen_row({}),
      screen_row({{31, "DATA CORRECT (Y/N) _"}}),
  };
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(r.row(row), want[row - 1]) << "row " << row;
  EXPECT_EQ(r.screen->cursor_row(), 4);
  EXPECT_EQ(r.screen->cursor_column(), 25);
}

TEST_F(AnalysisScreenTest, ASaveWithoutChangesWritesTheRecordBack) {
  // The hidden remarks line is kept; the blank loss becomes zeros. Both by
  // jumping to the answer and by going through every field with Enter.
  for (const std::string& keys : {kSave, kToTexts + "{ENTER*13}Y"}) {
    SCOPED_TRACE(keys);
    write_files();
    RunResult r = edit("12", "3", keys);
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
    EXPECT_EQ(response(1), RecordBytes(analysis_a()).put(252, "000000000").str());
    EXPECT_EQ(dir_.read("KZR25003.DAT").substr(kLength),
              concat({response_b(), response_c(), response_d()}));
  }
}

TEST_F(AnalysisScreenTest, AmountsTakeTheirEntriesAndTheLossChecks) {
  // Stored: values 50,000 / 999,999,999 / 5,000, losses 20,000 / 0 / 1,234.
  static const struct {
    const char* name;
    std::string keys;
    std::string amounts;  // positions 216-269 after the save
  } cases[] = {
      {"a loss of 100,000 over a value of 50,000 is refused", "{ENTER*3}100000{ENTER}" + kSave,
       "000050000999999999000005000000020000000000000000001234"},
      {"a loss equal to its value is accepted", "{ENTER*3}50000{ENTER}" + kSave,
       "000050000999999999000005000000050000000000000000001234"},
      {"a refused loss is asked again", "{ENTER*3}100000{ENTER}40000{ENTER}" + kSave,
       "000050000999999999000005000000040000000000000000001234"},
      {"each loss is checked against the value of its own kind",
       "{ENTER*4}9999999995001{ENTER}" + kSave,
       "000050000999999999000005000000020000999999999000001234"},
      {"the vehicle loss may equal the vehicle value", "{ENTER*5}5000{ENTER}" + kSave,
       "000050000999999999000005000000020000000000000000005000"},
      {"nine nines are stored exactly", "999999999" + kSave,
       "999999999999999999000005000000020000000000000000001234"},
      {"a changed value counts for its loss", "100000{ENTER}{ENTER*2}100000{ENTER}" + kSave,
       "000100000999999999000005000000100000000000000000001234"},
      {"other function keys leave an amount as it is", "{F3}7{ENTER}" + kSave,
       "000050000000000007000005000000020000000000000000001234"},
      {"backing out goes to the amount before", "{ENTER}{BS}60000{ENTER}" + kSave,
       "000060000999999999000005000000020000000000000000001234"},
      {"N asks again from the structure value", "{F2}N70000{ENTER}" + kSave,
       "000070000999999999000005000000020000000000000000001234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_files();
    RunResult r = edit("12", "3", c.keys);
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
    EXPECT_EQ(bytes_of(1, 216, 54), c.amounts);
  }
}

TEST_F(AnalysisScreenTest, AmountsAreShownAgainWithCommas) {
  static const struct {
    const char* name;
    const char* number;
    const char* suffix;
    std::string keys;
    int row, column;  // the amount field
    std::string shown;
    int cursor_row, cursor_column;
  } cases[] = {
      {"nine nines", "12", "3", "999999999", 4, 25, "999,999,999", 4, 47},
      {"an accepted loss", "12", "3", "{ENTER*3}50000{ENTER}", 5, 25, "     50,000", 5, 47},
      {"a refused loss is shown with commas and asked again", "12", "3", "{ENTER*3}100000{ENTER}",
       5, 25, "    100,000", 5, 25},
      {"a refused loss where none is kept", "12", "4", "{ENTER*3}5{ENTER}", 5, 25, "          5", 5,
       25},
      {"Enter after a refused loss keeps the loss held", "12", "3", "{ENTER*3}100000{ENTER}{ENTER}",
       5, 25, "     20,000", 5, 47},
      {"Enter on an empty amount shows 0", "12", "4", "{ENTER}", 4, 25, "          0", 4, 47},
      {"minus is refused and the field shown as it stood", "12", "4", "50-", 4, 25, "_________  ",
       4, 25},
      {"an amount left with F3 is not shown again", "12", "4", "12{F3}", 4, 25, "12_______  ", 4,
       47},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = edit(c.number, c.suffix, c.keys);
    EXPECT_EQ(r.at(c.row, c.column, 11), c.shown);
    EXPECT_EQ(r.screen->cursor_row(), c.cursor_row);
    EXPECT_EQ(r.screen->cursor_column(), c.cursor_column);
  }
}

// Fifty characters typed into an empty line, ending inside "ATTACKED".
const std::string kTyped50 = "CREW FOUND SMOKE SHOWING FROM THE ROOF AND ATTACKE";

TEST_F(AnalysisScreenTest, TypingPastTheEndOfALineGoesOnInTheNext) {
  // Report B has no texts.
  RunResult r = edit("12", "4", kToTexts + kTyped50 + "D WITH A");
  EXPECT_EQ(r.at(7, 21, 50), u("CREW FOUND SMOKE SHOWING FROM THE ROOF AND"));
  EXPECT_EQ(r.at(8, 21, 50), u("ATTACKED WITH A"));
  EXPECT_EQ(r.at(2, 1, 9), "INSERT ON");
  EXPECT_EQ(r.screen->attr_at(2, 1), Attr::kReverseBlink);
  EXPECT_EQ(r.screen->cursor_row(), 8);
  EXPECT_EQ(r.screen->cursor_column(), 36);

  r = edit("12", "4", kToTexts + kTyped50 + "D WITH A{TAB}" + kSave);
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
  EXPECT_EQ(bytes_of(2, 270, 100),
            held("CREW FOUND SMOKE SHOWING FROM THE ROOF AND") + held("ATTACKED WITH A"));
}

TEST_F(AnalysisScreenTest, WordsCarriedIntoLinesNotEditedAreSaved) {
  // The word carried out of line 1 pushes the end of a full line 2 into
  // line 3; F2 on line 2 then goes straight to the answer.
  dir_.write("KZR25003.DAT",
             concat({analysis_a(),
                     RecordBytes(response_b())
                         .put(320, "SMOKE AND FLAMES WERE VISIBLE FROM THE STREET SIDE")
                         .str(),
                     response_c(), response_d()}));
  RunResult r = edit("12", "4", kToTexts + kTyped50 + "D" + kSave);
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
  EXPECT_EQ(bytes_of(2, 270, 200), held("CREW FOUND SMOKE SHOWING FROM THE ROOF AND") +
                                       held("ATTACKED SMOKE AND FLAMES WERE VISIBLE FROM THE") +
                                       held("STREET SIDE") + held(""));
}

TEST_F(AnalysisScreenTest, BackspaceAtTheStartOfABlockGoesToTheLastLineOfTheOneBefore) {
  static const struct {
    const char* name;
    std::string keys;  // to the first position of the field backed out of
    int row;           // of the line backed into
    int position;      // of that line in the record
    std::string stored;
    std::string after;  // keys after the edit of that line to the answer
  } cases[] = {
      {"probable cause to details line 4", kToTexts + "{ENTER*4}", 10, 420, "DETAILS FOUR", kSave},
      {"duty performed to probable cause line 2", kToTexts + "{ENTER*6}", 13, 520, "CAUSE TWO",
       kSave},
      {"remarks to duty performed line 2", kToTexts + "{ENTER*8}", 16, 620, "DUTY TWO", kSave},
      {"the answer to remarks line 5", "{F2}", 22, 870, "REMARK FIVE", "Y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_files();
    RunResult r = edit("12", "3", c.keys + "{BS}");
    EXPECT_EQ(r.screen->cursor_row(), c.row);
    EXPECT_EQ(r.screen->cursor_column(), 21);
    EXPECT_EQ(r.at(c.row, 21, 50), u(c.stored));

    // The line edited there is that block's own line.
    r = edit("12", "3", c.keys + "{BS}{INS}AB{TAB}" + c.after);
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
    EXPECT_EQ(
        response(1),
        RecordBytes(analysis_a()).put(252, "000000000").put(c.position, "AB" + c.stored).str());
  }
}

TEST_F(AnalysisScreenTest, BackspaceAtTheStartOfTheDetailsGoesToTheVehicleLoss) {
  RunResult r = edit("12", "3", kToTexts + "{BS}");
  EXPECT_EQ(r.screen->cursor_row(), 5);
  EXPECT_EQ(r.screen->cursor_column(), 68);
}

TEST_F(AnalysisScreenTest, TheAnswerFieldKeepsTheScreenUntilYOrN) {
  RunResult r = edit("12", "3", "5{ENTER}{F2}{F1}X{F3}");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25005");
  EXPECT_EQ(r.screen->cursor_row(), 24);
  EXPECT_EQ(r.screen->cursor_column(), 50);

  r = edit("12", "3", "5{ENTER}{F2}N");
  EXPECT_EQ(r.at(24, 50, 1), "_");
  EXPECT_EQ(r.screen->cursor_row(), 4);
  EXPECT_EQ(r.screen->cursor_column(), 25);
  EXPECT_EQ(response(1), analysis_a());

  // F1 in any other field leaves without writing.
  r = edit("12", "3", kToTexts + "NEW{F1}");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
  EXPECT_EQ(response(1), analysis_a());
}

}  // namespace
}  // namespace firelog::testing
