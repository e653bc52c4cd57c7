// KZA27004 on screen: its menu, the month-end date and the update of the
// report summaries.
#include "monthly/monthly_processing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::At;
using testing::key_steps;
using testing::screen_row;
using testing::TempDir;

// Drives KZA27004 with scripted keys and checks what it leaves behind: the screen, the cursor, the
// chain to the next program and the files in a temporary directory. A test first writes the files
// it needs into dir_, then calls run(), then compares whole screens from screen() with rows_of(),
// or single spots of the console. A script that ends while the program waits for a key throws
// ScriptExhausted, so a test can stop at a chosen screen; run() returns a chain only when the
// program leaves. Each run starts a new program, but console, machine and files carry over within
// one test.
class MonthlyProcessingTest : public ::testing::Test {
 protected:
  // Runs KZA27004 with `keys` and gives its chain; the screen stays in
  // console_.
  Chain run(std::string_view keys) {
    console_.push_script(key_steps(keys));
    MonthlyProcessing program(machine_);
    return program.run();
  }
  // Rows 1 to 25 of the screen, trailing blanks kept.
  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(console_.row_text(r));
    return rows;
  }
  // Builds a full 25-row screen of 80 blanks and puts the given rows in place, so a comparison
  // with screen() also fails on stray text in a row not listed. Rows count from 1 (row 3 goes to
  // index 2) and must lie within 1 to 25, since the index is not checked. If a row is given twice,
  // the later text wins.
  static std::vector<std::string> rows_of(std::vector<std::pair<int, std::string>> filled) {
    std::vector<std::string> rows(25, std::string(80, ' '));
    for (auto& [r, text] : filled) rows[static_cast<size_t>(r - 1)] = std::move(text);
    return rows;
  }

  TempDir dir_;
  VirtualConsole console_;
  MemoryPrinter printer_;
  // Must stay below the three members it is built from, because members are initialised in the
  // order of their declaration.
  Machine machine_{console_, printer_, dir_.dir()};
};

std::string title_row(std::string_view id) {
  return screen_row({{1, id}, {34, "DAILY ACTIVITY"}, {71, "F1 = MENU"}});
}

TEST_F(MonthlyProcessingTest, MenuAndDateScreens) {
  // With no keys the program stops at its first wait, and the screen it had drawn by then stays in
  // console_ for the checks.
  EXPECT_THROW(run(""), ScriptExhausted);
  EXPECT_EQ(screen(), rows_of({{1, title_row("KZS27004")},
                               {3, screen_row({{32, "MONTHLY PROCESSING"}})},
                               {8, screen_row({{26, "1 - CREATE MONTHLY ACTIVITY REPORT FILE"}})},
                               {10, screen_row({{26, "2 - PRINT MONTHLY ACTIVITY REPORTS"}})},
                               {12, screen_row({{26, "3 - UPDATE ACTIVITY REPORT SUMMARIES"}})},
                               {15, screen_row({{26, "_ - SELECT FUNCTION"}})}}));
  EXPECT_EQ(console_.cursor_row(), 15);
  EXPECT_EQ(console_.cursor_column(), 26);

  // Each part is shown again with two digits once taken.
  EXPECT_THROW(run("1"
                   "2{ENTER}"
                   "5{ENTER}"
                   "8{ENTER}"),
               ScriptExhausted);
  EXPECT_EQ(screen(), rows_of({{1, title_row("KZS27005")},
                               {3, screen_row({{32, "MONTHLY PROCESSING"}})},
                               {12, screen_row({{26, "ENTER MONTH-END DATE 02/05/08"}})},
                               {15, screen_row({{31, "DATE CORRECT (Y/N) _"}})}}));
  // The prompt starts in column 31 and its blank is the 20th character, which puts the cursor in
  // column 50.
  EXPECT_EQ(console_.cursor_row(), 15);
  EXPECT_EQ(console_.cursor_column(), 50);
}

TEST_F(MonthlyProcessingTest, DateFieldsTakeOnlyTheirRange) {
  // The keys follow the "1" that picks the function. Two digits complete a part without Enter,
  // while a single digit needs it. In the first case 13 and then 0 are refused, and 1 with Enter
  // becomes 01. Column 47 is where the date begins, after the 21 characters of the prompt that
  // starts in column 26.
  struct Case {
    std::string_view keys;
    std::string_view shown;  // row 12 from column 47
  } cases[] = {
      {"13"
       "0{ENTER}"
       "1{ENTER}",
       "01/__/__"},  // month 13 and 0 refused
      {"0132"
       "31",
       "01/31/__"},  // day 32 refused
      {"010188"
       "{BS}"
       "87",
       "01/01/87"},  // back to the year
      {"0101"
       "{F3}"
       "00",
       "01/01/00"},  // a function key asks again
      {"010199"
       "X"
       "Q",
       "01/01/99"},  // only Y or N answers
  };
  for (const Case& c : cases) {
    EXPECT_THROW(run("1" + std::string(c.keys)), ScriptExhausted) << c.keys;
    EXPECT_EQ(console_.text_at(12, 47, 8), c.shown) << c.keys;
    // RPTDAT.DAT is written for a date confirmed with Y, and none of these scripts gets that far.
    EXPECT_FALSE(dir_.exists("RPTDAT.DAT"));
  }
}

TEST_F(MonthlyProcessingTest, NStartsTheDateAgainAndF1GoesBackToTheMenu) {
  EXPECT_THROW(run("1"
                   "021088"
                   "N"),
               ScriptExhausted);
  EXPECT_EQ(console_.text_at(12, 47, 8), "__/__/__");
  EXPECT_EQ(console_.text_at(15, 50, 1), "_");
  EXPECT_EQ(console_.cursor_row(), 12);
  EXPECT_EQ(console_.cursor_column(), 47);

  // F1 is pressed at three depths: before the month, at the day once 02 is taken, and at the Y/N
  // question after a whole date.
  for (std::string_view keys : {"1{F1}", "102{F1}", "1021088{F1}"}) {
    EXPECT_THROW(run(keys), ScriptExhausted) << keys;
    EXPECT_EQ(console_.text_at(1, 1, 8), "KZS27004") << keys;
    EXPECT_FALSE(dir_.exists("KZR25007.DAT")) << keys;
  }
}

TEST_F(MonthlyProcessingTest, LeavesForTheUtilitiesAndThePrinter) {
  Chain menu = run("{F1}");
  EXPECT_EQ(menu.next, "LOGTOOLS");
  Chain print = run("2");
  EXPECT_EQ(print.next, "KZA27008");
  EXPECT_EQ(screen(), rows_of({}));
  EXPECT_EQ(console_.cursor_row(), 1);
  EXPECT_EQ(console_.cursor_column(), 1);
}

TEST_F(MonthlyProcessingTest, AFileThatCannotBeOpenedSendsTheClerkBackToTheUtilities) {
  // A directory under the data file's name makes the open fail without touching permissions. That
  // run("") returns a chain instead of throwing shows that the program leaves before it asks for a
  // key.
  std::filesystem::create_directory(dir_ / "KZR25003.DAT");
  Chain chain = run("");
  EXPECT_EQ(chain.next, "LOGTOOLS");
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // notice begins with the program's name.
  EXPECT_EQ(machine_.notice().rfind("KZA27004", 0), 0u) << machine_.notice();
  EXPECT_NE(machine_.notice().find("KZR25003.DAT"), std::string::npos) << machine_.notice();
}

// No key is needed here: the return point in KZSORTK.DAT takes the program past its menu, and it
// rewrites the file to ask for the next sort. In the reals the last byte is the exponent, 87 hex
// for 2^7, and the byte before it holds the mantissa with its top bit implied: 130/256 x 128 = 65
// and 150/256 x 128 = 75.
TEST_F(MonthlyProcessingTest, WithReturnPointTwoTheSummaryLinesAreSortedForTheSummaryPrinter) {
  // KZSORTK.DAT: next program 1-10, return point 11, sort file 12-25,
  // record length 26-29 as a 4-byte real (65 is 00 00 02 87).
  dir_.write("KZSORTK.DAT",
             "KZA27004  2KZR25006.DAT  " + testing::bytes({0, 0, 2, 0x87}) + std::string(21, ' '));
  Chain chain = run("");
  EXPECT_EQ(chain.next, "KZSORT");
  // 75 is 00 00 16 87.
  EXPECT_EQ(
      dir_.read("KZSORTK.DAT"),
      "KZA27009  0KZR25007.DAT  " + testing::bytes({0, 0, 0x16, 0x87}) + std::string(21, ' '));
  testing::expect_please_wait_screen(console_);
}

// KZR25008.DAT and KZR25010.DAT: records of 128 bytes.
const std::string kNewSummaries = std::string(13, 'N') + std::string(115, ' ');
// One whole record of 13 + 115 = 128 bytes, differing from the new one only in its key, so a
// comparison tells which of the two files the contents came from.
const std::string kOldSummaries = std::string(13, 'O') + std::string(115, ' ');

TEST_F(MonthlyProcessingTest, TheWarningBeforeTheSummariesAreUpdated) {
  dir_.write("KZR25008.DAT", kNewSummaries);
  dir_.write("KZR25010.DAT", kOldSummaries);
  EXPECT_THROW(run("3"), ScriptExhausted);
  EXPECT_EQ(
      screen(),
      rows_of({{3, screen_row({{16, "W A R N I N G - UPDATING THE REPORT SUMMARIES WILL"}})},
               {5, screen_row({{16, "ELIMINATE THE TEMPORARY WORK FILE WHICH HAS BEEN USED"}})},
               {7, screen_row({{16, "FOR PRODUCING THE MONTHLY REPORTS.  BE SURE THAT ALL"}})},
               {9, screen_row({{16, "REQUIRED MONTHLY REPORTS HAVE BEEN RUN BEFORE PROCEEDING."}})},
               {11, screen_row({{16, "RECOVERY FROM THIS POINT CAN ONLY BE ACCOMPLISHED BY"}})},
               {13, screen_row({{16, "RESTORING THE MASTER FILES FROM THE BACKUP DISKETTES"}})},
               {15, screen_row({{16, "WHICH SHOULD HAVE BEEN CREATED BEFORE THIS UPDATE."}})},
               {19, screen_row({{21, "PRESS 'F1' IF YOU WISH TO ABORT THIS JOB"}})},
               {21, screen_row({{21, "PRESS 'ENTER' IF YOU WISH TO CONTINUE"}})}}));
  EXPECT_EQ(console_.cursor_row(), 23);
  EXPECT_EQ(console_.cursor_column(), 1);

  // Anything but Enter with nothing typed, or F1, waits again; F1 leaves
  // both files as they were.
  EXPECT_THROW(run("3"
                   "X"
                   "{F2}"
                   "{F1}"),
               ScriptExhausted);
  // The menu's screen id shows that F1 was obeyed, while the X and F2 before it neither started
  // the update nor left the warning.
  EXPECT_EQ(console_.text_at(1, 1, 8), "KZS27004");
  EXPECT_EQ(dir_.read("KZR25008.DAT"), kNewSummaries);
  EXPECT_EQ(dir_.read("KZR25010.DAT"), kOldSummaries);
}

TEST_F(MonthlyProcessingTest, TheSummariesAreInstalledOnce) {
  dir_.write("KZR25008.DAT", kNewSummaries);
  dir_.write("KZR25010.DAT", kOldSummaries);
  // Only Enter with nothing typed goes on from "UPDATE COMPLETE".
  EXPECT_THROW(run("3{ENTER}"
                   "Y{F1}"),
               ScriptExhausted);
  // The Y spoils the empty entry and F1 does not leave this screen, so the script runs out with
  // the completion message still showing.
  EXPECT_EQ(console_.cursor_row(), 23);
  EXPECT_EQ(console_.text_at(14, 18, 43), "UPDATE COMPLETE - PRESS 'ENTER' TO CONTINUE");
  EXPECT_EQ(console_.text_at(12, 36, 11), "PLEASE WAIT");
  EXPECT_EQ(dir_.read("KZR25010.DAT"), kNewSummaries);
  EXPECT_FALSE(dir_.exists("KZR25008.DAT"));

  // The second update finds no work file: back to the menu without a word,
  // the summaries as the first update left them.
  EXPECT_THROW(run("3{ENTER}"), ScriptExhausted);
  EXPECT_EQ(console_.text_at(1, 1, 8), "KZS27004");
  // Row 24 is where the menu shows its messages, so a blank row means that the missing work file
  // was not reported.
  EXPECT_EQ(console_.row_text(24), std::string(80, ' '));
  EXPECT_EQ(dir_.read("KZR25010.DAT"), kNewSummaries);
  EXPECT_FALSE(dir_.exists("KZR25008.DAT"));
}

// Unlike the second update above, the work file exists here but holds no records. The old
// summaries must survive, since copying it as it is would leave KZR25010.DAT empty.
TEST_F(MonthlyProcessingTest, AnEmptyWorkFileInstallsNothing) {
  dir_.write("KZR25008.DAT", "");
  dir_.write("KZR25010.DAT", kOldSummaries);
  EXPECT_THROW(run("3{ENTER}"), ScriptExhausted);
  EXPECT_EQ(console_.text_at(1, 1, 8), "KZS27004");
  EXPECT_EQ(dir_.read("KZR25010.DAT"), kOldSummaries);
}

}  // namespace
}  // namespace firelog
