#include "utilities/masters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/common.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "utilities/logtools.h"
#include "utilities/logtools_fixture.h"

namespace firelog {
namespace {

using testing::expect_no_work_files;
using testing::index_entry;
using testing::master;
using testing::mutual_aid_data;
using testing::mutual_aid_index;
using testing::personnel_data;
using testing::personnel_index;
using testing::personnel_names;
using testing::screen_row;
using testing::snap_cursor;
using testing::snap_row;
using testing::tools_control;

using Chain = std::vector<std::string>;
// Every run ends with F1 on the menu and on LOGHOME.
constexpr std::string_view kSignOff = "{F1}{F1}";
const Chain kStraightBack = {"LOGHOME", "LOGTOOLS", "LOGHOME"};
const Chain kOneSort = {"LOGHOME", "LOGTOOLS", "KZSORT", "LOGTOOLS", "LOGHOME"};
const Chain kTwoSorts = {"LOGHOME", "LOGTOOLS", "KZSORT", "LOGTOOLS",
                         "KZSORT",  "LOGTOOLS", "LOGHOME"};

class MastersTest : public testing::LogToolsTest {
 protected:
  // The three files of the mutual aid masters and the counter as expected.
  void expect_mutual_aid(const std::string& data, const std::string& index, float count) {
    EXPECT_EQ(dir_.read("KZR25001.DAT"), data);
    EXPECT_EQ(dir_.read("KZR25001.IDX"), index);
    EXPECT_EQ(dir_.read("EOD25.DAT"), tools_control(count, 3));
  }
  // SMITH, record 1, deleted: gone from the file and both indexes.
  void expect_smith_purged() {
    expect_personnel(
        master("    7", "ADAMS, ANN") + master("   30", "BROWN, BOB"),
        index_entry("    7", 1) + index_entry("   30", 2),
        index_entry("ADAMS, ANN              7", 1) + index_entry("BROWN, BOB             30", 2),
        2);
  }
  void expect_personnel(const std::string& data, const std::string& index, const std::string& names,
                        float count) {
    EXPECT_EQ(dir_.read("KZR25028.DAT"), data);
    EXPECT_EQ(dir_.read("KZR25028.IDX"), index);
    EXPECT_EQ(dir_.read("KZR28001.ADX"), names);
    EXPECT_EQ(dir_.read("EOD25.DAT"), tools_control(2, count));
  }
};

// Mutual aid IDs are stored left-justified, personnel IDs right-justified;
// an addition is counted, written with its index entries and sorted in on
// the way back, personnel through both sorts.
TEST_F(MastersTest, AnAdditionIsStoredWithTheIdFittedAndSortedIn) {
  testing::RunResult r = run("2A12{ENTER}CITY FD{ENTER}Y{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kOneSort);
  expect_mutual_aid(mutual_aid_data() + master("12   ", "CITY FD"),
                    index_entry("12   ", 3) + mutual_aid_index(), 3);
  expect_no_work_files(dir_);

  SetUp();
  r = run("8A13{ENTER}{SNAP}GREEN, GAIL{ENTER}Y{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kTwoSorts);
  EXPECT_EQ(snap_row(r.snaps[0], 7),
            screen_row({{21, "ID NO     13  NAME  ____________________"}}));
  expect_personnel(
      personnel_data() + master("   13", "GREEN, GAIL"),
      index_entry("    7", 2) + index_entry("   12", 1) + index_entry("   13", 4) +
          index_entry("   30", 3),
      index_entry("ADAMS, ANN              7", 2) + index_entry("BROWN, BOB             30", 3) +
          index_entry("GREEN, GAIL            13", 4) + index_entry("SMITH, JOHN            12", 1),
      4);
  expect_no_work_files(dir_);
}

TEST_F(MastersTest, ChangingAPersonShowsTheIdAndNameOnFile) {
  testing::RunResult r = run("8C12{ENTER}{SNAP}");
  EXPECT_EQ(snap_row(r.snaps[0], 7), screen_row({{21, "ID NO     12  NAME  SMITH, JOHN"}}));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "7,41");
}

// Deleted masters stay on file, and in the list, until the function is
// left; then they are purged from the data file and both of its indexes.
TEST_F(MastersTest, ADeletedMasterIsListedUntilTheFunctionIsLeft) {
  testing::RunResult r = run("2DA1{ENTER}YP{F1}2P{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kOneSort);
  const std::vector<std::string> lines = printed();
  auto listed = [&](std::string_view name) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(name) != std::string::npos;
    return n;
  };
  EXPECT_EQ(listed("NORTH RIVER FD"), 1);  // the first list only
  EXPECT_EQ(listed("OAK HILL FD"), 2);
  expect_mutual_aid(master("B2   ", "OAK HILL FD"), index_entry("B2   ", 1), 1);
  expect_no_work_files(dir_);
}

// The counter is written after every transaction; the other counters and
// positions 41-75 of EOD25.DAT stay as they were.
TEST_F(MastersTest, DeletingTwiceLowersTheCounterOnce) {
  testing::RunResult r = run("8D12{ENTER}Y{SNAP}D{ENTER}Y");
  EXPECT_EQ(dir_.read("EOD25.DAT"), tools_control(2, 2));
  EXPECT_EQ(dir_.read("KZR25028.DAT").substr(0, 30), master("   12", "SMITH, JOHN", "D"));
  SetUp();
  r = run("8D12{ENTER}YD{ENTER}Y{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kTwoSorts);
  expect_smith_purged();
}

// A visit that ended without leaving the function (the machine stopped)
// leaves its master marked; deleting it again in a later visit is not
// counted again, but the purge on leaving removes it.
// A run cut off after an addition, before the sort of leaving the
// function, leaves the new entry after the sorted ones while the counter
// already counts it; the next run still finds every master on file.
TEST_F(MastersTest, AnAdditionCutOffBeforeItsSortLosesNoMasterToTheSearch) {
  testing::RunResult r = run("2A0A{ENTER}CEDAR FD{ENTER}Y");
  EXPECT_EQ(r.status, 3);
  // "0A" sorts before "A1" and "B2": after them it would hide "B2" from the
  // binary search, whose last entry is then smaller than the key.
  for (const char* id : {"B2", "A1", "0A"}) {
    SCOPED_TRACE(id);
    r = run("2C" + std::string(id) + "{ENTER}{SNAP}{F1}{F1}" + std::string(kSignOff));
    ASSERT_FALSE(r.snaps.empty());
    EXPECT_EQ(r.snaps[0].find("MASTER NOT ON FILE"), std::string::npos) << r.snaps[0];
  }
}

// A visit cut off after a deletion (its keys run out) leaves the master
// marked and counted off; the next start of LOGTOOLS purges it before
// anything else, so no search of the sorted entries misses the last one.
TEST_F(MastersTest, AMasterLeftMarkedByAVisitCutOffIsPurgedAtTheNextStart) {
  testing::RunResult r = run("8D12{ENTER}Y");
  EXPECT_EQ(r.status, 3);
  r = run(kSignOff);
  EXPECT_EQ(r.chain, kStraightBack);
  expect_smith_purged();
}

TEST_F(MastersTest, ChangingMutualAidNamesNeitherPurgesNorSorts) {
  testing::RunResult r =
      run("2CA1{ENTER}NORTH RIVER FPD{ENTER}YCB2{ENTER}{ENTER}Y{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kStraightBack);
  expect_mutual_aid(master("A1   ", "NORTH RIVER FPD") + master("B2   ", "OAK HILL FD"),
                    mutual_aid_index(), 2);
  expect_no_work_files(dir_);
}

// A person's name is in the name index too: renaming rebuilds both
// indexes and sorts them.
TEST_F(MastersTest, RenamingAPersonRebuildsAndSortsBothIndexes) {
  testing::RunResult r = run("8C12{ENTER}ZIMMER, ZED{ENTER}Y{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kTwoSorts);
  expect_personnel(master("   12", "ZIMMER, ZED") + master("    7", "ADAMS, ANN") +
                       master("   30", "BROWN, BOB"),
                   personnel_index(),
                   index_entry("ADAMS, ANN              7", 2) +
                       index_entry("BROWN, BOB             30", 3) +
                       index_entry("ZIMMER, ZED            12", 1),
                   3);
}

// Keys that take no transaction: where the cursor stands after them and
// what the message line says.
TEST_F(MastersTest, KeysThatTakeNoTransaction) {
  static const struct {
    const char* what;
    const char* keys;
    const char* cursor;
    const char* message;
  } cases[] = {
      // "12" of personnel is "   12", SMITH's ID.
      {"personnel ID on file", "8A12{ENTER}", "7,28", "MASTER ALREADY ON FILE"},
      {"mutual aid ID on file", "2AA1{ENTER}", "7,28", "MASTER ALREADY ON FILE"},
      {"change not on file", "2CB9{ENTER}", "7,28", "MASTER NOT ON FILE"},
      {"delete not on file", "8D99{ENTER}", "7,28", "MASTER NOT ON FILE"},
      {"F5 on the ID", "2A{F5}", "7,28", ""},
      {"adding without an ID", "2A{ENTER}", "7,28", ""},
      {"adding an ID of blanks", "8A   {ENTER}", "7,28", ""},
      {"F2 on the action", "2{F2}", "3,21", ""},
      {"an action not offered", "2X", "3,21", ""},
      {"backing out of the ID", "2A{BS}", "3,21", ""},
      {"backing out of the name", "2CA1{ENTER}{BS}", "7,28", ""},
      // "N" keeps the action and asks for the ID again.
      {"no", "2CA1{ENTER}CHANGED{ENTER}N", "7,28", ""},
      // Only "Y" or "N" end the answer; a backspace there moves entry back
      // one field, resumed by "Y".
      {"neither yes nor no", "2CA1{ENTER}{ENTER}X{F2}{F1}", "10,50", ""},
      {"backing out of the answer", "2CA1{ENTER}{ENTER}{BS}Y", "7,41", ""},
      {"deleting skips the name", "2DA1{ENTER}", "10,50", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    testing::RunResult r = run(std::string(c.keys) + "{SNAP}");
    EXPECT_EQ(r.status, 3);
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_cursor(r.snaps[0]), c.cursor);
    EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, c.message}}));
    expect_mutual_aid(mutual_aid_data(), mutual_aid_index(), 2);
    expect_personnel(personnel_data(), personnel_index(), personnel_names(), 3);
  }
}

// The second addition of one ID in a visit finds the first by the scan of
// the data file.
TEST_F(MastersTest, AddingTheSameIdAgainIsRefused) {
  testing::RunResult r = run("2A12{ENTER}CITY FD{ENTER}YA{ENTER}{SNAP}");
  EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, "MASTER ALREADY ON FILE"}}));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "7,28");
  expect_mutual_aid(mutual_aid_data() + master("12   ", "CITY FD"),
                    mutual_aid_index() + index_entry("12   ", 3), 3);
}

// "N" asks for the ID again with the action kept: the next ID is looked up
// for a change, and the change is stored.
TEST_F(MastersTest, NoKeepsTheActionForTheNextId) {
  testing::RunResult r = run("2CA1{ENTER}WRONG{ENTER}NB2{ENTER}{SNAP}OAK HILL FPD{ENTER}Y{F1}" +
                             std::string(kSignOff));
  EXPECT_EQ(snap_row(r.snaps[0], 7), screen_row({{21, "ID NO  B2     NAME  OAK HILL FD"}}));
  EXPECT_EQ(r.chain, kStraightBack);
  expect_mutual_aid(master("A1   ", "NORTH RIVER FD") + master("B2   ", "OAK HILL FPD"),
                    mutual_aid_index(), 2);
}

TEST_F(MastersTest, TheRosterIsPrintedInNameOrder) {
  testing::RunResult r = run("8P{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kStraightBack);
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], std::string(32, ' ') + "PERSONNEL ROSTER");
  EXPECT_EQ(lines[5], std::string(25, ' ') + "    7     ADAMS, ANN");
  EXPECT_EQ(lines[6], std::string(25, ' ') + "   30     BROWN, BOB");
  EXPECT_EQ(lines[7], std::string(25, ' ') + "   12     SMITH, JOHN");
  EXPECT_EQ(lines[9], std::string(27, ' ') + "  3 - MASTERS");
  EXPECT_EQ(lines[10], "\x0C");
}

// A work file left by an interrupted purge, holding more masters than are
// kept, leaves none of them behind the purged file.
TEST_F(MastersTest, APurgeEmptiesALeftoverWorkFileFirst) {
  dir_.write("KZR25001.TMP", master("Z1   ", "STALE ONE") + master("Z2   ", "STALE TWO") +
                                 master("Z3   ", "STALE THREE"));
  testing::RunResult r = run("2DA1{ENTER}Y{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.chain, kOneSort);
  expect_mutual_aid(master("B2   ", "OAK HILL FD"), index_entry("B2   ", 1), 1);
  expect_no_work_files(dir_);
}

// A printer that fails says so on the message line at length; the next
// action clears the whole of it, so nothing of it is left beside the
// message of the lookup.
TEST(MastersMessages, ALongMessageIsClearedWhole) {
  testing::TempDir dir;
  dir.write("KZR25000.DAT", testing::tools_master_info());
  dir.write("KZR25001.DAT", mutual_aid_data());
  dir.write("KZR25001.IDX", mutual_aid_index());
  dir.write("EOD25.DAT", tools_control(2, 3));
  MemoryPrinter printer;
  printer.fail_with("PRINTER NOT READY");
  auto row_24_after = [&](std::string_view keys) {
    VirtualConsole console(testing::key_steps(keys));
    Machine machine(console, printer, dir.dir());
    EXPECT_THROW(LogTools(machine).run(), ScriptExhausted);
    return console.row_text(24);
  };
  const std::string failed = row_24_after("2P");
  EXPECT_EQ(failed.substr(0, 13), "CANNOT PRINT:");
  EXPECT_GT(last_nonblank(failed), 30);
  EXPECT_EQ(row_24_after("2PCZ9{ENTER}"), screen_row({{1, "MASTER NOT ON FILE"}}));
}

}  // namespace
}  // namespace firelog
