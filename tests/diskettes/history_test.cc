#include "diskettes/history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "diskettes/diskette_fixture.h"
#include "diskettes/history_split.h"
#include "platform/mem_file_system.h"
#include "records/audit_log.h"
#include "records/control_record.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::attendance_record;
using testing::backup_header;
using testing::concat;
using testing::control_record;
using testing::ems_record;
using testing::files_in;
using testing::index_entries;
using testing::kFeb2885;
using testing::kFeb2984;
using testing::kLastPart;
using testing::kPart1;
using testing::on_volume;
using testing::record_of;
using testing::response_record;
using testing::run_keys;
using testing::RunResult;
using testing::screen_row;
using testing::snap_row;
using testing::TempDir;

// Reports 1-5 by date: January 31 and February 28 of 85 (the last day),
// March 1 of 85 (the day after), February 29 of 84, and a marked one of
// February 15 of 85.
const std::string kR1 = response_record("1     00", "850131");
const std::string kR2 = response_record("2     00", "850228");
const std::string kR3 = response_record("3     00", "850301");
const std::string kR4 = response_record("4     00", "840229");
const std::string kR5 = response_record("5     00", "850215", "D");
const std::string kA1 = attendance_record("1     00", "00042");
const std::string kA2 = attendance_record("3     00", "00042");
const std::string kA3 = attendance_record("2     00", "00007", "D");
const std::string kA4 = attendance_record("3     00", "00100");
const std::string kE1 = ems_record("3     00", "001");
const std::string kE2 = ems_record("2     00", "001");
const std::string kMasterInfo = record_of(1110, {{1, "TOWN OF RIVERTON"}});
const std::string kDepartment = record_of(120, {{1, "RIVERTON FIRE DEPARTMENT"}});
const std::string kCountersTail = "EOD-TAIL";

std::string counters(float attendance, float responses, float ems) {
  return control_record({2, attendance, responses, ems, 0, 0, 0, 48, 0, 7}, kCountersTail);
}

void write_live_files(const TempDir& data) {
  data.write("KZR25003.DAT", concat({kR1, kR2, kR3, kR4, kR5}));
  data.write(
      "KZR25003.IDX",
      index_entries(
          {{"1     00", 1}, {"2     00", 2}, {"3     00", 3}, {"4     00", 4}, {"5     00", 5}}));
  data.write("KZR25002.DAT", concat({kA1, kA2, kA3, kA4}));
  data.write("KZR25002.IDX", index_entries({{"1     0000042", 1},
                                            {"2     0000007", 3},
                                            {"3     0000042", 2},
                                            {"3     0000100", 4}}));
  data.write("KZR25004.DAT", concat({kE1, kE2}));
  data.write("KZR25004.IDX", index_entries({{"2     00001", 2}, {"3     00001", 1}}));
  data.write("KZR25000.DAT", kMasterInfo);
  data.write("FDMAST.DAT", kDepartment);
  data.write("EOD25.DAT", counters(4, 5, 2));
}

// Drive A, capacity 100 thousand bytes (one diskette), the month-end date
// typed, then "RESET FILES?" answered with `reset`.
std::string history_keys(std::string_view date, std::string_view reset) {
  return "A100{ENTER}{ENTER}" + std::string(date) + "Y{ENTER}{SNAP}{ENTER}{SNAP}" +
         std::string(reset);
}

class HistoryTest : public ::testing::Test {
 protected:
  void SetUp() override { write_live_files(data_); }
  TempDir data_;
};

// A month-end date of February 10 of 85 moves the reports up to February
// 28 of 85 with all their details, marked ones included; March 1 stays.
// The diskettes hold the history files and the three single records.
TEST_F(HistoryTest, MovesTheMonthWithItsDetails) {
  RunResult r = run_keys(data_, "KZA27005", history_keys("021085", "N"));
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27005", "LOGTOOLS", "KZSORT", "LOGTOOLS"}));
  ASSERT_GE(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 12),
            screen_row({{18, "ALL FILES SUCCESSFULLY TRANSFERRED.  THANK YOU."}}));
  EXPECT_EQ(snap_row(r.snaps[1], 15), screen_row({{31, "RESET FILES? (Y/N) _"}}));

  EXPECT_EQ(data_.read("KZR25403.DAT"), concat({kR1, kR2, kR4, kR5}));
  EXPECT_EQ(data_.read("KZR25403.IDX"),
            index_entries({{"1     00", 1}, {"2     00", 2}, {"4     00", 3}, {"5     00", 4}}));
  EXPECT_EQ(data_.read("KZR25503.DAT"), kR3);
  EXPECT_EQ(data_.read("KZR25503.IDX"), index_entries({{"3     00", 1}}));
  EXPECT_EQ(data_.read("KZR25402.DAT"), concat({kA1, kA3}));
  EXPECT_EQ(data_.read("KZR25402.IDX"),
            index_entries({{"1     0000042", 1}, {"2     0000007", 2}}));
  EXPECT_EQ(data_.read("KZR25502.DAT"), concat({kA2, kA4}));
  EXPECT_EQ(data_.read("KZR25502.IDX"),
            index_entries({{"3     0000042", 1}, {"3     0000100", 2}}));
  EXPECT_EQ(data_.read("KZR25404.DAT"), kE2);
  EXPECT_EQ(data_.read("KZR25504.DAT"), kE1);
  // Records 2 and 3 of the control file: the counts moved and remaining.
  EXPECT_EQ(data_.read("EOD25.DAT"), counters(4, 5, 2) + counters(2, 4, 1) + counters(2, 1, 1));

  // The diskette: the six files with headers dated 02/28/85, then the
  // single records as they are.
  EXPECT_EQ(data_.read(on_volume(1, "HST25003.DAT")),
            backup_header(kFeb2885, kPart1, kLastPart, 1145) + concat({kR1, kR2, kR4, kR5}));
  EXPECT_EQ(data_.read(on_volume(1, "HST25003.IDX")),
            backup_header(kFeb2885, kPart1, kLastPart, 16) + data_.read("KZR25403.IDX"));
  EXPECT_EQ(data_.read(on_volume(1, "HST25002.DAT")),
            backup_header(kFeb2885, kPart1, kLastPart, 60) + concat({kA1, kA3}));
  EXPECT_EQ(data_.read(on_volume(1, "HST25004.IDX")),
            backup_header(kFeb2885, kPart1, kLastPart, 19) + data_.read("KZR25404.IDX"));
  EXPECT_EQ(data_.read(on_volume(1, "EODH25.DAT")), counters(2, 4, 1));
  EXPECT_EQ(data_.read(on_volume(1, "FDMASTH.DAT")), kDepartment);
  EXPECT_EQ(data_.read(on_volume(1, "HST25000.DAT")), kMasterInfo);

  // "N": the live files stay as they were.
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat({kR1, kR2, kR3, kR4, kR5}));
  EXPECT_EQ(data_.read("KZR25002.DAT"), concat({kA1, kA2, kA3, kA4}));
}

// The month's last day decides: February has 29 days in 84, 28 in 85.
// A month-end split that cannot write its files says what stopped, in
// words, and leaves the live files as they were.
TEST_F(HistoryTest, ASplitThatCannotWriteSaysSo) {
  std::filesystem::create_directory(data_ / "KZR25403.DAT");
  RunResult r = run_keys(data_, "KZA27005", "A100{ENTER}{ENTER}021085Y{ENTER}{SNAP}{ENTER}");
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_EQ(snap_row(r.snaps[0], 10), screen_row({{1, "THE COPY STOPPED AT THE MONTH-END SPLIT"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 12),
            screen_row({{1,
                         "THE MONTH-END SPLIT STOPPED: CANNOT DELETE KZR25403.DAT: IS A "
                         "DIRECTORY"}}));
  EXPECT_NE(r.error.find("firelog: THE MONTH-END SPLIT STOPPED: cannot delete " +
                         (data_ / "KZR25403.DAT").string() + ": Is a directory"),
            std::string::npos)
      << r.error;
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat({kR1, kR2, kR3, kR4, kR5}));
}

TEST_F(HistoryTest, TheLastDayOfTheMonthIsTheComparisonDate) {
  const struct {
    const char* entered;
    std::string header_date;
    std::string moved;
  } cases[] = {
      {"021085", kFeb2885, concat({kR1, kR2, kR4, kR5})},
      {"021084", kFeb2984, kR4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entered);
    // Each on diskettes of its own: a history set of another month is kept.
    TempDir data;
    write_live_files(data);
    RunResult r = run_keys(data, "KZA27005", history_keys(c.entered, "N"));
    EXPECT_EQ(data.read(on_volume(1, "HST25003.DAT")),
              backup_header(c.header_date, kPart1, kLastPart, 1145) + c.moved);
  }
}

// Month-ends on both sides of 2000 move what is dated on or before them as
// days, whatever the two digits: 12/31/99 keeps the reports of 01/01/00,
// January 2000 takes those of 1999 and 1985, and the month-end of
// February 00 is the 29th. Each report's attendance line goes with it.
TEST(HistoryAcrossTheCentury, MonthEndsOnBothSidesOf2000) {
  static const struct {
    const char* report;
    const char* yymmdd;
  } kReports[] = {
      {"1     00", "851215"}, {"2     00", "991215"}, {"3     00", "991231"},
      {"4     00", "000101"}, {"5     00", "000110"}, {"6     00", "000229"},
      {"7     00", "270131"},
  };
  static const struct {
    const char* entered;  // mmddyy
    std::vector<int> moved;
  } kCases[] = {
      {"121599", {1, 2, 3}},
      {"010100", {1, 2, 3, 4, 5}},
      {"021000", {1, 2, 3, 4, 5, 6}},
      {"011027", {1, 2, 3, 4, 5, 6, 7}},
      {"120185", {1}},
      {"123168", {1, 2, 3, 4, 5, 6, 7}},
      {"123169", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entered);
    TempDir data;
    std::vector<std::string> responses, lines;
    std::vector<std::pair<std::string, int>> response_keys, line_keys;
    for (const auto& r : kReports) {
      responses.push_back(response_record(r.report, r.yymmdd));
      lines.push_back(attendance_record(r.report, "00042"));
      response_keys.emplace_back(r.report, static_cast<int>(responses.size()));
      line_keys.emplace_back(std::string(r.report) + "00042", static_cast<int>(lines.size()));
    }
    data.write("KZR25003.DAT", concat(responses));
    data.write("KZR25003.IDX", index_entries(response_keys));
    data.write("KZR25002.DAT", concat(lines));
    data.write("KZR25002.IDX", index_entries(line_keys));
    data.write("KZR25000.DAT", kMasterInfo);
    data.write("FDMAST.DAT", kDepartment);
    data.write("EOD25.DAT", counters(7, 7, 0));
    run_keys(data, "KZA27005", history_keys(c.entered, "N"));
    std::vector<std::string> moved_responses, moved_lines;
    for (int k : c.moved) {
      moved_responses.push_back(responses[static_cast<size_t>(k - 1)]);
      moved_lines.push_back(lines[static_cast<size_t>(k - 1)]);
    }
    EXPECT_EQ(data.read("KZR25403.DAT"), concat(moved_responses));
    EXPECT_EQ(data.read("KZR25402.DAT"), concat(moved_lines));
  }
}

// With nothing old enough every history file is a header alone, and a reset
// leaves the live records as they were, in the order of their indexes.
TEST_F(HistoryTest, NothingOldEnoughMovesNothing) {
  RunResult r = run_keys(data_, "KZA27005", history_keys("013183", "Y"));
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27005", "LOGTOOLS", "KZSORT", "LOGTOOLS"}));
  const std::string jan3183 = testing::bytes({0x00, 0xFC, 0x4D, 0x8E});  // 13183
  const struct {
    const char* name;
    int length;
  } files[] = {{"HST25002.DAT", 60}, {"HST25002.IDX", 21},  {"HST25003.DAT", 1145},
               {"HST25003.IDX", 16}, {"HST25004.DAT", 120}, {"HST25004.IDX", 19}};
  for (const auto& f : files) {
    EXPECT_EQ(data_.read(on_volume(1, f.name)), backup_header(jan3183, kPart1, kLastPart, f.length))
        << f.name;
  }
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat({kR1, kR2, kR3, kR4, kR5}));
  EXPECT_EQ(data_.read("KZR25002.DAT"), concat({kA1, kA3, kA2, kA4}));
  EXPECT_EQ(data_.read("KZR25002.IDX"), index_entries({{"1     0000042", 1},
                                                       {"2     0000007", 2},
                                                       {"3     0000042", 3},
                                                       {"3     0000100", 4}}));
  EXPECT_EQ(data_.read("KZR25004.DAT"), concat({kE2, kE1}));
  // The counters count the live records: the marked attendance line of
  // report 2 and the marked report 5 wait for their purge.
  EXPECT_EQ(data_.read("EOD25.DAT").substr(0, 75), counters(3, 4, 2));
}

// "Y" to the reset: the remaining records are the live files, and E(2),
// E(3), E(4) count them; the other counters stay.
TEST_F(HistoryTest, TheResetLeavesTheRemainingRecordsAndTheirCounts) {
  RunResult r = run_keys(data_, "KZA27005", history_keys("021085", "Y"));
  EXPECT_EQ(data_.read("KZR25003.DAT"), kR3);
  EXPECT_EQ(data_.read("KZR25003.IDX"), index_entries({{"3     00", 1}}));
  EXPECT_EQ(data_.read("KZR25002.DAT"), concat({kA2, kA4}));
  EXPECT_EQ(data_.read("KZR25004.DAT"), kE1);
  EXPECT_EQ(data_.read("EOD25.DAT").substr(0, 75), counters(2, 1, 1));
  for (const char* gone : {"KZR25502.DAT", "KZR25502.IDX", "KZR25503.DAT", "KZR25503.IDX",
                           "KZR25504.DAT", "KZR25504.IDX"}) {
    EXPECT_FALSE(data_.exists(gone)) << gone;
  }
  // The history work files stay for the next run's diskettes-needed count.
  EXPECT_EQ(data_.read("KZR25403.DAT"), concat({kR1, kR2, kR4, kR5}));
}

// The reset is in the audit log: one history line for each live file, with
// the records it keeps.
TEST_F(HistoryTest, TheResetIsLoggedFileByFile) {
  FixedClock clock({2026, 12, 24, 17, 0, 0});
  AuditLog audit(data_.dir(), clock, "clerk");
  RunResult r = run_keys(data_.dir().accounted_by(&audit), "KZA27005", history_keys("021085", "Y"),
                         clock, nullptr);
  std::vector<std::string> logged;
  std::istringstream lines(data_.read("AUDIT.LOG"));
  for (std::string line; std::getline(lines, line);) {
    AuditEntry entry;
    ASSERT_TRUE(parse_audit_line(line, entry)) << line;
    EXPECT_EQ(entry.kind, "history");
    EXPECT_EQ(entry.program, "KZA27005");
    const size_t from = line.find("\"records\":");
    logged.push_back(entry.file + " " + line.substr(from, line.find(",\"prev\":") - from));
  }
  EXPECT_EQ(logged, (std::vector<std::string>{"KZR25002.DAT \"records\":2,\"fields\":{}",
                                              "KZR25003.DAT \"records\":1,\"fields\":{}",
                                              "KZR25004.DAT \"records\":1,\"fields\":{}"}));
  (void)r;
}

// A record marked deleted and waiting for its purge stays with its report:
// the counters after the reset count the live records left, so the purge
// that follows leaves them right.
TEST_F(HistoryTest, TheResetCountsTheLiveRecordsLeft) {
  const std::string marked = response_record("3     00", "850301", "D");
  data_.write("KZR25003.DAT", concat({kR1, kR2, marked, kR4, kR5}));
  RunResult r = run_keys(data_, "KZA27005", history_keys("021085", "Y"));
  EXPECT_EQ(data_.read("KZR25003.DAT"), marked);
  EXPECT_EQ(data_.read("EOD25.DAT").substr(0, 75), counters(2, 0, 1));
}

// The reports moved are not bounded by the response count of the control
// record: a count lower than the reports on file moves them all the same.
TEST_F(HistoryTest, MoreOldReportsThanTheCounterSaysAllMove) {
  data_.write("EOD25.DAT", counters(4, 1, 2));
  RunResult r = run_keys(data_, "KZA27005", history_keys("021085", "N"));
  EXPECT_EQ(data_.read("KZR25403.DAT"), concat({kR1, kR2, kR4, kR5}));
  EXPECT_EQ(data_.read("KZR25402.DAT"), concat({kA1, kA3}));
  EXPECT_EQ(data_.read("KZR25404.DAT"), kE2);
}

// Live files that the split would walk past a record of are refused before
// anything is asked or written: an index missing an entry, naming a record
// twice or beyond its file, an index missing, a data file ending in part of
// a record. The utilities menu names the file and the mend; the live files,
// the work files and the diskettes stay as they were.
TEST_F(HistoryTest, FilesThatWouldLoseARecordAreRefused) {
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    const char* notice;
  } cases[] = {
      {"an entry missing", "KZR25003.IDX",
       index_entries({{"1     00", 1}, {"2     00", 2}, {"3     00", 3}, {"4     00", 4}}),
       "KZR25003.IDX DOES NOT MATCH KZR25003.DAT - RUN firelog check --repair"},
      {"a record named twice", "KZR25002.IDX",
       index_entries({{"1     0000042", 1},
                      {"2     0000007", 3},
                      {"3     0000042", 2},
                      {"3     0000100", 3}}),
       "KZR25002.IDX DOES NOT MATCH KZR25002.DAT - RUN firelog check --repair"},
      {"an entry beyond the file", "KZR25004.IDX",
       index_entries({{"2     00001", 2}, {"3     00001", 3}}),
       "KZR25004.IDX DOES NOT MATCH KZR25004.DAT - RUN firelog check --repair"},
      {"an entry under another key", "KZR25004.IDX",
       index_entries({{"2     00001", 2}, {"3     00002", 1}}),
       "KZR25004.IDX DOES NOT MATCH KZR25004.DAT - RUN firelog check --repair"},
      {"an index missing", "KZR25004.IDX", "",
       "KZR25004.IDX IS MISSING - RUN firelog check --repair"},
      {"part of a record", "KZR25003.DAT", concat({kR1, kR2, kR3, kR4, kR5}) + "1     00",
       "KZR25003.DAT ENDS IN PART OF A RECORD - RUN firelog check --repair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    write_live_files(data);
    if (c.bytes.empty()) {
      std::filesystem::remove(data / c.file);
    } else {
      data.write(c.file, c.bytes);
    }
    // The utilities menu, to which the run returns, opens its masters.
    for (const char* master :
         {"KZR25001.DAT", "KZR25001.IDX", "KZR25028.DAT", "KZR25028.IDX", "KZR28001.ADX"}) {
      data.write(master, "");
    }
    const std::map<std::string, std::string> before = files_in(data);
    RunResult r = run_keys(data, "KZA27005", "{SNAP}" + history_keys("021085", "Y"));
    EXPECT_EQ(files_in(data), before);
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_EQ(snap_row(r.snaps[0], 1).substr(0, 8), "KZS27000");
    EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, c.notice}}));
    EXPECT_EQ(data.get(c.file), c.bytes.empty() ? std::nullopt : std::optional(c.bytes));
    EXPECT_EQ(data.read("KZR25003.DAT").substr(0, 5 * 1145), concat({kR1, kR2, kR3, kR4, kR5}));
    EXPECT_EQ(data.read("EOD25.DAT"), counters(4, 5, 2));
    EXPECT_FALSE(data.exists("KZR25403.DAT"));
    EXPECT_FALSE(data.exists(on_volume(1, "HST25003.DAT")));
  }
}

// The reset renames the remaining work files over the live files only when
// every live record is in the history or the remaining files: work files
// short of a record, a remaining index out of step with its file, or one
// missing refuse the reset, and nothing on disk changes.
TEST_F(HistoryTest, TheResetRefusesWorkFilesThatLackARecord) {
  const struct {
    const char* name;
    const char* file;
    std::optional<std::string> bytes;  // nullopt: the file removed
    const char* message;
  } cases[] = {
      {"a remaining record lost", "KZR25504.DAT", "",
       "KZR25004.DAT: 2 RECORDS, 1 TO HISTORY, 0 REMAINING - NOT RESET"},
      {"a history record lost", "KZR25403.DAT", concat({kR1, kR2, kR4}),
       "KZR25003.DAT: 5 RECORDS, 3 TO HISTORY, 1 REMAINING - NOT RESET"},
      {"a remaining index short", "KZR25502.IDX", index_entries({{"3     0000042", 1}}),
       "KZR25502.IDX DOES NOT MATCH KZR25502.DAT - NOT RESET"},
      {"a remaining index missing", "KZR25503.IDX", std::nullopt,
       "KZR25503.IDX IS MISSING - NOT RESET"},
      // The counters the reset writes come from record 3: without it they
      // would be zeros, and off they would disagree with the files.
      {"the remaining counts missing", "EOD25.DAT", counters(4, 5, 2),
       "EOD25.DAT HOLDS NO REMAINING COUNTS - NOT RESET"},
      {"the remaining counts off", "EOD25.DAT",
       counters(4, 5, 2) + counters(2, 4, 1) + counters(2, 2, 1),
       "EOD25.DAT COUNTS 2 REMAINING, KZR25503.DAT HOLDS 1 - NOT RESET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    write_live_files(data);
    ControlRecord counters;
    ASSERT_TRUE(load_control_record(data.dir(), "EOD25.DAT", counters).is_ok());
    diskettes::SplitCounts counts;
    ASSERT_TRUE(
        diskettes::split_month(data.dir(), Date::from_yymmdd(850228), counters, &counts).is_ok());
    if (c.bytes) {
      data.write(c.file, *c.bytes);
    } else {
      std::filesystem::remove(data / c.file);
    }
    const std::map<std::string, std::string> before = files_in(data);
    const Status reset = diskettes::reset_live_files(data.dir());
    EXPECT_FALSE(reset.is_ok());
    EXPECT_EQ(reset.message(), c.message);
    EXPECT_EQ(files_in(data), before);
  }
}

// A month on in-memory files, with no record marked and counters that
// agree, so that `firelog check` finds it clean: reports 1 and 2 move with
// attendance line 1 and a patient; report 3 stays with two attendance
// lines and a patient. E(5)-E(7), E(9), E(10) and positions 41-75 are
// carried along by the reset.
const std::string kOldCounters = control_record({0, 3, 3, 2, 5, 6, 9, 0, 1, 7}, kCountersTail);
const std::string kRemainingCounters =
    control_record({0, 2, 1, 1, 5, 6, 9, 0, 1, 7}, kCountersTail);

using LiveState = std::map<std::string, std::string>;

// The live files and record 1 of EOD25.DAT before a reset, and after it.
const LiveState kBeforeReset = {
    {"KZR25003.DAT", concat({kR1, kR3, kR2})},
    {"KZR25003.IDX", index_entries({{"1     00", 1}, {"2     00", 3}, {"3     00", 2}})},
    {"KZR25002.DAT", concat({kA1, kA2, kA4})},
    {"KZR25002.IDX",
     index_entries({{"1     0000042", 1}, {"3     0000042", 2}, {"3     0000100", 3}})},
    {"KZR25004.DAT", concat({kE1, kE2})},
    {"KZR25004.IDX", index_entries({{"2     00001", 2}, {"3     00001", 1}})},
    {"EOD25.DAT", kOldCounters},
};
const LiveState kAfterReset = {
    {"KZR25003.DAT", kR3},
    {"KZR25003.IDX", index_entries({{"3     00", 1}})},
    {"KZR25002.DAT", concat({kA2, kA4})},
    {"KZR25002.IDX", index_entries({{"3     0000042", 1}, {"3     0000100", 2}})},
    {"KZR25004.DAT", kE1},
    {"KZR25004.IDX", index_entries({{"3     00001", 1}})},
    {"EOD25.DAT", kRemainingCounters},
};

LiveState live_state(const Directory& dir) {
  LiveState state;
  for (const auto& [name, bytes] : kBeforeReset) {
    state[name] = dir.read_all(name).value_or("(missing)");
  }
  state["EOD25.DAT"].resize(75);
  return state;
}

// The live files written as they are before the reset, then split at
// February 28 of 85, ready for the reset.
void split_for_reset(const Directory& dir) {
  for (const auto& [name, bytes] : kBeforeReset) ASSERT_TRUE(dir.write_all(name, bytes).is_ok());
  ControlRecord counters;
  ASSERT_TRUE(load_control_record(dir, "EOD25.DAT", counters).is_ok());
  diskettes::SplitCounts counts;
  ASSERT_TRUE(diskettes::split_month(dir, Date::from_yymmdd(850228), counters, &counts).is_ok());
}

int firelog_on(const Directory& dir, const std::vector<std::string>& args, std::string* said) {
  std::ostringstream out, err;
  const int status = firelog_main(args, out, err, dir.files());
  *said = out.str() + err.str();
  return status;
}

// The suite started again on what a reset left: the live files are all the
// old ones or all the remaining ones, each index and counter with its
// file, and `firelog check` finds nothing wrong.
void expect_all_old_or_all_remaining(const Directory& dir) {
  std::string said;
  EXPECT_EQ(firelog_on(dir, {"run", "LOGHOME", "--data", "/data", "--type", "{F1}"}, &said), 0)
      << said;
  const LiveState state = live_state(dir);
  EXPECT_TRUE(state == kBeforeReset || state == kAfterReset)
      << "neither the old nor the remaining files:\n"
      << ::testing::PrintToString(state);
  EXPECT_FALSE(dir.exists("FIRELOG.JNL"));
  EXPECT_EQ(firelog_on(dir, {"check", "/data"}, &said), 0) << said;
}

TEST(HistoryReset, CutOffAfterAnyWriteTheNextStartLeavesAllOldOrAllRemaining) {
  const std::uint64_t stops = testing::for_each_stop(
      split_for_reset, [](const Directory& dir) { (void)diskettes::reset_live_files(dir); },
      expect_all_old_or_all_remaining);
  EXPECT_GT(stops, 7u);  // six renames and the counters at least
}

// A reset whose write fails (any one of them in turn, or all for a full
// disk) says so, and the next start leaves the live files whole all the
// same.
TEST(HistoryReset, AFailedWriteLeavesAllOldOrAllRemaining) {
  std::uint64_t writes = 0;
  {
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    split_for_reset(dir);
    files.restart();
    ASSERT_TRUE(diskettes::reset_live_files(dir).is_ok());
    writes = files.writes();
    EXPECT_EQ(live_state(dir), kAfterReset);
  }
  for (std::uint64_t n = 0; n <= writes; ++n) {
    SCOPED_TRACE(n == 0 ? "the disk full" : "write " + std::to_string(n) + " fails");
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    split_for_reset(dir);
    files.restart();
    if (n == 0) {
      files.fill_up_at(files.used());
    } else {
      files.fail_write(n);
    }
    EXPECT_FALSE(diskettes::reset_live_files(dir).is_ok());
    files.restart();
    expect_all_old_or_all_remaining(dir);
  }
}

// A diskette that holds the history of another month is the only copy of
// its reports once the live files were reset: it is kept and another asked
// for. One of the same month (the move made again) is written over.
TEST_F(HistoryTest, AHistoryDisketteOfAnotherMonthIsKept) {
  // An attendance line of report 9, which the live files no longer hold:
  // its month was moved and reset.
  const std::string moved_and_reset = attendance_record("9     00", "00042");
  const struct {
    const char* name;
    std::string date;  // of the set on volume 1
    std::string line;  // the attendance line it holds
    const char* kept;  // why it is kept; nullptr when it is written over
  } cases[] = {
      {"another month", testing::kJan1586, kA4,
       "THIS DISKETTE HOLDS HST25002.DAT DATED 01/15/86 - IT IS KEPT"},
      // A rerun before the reset: the set's reports are all still live.
      {"the same month", kFeb2885, kA4, nullptr},
      {"the same month after its reset", kFeb2885, moved_and_reset,
       "THIS DISKETTE HOLDS THE ONLY COPY OF HISTORY 02/28/85 - IT IS KEPT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    write_live_files(data);
    std::filesystem::create_directories(data / "diskettes/A/1");
    const std::string earlier = backup_header(c.date, kPart1, kLastPart, 60) + c.line;
    data.write(on_volume(1, "HST25002.DAT"), earlier);
    RunResult r =
        run_keys(data, "KZA27005", "A100{ENTER}{ENTER}021085Y{ENTER}{SNAP}{PGDN}{ENTER}{ENTER}N");
    ASSERT_GE(r.snaps.size(), 1u);
    const int written = c.kept ? 2 : 1;
    EXPECT_EQ(data.read(on_volume(written, "HST25002.DAT")),
              backup_header(kFeb2885, kPart1, kLastPart, 60) + kA1 + kA3);
    EXPECT_TRUE(data.exists(on_volume(written, "HST25000.DAT")));
    if (c.kept) {
      EXPECT_EQ(snap_row(r.snaps[0], 12),
                screen_row({{9, "INSERT ANOTHER DISKETTE AND PRESS 'ENTER' WHEN READY"}}));
      EXPECT_EQ(snap_row(r.snaps[0], 14), screen_row({{9, c.kept}}));
      EXPECT_EQ(snap_row(r.snaps[0], 25),
                screen_row({{1, "DRIVE A: VOLUME 1 - SAME DISK AS THE DATA"}}));
      EXPECT_EQ(data.read(on_volume(1, "HST25002.DAT")), earlier);
      EXPECT_FALSE(data.exists(on_volume(1, "HST25003.DAT")));
    }
  }

  // F1 there gives the history up: nothing written, nothing reset.
  TempDir data;
  write_live_files(data);
  std::filesystem::create_directories(data / "diskettes/A/1");
  data.write(on_volume(1, "HST25002.DAT"),
             backup_header(testing::kJan1586, kPart1, kLastPart, 60) + kA4);
  RunResult r = run_keys(data, "KZA27005", "A100{ENTER}{ENTER}021085Y{ENTER}{F1}{SNAP}");
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_EQ(snap_row(r.snaps[0], 1).substr(0, 8), "KZS27000");
  EXPECT_EQ(
      snap_row(r.snaps[0], 24),
      screen_row({{1, "HISTORY GIVEN UP: NO WHOLE SET WRITTEN, THE LIVE FILES AS THEY WERE"}}));
  EXPECT_EQ(data.read("KZR25003.DAT"), concat({kR1, kR2, kR3, kR4, kR5}));
  EXPECT_FALSE(data.exists(on_volume(1, "HST25003.DAT")));
}

// A second month-end run for a month already moved and reset finds
// nothing left to move; the diskette of the first run is the only copy of
// that month and comes out of it byte for byte as it was.
TEST_F(HistoryTest, ARerunAfterTheResetKeepsTheOnlyCopy) {
  auto volume_1 = [this] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(data_ / "diskettes/A/1")) {
      const std::string name = entry.path().filename().string();
      files[name] = data_.read(on_volume(1, name));
    }
    return files;
  };
  RunResult first = run_keys(data_, "KZA27005", history_keys("021085", "Y"));
  ASSERT_EQ(first.status, 3) << first.error;
  const std::map<std::string, std::string> volume = volume_1();
  ASSERT_EQ(data_.read(on_volume(1, "HST25003.DAT")),
            backup_header(kFeb2885, kPart1, kLastPart, 1145) + kR1 + kR2 + kR4 + kR5);
  ASSERT_EQ(data_.read("KZR25003.DAT"), kR3);

  RunResult again =
      run_keys(data_, "KZA27005", "A100{ENTER}{ENTER}021085Y{ENTER}{SNAP}{PGDN}{ENTER}{ENTER}N");
  ASSERT_GE(again.snaps.size(), 1u);
  EXPECT_EQ(
      snap_row(again.snaps[0], 14),
      screen_row({{9, "THIS DISKETTE HOLDS THE ONLY COPY OF HISTORY 02/28/85 - IT IS KEPT"}}));
  EXPECT_EQ(volume_1(), volume);
  EXPECT_TRUE(data_.exists(on_volume(2, "HST25003.DAT")));
}

// The diskettes needed count the history work files a run left, and the
// three single records.
TEST_F(HistoryTest, DiskettesNeededCountTheWorkFilesOnDisk) {
  data_.write("KZR25403.DAT", std::string(1145 * 3, 'x'));
  RunResult r = run_keys(data_, "KZA27005", "A4{ENTER}{SNAP}{F3}");
  ASSERT_GE(r.snaps.size(), 1u);
  // 3435 + 1305 bytes on diskettes of 3960: two.
  EXPECT_EQ(snap_row(r.snaps[0], 11), screen_row({{21, "YOU WILL NEED 2 FORMATTED DISKETTES"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 12), screen_row({{21, "TO DO THIS HISTORY TRANSFER"}}));
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27005", "LOGTOOLS", "KZSORT", "LOGTOOLS"}));
}

}  // namespace
}  // namespace firelog
