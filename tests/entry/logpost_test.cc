// LOGPOST start-up, menu, report selection, hand-overs and sign-off, run
// headless against the fixture data directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "app/check/check.h"
#include "entry/entry_fixture.h"

namespace firelog::testing {
namespace {

// Types scripted keys into LOGPOST and checks where the run stops: the screen rows and cursor, the
// chain of programs run, the exit status and the files left behind. A test first changes the data
// directory through dir_, then calls run, and each call goes through the program from its start,
// so later steps are reached by typing the earlier keys again. Loops whose cases damage or save
// records call write_entry_files first, so that no case sees what the one before left. Status 3
// goes with keys that run out while a screen still waits, status 0 with a finished sign-off.
class LogPostTest : public EntryTest {};

TEST_F(LogPostTest, PaintsTheMenuAndWaitsForTheFunction) {
  RunResult r = run("");
  EXPECT_EQ(r.status, 3) << r.error;
  // screen_row takes pairs of column, counted from 1, and text, and leaves the rest of the row
  // blank. Comparing whole rows therefore also catches stray text between and after the expected
  // pieces.
  EXPECT_EQ(r.row(1), screen_row({{1, "KZS25001"}, {34, "DAILY ACTIVITY"}, {69, "F1=SIGN OFF"}}));
  EXPECT_EQ(r.row(3), screen_row({{31, "CORRECT DETAIL ITEMS"}}));
  EXPECT_EQ(r.row(10), screen_row({{31, "1 - SPECIAL INFORMATION"}}));
  EXPECT_EQ(r.row(12), screen_row({{31, "2 - ATTENDANCE DETAIL"}}));
  EXPECT_EQ(r.row(14), screen_row({{31, "3 - EMS PATIENT DETAIL"}}));
  EXPECT_EQ(r.row(16), screen_row({{31, "4 - UPDATE INCIDENT INFO"}}));
  EXPECT_EQ(r.row(19), screen_row({{31, "_ - SELECT FUNCTION"}}));
  EXPECT_EQ(r.screen->cursor_row(), 19);
  EXPECT_EQ(r.screen->cursor_column(), 31);
}

// A list of ten numbers keeps its exact bytes, whether commas or blanks part the numbers and with
// or without a line end, and an empty file stays empty. Anything else is replaced: the six numbers
// "1,0,0,0,0,0" become a full list of ten ending in CR LF.
TEST_F(LogPostTest, StartUpLeavesThePurgeListOnDiskAndDiscardsTheSortRequest) {
  static const struct {
    const char* purge_list;
    const char* after;
  } cases[] = {
      {"0,0,0,0,0,0,0,0,0,0\r\n", "0,0,0,0,0,0,0,0,0,0\r\n"},
      {"1 0 0 0 0 0 0 1 0 0", "1 0 0 0 0 0 0 1 0 0"},
      {"", ""},
      // A list that is not ten numbers is kept as the purge of every file.
      {"1,0,0,0,0,0", "1,0,1,1,1,1,0,1,1,1\r\n"},
      {"\x1A", "1,0,1,1,1,1,0,1,1,1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.purge_list);
    dir_.write("DELREC.DAT", c.purge_list);
    // Written anew for each case because the run deletes it; otherwise the check that it is gone
    // would prove nothing from the second case on.
    dir_.write("KZSORTK.DAT", std::string(50, ' '));
    RunResult r = run("");
    EXPECT_EQ(r.status, 3) << r.error;
    // get tells a missing file from an empty one, so the case with the empty list also fails if
    // start-up removes the file.
    EXPECT_EQ(dir_.get("DELREC.DAT"), c.after);
    EXPECT_FALSE(dir_.exists("KZSORTK.DAT"));
  }
}

TEST_F(LogPostTest, TheMenuNamesAFileMissingOrEmptyWhileItShouldHoldSomething) {
  const std::string run_repair = " - RUN firelog check --repair";
  const std::string fill_in = " - ENTER THE MASTER INFORMATION IN LOGTOOLS";
  static const struct {
    const char* file;
    std::optional<std::string> bytes;  // nullopt: the file is removed
    std::string message;
  } cases[] = {
      // Every report would be "INVALID REPORT NO".
      {"KZR25003.IDX", std::nullopt, "KZR25003.IDX IS MISSING" + run_repair},
      {"KZR25003.IDX", "", "KZR25003.IDX IS EMPTY" + run_repair},
      {"EOD25.DAT", std::nullopt, "EOD25.DAT IS MISSING" + run_repair},
      {"EOD04.DAT", "", "EOD04.DAT IS EMPTY" + run_repair},
      {"KZR04001.IDX", std::nullopt, "KZR04001.IDX IS MISSING" + run_repair},
      // Every department ID would be refused.
      {"KZR25001.IDX", "", "KZR25001.IDX IS EMPTY" + run_repair},
      // The labels would be blank and every station refused.
      {"KZR25000.DAT", std::nullopt, "KZR25000.DAT IS MISSING" + fill_in},
      {"KZR25000.DAT", "", "KZR25000.DAT IS EMPTY" + fill_in},
      {"KZR25000.DAT", std::string(1109, ' '), "KZR25000.DAT HOLDS NO RECORD" + fill_in},
      // An index may be empty while its data file is empty too.
      {"KZR25004.DAT", "", ""},
  };
  // Each case damages one file of a fresh set and expects row 24 to name it. The menu must still
  // be painted below its message, so the function prompt is checked as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    write_entry_files(dir_);
    // The one case without a message needs data file and index empty together, so the index is
    // emptied here too. The string_view makes this a comparison of text; two plain char pointers
    // would be compared by address.
    if (c.file == std::string_view("KZR25004.DAT")) dir_.write("KZR25004.IDX", "");
    if (c.bytes) {
      dir_.write(c.file, *c.bytes);
    } else {
      std::filesystem::remove(dir_ / c.file);
    }
    RunResult r = run("");
    EXPECT_EQ(r.row(24), screen_row({{1, c.message}}));
    EXPECT_EQ(r.row(19), screen_row({{31, "_ - SELECT FUNCTION"}}));
  }
}

TEST_F(LogPostTest, AfterTheRepairTheMissingIndexIsNamedNoMore) {
  std::filesystem::remove(dir_ / "KZR25003.IDX");
  std::ostringstream said;
  Directory data(dir_.path());
  // The repair works from the findings of a check made just before it on the same directory.
  // Selecting report A afterwards shows that the rebuilt index really finds records, which a blank
  // row 24 alone would not prove.
  ASSERT_TRUE(DataCheck(data).repair(DataCheck(data).check(), said).is_ok()) << said.str();
  RunResult r = run(select_keys("12", "3"));
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO  12    -03"}}));
  EXPECT_EQ(r.row(24), std::string(80, ' '));
}

TEST_F(LogPostTest, TheMenuShowsWhatTheProgramBeforeLeftToSay) {
  // The incident report cannot reach its printer and comes back to LOGPOST.
  dir_.write("WRK04001.DAT", std::string(450, ' '));
  // A directory under the printer file's name makes opening it for output fail, which forces the
  // error path without a special file system.
  std::filesystem::create_directory(dir_ / "PRINTER.TXT");
  RunResult r = run_keys(dir_, "KZA25001", "");
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA25001", "LOGPOST"}));
  // Only the 29 characters up to and including the blank after the colon are compared; the reason
  // that follows is left open.
  EXPECT_EQ(r.row(24).substr(0, 29), "INCIDENT REPORT NOT PRINTED: ") << r.row(24);
  EXPECT_EQ(r.row(19), screen_row({{31, "_ - SELECT FUNCTION"}}));
}

TEST_F(LogPostTest, SelectsAReportByNumberAndSuffix) {
  // 12 and 3 make the key "12" + four blanks + "03": report A.
  RunResult r = run(select_keys("12", "3"));
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.row(1), screen_row({{1, "KZS25002"}, {34, "DAILY ACTIVITY"}, {71, "F1=MENU"}}));
  // The label starts in column 28 and is 17 characters long with its blanks, so the number fills
  // columns 45 to 50, the hyphen stands in 51 and the suffix in 52 and 53. Just typed, the number
  // is left-justified; on the editing screens it is right-justified.
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO  12    -03"}}));
  EXPECT_EQ(r.row(24), std::string(80, ' '));
  EXPECT_EQ(r.screen->cursor_row(), 20);  // on the function
  EXPECT_EQ(r.screen->cursor_column(), 31);

  // Function 1 shows the report's response information.
  r = run(select_keys("12", "3") + "1");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25003");
  EXPECT_EQ(r.at(2, 33, 16), "FOR NO     12-03");
}

// A report counts as found only when both the response index and the incident index hold its key.
// The last two cases each have just one of them, and all three must end in the same message.
TEST_F(LogPostTest, RefusesReportsMissingFromEitherIndex) {
  static const struct {
    const char* name;
    const char* number;
    const char* suffix;
  } cases[] = {
      {"on no index", "12", "5"},
      {"response record without incident record", "345", "0"},
      {"incident record without response record", "99", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run(select_keys(c.number, c.suffix));
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(r.row(24), screen_row({{1, "INVALID REPORT NO"}}));
    EXPECT_EQ(r.screen->cursor_row(), 8);  // the number is asked again
    EXPECT_EQ(r.screen->cursor_column(), 45);
  }
}

// Only report B's entry is wrong in each index: it points to record 77 of KZR25003.DAT, which
// holds four, or to record 9 of the incident file. The refusal must stay with that one report, so
// report A is selected from the same damaged index afterwards.
TEST_F(LogPostTest, RefusesAnIndexEntryBeyondItsDataFile) {
  static const struct {
    const char* index;
    std::string entries;
  } cases[] = {
      {"KZR25003.IDX", concat({index_entry(kReportA, 1), index_entry(kReportB, 77),
                               index_entry(kReportD, 4), index_entry(kReportC, 3)})},
      {"KZR04001.IDX", concat({index_entry(kReportA, 1), index_entry(kReportB, 9),
                               index_entry(kReportC, 3), index_entry(kReportF, 4)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    write_entry_files(dir_);
    dir_.write(c.index, c.entries);
    RunResult r = run(select_keys("12", "4"));
    EXPECT_EQ(r.row(24), screen_row({{1, "INVALID REPORT NO"}}));
    EXPECT_EQ(r.screen->cursor_row(), 8);
    // Report A is found as before.
    r = run(select_keys("12", "3"));
    EXPECT_EQ(r.row(24), screen_row({}));
    EXPECT_EQ(r.screen->cursor_row(), 20);
  }
}

TEST_F(LogPostTest, TheNextLookUpClearsTheMessage) {
  // After the refusal the cursor is back on the number, so the second try is typed straight on,
  // without the menu's "1".
  RunResult r = run(select_keys("12", "5") + "12{ENTER}3{ENTER}");
  EXPECT_EQ(r.row(24), std::string(80, ' '));
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO  12    -03"}}));
  EXPECT_EQ(r.screen->cursor_row(), 20);
}

TEST_F(LogPostTest, F2SelectsAnotherReport) {
  RunResult r = run(select_keys("12", "3") + "{F2}");
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO  ______-__"}}));
  EXPECT_EQ(r.row(20), screen_row({{31, "_ - SELECT FUNCTION"}}));
  EXPECT_EQ(r.screen->cursor_row(), 8);
  EXPECT_EQ(r.screen->cursor_column(), 45);

  r = run(select_keys("12", "3") + "{F2}12{ENTER}4{ENTER}1");
  EXPECT_EQ(r.at(2, 33, 16), "FOR NO     12-04");
}

TEST_F(LogPostTest, ReturningFromAnEditingScreenKeepsTheSelection) {
  // F1 on KZS25003 comes back to KZS25002 with the report still selected:
  // the number stands right-justified and the function is asked at once.
  RunResult r = run(select_keys("12", "3") + "1{F1}");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO      12-03"}}));
  EXPECT_EQ(r.screen->cursor_row(), 20);
  EXPECT_EQ(r.screen->cursor_column(), 31);
  r = run(select_keys("12", "3") + "1{F1}1");
  EXPECT_EQ(r.at(2, 33, 16), "FOR NO     12-03");

  // Function 1 on the menu asks for a report number again.
  r = run(select_keys("12", "3") + "1{F1}{F1}1");
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO  ______-__"}}));
  EXPECT_EQ(r.screen->cursor_row(), 8);
  EXPECT_EQ(r.screen->cursor_column(), 45);
}

TEST_F(LogPostTest, EachFunctionOpensItsScreenAndComesBackToTheReport) {
  static const struct {
    const char* function;
    const char* screen;
  } cases[] = {{"1", "KZS25003"}, {"2", "KZS25004"}, {"3", "KZS25005"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    RunResult r = run(select_keys("12", "3") + c.function);
    EXPECT_EQ(r.row(1).substr(0, 8), c.screen);
    // Only columns 1 to 30 must be blank, since a screen may have its own prompt further right on
    // this row, as KZS25003 has "DATA CORRECT (Y/N)" from column 31.
    EXPECT_EQ(r.row(24).substr(0, 30), std::string(30, ' '));
    // F1 comes back with the report still selected.
    r = run(select_keys("12", "3") + c.function + "{F1}");
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
    EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO      12-03"}}));
    EXPECT_EQ(r.screen->cursor_row(), 20);
  }
}

TEST_F(LogPostTest, FieldsRunAgainOnKeysWithoutMeaning) {
  // A function key on the report number, "-" on the suffix and F3 on the
  // function leave the clerk where they were; F1 anywhere goes to the menu.
  RunResult r = run("1{F3}12{ENTER}3-3{ENTER}{F3}");
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO  12    -03"}}));
  EXPECT_EQ(r.screen->cursor_row(), 20);
  r = run("1{F1}");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25001");
}

TEST_F(LogPostTest, MinusIsRefusedInFieldsStoredAsDigits) {
  // Report A with equipment quantity 4 set to 3 and a structure value of
  // 314,300, written at their positions.
  const std::string report_a = RecordBytes(response_a())
                                   .put(186, "000300000000000000000000000000")
                                   .put(216, "000314300")
                                   .str();
  static const struct {
    const char* name;
    const char* function;  // the screen, chosen on KZS25002
    const char* keys;      // "-" in the field; the field is then asked again
    int row, column;       // the field, as it shows the value it had
    const char* shown;
    int position;  // in the record after a save
    const char* stored;
  } cases[] = {
      {"time dismissed, untouched", "1", "-", 4, 76, "17:30", 9, "1730"},
      {"time dismissed, after a digit", "1", "1-", 4, 76, "17:30", 9, "1730"},
      {"minutes dismissed", "1", "{ENTER}-", 4, 79, "30", 9, "1730"},
      {"type of activity", "1", "{ENTER}{ENTER}-", 4, 28, "2", 13, "2"},
      {"special equipment quantity", "2", "{ENTER*3}-", 9, 3, "3", 186, "0003"},
      {"estimated value", "3", "-", 4, 25, "    314,300", 216, "000314300"},
      {"estimated value, after digits", "3", "12-", 4, 25, "    314,300", 216, "000314300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_entry_files(dir_);
    // Must follow write_entry_files, which would otherwise put the plain report A back over the
    // one with the quantity and value set.
    dir_.write("KZR25003.DAT", concat({report_a, response_b(), response_c(), response_d()}));
    const std::string keys = select_keys("12", "3") + c.function + c.keys;
    RunResult r = run(keys);
    EXPECT_EQ(r.at(c.row, c.column, static_cast<int>(std::string_view(c.shown).size())), c.shown);
    EXPECT_EQ(r.screen->cursor_row(), c.row);
    EXPECT_EQ(r.screen->cursor_column(), c.column);
    // The first run stops on the refused field and saves nothing, so the same keys are typed again
    // with the save added. The old value must be stored: after "12-" in the estimated value the
    // record still holds 000314300, with no trace of the 12.
    r = run(keys + "{F2}Y");
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");  // saved
    expect_bytes_at(response(1), {{c.position, c.stored}});
  }
}

TEST_F(LogPostTest, SignsOffToTheMenuProgramWithoutAPurge) {
  // The first F1 hands over to LOGHOME and the second is typed there, which ends the run with
  // status 0. No DELREC.DAT may appear when there is nothing to purge.
  RunResult r = run("{F1}{F1}");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "LOGHOME"}));
  EXPECT_FALSE(dir_.exists("DELREC.DAT"));
}

TEST_F(LogPostTest, SignsOffToTheReorganisationWithAPurgePending) {
  dir_.write("DELREC.DAT", "1 0 0 0 0 0 0 1 0 0\r\n");
  RunResult r = run("{F1}");
  // KZA25000 stands in the chain twice because it hands over to KZSORT and is entered again after
  // the sort. The purge list must be gone once LOGHOME is reached.
  EXPECT_EQ(r.chain,
            (std::vector<std::string>{"LOGPOST", "KZA25000", "KZSORT", "KZA25000", "LOGHOME"}));
  EXPECT_FALSE(dir_.exists("DELREC.DAT"));
}

TEST_F(LogPostTest, DetailChoicesHandOverWithThePendingPurge) {
  static const struct {
    const char* keys;
    const char* program;
    const char* purge_list;  // DELREC.DAT at start-up
    const char* written;     // DELREC.DAT after the hand-over; nullptr none
  } cases[] = {
      {"2", "KZA25002", nullptr, nullptr},
      {"3", "KZA25003", nullptr, nullptr},
      {"2", "KZA25002", "0,0,0,0,0,0,0,0,0,0", "0,0,0,0,0,0,0,0,0,0"},
      {"2", "KZA25002", "1,0,0,0,0,0,0,0,1,0", "1,0,0,0,0,0,0,0,1,0\r\n"},
      {"3", "KZA25003", "1,0,1,0,0,0,0,0,0,0", "1,0,1,0,0,0,0,0,0,0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " " + (c.purge_list ? c.purge_list : "-"));
    // The case before may have left a list, and a null purge_list means starting with no file at
    // all.
    std::filesystem::remove(dir_ / "DELREC.DAT");
    if (c.purge_list) dir_.write("DELREC.DAT", c.purge_list);
    RunResult r = run(c.keys);
    EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", c.program}));
    // The line end shows whether the list was rewritten: all zeros keep their bytes without one,
    // while a list with a 1 in it comes back with CR LF added.
    EXPECT_EQ(dir_.get("DELREC.DAT"),
              c.written ? std::optional<std::string>(c.written) : std::nullopt);
  }
}

TEST_F(LogPostTest, AFileThatCannotBeOpenedEndsTheRunWithoutLosingThePurge) {
  std::filesystem::remove(dir_ / "KZR25003.IDX");
  // The index file has to be removed first, since a directory cannot be created over an existing
  // file. The name then exists but cannot be opened as a file, which differs from the missing
  // index that the menu merely reports.
  std::filesystem::create_directory(dir_ / "KZR25003.IDX");
  dir_.write("DELREC.DAT", "1,0,0,0,0,0,0,0,1,0\r\n");
  RunResult r = run("");
  // Although a purge is pending, the run goes straight to LOGHOME and not through KZA25000, so the
  // list must still be on disk unchanged for a later run.
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "LOGHOME"}));
  EXPECT_EQ(r.row(24), screen_row({{1, "LOGPOST CANNOT OPEN KZR25003.IDX: IS A DIRECTORY"}}));
  // The full account goes to standard error when the run ends.
  EXPECT_NE(r.error.find("firelog: LOGPOST cannot open " + (dir_ / "KZR25003.IDX").string() + ": "),
            std::string::npos)
      << r.error;
  EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,0,0,0,0,0,0,1,0\r\n");
}

}  // namespace
}  // namespace firelog::testing
