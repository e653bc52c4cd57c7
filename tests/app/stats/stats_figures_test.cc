// firelog stats: the figures of a small month worked out by hand, and the
// same figures as the suite's own printouts give them.
#include "app/stats/stats_figures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/stats/charts.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;
using testing::RecordBytes;
using testing::TempDir;

struct Call {
  std::string report;    // stored form, "1001  00"
  std::string date;      // yymmdd
  std::string time;      // hhmm
  std::string stations;  // the station fields from 75, two characters each
  char aid = ' ';
  std::string value_structure = "000000000";
  std::string loss_structure = "000000000";
  char mark = ' ';
  // The incident record's times and situation found, none when absent.
  std::string alarm = {}, arrival = {}, in_service = {}, situation = {};
};

std::string response(const Call& c) {
  RecordBytes r(1145);
  r.put(1, c.report).put(9, "0000").put(13, "1").put(14, std::string(1, c.aid));
  if (!c.stations.empty()) r.put(75, c.stations);
  r.put(216, c.value_structure).put(225, "000000000").put(234, "000000000");
  r.put(243, c.loss_structure).put(252, "000000000").put(261, "000000000");
  r.put(920, c.date).put(926, c.time).put(930, std::string(1, c.mark));
  return r;
}

std::string incident(const Call& c) {
  // Call date as month, day, year at 11-16.
  return RecordBytes(450)
      .put(1, c.report)
      .put(11, c.date.substr(2, 2) + c.date.substr(4, 2) + c.date.substr(0, 2))
      .put(18, c.alarm)
      .put(22, c.arrival)
      .put(26, c.in_service)
      .put(30, c.situation)
      .put(33, std::string(1, c.aid));
}

std::string attendance(std::string_view report, std::string_view id, std::string_view status,
                       std::string_view unit, std::string_view td, std::string_view date,
                       std::string_view time, char mark = ' ') {
  return record_of(60, {{1, report},
                        {9, id},
                        {14, "SMITH JOHN          "},
                        {34, status},
                        {36, unit},
                        {39, td},
                        {43, "FF "},
                        {46, date},
                        {52, time},
                        {56, std::string_view(&mark, 1)}});
}

// October 1987: three live calls, a deleted one, one of November and one
// of October 1986; attendance on three of them, one line deleted and one of
// November.
void write_october(const TempDir& dir) {
  const Call calls[] = {
      {"1001  00", "871005", "0830", " 1 2", 'G', "000050000", "000010000", ' ', "0830", "0836",
       "0930", "11"},
      {"1002  00", "871010", "2350", " 1", 'R', "000000000", "000000000", ' ', "2350", "0002",
       "0050", "32"},
      {"1003  00", "871031", "1415", " 3", ' ', "000000000", "000000000", ' ', "1415", "1420",
       "1500", "32"},
      {"1004  00", "871015", "1000", " 1", ' ', "000000000", "000000000", 'D', "1000", "1010",
       "1100", "11"},
      {"1005  00", "871101", "1000", " 1", ' ', "000000000", "000000000", ' ', "1000", "1010",
       "1100", "11"},
      {"901   00", "861020", "1000", " 1", ' ', "000000000", "000000000", ' ', "1000", "1010",
       "1100", "11"},
  };
  std::string responses, incidents;
  for (const Call& c : calls) {
    responses += response(c);
    incidents += incident(c);
  }
  dir.write("KZR25003.DAT", responses);
  dir.write("KZR04001.DAT", incidents);
  dir.write("KZR25002.DAT",
            attendance("1001  00", "00101", "OD", " E1", "0930", "871005", "0830") +
                attendance("1001  00", "00102", "CB", " E1", "1010", "871005", "0830") +
                attendance("1002  00", "00101", "OD", " T2", "0050", "871010", "2350") +
                attendance("1003  00", "00103", "PC", " E1", "1500", "871031", "1415") +
                attendance("1003  00", "00104", "OD", " E1", "1500", "871031", "1415", 'D') +
                attendance("1005  00", "00101", "OD", " E1", "1100", "871101", "1000"));
}

const Date kFirst = Date::from_yymmdd(871001);
const Date kLast = Date::from_yymmdd(871031);

double tally(const std::vector<Tally>& tallies, const std::string& label) {
  for (const Tally& t : tallies) {
    if (t.label == label) return t.value;
  }
  ADD_FAILURE() << "no tally " << label;
  return -1;
}

TEST(StatsFigures, AMonthWorkedOutByHand) {
  TempDir dir;
  write_october(dir);
  StatsFigures f;
  ASSERT_TRUE(gather_stats(dir.dir(), {kFirst, kLast, std::nullopt, false}, f).is_ok());

  EXPECT_EQ(f.calls, 3);
  EXPECT_EQ(f.period, "1987-10-01 to 1987-10-31");
  ASSERT_EQ(f.months.size(), 1u);
  const MonthFigures& m = f.months[0];
  EXPECT_EQ(m.yyyymm, 198710);
  EXPECT_EQ(m.calls, 3);
  EXPECT_EQ(m.calls_year_before, 1);  // October 1986
  EXPECT_EQ(m.estimated_value, 50000);
  EXPECT_EQ(m.estimated_loss, 10000);
  EXPECT_EQ(m.calls_with_amounts, 1);
  EXPECT_EQ(m.aid_given, 1);
  EXPECT_EQ(m.aid_received, 1);
  // 08:30-08:36, 23:50-00:02 across midnight, 14:15-14:20.
  EXPECT_EQ(m.to_arrival.minutes, (std::vector<int>{6, 12, 5}));
  EXPECT_EQ(m.to_in_service.minutes, (std::vector<int>{60, 60, 45}));
  EXPECT_EQ(percentile(m.to_arrival.minutes, 0.5), 6);
  EXPECT_EQ(percentile(m.to_arrival.minutes, 0.9), 12);

  ASSERT_EQ(f.situations.size(), 2u);
  EXPECT_EQ(f.situations[0].label, "32");
  EXPECT_EQ(f.situations[0].value, 2);
  EXPECT_EQ(f.situations[1].value, 1);

  // 10/05/87 was a Monday, 10/10 and 10/31 Saturdays.
  EXPECT_EQ(f.week_hours[1][8], 1);
  EXPECT_EQ(f.week_hours[6][23], 1);
  EXPECT_EQ(f.week_hours[6][14], 1);

  EXPECT_EQ(tally(f.stations, "STATION 1"), 2);
  EXPECT_EQ(tally(f.stations, "STATION 2"), 1);
  EXPECT_EQ(tally(f.stations, "STATION 3"), 1);

  // 1:00 + 1:40 + 0:45 on E1, 1:00 on T2 (23:50 to 00:50).
  EXPECT_DOUBLE_EQ(tally(f.unit_hours, "E1"), 3 + 25 / 60.0);
  EXPECT_DOUBLE_EQ(tally(f.unit_hours, "T2"), 1);
  EXPECT_DOUBLE_EQ(tally(f.status_hours, "OD ON DUTY"), 2);
  EXPECT_DOUBLE_EQ(tally(f.status_hours, "CB CALL BACK"), 1 + 40 / 60.0);
  EXPECT_DOUBLE_EQ(tally(f.status_hours, "PC PAID ON CALL"), 0.75);
  EXPECT_EQ(f.personnel_minutes, 4 * 60 + 25);
}

TEST(StatsFigures, OneStationAndTheHistorySet) {
  TempDir dir;
  write_october(dir);
  StatsFigures f;
  ASSERT_TRUE(gather_stats(dir.dir(), {kFirst, kLast, 1, false}, f).is_ok());
  EXPECT_EQ(f.calls, 2);
  // The lines of the station's calls only: 1:00 + 1:40 + 1:00.
  EXPECT_EQ(f.personnel_minutes, 3 * 60 + 40);

  // The history set asked of a directory into which none was restored.
  const Status none = gather_stats(dir.dir(), {kFirst, kLast, std::nullopt, true}, f);
  EXPECT_NE(none.message().find("no history set has been restored"), std::string::npos)
      << none.message();

  // The history set: the same response records and lines under their
  // history names, no incident records.
  TempDir history;
  history.write("HST25003.DAT", dir.read("KZR25003.DAT"));
  history.write("HST25002.DAT", dir.read("KZR25002.DAT"));
  history.write("KZR04001.DAT", dir.read("KZR04001.DAT"));  // not read for history
  ASSERT_TRUE(gather_stats(history.dir(), {kFirst, kLast, std::nullopt, true}, f).is_ok());
  EXPECT_EQ(f.calls, 3);
  EXPECT_TRUE(f.situations.empty());
  EXPECT_TRUE(f.months.at(0).to_arrival.minutes.empty());
  EXPECT_EQ(f.left_out.size(), 2u);
  EXPECT_EQ(f.personnel_minutes, 4 * 60 + 25);
  const StatsDocument doc = build_stats_document(f);
  for (const Chart& c : doc.charts) {
    EXPECT_EQ(c.title.find("situation"), std::string::npos) << c.title;
    EXPECT_EQ(c.title.find("alarm"), std::string::npos) << c.title;
  }
}

// An import cut off after its journal was written: the calls and lines it
// adds count, as the next start of the suite will have made them, and a
// rebuild cut off after giving up a data file leaves its records in the
// work file, which counts in its place.
TEST(StatsFigures, ACutOffImportCountsAsTheNextStartFinishesIt) {
  TempDir dir;
  write_october(dir);
  const std::string responses = dir.read("KZR25003.DAT");
  const std::string lines = dir.read("KZR25002.DAT");
  Call added;
  added.report = "1006  00";
  added.date = "871020";
  added.time = "1200";
  added.stations = " 2";
  const std::string response_added = response(added);
  const std::string line_added =
      attendance("1006  00", "00105", "OD", " E2", "1330", "871020", "1200");
  dir.write("FIRELOG.JNL", "FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT " +
                               std::to_string(responses.size()) + " " +
                               std::to_string(response_added.size()) + "\n" + response_added +
                               "\nAPPEND KZR25002.DAT " + std::to_string(lines.size()) + " " +
                               std::to_string(line_added.size()) + "\n" + line_added + "\nEND\n");
  StatsFigures f;
  ASSERT_TRUE(gather_stats(dir.dir(), {kFirst, kLast, std::nullopt, false}, f).is_ok());
  EXPECT_EQ(f.calls, 4);
  EXPECT_EQ(tally(f.stations, "STATION 2"), 2);
  EXPECT_DOUBLE_EQ(tally(f.unit_hours, "E2"), 1.5);
  EXPECT_EQ(f.personnel_minutes, 4 * 60 + 25 + 90);

  dir.write("FIRELOG.JNL", "FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT 12");
  EXPECT_FALSE(gather_stats(dir.dir(), {kFirst, kLast, std::nullopt, false}, f).is_ok());

  std::filesystem::remove(dir.path() / "FIRELOG.JNL");
  dir.write("KZR25003.DAT", "");
  dir.write("KZR25003.TMP", responses);
  ASSERT_TRUE(gather_stats(dir.dir(), {kFirst, kLast, std::nullopt, false}, f).is_ok());
  EXPECT_EQ(f.calls, 3);
}

// Periods across 2000 are ordered as the years they stand for, and every
// month between the ends is drawn.
TEST(StatsFigures, APeriodAcrossTheCentury) {
  TempDir dir;
  const Call calls[] = {{"1  00", "991215", "1000", " 1"},
                        {"2  00", "000110", "1000", " 1"},
                        {"3  00", "000229", "1000", " 1"},
                        {"4  00", "981215", "1000", " 1"}};
  std::string responses;
  for (const Call& c : calls) {
    Call padded = c;
    padded.report.insert(padded.report.find(' '), std::string(8 - padded.report.size(), ' '));
    responses += response(padded);
  }
  dir.write("KZR25003.DAT", responses);
  StatsFigures f;
  ASSERT_TRUE(gather_stats(dir.dir(),
                           {Date::from_yymmdd(991201), Date::from_yymmdd(229), std::nullopt, false},
                           f)
                  .is_ok());
  EXPECT_EQ(f.calls, 3);
  ASSERT_EQ(f.months.size(), 3u);
  EXPECT_EQ(f.months[0].yyyymm, 199912);
  EXPECT_EQ(f.months[1].yyyymm, 200001);
  EXPECT_EQ(f.months[2].yyyymm, 200002);
  EXPECT_EQ(f.months[0].calls_year_before, 1);  // December 1998
  EXPECT_EQ(f.months[1].calls_year_before, 0);
  EXPECT_EQ(day_of_week(Date::from_yymmdd(229)), 2);     // a Tuesday
  EXPECT_EQ(day_of_week(Date::from_yymmdd(991231)), 5);  // a Friday
}

}  // namespace
}  // namespace firelog
