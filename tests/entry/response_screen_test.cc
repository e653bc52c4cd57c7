// KZS25003: what the screen shows of a report, how its fields take the
// clerk's keys, and what the save writes to KZR25003.DAT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "entry/entry_fixture.h"
#include "platform/mem_file_system.h"
#include "records/audit_log.h"
#include "support/power_cut.h"

namespace firelog::testing {
namespace {

constexpr int kLength = 1145;

// From field 4 (the first asked when the call date is shown) over the time
// dismissed and the type of activity.
const std::string kToDepartments = "{ENTER}{ENTER}{ENTER}";
const std::string kToStations = kToDepartments + "{F3}";
const std::string kToUnits = kToStations + "{F3}";
const std::string kToAlerted = kToUnits + "{F3}{F3}";
const std::string kSave = "{F2}Y";

class ResponseScreenTest : public EntryTest {
 protected:
  // Selects report `number`-`suffix`, chooses function 1 and types `keys`.
  RunResult edit(std::string_view number, std::string_view suffix, std::string_view keys) {
    return run(select_keys(number, suffix) + "1" + std::string(keys));
  }
};

TEST_F(ResponseScreenTest, ShowsTheStoredReport) {
  RunResult r = edit("12", "3", "");
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.row(1),
            screen_row({{1, "KZS25003"}, {31, "RESPONSE INFORMATION"}, {63, "F1=MENU  F3=SKIP"}}));
  EXPECT_EQ(r.row(2), screen_row({{33, "FOR NO     12-03"}, {63, "CALL DATE 04-12-88"}}));
  EXPECT_EQ(r.row(3), screen_row({{63, "TIME OF CALL 17:15"}}));
  EXPECT_EQ(r.row(7), screen_row({{8,
                                   "MUTUAL AID (R/G) R     DEPT ID NOS:  ELG01 _____ _____ _____ "
                                   "_____ _____"}}));
  EXPECT_EQ(r.row(8), screen_row({{45, "_____ _____ _____ _____ _____ _____"}}));
  EXPECT_EQ(r.row(9), screen_row({{8, "RESPONDING STATIONS:   1  2 __ __ __ __ __ __ __ __"}}));
  EXPECT_EQ(r.row(11), screen_row({{8,
                                    "RESPONDING UNITS:    12  E 5  ___  ___  ___  ___  ___  "
                                    "___  ___  ___"}}));
  EXPECT_EQ(r.row(14), screen_row({{8, "BATTALIONS TONED:   B1  __  __"}}));
  EXPECT_EQ(r.row(16), screen_row({{8,
                                    "ALERTED:            Y CHIEF   Y DEPUTY   N CHAPLAIN   "
                                    "Y OTHER J SMITH   "}}));
  EXPECT_EQ(r.row(21), screen_row({{8,
                                    "SEND REPORTS TO:    Y CHIEF    N D/C    N FPB    N T/O    "
                                    "N C&O"}}));
  EXPECT_EQ(r.row(22), screen_row({{28, "N EMS   N BILLING   N TOLLWAY   Y SPEC HANDLING"}}));
  EXPECT_EQ(r.row(24), screen_row({{31, "DATA CORRECT (Y/N) _"}}));
  // The call date is shown, so the loop starts at the hours dismissed.
  EXPECT_EQ(r.screen->cursor_row(), 4);
  EXPECT_EQ(r.screen->cursor_column(), 76);
}

TEST_F(ResponseScreenTest, EachTitleAndNameStandsBesideItsOwnCode) {
  RunResult r = edit("12", "3", "");
  EXPECT_EQ(r.row(4), screen_row({{8,
                                   "TYPE OF ACTIVITY:   2  1=CALL TITLE 1  4=CALL TITLE 4  "
                                   "DISMISSED:   17:30"}}));
  EXPECT_EQ(r.row(5), screen_row({{31, "2=CALL TITLE 2  5=CALL TITLE 5"}}));
  EXPECT_EQ(r.row(6), screen_row({{31, "3=CALL TITLE 3  6=AMBULANCE CALL"}}));
  EXPECT_EQ(r.row(18),
            screen_row({{8, "P.D. PRESENT:       1  1=PD NAME 1    3=PD NAME 3    5=PD NAME 5"}}));
  EXPECT_EQ(r.row(19), screen_row({{28, "2  2=PD NAME 2    4=PD NAME 4    6=OTHER"}}));
}

TEST_F(ResponseScreenTest, UnsetValuesKeepTheirUnderscores) {
  // Report D: no call date, no times, nothing set but type and alerted;
  // its incident record takes the place of F's.
  write_entry_files(dir_);
  std::string incidents = dir_.read("KZR04001.DAT");
  incidents.replace(3 * 450, 450, incident_record(kReportD, "07", "04", "88", "1200", ' '));
  dir_.write("KZR04001.DAT", incidents);
  dir_.write("KZR04001.IDX", concat({index_entry(kReportA, 1), index_entry(kReportD, 4),
                                     index_entry(kReportC, 3)}));
  RunResult r = edit("345", "0", "");
  // The call date and both times always stand, as zeros when never set.
  EXPECT_EQ(r.row(2), screen_row({{33, "FOR NO    345-00"}, {63, "CALL DATE 00-00-00"}}));
  EXPECT_EQ(r.row(3), screen_row({{63, "TIME OF CALL 00:00"}}));
  EXPECT_EQ(r.at(4, 28, 1), "3");
  EXPECT_EQ(r.at(4, 76, 5), "00:00");
  EXPECT_EQ(r.at(7, 45, 5), "_____");
  EXPECT_EQ(r.at(16, 70, 10), "__________");
  EXPECT_EQ(r.row(18).substr(27, 1), "_");
  EXPECT_EQ(r.row(19).substr(27, 1), "_");
  EXPECT_EQ(r.row(21).substr(27, 1), "_");
  // The call date counts as shown, so the loop starts at the hours
  // dismissed; backing out of them opens the date at the month.
  EXPECT_EQ(r.screen->cursor_row(), 4);
  EXPECT_EQ(r.screen->cursor_column(), 76);
  r = edit("345", "0", "{BS}");
  EXPECT_EQ(r.screen->cursor_row(), 2);
  EXPECT_EQ(r.screen->cursor_column(), 73);
}

TEST_F(ResponseScreenTest, FieldsTakeTheirEntriesAndChecks) {
  static const struct {
    const char* name;
    const char* number;
    const char* suffix;
    int record;
    std::string keys;
    std::vector<BytesAt> expect;
  } cases[] = {
      {"station 7 is saved as blank and 7",
       "12",
       "3",
       1,
       kToStations + "7{ENTER}{F3}" + kSave,
       {{75, " 7 2"}}},
      {"a station that is no master station is refused",
       "12",
       "3",
       1,
       kToStations + "5{ENTER}7{ENTER}{F3}" + kSave,
       {{75, " 7 2"}}},
      {"a station given twice is refused",
       "12",
       "3",
       1,
       kToStations + "{ENTER}1{ENTER}7{ENTER}{F3}" + kSave,
       {{75, " 1 7"}}},
      {"unit 12 is saved as blank and 12",
       "12",
       "3",
       1,
       kToUnits + "5{ENTER}12{ENTER}{F3}" + kSave,
       {{95, "  5 12"}}},
      {"a unit given twice is refused",
       "12",
       "3",
       1,
       kToUnits + "{ENTER}12{ENTER}99{ENTER}{F3}" + kSave,
       {{95, " 12 99"}}},
      {"battalions are left-justified and unique",
       "12",
       "3",
       1,
       kToUnits + "{F3}{ENTER}B1 7" + kSave,
       {{155, "B17   "}}},
      {"24:00 is accepted", "12", "3", 1, "2400" + kSave, {{9, "2400"}}},
      {"24:01 asks the minutes again", "12", "3", 1, "240100" + kSave, {{9, "2400"}}},
      {"24:01 is never stored, also when the clerk jumps to the answer",
       "12",
       "3",
       1,
       "2401" + kSave,
       {{9, "1730"}}},
      {"hours alone do not change the time dismissed", "12", "3", 1, "05" + kSave, {{9, "1730"}}},
      {"a small y is taken as a capital", "12", "3", 1, kToAlerted + "yN" + kSave, {{161, "YNNY"}}},
      {"other alerted N clears the name and skips it",
       "12",
       "3",
       1,
       kToAlerted + "{ENTER}{ENTER}{ENTER}N3" + kSave,
       {{164, "N          "}, {175, "32"}}},
      {"the other name is taken as typed",
       "12",
       "3",
       1,
       kToAlerted + "{ENTER}{ENTER}{ENTER}{ENTER}BOB{ENTER}" + kSave,
       {{164, "YBOB       "}}},
      {"P.D. code 2 equal to code 1 is refused",
       "12",
       "3",
       1,
       kToAlerted + "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}13" + kSave,
       {{175, "13"}}},
      {"P.D. code 2 may be 0 as code 1",
       "12",
       "3",
       1,
       kToAlerted + "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}00" + kSave,
       {{175, "00"}}},
      {"send reports to",
       "12",
       "3",
       1,
       kToAlerted + "{ENTER}{ENTER}{ENTER}N{ENTER}{ENTER}NYYYYYYYN" + kSave,
       {{177, "NYYYYYYYN"}}},
      {"blank mutual aid skips the twelve IDs",
       "7",
       "0",
       3,
       kToDepartments + "12{ENTER}{F3}" + kSave,
       {{14, " "}, {15, std::string(60, ' ') + "12"}}},
      {"G asks one ID and saves 2-12 blank",
       "12",
       "4",
       2,
       kToDepartments + "{ENTER}7{ENTER}" + kSave,
       {{14, "G"}, {15, "STC02" + std::string(55, ' ')}, {75, " 7"}}},
      {"R checks the IDs against the mutual aid index",
       "12",
       "3",
       1,
       kToDepartments + "XXX99STC02STC02ELG01{F3}" + kSave,
       {{14, "R"}, {15, "STC02ELG01     "}}},
      {"F3 on the IDs skips to the stations",
       "12",
       "3",
       1,
       kToDepartments + "{F3}7{ENTER}" + kSave,
       {{15, "ELG01"}, {75, " 7"}}},
      {"N asks again from the time dismissed", "12", "3", 1, "{F2}N0515" + kSave, {{9, "0515"}}},
      {"only Y or N ends the last field", "12", "3", 1, "{F2}X{F3}{ENTER}Y", {{9, "1730"}}},
      {"backing out of the hours opens the call date",
       "12",
       "3",
       1,
       "{BS}051389" + kSave,
       {{920, "890513"}}},
      {"backing out of station 1 of an ambulance call goes to its type",
       "7",
       "0",
       3,
       kToDepartments + "{BS}4" + kSave,
       {{13, "4"}}},
      {"backing out of station 1 goes to the one ID of G",
       "12",
       "4",
       2,
       kToDepartments + "{ENTER}{BS}ELG01" + kSave,
       {{15, "ELG01"}}},
      {"backing out of ID 1 goes to the type of activity",
       "12",
       "3",
       1,
       kToDepartments + "{BS}5" + kSave,
       {{13, "5"}}},
      {"backing out of P.D. code 1 goes to other alerted",
       "12",
       "3",
       1,
       kToAlerted + "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{BS}N" + kSave,
       {{164, "N          "}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_entry_files(dir_);
    RunResult r = edit(c.number, c.suffix, c.keys);
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");  // saved and back on the selection
    expect_bytes_at(response(c.record), c.expect);
  }
}

TEST_F(ResponseScreenTest, MutualAidGivenSavesDepartments2To12BlankHoweverTheScreenIsLeft) {
  // Report B, mutual aid "G", holds STC02 ELG01 ... ZZ999 in its IDs.
  static const struct {
    const char* name;
    std::string keys;  // from KZS25002 with report B selected
  } cases[] = {
      {"F2 before the IDs", "1" + kSave},
      {"F3 in the stations", "1" + kToDepartments + "{ENTER}{F3}" + kSave},
      {"F1, then a save of the special equipment", "1{F1}2" + kSave},
      {"a save of the incident analysis", "3" + kSave},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_entry_files(dir_);
    RunResult r = run(select_keys("12", "4") + c.keys);
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
    expect_bytes_at(response(2), {{14, "G"}, {15, "STC02" + std::string(55, ' ')}});
  }
}

TEST_F(ResponseScreenTest, ASaveWithoutChangesWritesTheRecordBack) {
  // The whole record is encoded again: only blank digits fields change, to
  // zeros. Both by jumping to the last field and by going through all 68.
  const std::string enter_through_all =
      "{ENTER*3}{ENTER*12}{ENTER*10}{ENTER*20}{ENTER*3}{ENTER*4}{ENTER}{ENTER*2}{ENTER*9}Y";
  for (const std::string& keys : {kSave, enter_through_all}) {
    SCOPED_TRACE(keys);
    write_entry_files(dir_);
    RunResult r = edit("12", "3", keys);
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
    std::string file = dir_.read("KZR25003.DAT");
    EXPECT_EQ(file.substr(0, kLength), response_a_saved());
    EXPECT_EQ(file.substr(kLength), concat({response_b(), response_c(), response_d()}));
  }
}

TEST_F(ResponseScreenTest, F1KeepsTheChangesForTheNextSave) {
  // Hours and minutes 05:45 and type 3, then F1: nothing is written.
  RunResult r = edit("12", "3", "05453{F1}");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25002");
  EXPECT_EQ(response(1), response_a());

  // Back on the screen, the changed values are offered again...
  r = edit("12", "3", "05453{F1}1");
  EXPECT_EQ(r.at(4, 76, 5), "05:45");
  EXPECT_EQ(r.at(4, 28, 1), "3");
  EXPECT_EQ(response(1), response_a());

  // ... and the next save of the report writes them.
  r = edit("12", "3", "05453{F1}1" + kSave);
  EXPECT_EQ(response(1), RecordBytes(response_a_saved()).put(9, "0545").put(13, "3").str());

  // Selecting the report again reads it afresh from the file.
  write_entry_files(dir_);
  r = edit("12", "3", "05453{F1}{F2}12{ENTER}3{ENTER}1");
  EXPECT_EQ(r.at(4, 76, 5), "17:30");
  EXPECT_EQ(r.at(4, 28, 1), "2");
}

TEST_F(ResponseScreenTest, ASaveThatCannotBeWrittenSaysSoAndNotesTheReasonForStandardError) {
  // The fixture on a file system in memory on which KZR25003.DAT can be
  // read but not written.
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    ASSERT_TRUE(files.write_whole("/data/" + name, dir_.read(name)).is_ok());
  }
  const Directory data(files, "/data");
  const std::string before = *data.read_all("KZR25003.DAT");
  files.fail_writes_of("/data/KZR25003.DAT");

  RunResult r = run_keys(data, "LOGPOST", select_keys("12", "3") + "105453" + kSave);
  // The file is named beside "DATA CORRECT", whose "Y" has not been taken,
  // and entry starts again at the first field with the changes kept for
  // another try; the reason waits for standard error.
  EXPECT_EQ(r.row(24),
            screen_row({{1, "CANNOT WRITE KZR25003.DAT"}, {31, "DATA CORRECT (Y/N) _"}}));
  EXPECT_EQ(r.at(4, 76, 5), "05:45");
  EXPECT_EQ(r.screen->cursor_row(), 4);
  EXPECT_EQ(r.screen->cursor_column(), 76);
  EXPECT_NE(r.error.find("firelog: LOGPOST: the changes of FIRELOG.JNL cannot all be made "
                         "(KZR25003.DAT: "),
            std::string::npos)
      << r.error;
  EXPECT_EQ(data.read_all("KZR25003.DAT"), before);
}

// A save at "DATA CORRECT" is on disk with its audit line as soon as the
// screen moves on: a power cut at that moment keeps both.
TEST_F(ResponseScreenTest, ASaveSurvivesAPowerCutWithItsAuditLine) {
  MemFileSystem files;
  const Directory data = copy_to_memory(dir_, files, "/data");
  const std::string before = *data.read_all("KZR25003.DAT");
  AuditLog audit(data, system_clock(), "clerk");
  RunResult r =
      run_keys(data.accounted_by(&audit), "LOGPOST", select_keys("12", "3") + "105453" + kSave);
  EXPECT_NE(data.read_all("KZR25003.DAT"), before);
  EXPECT_NE(data.read_all("AUDIT.LOG").value_or("").find("\"kind\":\"change\""), std::string::npos);
  expect_power_cut_keeps(files, data, {"KZR25003.DAT", "AUDIT.LOG"});
}

TEST_F(ResponseScreenTest, OtherAlertedNoShowsTheNameEmpty) {
  RunResult r = edit("12", "3", kToAlerted + "{ENTER}{ENTER}{ENTER}N");
  EXPECT_EQ(r.at(16, 62, 18), "N OTHER __________");
  EXPECT_EQ(r.screen->cursor_row(), 18);  // on P.D. code 1
  EXPECT_EQ(r.screen->cursor_column(), 28);
}

}  // namespace
}  // namespace firelog::testing
