// Deleting a whole report across the seven files, the purge list that goes
// with every hand-over, and the refresh of the response records from the
// incident records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "entry/entry_fixture.h"

namespace firelog::testing {
namespace {

// The files a deletion may change, by name with their record lengths.
const std::map<std::string, int> kRecordFiles = {
    {"KZR25002.DAT", 60},  {"KZR25003.DAT", 1145}, {"KZR25004.DAT", 120}, {"KZR04001.DAT", 450},
    {"KZR04002.DAT", 110}, {"KZR04003.DAT", 1430}, {"KZR04004.DAT", 100},
};
// Files no deletion touches.
const std::vector<std::string> kUntouched = {"KZR25002.IDX", "KZR25003.IDX", "KZR25004.IDX",
                                             "KZR04001.IDX", "KZR25001.DAT", "KZR25001.IDX",
                                             "KZR25000.DAT"};

class DeletionTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    for (const auto& [name, length] : kRecordFiles) before_[name] = dir_.read(name);
    for (const std::string& name : kUntouched) before_[name] = dir_.read(name);
  }

  // Every record file is as the fixture wrote it with `marks` put in; the
  // indexes and masters are as they were.
  void expect_files_with(const std::vector<Mark>& marks) {
    for (const auto& [name, bytes] : with_marks(before_, marks)) {
      EXPECT_EQ(dir_.read(name), bytes) << name;
    }
  }

  std::map<std::string, std::string> before_;
};

TEST_F(DeletionTest, DeletingAReportWithAnIncidentRecordHandsItToTheIncidentReport) {
  RunResult r = run(select_keys("12", "3") + "4");
  EXPECT_EQ(r.status, 3) << r.error;
  // The incident report prints the deleted incident and runs LOGPOST again.
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "KZA25001", "LOGPOST"}));
  EXPECT_NE(r.printer.find("INC NO 12     EXP NO 03"), std::string::npos) << r.printer;

  expect_files_with(marks_of_a());
  // Each newly marked record lowered its counter once; the rest is kept.
  EXPECT_EQ(dir_.read("EOD25.DAT"),
            control_record({2, 2, 3, 1, 0, 0, 0, 7, 0, 1}, kActivityControlTail));
  EXPECT_EQ(dir_.read("EOD04.DAT"),
            control_record({2, 1, 1, 1, 0, 9, 0, 0, 0, 0}, kIncidentControlTail));
  // The purge list stays on disk through the incident report and LOGPOST's
  // start-up after it, until the reorganisation is done.
  EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,1,1,1,1,0,1,1,1\r\n");
  // The work file held the marked incident record, printed with its mark;
  // printed, it is gone, so that no later start prints it again.
  EXPECT_NE(r.printer.find("DELETE"), std::string::npos) << r.printer;
  EXPECT_FALSE(dir_.exists("WRK04001.DAT"));
}

TEST_F(DeletionTest, DeletingAReportWithoutAnIncidentRecordReturnsToTheMenu) {
  // Bytes of no whole record, which no start prints.
  dir_.write("WRK04001.DAT", std::string(449, 'W'));
  RunResult r = run(select_keys("7", "0") + "4");
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST"}));
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25001");
  EXPECT_EQ(r.screen->cursor_row(), 19);

  expect_files_with(marks_of_c());
  EXPECT_EQ(dir_.read("EOD25.DAT"),
            control_record({2, 3, 3, 2, 0, 0, 0, 7, 0, 1}, kActivityControlTail));
  EXPECT_EQ(dir_.read("EOD04.DAT"),
            control_record({3, 2, 1, 2, 0, 9, 0, 0, 0, 0}, kIncidentControlTail));
  EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,0,0,1,0,0,1,1,1\r\n");
  EXPECT_TRUE(dir_.exists("WRK04001.DAT"));
  EXPECT_EQ(dir_.read("WRK04001.DAT"), "");
}

TEST_F(DeletionTest, AfterADeletionTheFilesAreOpenedAgainWithTheLoweredCounts) {
  // The response index now searches three entries: A is found, C (the
  // fourth) no longer is, until the reorganisation has run.
  RunResult r = run(select_keys("7", "0") + "4" + select_keys("12", "3"));
  EXPECT_EQ(r.row(8), screen_row({{28, "ENTER REPORT NO  12    -03"}}));
  EXPECT_EQ(r.screen->cursor_row(), 20);
  r = run(select_keys("7", "0") + "4" + select_keys("7", "0"));
  EXPECT_EQ(r.row(24), screen_row({{1, "INVALID REPORT NO"}}));
}

TEST_F(DeletionTest, DeletingTwiceChangesNothingTheSecondTime) {
  // Deleted, back from the incident report, selected and deleted again: no
  // mark is new, so no counter is lowered and the incident report is not
  // asked for; the purge list is written again.
  RunResult r = run(select_keys("12", "3") + "4" + select_keys("12", "3") + "4");
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "KZA25001", "LOGPOST"}));
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25001");

  expect_files_with(marks_of_a());
  EXPECT_EQ(dir_.read("EOD25.DAT"),
            control_record({2, 2, 3, 1, 0, 0, 0, 7, 0, 1}, kActivityControlTail));
  EXPECT_EQ(dir_.read("EOD04.DAT"),
            control_record({2, 1, 1, 1, 0, 9, 0, 0, 0, 0}, kIncidentControlTail));
  EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,1,1,1,1,0,1,1,1\r\n");
  EXPECT_EQ(dir_.read("WRK04001.DAT"), "");
}

TEST_F(DeletionTest, SigningOffAfterADeletionRunsTheReorganisation) {
  // The flags name KZR04003.DAT, KZR25002.DAT, KZR25003.DAT and KZR25004.DAT:
  // four rebuilds, each with the sort of its index.
  RunResult r = run(select_keys("7", "0") + "4{F1}");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "KZA25000", "KZSORT", "KZA25000",
                                               "KZSORT", "KZA25000", "KZSORT", "KZA25000", "KZSORT",
                                               "KZA25000", "LOGHOME"}));
  EXPECT_FALSE(dir_.exists("DELREC.DAT"));
}

TEST_F(DeletionTest, APendingPurgeSurvivesTheDetailPrograms) {
  // Into attendance detail after the deletion, then into EMS patient detail
  // from a fresh start: the purge list stays on disk through each start-up
  // and hand-over, and the sign-off still finds it.
  const std::string flags = "1,0,0,0,1,0,0,1,1,1\r\n";
  RunResult r = run(select_keys("7", "0") + "4" + "2");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "KZA25002"}));
  EXPECT_EQ(dir_.read("DELREC.DAT"), flags);

  r = run("3");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "KZA25003"}));
  EXPECT_EQ(dir_.read("DELREC.DAT"), flags);

  expect_files_with(marks_of_c());

  r = run("{F1}");
  EXPECT_EQ(r.chain.at(1), "KZA25000");
  EXPECT_FALSE(dir_.exists("DELREC.DAT"));
}

TEST_F(DeletionTest, APurgeListThatCannotBeWrittenKeepsTheClerkInLogpost) {
  // Something in the way of DELREC.DAT: it cannot be read, so a purge of
  // every file is pending, and it cannot be written, which the start-up
  // says. The deletion marks nothing, since no purge list would name the
  // marked records, and neither the sign-off nor a detail program is run
  // without the list, so no purge is forgotten.
  const std::string counters = dir_.read("EOD25.DAT");
  std::filesystem::create_directory(dir_ / "DELREC.DAT");
  RunResult r = run("");
  EXPECT_EQ(r.row(24), screen_row({{1, "CANNOT REPLACE DELREC.DAT: IS A DIRECTORY"}}));

  r = run(select_keys("7", "0") + "4");
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25001");
  EXPECT_EQ(r.row(24), screen_row({{1, "CANNOT REPLACE DELREC.DAT: IS A DIRECTORY"}}));
  expect_files_with({});
  EXPECT_EQ(dir_.read("EOD25.DAT"), counters);

  for (const char* keys : {"{F1}", "2", "3"}) {
    SCOPED_TRACE(keys);
    write_entry_files(dir_);
    r = run(select_keys("7", "0") + "4" + keys);
    EXPECT_EQ(r.chain, std::vector<std::string>{"LOGPOST"});
    EXPECT_EQ(r.row(1).substr(0, 8), "KZS25001");
    EXPECT_EQ(r.row(24), screen_row({{1, "CANNOT REPLACE DELREC.DAT: IS A DIRECTORY"}}));
  }
}

// An index entry of report A changed to name a record of another report:
// deleting A marks nothing, neither A's records nor the one named, and the
// clerk is told which index to mend.
TEST_F(DeletionTest, AnIndexEntryNamingAnotherReportsRecordMarksNothing) {
  const struct {
    const char* index;
    std::string entry;  // entry 1 as damaged, written byte by byte
    const char* told;   // on row 24
  } cases[] = {
      // Report A's response entry names B's response record.
      {"KZR25003.IDX", index_entry(kReportA, 2),
       "CANNOT READ: KZR25003.IDX IS DAMAGED AT RECORD 2: FIRELOG CHECK --REPAIR"},
      // A's first attendance entry names C's line.
      {"KZR25002.IDX", index_entry("12    0300101", 4),
       "KZR25002.IDX IS DAMAGED AT RECORD 4: FIRELOG CHECK --REPAIR"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    write_entry_files(dir_);
    std::string index = dir_.read(c.index);
    index.replace(0, c.entry.size(), c.entry);
    dir_.write(c.index, index);
    for (auto& [name, bytes] : before_) bytes = dir_.read(name);
    RunResult r = run(select_keys("12", "3") + "4");
    EXPECT_EQ(r.row(24).substr(0, std::string(c.told).size()), c.told) << r.row(24);
    expect_files_with({});
    EXPECT_EQ(dir_.read(c.index), index);
  }
}

TEST_F(DeletionTest, RefreshCopiesDateTimeAndMutualAidFromTheIncidentRecords) {
  // Report B's response record is marked deleted and its incident record
  // gives another date and time; report D has no incident record.
  std::string responses = before_["KZR25003.DAT"];
  responses[1145 + 929] = 'D';
  dir_.write("KZR25003.DAT", responses);
  std::string incidents = before_["KZR04001.DAT"];
  incidents.replace(450, 450, incident_record(kReportB, "05", "02", "88", "0945", 'G'));
  dir_.write("KZR04001.DAT", incidents);

  RunResult r = run("4");
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.row(1).substr(0, 8), "KZS25001");
  EXPECT_EQ(r.screen->cursor_row(), 19);

  std::string file = dir_.read("KZR25003.DAT");
  ASSERT_EQ(file.size(), 4u * 1145);
  auto field = [&file](int n, int position, int width) {
    return field_of(file, 1145, n, position, width);
  };
  // A: call date from incident positions 15-16, 11-12, 13-14; time 18-21;
  // mutual aid 33. The record is written whole, blank digits as zeros.
  EXPECT_EQ(field(1, 920, 10), "8804131716");
  EXPECT_EQ(field(1, 14, 1), "R");
  EXPECT_EQ(field(1, 186, 30), std::string(30, '0'));
  EXPECT_EQ(field(1, 1, 919),
            response_a().substr(0, 185) + std::string(84, '0') + response_a().substr(269, 650));
  EXPECT_EQ(field(1, 1141, 5), "XYZ\x01\xFE");
  // B: refreshed although marked deleted.
  EXPECT_EQ(field(2, 920, 11), "8805020945D");
  EXPECT_EQ(field(2, 14, 1), "G");
  // C: its incident record is marked, but it is there.
  EXPECT_EQ(field(3, 920, 10), "8806022210");
  EXPECT_EQ(field(3, 14, 1), " ");
  // D: no incident record; left as it was, blanks and all.
  EXPECT_EQ(response(4), response_d());
}

}  // namespace
}  // namespace firelog::testing
