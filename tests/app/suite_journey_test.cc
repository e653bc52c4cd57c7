// A department's month through the whole suite, as the clerks go through it
// from the menu program: a report corrected and another deleted in the
// entry program, the purge at sign-off, the activity reports printed, the
// data files backed up over several diskettes, the monthly file made, the
// oldest month moved to history diskettes with the reset, the history
// brought back and printed from, and at last the back-up restored. At every
// stop `firelog check` has nothing to say, and the records are where they
// belong, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/check/check.h"
#include "app/seed/seed.h"
#include "support/scenario.h"

namespace firelog::testing {
namespace {

constexpr int kResponseLength = 1145;

// `firelog check` on the directory finds nothing.
void expect_checked_clean(const TempDir& dir, std::string_view stop) {
  for (const Finding& f : DataCheck(Directory(dir.path())).check()) {
    ADD_FAILURE() << "after " << stop << ": firelog check: " << f.file << ": " << f.message;
  }
}

// The records of a data file (as bytes) that belong to `report`, whose
// report number stands at `position` of each record.
std::vector<std::string> records_of(const std::string& file, int length, int position,
                                    std::string_view report) {
  std::vector<std::string> found;
  for (size_t at = 0; at + length <= file.size(); at += length) {
    if (file.compare(at + position - 1, 8, report) == 0) found.push_back(file.substr(at, length));
  }
  return found;
}

// The report numbers of the response records of a file, in record order.
std::vector<std::string> reports_in(const std::string& responses) {
  std::vector<std::string> reports;
  for (size_t at = 0; at + kResponseLength <= responses.size(); at += kResponseLength) {
    reports.push_back(responses.substr(at, 8));
  }
  return reports;
}

// The files a back-up holds, and the indexes its restore builds.
const char* const kBackedUp[] = {"KZR25000.DAT", "KZR25001.DAT", "KZR25002.DAT",
                                 "KZR25003.DAT", "KZR25004.DAT", "KZR25001.IDX",
                                 "KZR25002.IDX", "KZR25003.IDX", "KZR25004.IDX"};

TEST(SuiteJourney, AMonthFromCorrectionsToHistoryAndBack) {
  TempDir dir;
  // Forty reports, every sixth day from September 1 of 87: 1001-00 to
  // 1005-00 fall in September.
  SeedSummary seeded;
  ASSERT_TRUE(seed_directory(dir.dir(), {.reports = 40, .seed = 1}, &seeded).is_ok());
  expect_checked_clean(dir, "the seed");

  // The entry program: the time dismissed of 1005-00 (positions 9-12 of
  // its response record) corrected to 12:45, report 1003-00 deleted; the
  // sign-off purges it.
  RunResult entry = run_keys(dir, "LOGHOME",
                             "1"
                             "11005{ENTER}00{ENTER}11245{F2}Y{F1}"
                             "11003{ENTER}004{F1}{F1}"
                             "{F1}");
  EXPECT_EQ(entry.status, 0) << entry.error;
  EXPECT_EQ(entry.chain.front(), "LOGHOME");
  EXPECT_NE(std::find(entry.chain.begin(), entry.chain.end(), "KZA25000"), entry.chain.end());
  {
    const std::string responses = dir.read("KZR25003.DAT");
    const std::vector<std::string> corrected =
        records_of(responses, kResponseLength, 1, "1005  00");
    ASSERT_EQ(corrected.size(), 1u);
    EXPECT_EQ(corrected[0].substr(8, 4), "1245");
    EXPECT_EQ(corrected[0].substr(919, 6), "870925");  // the call date stays
    const struct {
      const char* file;
      int length;
      int position;
    } purged[] = {{"KZR25003.DAT", 1145, 1},
                  {"KZR25002.DAT", 60, 1},
                  {"KZR25004.DAT", 120, 1},
                  {"KZR04001.DAT", 450, 1}};
    for (const auto& f : purged) {
      EXPECT_TRUE(records_of(dir.read(f.file), f.length, f.position, "1003  00").empty()) << f.file;
    }
    EXPECT_EQ(responses.size(), 39u * kResponseLength);
  }
  expect_checked_clean(dir, "the entry program and the purge");

  // The activity reports of the whole period: the corrected time, not the
  // deleted report.
  RunResult print = run_keys(dir, "LOGHOME", "21090187043088Y{F1}{F1}");
  EXPECT_EQ(print.status, 0) << print.error;
  EXPECT_NE(print.printer.find("REPORT NO 1005  -00\n\n     DATE: 09-25-87  TIME OF CALL: 11:38  "
                               "TIME DISMISSED: 12:45"),
            std::string::npos);
  EXPECT_EQ(print.printer.find("REPORT NO 1003  -00"), std::string::npos);
  expect_checked_clean(dir, "the activity reports");

  // The back-up on drive A at 20 thousand bytes a diskette: the responses
  // alone take more than two.
  RunResult backup =
      run_keys(dir, "LOGHOME", "331A20{ENTER}{ENTER}122387Y{ENTER}{ENTER*20}{F1}{F1}");
  EXPECT_EQ(backup.status, 0) << backup.error;
  EXPECT_TRUE(dir.exists("diskettes/A/3/KZR25003.BUP"));
  std::map<std::string, std::string> at_backup;
  for (const char* name : kBackedUp) at_backup[name] = dir.read(name);
  const std::string counters_at_backup = dir.read("EOD25.DAT").substr(0, 75);
  expect_checked_clean(dir, "the back-up");

  // The monthly file for September; the live files are only read.
  RunResult monthly = run_keys(dir, "KZA27004", "1093087Y{F1}{F1}{F1}");
  EXPECT_EQ(dir.read("RPTDAT.DAT"), "093087\r\n");
  for (const char* name : kBackedUp) EXPECT_EQ(dir.read(name), at_backup[name]) << name;
  expect_checked_clean(dir, "the monthly file");

  // September to history diskettes on drive B, with the reset: its four
  // reports leave the live files with their details.
  const std::string september[] = {"1001  00", "1002  00", "1004  00", "1005  00"};
  std::string moved_responses;
  for (const std::string& report : september) {
    moved_responses += records_of(at_backup["KZR25003.DAT"], kResponseLength, 1, report).at(0);
  }
  RunResult history =
      run_keys(dir, "LOGHOME", "35B100{ENTER}{ENTER}091087Y{ENTER}{ENTER}Y{F1}{F1}");
  EXPECT_EQ(history.status, 0) << history.error;
  {
    const std::vector<std::string> live = reports_in(dir.read("KZR25003.DAT"));
    EXPECT_EQ(live.size(), 35u);
    for (const std::string& report : september) {
      EXPECT_EQ(std::find(live.begin(), live.end(), report), live.end()) << report;
      EXPECT_TRUE(records_of(dir.read("KZR25002.DAT"), 60, 1, report).empty()) << report;
    }
    // E(3) of the live counters counts the responses left: 35 is 00 00 0C 86.
    EXPECT_EQ(dir.read("EOD25.DAT").substr(8, 4), bytes({0x00, 0x00, 0x0C, 0x86}));
  }
  expect_checked_clean(dir, "the history with the reset");

  // The history set back on disk, and its reports printed from it.
  RunResult history_back = run_keys(dir, "LOGHOME", "36B{ENTER}{ENTER}Y{ENTER}{F1}{F1}");
  EXPECT_EQ(history_back.status, 0) << history_back.error;
  EXPECT_EQ(dir.read("HST25003.DAT"), moved_responses);
  std::filesystem::remove(dir / "PRINTER.TXT");  // what the activity reports printed
  RunResult from_history = run_keys(dir, "KZA27007", "1090187093087Y{F1}{F1}{F1}");
  EXPECT_NE(from_history.printer.find("REPORT NO 1005  -00\n\n     DATE: 09-25-87  TIME OF CALL: "
                                      "11:38  TIME DISMISSED: 12:45"),
            std::string::npos);
  EXPECT_EQ(from_history.printer.find("REPORT NO 1006  -00"), std::string::npos);
  expect_checked_clean(dir, "the history restore");

  // The back-up restored: the files as they were at the back-up, September
  // included, and the live counters with them.
  RunResult restore = run_keys(dir, "LOGHOME", "332A{ENTER}{ENTER}Y{ENTER*20}{F1}{F1}");
  EXPECT_EQ(restore.status, 0) << restore.error;
  for (const char* name : kBackedUp) EXPECT_EQ(dir.read(name), at_backup[name]) << name;
  EXPECT_EQ(dir.read("EOD25.DAT").substr(0, 75), counters_at_backup);
  expect_checked_clean(dir, "the restore");
}

// A back-up taken while a deletion waited for its purge (the entry program
// was left without signing off), and restored after the purge had run: the
// deleted report comes back marked, as it was backed up, its purge pending
// again and the counters counting the live records; the next sign-off
// purges it and the data checks clean.
TEST(SuiteJourney, ABackUpTakenWhileAPurgeWaitedRestoresWithThePurgePending) {
  TempDir dir;
  SeedSummary seeded;
  ASSERT_TRUE(seed_directory(dir.dir(), {.reports = 40, .seed = 1}, &seeded).is_ok());
  RunResult deletion = run_keys(dir, "LOGPOST", "11003{ENTER}004");
  EXPECT_EQ(deletion.status, 3);  // the session ends before the sign-off
  ASSERT_TRUE(dir.exists("DELREC.DAT"));
  RunResult backup = run_keys(dir, "KZA27003", "1A100{ENTER}{ENTER}122387Y{ENTER}{ENTER*12}");
  std::map<std::string, std::string> at_backup;
  for (const char* name : {"KZR25002.DAT", "KZR25003.DAT", "KZR25004.DAT"}) {
    at_backup[name] = dir.read(name);
  }
  // The record of 1003-00 carries its mark "D" at position 930.
  ASSERT_EQ(records_of(at_backup["KZR25003.DAT"], kResponseLength, 1, "1003  00").at(0)[929], 'D');

  const std::string sign_off = "1{F1}{F1}";  // from the menu program: the entry program, sign-off
  EXPECT_EQ(run_keys(dir, "LOGHOME", sign_off).status, 0);
  EXPECT_FALSE(dir.exists("DELREC.DAT"));
  expect_checked_clean(dir, "the purge");

  RunResult restore = run_keys(dir, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER*12}");
  for (const auto& [name, bytes] : at_backup) EXPECT_EQ(dir.read(name), bytes) << name;
  {
    // Only the purge that runs by itself at the next sign-off.
    std::vector<std::string> said;
    for (const Finding& f : DataCheck(Directory(dir.path())).check()) {
      said.push_back(f.file + ": " + f.message);
    }
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_TRUE(said[0].starts_with("DELREC.DAT: a purge is pending")) << said[0];
  }

  EXPECT_EQ(run_keys(dir, "LOGHOME", sign_off).status, 0);
  EXPECT_TRUE(records_of(dir.read("KZR25003.DAT"), kResponseLength, 1, "1003  00").empty());
  expect_checked_clean(dir, "the purge after the restore");
}

}  // namespace
}  // namespace firelog::testing
