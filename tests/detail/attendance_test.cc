#include "detail/attendance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detail/detail_fixture.h"
#include "platform/clock.h"
#include "platform/mem_file_system.h"
#include "records/audit_log.h"
#include "records/journal.h"
#include "support/crash.h"
#include "support/power_cut.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::activity_control;
using testing::index_entry;
using testing::kReport123_4;
using testing::record_of;
using testing::records;
using testing::RunResult;
using testing::screen_row;
using testing::snap_cursor;
using testing::snap_row;

// Report 123-4 has its incident record: called 03-15-24 at 14:35.
const std::string kIncident = record_of(450, {{1, "123   04"}, {11, "031524"}, {18, "1435"}});

// The personnel name index, in order of name: Mary Jones is ID 12, John
// Smith ID 7, both right-justified as the personnel masters keep them.
const std::string kNames = records({record_of(33, {{1, "JONES, MARY"}, {21, "   12000002"}}),
                                    record_of(33, {{1, "SMITH, JOHN"}, {21, "    7000001"}})},
                                   33);

// The one line on file: Mary Jones on call-back on T2 as officer, T/D
// 10:15, 03-15-24 at 14:40. Positions 57-60 hold bytes no program wrote.
const std::string kLine12 =
    record_of(60, {{1, "123   0400012JONES, MARY"}, {34, "CBT2 1015OFF2403151440"}, {57, "WXYZ"}});
const std::string kIndex12 = index_entry("123   0400012", 1);

// John Smith added to report 123-4 on duty on E1 as firefighter, T/D 08:30,
// with the incident's date and time.
const std::string kLine7 =
    record_of(60, {{1, "123   0400007SMITH, JOHN"}, {34, "ODE1 0830F/F2403151435"}});
constexpr std::string_view kAddJohnSmith = "A123{ENTER}4{ENTER}7{ENTER}ODE1{ENTER}0830F/FY";

// Counters of EOD25.DAT: one live attendance line (E(2)), two response
// records (E(3)); the others are there to be kept.
const std::vector<float> kCounters = {0, 1, 2, 0, 5, 6, 7, 8, 9, 10};

// Chosen with "2" on LOGPOST's menu.
const testing::DetailProgramFiles kAttendanceFiles = {"KZA25002", "2", "KZR25002.DAT",
                                                      "KZR25002.IDX", 2};

class AttendanceTest : public testing::DetailProgramTest {
 protected:
  AttendanceTest() : DetailProgramTest(kAttendanceFiles, kLine12, kIndex12, kCounters) {}

  void SetUp() override {
    DetailProgramTest::SetUp();
    dir_.write("KZR04001.DAT", kIncident);
    dir_.write("KZR04001.IDX", index_entry(kReport123_4, 1));
    dir_.write("EOD04.DAT", testing::control_record({1}));
    dir_.write("KZR28001.ADX", kNames);
  }
};

TEST_F(AttendanceTest, PaintsKZS25006) {
  RunResult r = run("{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  testing::expect_screen(
      r.snaps[0], {"KZS25006                         DAILY ACTIVITY                       F1=MENU",
                   "",
                   "                              CORRECT DETAIL ITEMS",
                   "",
                   "                               ATTENDANCE DETAIL",
                   "",
                   "                        _ (A=ADD, C=CHANGE, D=DELETE)",
                   "",
                   "                        ENTER REPORT NO ______-__ ID NO _____",
                   "",
                   "",
                   "            DATE      TIME           NAME        STATUS  UNIT   T/D    POS",
                   "",
                   "          __/__/__   __:__                          __   ___   __:__   ___",
                   "",
                   "",
                   "                              DATA CORRECT (Y/N) _",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   "",
                   ""});
  EXPECT_EQ(snap_cursor(r.snaps[0]), "7,25");
}

TEST_F(AttendanceTest, NewLineShowsTheIncidentDateAndTimeAndTheName) {
  RunResult r = run("A123{ENTER}4{ENTER}7{ENTER}{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 9), screen_row({{25, "ENTER REPORT NO 123   -04 ID NO     7"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 14),
            screen_row({{11, "03-15-24   14:35   SMITH, JOHN            __   ___   __:__   ___"}}));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "14,53");  // fields 5-9 are only shown
  EXPECT_EQ(r.chain, straight_back());
  expect_files(kLine12, kIndex12, 1);
}

TEST_F(AttendanceTest, AddsALineKeyedByReportAndIdAndSortsTheIndex) {
  RunResult r = run(std::string(kAddJohnSmith) + "{F1}");
  EXPECT_EQ(r.chain, through_sort());
  // The key of report 123-4 with ID 7 is 123, three blanks, 04, 00007.
  expect_files(kLine12 + kLine7, index_entry("123   0400007", 2) + kIndex12, 2);
}

TEST_F(AttendanceTest, IdNumber99999AsksTheName) {
  RunResult r =
      run("A123{ENTER}4{ENTER}99999{SNAP}{BS}{F2}DOE, JANE{ENTER}{SNAP}ODE1{ENTER}0830F/FY{F1}");
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(snap_row(r.snaps[0], 14).substr(29, 20), std::string(20, '_'));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "14,30");
  EXPECT_EQ(snap_row(r.snaps[1], 14).substr(29, 20), "DOE, JANE           ");
  EXPECT_EQ(snap_cursor(r.snaps[1]), "14,53");
  const std::string line =
      record_of(60, {{1, "123   0499999DOE, JANE"}, {34, "ODE1 0830F/F2403151435"}});
  expect_files(kLine12 + line, kIndex12 + index_entry("123   0499999", 2), 2);
}

TEST_F(AttendanceTest, TheNameIsAskedUntilEnterEndsIt) {
  // Whatever else ends the name, F1 too, it shows its underscores and is
  // asked again; nothing has been stored.
  static const char* const kOtherKeys[] = {"{F1}", "DOE{F1}",        "DOE{F3}",
                                           "{F2}", "DO{BS}{BS}{BS}", "{^W}"};
  for (const char* keys : kOtherKeys) {
    SCOPED_TRACE(keys);
    RunResult r = run(std::string("A123{ENTER}4{ENTER}99999") + keys + "{SNAP}{ENTER}{F1}");
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], 14).substr(29, 20), std::string(20, '_'));
    EXPECT_EQ(snap_cursor(r.snaps[0]), "14,30");
    EXPECT_EQ(r.snaps[0].substr(25 * 81, 12), "-- KZA25002 ");
    // Enter takes the name (here an empty one) and F1 then leaves.
    EXPECT_EQ(r.chain, straight_back());
    expect_files(kLine12, kIndex12, 1);
  }
}

TEST_F(AttendanceTest, ALineAlreadyOnFileIsRefused) {
  static const struct {
    const char* what;
    std::string keys;
    bool added;
  } cases[] = {
      // The line added first is only in the unsorted tail when the second
      // attempt is made; it is stored once.
      {"added in this run", std::string(kAddJohnSmith) + "A123{ENTER}4{ENTER}7{ENTER}", true},
      {"in the sorted index", "A123{ENTER}4{ENTER}12{ENTER}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restore_files();
    RunResult r = run(c.keys + "{SNAP}{F1}");
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, "DETAIL ALREADY ON FILE"}}));
    EXPECT_EQ(snap_row(r.snaps[0], 9), screen_row({{25, "ENTER REPORT NO ______-__ ID NO _____"}}));
    EXPECT_EQ(snap_cursor(r.snaps[0]), "9,41");
    if (c.added) {
      EXPECT_EQ(r.chain, through_sort());
      expect_files(kLine12 + kLine7, index_entry("123   0400007", 2) + kIndex12, 2);
    } else {
      EXPECT_EQ(r.chain, straight_back());
      expect_files(kLine12, kIndex12, 1);
    }
  }
}

TEST_F(AttendanceTest, ALineBeyondTheSearchedEntriesIsStillOnFile) {
  // LOGPOST has deleted report 1-0 in this session: its line (record 2) is
  // marked and E(2) lowered to 1, while the sorted index still holds its
  // entry first. Line 12 (record 1) now lies beyond the one entry searched,
  // and the scan of the records after the first does not reach it either.
  const std::string deleted =
      record_of(60, {{1, "1     0000007SMITH, JOHN"}, {34, "ODE1 0830F/F2403151435D"}});
  const std::string data = kLine12 + deleted;
  const std::string index = index_entry("1     0000007", 2) + kIndex12;
  const std::string changed = record_of(
      60, {{1, "123   0400012JONES, MARY"}, {34, "ODT2 1015OFF2403151440"}, {57, "WXYZ"}});
  static const struct {
    const char* what;
    std::string keys;
    const char* message;
    std::string data;
  } cases[] = {
      {"added again", "A123{ENTER}4{ENTER}12{ENTER}{SNAP}{F1}", "DETAIL ALREADY ON FILE", data},
      {"changed", "C123{ENTER}4{ENTER}12{ENTER}{SNAP}{ENTER*5}OD{ENTER*4}Y{F1}", "",
       changed + deleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.write("KZR25002.DAT", data);
    dir_.write("KZR25002.IDX", index);
    dir_.write("EOD25.DAT", activity_control(kCounters));
    RunResult r = run(c.keys);
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, c.message}}));
    EXPECT_EQ(r.chain, straight_back());
    expect_files(c.data, index, 1);
  }
}

TEST_F(AttendanceTest, LeavingRebuildsSortsOrGoesStraightBack) {
  // Line 12 changed: status OD; the bytes after position 56 stay.
  const std::string changed = record_of(
      60, {{1, "123   0400012JONES, MARY"}, {34, "ODT2 1015OFF2403151440"}, {57, "WXYZ"}});
  static const struct {
    const char* what;
    std::string keys;
    std::string data;
    std::string index;
    float lines;
    bool sorted;
  } cases[] = {
      // Deleted lines are dropped and the rest numbered again from 1.
      {"added and deleted", std::string(kAddJohnSmith) + "D123{ENTER}4{ENTER}12{ENTER}Y{F1}",
       kLine7, index_entry("123   0400007", 1), 1, true},
      {"deleted", "D123{ENTER}4{ENTER}12{ENTER}Y{F1}", "", "", 0, true},
      {"added", std::string(kAddJohnSmith) + "{F1}", kLine12 + kLine7,
       index_entry("123   0400007", 2) + kIndex12, 2, true},
      {"changed", "C123{ENTER}4{ENTER}12{ENTER}{ENTER*5}OD{ENTER*4}Y{F1}", changed, kIndex12, 1,
       false},
      {"nothing", "{F1}", kLine12, kIndex12, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_run(c.keys, c.sorted, c.data, c.index, c.lines);
  }
}

TEST_F(AttendanceTest, DeletingADeletedLineCountsNothing) {
  const std::string deleted = record_of(
      60, {{1, "123   0400012JONES, MARY"}, {34, "CBT2 1015OFF2403151440D"}, {57, "WXYZ"}});
  dir_.write("KZR25002.DAT", deleted);
  dir_.write("EOD25.DAT", activity_control(counters_with(0)));
  RunResult r = run("D123{ENTER}4{ENTER}12{ENTER}N{ENTER*5}PC{ENTER*4}Y{F1}");
  EXPECT_EQ(r.chain, straight_back());
  // The changes made after "N" are written; the line stays until a purge.
  const std::string changed = record_of(
      60, {{1, "123   0400012JONES, MARY"}, {34, "PCT2 1015OFF2403151440D"}, {57, "WXYZ"}});
  expect_files(changed, kIndex12, 0);
}

TEST_F(AttendanceTest, TimesLaterThanMidnightSendEntryBack) {
  static const struct {
    const char* keys;
    const char* cursor;
  } cases[] = {
      // 24:30 goes back to the report number, field 2.
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*3}2430", "9,41"},
      // T/D 24:01 goes back to the status, field 10.
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*7}2401", "14,53"},
      {"A123{ENTER}4{ENTER}7{ENTER}ODE1{ENTER}2401", "14,53"},
      // Midnight itself is a time of the day: on to the position.
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*3}2400{ENTER*2}2400", "14,72"},
      // F2 on a change goes to the answer only with the times checked.
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*3}24{F2}", "9,41"},
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*7}24{F2}", "14,53"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    expect_cursor_only(c.keys, c.cursor);
  }
}

TEST_F(AttendanceTest, NoAtDataCorrectKeepsTheReportAndIdAndStartsAtTheDate) {
  static const struct {
    const char* keys;
    const char* key_fields;
    const char* cursor;
  } cases[] = {
      // A new line only shows the incident's date and time again.
      {"A123{ENTER}4{ENTER}7{ENTER}ODE1{ENTER}0830F/FN", "A123   -04 ID NO     7", "14,53"},
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*10}N", "C123   -04 ID NO    12", "14,11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RunResult r = run(std::string(c.keys) + "{SNAP}");
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_cursor(r.snaps[0]), c.cursor);
    std::string_view fields = c.key_fields;
    EXPECT_EQ(snap_row(r.snaps[0], 7).substr(24, 1), fields.substr(0, 1));
    EXPECT_EQ(snap_row(r.snaps[0], 9).substr(40, 21), fields.substr(1));
    EXPECT_EQ(snap_row(r.snaps[0], 17), screen_row({{31, "DATA CORRECT (Y/N) _"}}));
  }
  // Answered again, the line is stored once, with what was changed.
  RunResult r = run("A123{ENTER}4{ENTER}7{ENTER}ODE1{ENTER}0830F/FNCB{ENTER*4}Y{F1}");
  const std::string line =
      record_of(60, {{1, "123   0400007SMITH, JOHN"}, {34, "CBE1 0830F/F2403151435"}});
  expect_files(kLine12 + line, index_entry("123   0400007", 2) + kIndex12, 2);
}

TEST_F(AttendanceTest, MessagesAndTheFieldsTheyLeadTo) {
  static const struct {
    const char* keys;
    const char* message;
    const char* cursor;
  } cases[] = {
      {"A999{ENTER}0{ENTER}", "REPORT NOT ON FILE", "9,41"},
      {"C123{ENTER}4{ENTER}7{ENTER}", "DETAIL NOT ON FILE", "9,41"},
      {"D123{ENTER}4{ENTER}7{ENTER}", "DETAIL NOT ON FILE", "9,41"},
      {"A123{ENTER}4{ENTER}55{ENTER}", "INVALID I.D. NO", "9,57"},
      // Each check clears the message line first.
      {"A999{ENTER}0{ENTER}123{ENTER}4{ENTER}", "", "9,57"},
      {"A123{ENTER}4{ENTER}12{ENTER}123{ENTER}4{ENTER}7{ENTER}", "", "14,53"},
      {"A123{ENTER}4{ENTER}55{ENTER}7{ENTER}", "", "14,53"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RunResult r = run(std::string(c.keys) + "{SNAP}");
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, c.message}}));
    EXPECT_EQ(snap_cursor(r.snaps[0]), c.cursor);
  }
}

TEST_F(AttendanceTest, FieldsTakenAgainAndF2) {
  static const struct {
    const char* keys;
    const char* cursor;
    OnF1 on_f1 = OnF1::kLeaves;
  } cases[] = {
      // Only A, C and D are actions; F2 and the other keys take field 1 to 3
      // again; a backspace in field 1 stays there.
      {"X", "7,25"},
      {"{F2}{F3}{BS}", "7,25"},
      {"A{F2}{F10}", "9,41"},
      {"A123{ENTER}{F2}", "9,48"},
      // F2 in the ID field finds nothing yet, so it takes the field again.
      {"A123{ENTER}4{ENTER}{F2}", "9,57"},
      {"C123{ENTER}4{ENTER}12{F2}", "9,57"},
      // F2 on a change goes on to the answer.
      {"C123{ENTER}4{ENTER}12{ENTER}{F2}", "17,50", OnF1::kHolds},
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*5}{F2}", "17,50", OnF1::kHolds},
      // On an addition F2 goes on to the next field, once the field holds a
      // value it accepts.
      {"A123{ENTER}4{ENTER}7{ENTER}{F2}", "14,53"},
      {"A123{ENTER}4{ENTER}7{ENTER}OD{F2}", "14,64"},
      // The status is asked until it is a code, and a backspace keeps it.
      {"A123{ENTER}4{ENTER}7{ENTER}XX", "14,53"},
      {"A123{ENTER}4{ENTER}7{ENTER}{BS}", "14,53"},
      // The position is left backwards only with a code in it.
      {"A123{ENTER}4{ENTER}7{ENTER}ODE1{ENTER}0830{BS}", "14,72", OnF1::kHolds},
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*9}{BS}", "14,67"},
      // A number ended with "-" is taken again.
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*7}08-", "14,67"},
      // The answer is Y or N, whatever key ends it.
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*10}X{BS}{F2}", "17,50", OnF1::kHolds},
      // F1 too: an empty position or answer keeps the clerk.
      {"A123{ENTER}4{ENTER}7{ENTER}ODE1{ENTER}0830", "14,72", OnF1::kHolds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    expect_cursor_only(c.keys, c.cursor, c.on_f1);
  }
}

TEST_F(AttendanceTest, ARefusedMinusPutsTheFieldBackAsItStood) {
  static const RefusedMinus cases[] = {
      // An empty prompt stays empty.
      {"A12-", 9, 41, "______-__", "9,41"},
      {"A123{ENTER}4{ENTER}7-", 9, 57, "_____", "9,57"},
      // A stored month, typed over and then refused.
      {"C123{ENTER}4{ENTER}12{ENTER}8-", 14, 11, "03-15-24", "14,11"},
      // The minutes of the T/D time after its hours were changed.
      {"C123{ENTER}4{ENTER}12{ENTER}{ENTER*7}08-", 14, 64, " 8:15", "14,67"},
  };
  for (const RefusedMinus& c : cases) expect_refused_minus(c);
}

TEST_F(AttendanceTest, ReportWithoutIncidentRecordHasTheDateAndTimeEntered) {
  RunResult r =
      run("A5{ENTER}0{ENTER}7{ENTER}{SNAP}{ENTER}{F2}0315240905{SNAP}ODE1{ENTER}0830F/FY{F1}");
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(snap_row(r.snaps[0], 14),
            screen_row({{11, "__/__/__   __:__   SMITH, JOHN            __   ___   __:__   ___"}}));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "14,11");
  EXPECT_EQ(snap_row(r.snaps[1], 14).substr(10, 16), " 3/15/24    9: 5");
  EXPECT_EQ(snap_cursor(r.snaps[1]), "14,53");
  const std::string line =
      record_of(60, {{1, "5     0000007SMITH, JOHN"}, {34, "ODE1 0830F/F2403150905"}});
  EXPECT_EQ(r.chain, through_sort());
  expect_files(kLine12 + line, kIndex12 + index_entry("5     0000007", 2), 2);
}

TEST_F(AttendanceTest, ChangeShowsTheLineAsStored) {
  RunResult r = run("C123{ENTER}4{ENTER}12{ENTER}{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 14),
            screen_row({{11, "03-15-24   14:40   JONES, MARY            CB   T2_   10:15   OFF"}}));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "14,11");
}

TEST_F(AttendanceTest, NothingIsAddedToAFileEndingInPartOfARecord) {
  expect_part_record_refused(kAddJohnSmith, "17,50");
}

TEST_F(AttendanceTest, AFileThatCannotBeOpenedIsReportedAndNothingIsWritten) {
  expect_open_failure_reported();
}

TEST_F(AttendanceTest, ASortRequestThatCannotBeDeletedIsReported) {
  expect_stuck_sort_request_reported();
}

TEST_F(AttendanceTest, ALineThatCannotBeStoredIsReportedAndTheAnswerAskedAgain) {
  // Line 7 is on file, but its index entry is missing: the index must be
  // rebuilt before anything is added after it.
  dir_.write("KZR25002.DAT", kLine12 + kLine7);
  RunResult r = run("A123{ENTER}4{ENTER}99999DOE, JANE{ENTER}ODE1{ENTER}0830F/FY{SNAP}N{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, "CANNOT WRITE KZR25002.DAT"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 17), screen_row({{31, "DATA CORRECT (Y/N) _"}}));
  // Why goes to standard error when the run ends.
  EXPECT_NE(r.error.find("firelog: KZA25002: "), std::string::npos) << r.error;
  EXPECT_EQ(snap_cursor(r.snaps[0]), "17,50");
  EXPECT_EQ(r.chain, straight_back());
  expect_files(kLine12 + kLine7, kIndex12, 1);
}

// A confirmed addition or deletion is on disk, record, index entry,
// counter and audit line, as soon as the screen moves on: a power cut at
// that moment, before the program ends, keeps all of it.
TEST_F(AttendanceTest, AConfirmedTransactionSurvivesAPowerCutBeforeTheProgramEnds) {
  const std::string marked = record_of(
      60, {{1, "123   0400012JONES, MARY"}, {34, "CBT2 1015OFF2403151440D"}, {57, "WXYZ"}});
  static const struct {
    const char* what;
    std::string keys;
    std::string data;
    std::string index;
    float records;
  } kCases[] = {
      {"addition", std::string(kAddJohnSmith), kLine12 + kLine7,
       kIndex12 + index_entry("123   0400007", 2), 2},
      {"deletion", "D123{ENTER}4{ENTER}12{ENTER}Y", marked, kIndex12, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MemFileSystem files;
    const Directory data = testing::copy_to_memory(dir_, files, "/data");
    AuditLog audit(data, system_clock(), "clerk");
    RunResult r = testing::run_keys(data.accounted_by(&audit), "LOGPOST", "2" + c.keys);
    EXPECT_EQ(data.read_all("KZR25002.DAT"), c.data);
    EXPECT_EQ(data.read_all("KZR25002.IDX"), c.index);
    EXPECT_EQ(data.read_all("EOD25.DAT"), activity_control(counters_with(c.records)));
    EXPECT_NE(data.read_all("AUDIT.LOG").value_or("").find("\"file\":\"KZR25002.DAT\""),
              std::string::npos);
    testing::expect_power_cut_keeps(files, data,
                                    {"KZR25002.DAT", "KZR25002.IDX", "EOD25.DAT", "AUDIT.LOG"});
  }
}

// An addition cut off after any one of its writes: once the next start has
// finished the journal, the line, its index entry and the counter are all
// there or none is.
TEST_F(AttendanceTest, AnAdditionCutOffAnywhereLeavesTheLineAndItsCounterTogether) {
  const std::string before = kLine12 + "|" + kIndex12 + "|" + activity_control(counters_with(1));
  const std::string after = kLine12 + kLine7 + "|" + kIndex12 + index_entry("123   0400007", 2) +
                            "|" + activity_control(counters_with(2));
  bool saw_before = false, saw_after = false;
  bool ended = false;
  for (std::uint64_t n = 1; !ended; ++n) {
    for (StopKind stop : testing::kStops) {
      SCOPED_TRACE(testing::stop_text(stop) + " after write " + std::to_string(n));
      MemFileSystem files;
      const Directory data = testing::copy_to_memory(dir_, files, "/data");
      files.stop_after_write(n, stop);
      RunResult r;
      try {
        r = testing::run_keys(data, "LOGPOST", "2" + std::string(kAddJohnSmith));
      } catch (const ProcessStopped&) {
        ended = true;  // past the run's own writes, at the test's record of its chain
        break;
      }
      if (!r.stopped) {
        ended = true;
        break;
      }
      files.restart();
      bool finished = false;
      ASSERT_TRUE(finish_journal(data, &finished).is_ok());
      const std::string now = data.read_all("KZR25002.DAT").value_or("") + "|" +
                              data.read_all("KZR25002.IDX").value_or("") + "|" +
                              data.read_all("EOD25.DAT").value_or("");
      EXPECT_TRUE(now == before || now == after) << now;
      saw_before = saw_before || now == before;
      saw_after = saw_after || now == after;
    }
  }
  EXPECT_TRUE(saw_before);
  EXPECT_TRUE(saw_after);
}

}  // namespace
}  // namespace firelog
