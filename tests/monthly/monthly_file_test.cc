// The monthly activity report file: the summary lines and value and loss
// details a creation run writes for a month's calls and attendance.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "monthly/monthly_processing.h"
#include "platform/mem_file_system.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "support/monthly_bytes.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::bytes;
using testing::concat;
using testing::control_record;
using testing::index_entries;
using testing::key_steps;
using testing::kReal0;
using testing::kReal1;
using testing::kReal1000;
using testing::kReal3;
using testing::kReal5000;
using testing::record_of;
using testing::TempDir;

std::string line(std::string_view key, std::vector<std::string> columns = {}) {
  return testing::summary_line(key, std::move(columns));
}
// A line with 1 in column `column` (from 1) and 0 elsewhere.
std::string count_line(std::string_view key, int column) {
  std::vector<std::string> columns(6, kReal0);
  columns[static_cast<size_t>(column - 1)] = kReal1;
  return line(key, columns);
}

// KZR25003.DAT, 1145 bytes: report number 1-8, alarm type 13, mutual aid
// 14, department IDs 15-74 (5 each), stations 75-94 (2 each), units 95-154
// (3 each), equipment quantities 186-215, values 216-242 and losses 243-269
// (9 digits each), call date 920-925, time of call 926-929, mark 930.
constexpr std::string_view kCallA = "1     00";  // stations 1, 3, 7; incident found
constexpr std::string_view kCallB = "2     00";  // first station 7, no incident record
constexpr std::string_view kCallC = "3     00";  // marked deleted
constexpr std::string_view kCallD = "4     00";  // the month after
constexpr std::string_view kCallE = "5     00";  // station 1 at 23:59
constexpr std::string_view kCallF = "6     00";  // an earlier month

std::string responses() {
  return concat({
      record_of(1145, {{1, kCallA},
                       {13, "3"},
                       {14, "G"},
                       {15, "D1   D2   "},
                       {75, " 1 3 7"},
                       {95, " E1 T3"},
                       {186, "030000000000000000000000000000"},
                       {216, "000000000000000000000000000"},
                       {243, "000000000000000000000000000"},
                       {920, "880205"},
                       {926, "0015"}}),
      record_of(1145, {{1, kCallB},
                       {13, "1"},
                       {14, "R"},
                       {15, "D9   "},
                       {75, " 7 2"},
                       {95, "   "},
                       {243, "000005000"},
                       {920, "880229"},
                       {926, "2359"}}),
      record_of(1145, {{1, kCallC}, {13, "2"}, {75, " 1"}, {920, "880210"}, {930, "D"}}),
      record_of(1145, {{1, kCallD}, {13, "2"}, {75, " 1"}, {920, "880301"}, {926, "0800"}}),
      record_of(
          1145,
          {{1, kCallE}, {13, "2"}, {75, " 1"}, {225, "000001000"}, {920, "880214"}, {926, "2359"}}),
      record_of(1145, {{1, kCallF}, {13, "5"}, {75, " 4"}, {920, "870105"}, {926, "1200"}}),
  });
}

// KZR04001.DAT, 450 bytes: report number 1-8, day of week 17, address
// 39-78, census tract 84-89, company inspection district 181-183, mark 439.
std::string incidents() {
  return record_of(450, {{1, kCallA},
                         {17, "5"},
                         {39, "1410 MAIN STREET AT THE CORNER OF OAK AVE"},
                         {84, "000100"},
                         {181, "A12"}});
}

// KZR25002.DAT, 60 bytes: report number 1-8, ID number 9-13, mark 56.
std::string attendance() {
  return concat({
      record_of(60, {{1, kCallA}, {9, "00012"}}),
      record_of(60, {{1, kCallA}, {9, "00013"}, {56, "D"}}),
      record_of(60, {{1, kCallB}, {9, "00020"}}),
      record_of(60, {{1, kCallC}, {9, "00030"}}),
      record_of(60, {{1, kCallD}, {9, "00040"}}),
  });
}

// The files of the month fixture, by name.
std::vector<std::pair<std::string, std::string>> month_files(float table_entries) {
  return {
      {"KZR25003.DAT", responses()},
      {"KZR25003.IDX", index_entries({{std::string(kCallA), 1},
                                      {std::string(kCallB), 2},
                                      {std::string(kCallC), 3},
                                      {std::string(kCallD), 4},
                                      {std::string(kCallE), 5},
                                      {std::string(kCallF), 6}})},
      {"KZR04001.DAT", incidents()},
      {"KZR04001.IDX", index_entries({{std::string(kCallA), 1}})},
      {"KZR25002.DAT", attendance()},
      {"EOD04.DAT", control_record({1})},
      {"EOD25.DAT", control_record({0, 5, table_entries})},  // 5 live response records
  };
}

void write_month(const TempDir& dir, float table_entries) {
  for (const auto& [name, bytes] : month_files(table_entries)) dir.write(name, bytes);
}

std::vector<std::string> records_in(const std::string& file, size_t length) {
  std::vector<std::string> out;
  for (size_t at = 0; at + length <= file.size(); at += length)
    out.push_back(file.substr(at, length));
  return out;
}

// How many records of `file` are exactly `record`.
int count_of(const std::vector<std::string>& file, const std::string& record) {
  return static_cast<int>(std::count(file.begin(), file.end(), record));
}

// The 02/10/88 run of the month fixture, made once for the tests below.
class MonthlyFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    write_month(*dir_, 4);
    run_ = new testing::RunResult(testing::run_keys(*dir_, "KZA27004", "1021088Y"));
    lines_ = records_in(dir_->read("KZR25007.DAT"), 75);
  }
  static void TearDownTestSuite() {
    delete run_;
    delete dir_;
  }

  static TempDir* dir_;
  static testing::RunResult* run_;
  static std::vector<std::string> lines_;
};
TempDir* MonthlyFileTest::dir_ = nullptr;
testing::RunResult* MonthlyFileTest::run_ = nullptr;
std::vector<std::string> MonthlyFileTest::lines_;

TEST_F(MonthlyFileTest, EveryFixedKeyHasItsZeroLine) {
  std::vector<std::string> keys;
  auto add = [&](int first, int count) {
    for (int k = first; k < first + count; ++k) {
      std::string code = std::to_string(k);
      keys.push_back(std::string(5 - code.size(), '0') + code + "        ");
    }
  };
  add(1101, 1), add(1201, 3), add(4101, 2), add(4201, 7), add(4301, 6), add(5101, 2);
  add(5201, 7), add(5301, 6), add(6101, 24), add(7101, 24), add(8101, 30), add(11100, 1);
  ASSERT_EQ(keys.size(), 113u);
  for (const std::string& key : keys) EXPECT_EQ(count_of(lines_, line(key)), 1) << key;
}

TEST_F(MonthlyFileTest, TheFileHoldsTheFixedLinesAndThoseOfTheCallsAndAttendance) {
  // 113 fixed lines, 24 of call A, 9 of call B, 14 of call E, 13 of call F
  // and three attendance lines; the marked call C and call D of March give
  // none.
  EXPECT_EQ(lines_.size(), 176u);
  EXPECT_EQ(dir_->read("KZR25007.DAT").size(), 176u * 75);
}

TEST_F(MonthlyFileTest, LinesOfACallWithItsIncidentRecord) {
  // Call A: alarm type 3, stations 1, 3 and 7, day of week 5, 00:15,
  // district A12, census tract 100, units E1 and T3, 3 of equipment item 2,
  // mutual aid given to two departments.
  struct Case {
    std::string record;
    int count;
  };
  const Case cases[] = {
      {count_line("01101        ", 3), 1},  {count_line("01300A12     ", 1), 1},
      {count_line("02100100     ", 1), 1},  {count_line("04101        ", 1), 2},  // and call E
      {count_line("05101        ", 1), 2},  {count_line("04102        ", 1), 2},
      {count_line("04102        ", 3), 1},  {count_line("05102        ", 3), 1},
      {count_line("04205        ", 1), 1},  {count_line("05205        ", 1), 1},
      {count_line("04303        ", 1), 1},  {count_line("05303        ", 1), 1},
      {count_line("04400A12     ", 1), 1},  {count_line("04400A12     ", 3), 1},
      {count_line("05400A12     ", 1), 1},  {count_line("05400A12     ", 3), 1},
      {count_line("06101        ", 1), 1},  {count_line("07101        ", 1), 1},
      {line("08102        ", {kReal3}), 1}, {count_line("09100 E1     ", 1), 1},
      {count_line("09100 T3     ", 1), 1},  {count_line("11100D1      ", 2), 1},
      {count_line("11100D2      ", 2), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(count_of(lines_, c.record), c.count) << c.record.substr(0, 13);
  }
  // Station 7 counts nowhere.
  for (int column = 1; column <= 6; ++column) {
    EXPECT_EQ(count_of(lines_, count_line("04400A12     ", column)), column == 1 || column == 3);
  }
}

TEST_F(MonthlyFileTest, LinesOfACallWithoutIncidentRecordFromStationSeven) {
  // Call B: first station 7 (station 2 second), alarm type 1, structure
  // loss 5000 on a value of 0, mutual aid received, no incident record:
  // blank district, census tract 0, no station, day or hour line for the
  // first station, but the second station's 04102 and 04400 lines.
  EXPECT_EQ(count_of(lines_, count_line("01101        ", 1)), 1);
  EXPECT_EQ(count_of(lines_, line("01201        ", {kReal0, kReal5000})), 1);
  EXPECT_EQ(count_of(lines_, count_line("021000       ", 1)), 3);  // calls B, E and F
  EXPECT_EQ(count_of(lines_, count_line("01300        ", 1)), 3);
  EXPECT_EQ(count_of(lines_, count_line("11100D9      ", 1)), 1);
  EXPECT_EQ(count_of(lines_, count_line("04102        ", 2)), 1);
  EXPECT_EQ(count_of(lines_, count_line("05102        ", 2)), 1);
  EXPECT_EQ(count_of(lines_, count_line("04400        ", 2)), 1);
  EXPECT_EQ(count_of(lines_, count_line("05400        ", 2)), 1);
  // Nothing counts under the first station 7, the 23:59 of call B included:
  // the only 06124 line is call E's.
  EXPECT_EQ(count_of(lines_, count_line("04101        ", 2)), 0);
  EXPECT_EQ(count_of(lines_, count_line("06124        ", 1)), 1);
  for (int column = 1; column <= 6; ++column) {
    if (column != 1) {
      EXPECT_EQ(count_of(lines_, count_line("06124        ", column)), 0);
    }
  }
}

TEST_F(MonthlyFileTest, ACallAt2359FromStationOne) {
  // Call E: alarm type 2, content value 1000, station 1 at 23:59.
  EXPECT_EQ(count_of(lines_, count_line("01101        ", 2)), 1);
  EXPECT_EQ(count_of(lines_, line("01202        ", {kReal1000, kReal0})), 1);
  EXPECT_EQ(count_of(lines_, count_line("04302        ", 1)), 1);
  EXPECT_EQ(count_of(lines_, count_line("07124        ", 1)), 1);
}

TEST_F(MonthlyFileTest, ACallOfAnEarlierMonthIsTakenIn) {
  // Call F of January 1987: only the month end bounds the pass.
  EXPECT_EQ(count_of(lines_, count_line("01101        ", 5)), 1);
  EXPECT_EQ(count_of(lines_, count_line("04305        ", 4)), 1);
  EXPECT_EQ(count_of(lines_, count_line("06113        ", 4)), 1);
  EXPECT_EQ(count_of(lines_, count_line("07113        ", 4)), 1);
}

TEST_F(MonthlyFileTest, AttendanceOfTheMonthsCallsMarkedOrNot) {
  EXPECT_EQ(count_of(lines_, count_line("1010000012   ", 1)), 1);
  EXPECT_EQ(count_of(lines_, count_line("1010000013   ", 1)), 1);  // marked
  EXPECT_EQ(count_of(lines_, count_line("1010000020   ", 1)), 1);
  EXPECT_EQ(count_of(lines_, count_line("1010000030   ", 1)), 0);  // call C is marked
  EXPECT_EQ(count_of(lines_, count_line("1010000040   ", 1)), 0);  // call D is of March
}

TEST_F(MonthlyFileTest, ValueAndLossDetailsByKind) {
  // Call A has no amounts; call B a structure loss, call E a content value
  // (no incident record: the address is blank). Sorted by key.
  const std::string expected = concat({
      "03101" + std::string(kCallB) + kReal0 + kReal5000 + std::string(30, ' ') + "S" + "     ",
      "03102" + std::string(kCallE) + kReal1000 + kReal0 + std::string(30, ' ') + "C" + "     ",
  });
  EXPECT_EQ(dir_->read("KZR25006.DAT"), expected);
}

TEST_F(MonthlyFileTest, TheMonthEndDateInRptdat) {
  EXPECT_EQ(dir_->read("RPTDAT.DAT"), "022988\r\n");
}

TEST_F(MonthlyFileTest, BothWorkFilesAreSortedAndTheSummaryPrinterRuns) {
  EXPECT_TRUE(std::is_sorted(lines_.begin(), lines_.end()));
  EXPECT_EQ(run_->chain, (std::vector<std::string>{"KZA27004", "KZSORT", "KZA27004", "KZSORT",
                                                   "KZA27009", "KZA27004"}));
  EXPECT_EQ(run_->status, 3);  // waiting on the monthly menu
  EXPECT_FALSE(dir_->exists("KZSORTK.DAT"));
}

TEST(MonthlyFile, TheSummariesOfTheMonthAreInstalledByFunctionThree) {
  TempDir dir;
  write_month(dir, 4);
  testing::run_keys(dir, "KZA27004", "1021088Y");
  // KZR25008.DAT: a record of 128 bytes per key, the totals of its lines,
  // the month end yymmdd. Calls of alarm types 3, 1, 2 and 5.
  const std::string summaries = dir.read("KZR25008.DAT");
  ASSERT_EQ(summaries.size() % 128, 0u);
  EXPECT_EQ(
      summaries.substr(0, 128),
      testing::summary_record("01101        ", {kReal1, kReal1, kReal1, kReal0, kReal1}, "880229"));
  testing::run_keys(dir, "KZA27004", "3{ENTER}{ENTER}");
  EXPECT_EQ(dir.read("KZR25010.DAT"), summaries);
  EXPECT_FALSE(dir.exists("KZR25008.DAT"));
}

TEST(MonthlyFile, TheMonthEndIsTheLastDayOfTheMonthEntered) {
  struct Case {
    std::string_view typed;  // mmddyy
    std::string_view month_end;
  } cases[] = {
      {"021088", "022988"}, {"021087", "022887"}, {"043187", "043087"},
      {"020100", "022900"}, {"123199", "123199"}, {"060101", "063001"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    testing::run_keys(dir, "KZA27004", "1" + std::string(c.typed) + "Y");
    EXPECT_EQ(dir.read("RPTDAT.DAT"), std::string(c.month_end) + "\r\n") << c.typed;
  }
}

// Month-ends on both sides of 2000 take in the calls dated on or before
// them as days: 12/31/99 leaves out those of 01/01/00, January of 00 takes
// those of 1999 and 1985, and February of 00 ends on the 29th. Each call's
// unit names it in its 09100 line.
TEST(MonthlyFile, MonthEndsOnBothSidesOf2000) {
  static const struct {
    const char* report;
    const char* yymmdd;
    const char* unit;
  } kCalls[] = {
      {"1     00", "851215", "U01"}, {"2     00", "991215", "U02"}, {"3     00", "991231", "U03"},
      {"4     00", "000101", "U04"}, {"5     00", "000110", "U05"}, {"6     00", "000229", "U06"},
      {"7     00", "270131", "U07"},
  };
  static const struct {
    const char* entered;  // mmddyy
    std::vector<std::string> units;
  } kCases[] = {
      {"121599", {"U01", "U02", "U03"}},
      {"010100", {"U01", "U02", "U03", "U04", "U05"}},
      {"021000", {"U01", "U02", "U03", "U04", "U05", "U06"}},
      {"011027", {"U01", "U02", "U03", "U04", "U05", "U06", "U07"}},
      {"120185", {"U01"}},
  };
  std::vector<std::string> responses;
  std::vector<std::pair<std::string, int>> keys;
  for (const auto& c : kCalls) {
    responses.push_back(record_of(1145, {{1, c.report}, {95, c.unit}, {920, c.yymmdd}}));
    keys.emplace_back(c.report, static_cast<int>(responses.size()));
  }
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.entered);
    TempDir dir;
    dir.write("KZR25003.DAT", concat(responses));
    dir.write("KZR25003.IDX", index_entries(keys));
    dir.write("EOD25.DAT", control_record({0, 0, 7}));
    testing::run_keys(dir, "KZA27004", "1" + std::string(c.entered) + "Y");
    std::vector<std::string> units;
    for (const std::string& l : records_in(dir.read("KZR25007.DAT"), 75)) {
      if (l.starts_with("09100")) units.push_back(l.substr(5, 3));
    }
    EXPECT_EQ(units, c.units);
  }
}

TEST(MonthlyFile, AFullReportTableStopsCountingAttendanceOnly) {
  // Counter 3 of EOD25.DAT gives the table one entry: call A takes it, call
  // B is still summarised but its attendance is not counted.
  TempDir dir;
  write_month(dir, 1);
  testing::run_keys(dir, "KZA27004", "1021088Y");
  std::vector<std::string> lines = records_in(dir.read("KZR25007.DAT"), 75);
  EXPECT_EQ(count_of(lines, count_line("1010000012   ", 1)), 1);
  EXPECT_EQ(count_of(lines, count_line("1010000020   ", 1)), 0);
  EXPECT_EQ(count_of(lines, count_line("11100D9      ", 1)), 1);
  EXPECT_EQ(lines.size(), 175u);
}

TEST(MonthlyFile, ADiskThatFillsUpLeavesNoHalfMonth) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  for (const auto& [name, bytes] : month_files(5)) ASSERT_TRUE(dir.write_all(name, bytes).is_ok());
  // Room for RPTDAT.DAT, the fixed lines and a few more.
  files.fill_up_at(files.used() + 8 + 120 * 75);
  VirtualConsole console(key_steps("1021088Y"));
  MemoryPrinter printer;
  Machine machine(console, printer, dir);
  EXPECT_THROW(MonthlyProcessing(machine).run(), ScriptExhausted);
  // Back on the menu, which says what happened; the partial work files are
  // gone and no sort was asked for.
  EXPECT_EQ(console.text_at(1, 1, 8), "KZS27004");
  EXPECT_EQ(console.row_text(24),
            testing::screen_row({{1, "CANNOT WRITE KZR25007.DAT: DISK FULL"}}));
  EXPECT_FALSE(dir.exists("KZR25007.DAT"));
  EXPECT_FALSE(dir.exists("KZR25006.DAT"));
  EXPECT_FALSE(dir.exists("KZSORTK.DAT"));
  for (const auto& [name, bytes] : month_files(5)) EXPECT_EQ(dir.read_all(name), bytes) << name;
}

TEST(MonthlyFile, ARunShowsWhereItIs) {
  // The screen as the creation run leaves it for the sort: the last
  // response record, table entry, incident record and attendance line.
  TempDir dir;
  write_month(dir, 4);
  VirtualConsole console(key_steps("1021088Y"));
  MemoryPrinter printer;
  Machine machine(console, printer, dir.dir());
  Chain chain = MonthlyProcessing(machine).run();
  EXPECT_EQ(chain.next, "KZSORT");
  EXPECT_EQ(console.text_at(12, 36, 11), "PLEASE WAIT");
  EXPECT_EQ(console.row_text(22),
            testing::screen_row({{1, "KZR25003 = 6     00"}, {30, "ARRAY = 6     00"}}));
  EXPECT_EQ(console.row_text(23),
            testing::screen_row({{1, "KZR04001 = 1     00"}, {30, "KZR25002 = 4     00"}}));
}

}  // namespace
}  // namespace firelog
