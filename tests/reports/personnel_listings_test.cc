#include "reports/personnel_listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/report_fixture.h"

namespace firelog {
namespace {

using testing::attendance_line;
using testing::printed;
using testing::printed_lines;
using testing::response_record;
using testing::TempDir;
using testing::WalkFiles;

const DateRange kMarch91{Date::from_yymmdd(910301), Date::from_yymmdd(910331)};

// Gives each test a directory, an in-memory printer and a writer on it. A test that prints a
// second listing makes another printer and writer, because printer_ still holds the first output.
class Listing : public ::testing::Test {
 protected:
  std::vector<std::string> printout() { return printed_lines(printer_.text()); }

  // The attendance lines with their unit index (report, unit, ID) or status
  // index (status, ID, report), the entries in the order given.
  WalkFiles unit_index(const std::vector<std::string>& lines) {
    // Offsets count from 0: the unit at 35 is column 36, the ID at 8 is column 9. The key has 8 +
    // 3 + 5 = 16 bytes; six digits of record number and two blanks make the entry 24.
    std::vector<std::string> keys;
    for (const std::string& l : lines)
      keys.push_back(l.substr(0, 8) + l.substr(35, 3) + l.substr(8, 5));
    return WalkFiles(dir_, "KZR25002.DAT", "KZR25002.RDX", lines, keys, 24, kAttendanceFile);
  }
  WalkFiles status_index(const std::vector<std::string>& lines) {
    return status_index(dir_, lines);
  }
  // Takes the directory so that a test can write the same lines a second time without touching the
  // files in dir_.
  static WalkFiles status_index(const TempDir& dir, const std::vector<std::string>& lines) {
    // A key of 2 + 5 + 8 = 15 bytes and 8 more for record number and blanks give the entry length
    // of 23.
    std::vector<std::string> keys;
    for (const std::string& l : lines)
      keys.push_back(l.substr(33, 2) + l.substr(8, 5) + l.substr(0, 8));
    return WalkFiles(dir, "KZR25002.DAT", "KZR25002.NDX", lines, keys, 23, kAttendanceFile);
  }

  TempDir dir_;
  MemoryPrinter printer_;
  // Initialized from printer_, so it must stay declared after it: members are built in order of
  // declaration.
  ReportWriter writer_{printer_};
};

// A time column: hours in `width` positions at `column`, ":", the minutes.
std::string with_time(std::string line, int column, std::string_view hours,
                      std::string_view minutes) {
  // Columns count from 1, so a line of column - 1 characters puts the hours exactly at the column.
  // The padding restores blanks that printed() dropped; a longer line would be cut.
  line.resize(static_cast<size_t>(column - 1), ' ');
  return line + std::string(hours) + ":" + std::string(minutes);
}

// Four places of hours from column 66 put the colon in column 70, in line with the person lines,
// whose three places begin at 67.
std::string unit_total(std::string_view hours, std::string_view minutes) {
  return with_time(printed({{53, "UNIT TOTAL"}}), 66, hours, minutes);
}
std::string report_total(std::string_view hours, std::string_view minutes) {
  return with_time(printed({{51, "REPORT TOTAL"}}), 66, hours, minutes);
}

TEST_F(Listing, SummaryAddsTheTimeOfEachCallByUnitAndReport) {
  WalkFiles files = unit_index({
      attendance_line({.id = "00101", .td = "0840", .time = "0800"}),
      attendance_line({.id = "00102", .name = "NAKAMURA J", .td = "0840", .time = "0800"}),
      attendance_line({.id = "00103", .name = "ADAMS K", .td = "0840", .time = "0800"}),
      // Deleted, and outside the dates: left out.
      attendance_line({.id = "00104", .mark = "D"}),
      attendance_line({.id = "00105", .date = "910401"}),
      attendance_line(
          {.id = "00106", .name = "NIGHT OWL", .unit = "T11", .td = "0015", .time = "2330"}),
      attendance_line({.report = "1002  00",
                       .id = "00101",
                       .status = "CB",
                       .td = "0910",
                       .position = "OFF",
                       .date = "910316",
                       .time = "0850"}),
  });
  print_personnel_summary(writer_, files.walk(), kMarch91);
  auto person = [](std::string_view id, std::string_view name, std::string_view unit,
                   std::string_view pos, std::string_view status, std::string_view td,
                   std::string_view minutes) {
    return with_time(printed({{6, id}, {14, name}, {37, unit}, {44, pos}, {51, status}, {58, td}}),
                     67, "  0", minutes);
  };
  // A person's time runs from the time of call to the time dismissed: 08:00 to 08:40 is 0:40, and
  // 23:30 to 00:15 is 24:15 - 23:30 = 0:45. The report total adds its units, 2:00 + 0:45 = 2:45,
  // and starts from nothing again for report 1002.
  std::vector<std::string> expected = {
      "",
      printed(
          {{6, "PERSONNEL ACTIVITY DETAIL BY REPORT NUMBER AND UNIT"}, {73, "PAGE"}, {78, "  1"}}),
      "",
      "",
      "",
      printed({{6, "REPORT NO"},
               {16, "1001  -00"},
               {27, "DATE"},
               {32, "03-15-91"},
               {42, "TIME"},
               {47, "08:00"},
               {54, "DISMISSED"},
               {64, "08:40"}}),
      "",
      printed({{6, "ID NO"}, {22, "NAME"}, {37, "UNIT   POS  STATUS    T/D   TOTAL TIME"}}),
      "",
      person("  101", "HARRISON R", "E71", "ENG", "OD", "08:40", "40"),
      person("  102", "NAKAMURA J", "E71", "ENG", "OD", "08:40", "40"),
      person("  103", "ADAMS K", "E71", "ENG", "OD", "08:40", "40"),
      unit_total("   2", "00"),  // 0:40 + 0:40 = 1:20, then 1:20 + 0:40 = 2:00
      "",
      person("  106", "NIGHT OWL", "T11", "ENG", "OD", "00:15", "45"),  // across midnight
      unit_total("   0", "45"),
      "",
      report_total("   2", "45"),
      "",
      "",
      "",
      printed({{6, "REPORT NO"},
               {16, "1002  -00"},
               {27, "DATE"},
               {32, "03-16-91"},
               {42, "TIME"},
               {47, "08:50"},
               {54, "DISMISSED"},
               {64, "09:10"}}),
      "",
      printed({{6, "ID NO"}, {22, "NAME"}, {37, "UNIT   POS  STATUS    T/D   TOTAL TIME"}}),
      "",
      person("  101", "HARRISON R", "E71", "OFF", "CB", "09:10", "20"),
      unit_total("   0", "20"),
      "",
      report_total("   0", "20"),
      "",
      "",
  };
  EXPECT_EQ(printout(), expected);
}

// Times stored negative (old files, imports) print as their digits with
// the sign in front, and count by their digits: -445 is -4 hours and 45
// minutes, so 00:00 to -4:45 is 20:45 and -4:45 to 00:00 is 3:15.
TEST_F(Listing, TimesStoredNegativePrintAndCountByTheirDigits) {
  WalkFiles files = unit_index({
      attendance_line({.id = "00101", .td = "-445", .time = "0000"}),
      attendance_line({.id = "00102", .name = "ADAMS K", .td = "0000", .time = "-445"}),
  });
  print_personnel_summary(writer_, files.walk(), kMarch91);
  const std::vector<std::string> lines = printout();
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[5], printed({{6, "REPORT NO"},
                               {16, "1001  -00"},
                               {27, "DATE"},
                               {32, "03-15-91"},
                               {42, "TIME"},
                               {47, "00:00"},
                               {54, "DISMISSED"},
                               {64, "-4:45"}}));
  EXPECT_EQ(lines[9], with_time(printed({{6, "  101"},
                                         {14, "HARRISON R"},
                                         {37, "E71"},
                                         {44, "ENG"},
                                         {51, "OD"},
                                         {58, "-4:45"}}),
                                67, " 20", "45"));
  EXPECT_EQ(
      lines[10],
      with_time(
          printed(
              {{6, "  102"}, {14, "ADAMS K"}, {37, "E71"}, {44, "ENG"}, {51, "OD"}, {58, "00:00"}}),
          67, "  3", "15"));
  EXPECT_EQ(lines[11], unit_total("  24", "00"));
}

// No line of the range: the totals of nothing and no page heading. A from
// date after the to date selects nothing.
TEST_F(Listing, EmptyRangesPrintOnlyTheirTotals) {
  WalkFiles files = unit_index({attendance_line({})});
  print_personnel_summary(writer_, files.walk(),
                          DateRange{Date::from_yymmdd(911231), Date::from_yymmdd(910101)});
  EXPECT_EQ(printout(), (std::vector<std::string>{unit_total("   0", "00"), "",
                                                  report_total("   0", "00"), "", ""}));

  MemoryPrinter printer;
  ReportWriter writer(printer);
  WalkFiles statuses = status_index({attendance_line({})});
  print_hours_by_status(writer, statuses.walk(),
                        DateRange{Date::from_yymmdd(920101), Date::from_yymmdd(921231)},
                        kAllStatuses);
  EXPECT_EQ(
      printed_lines(printer.text()),
      (std::vector<std::string>{
          with_time(printed({{41, "NO OF CALLS ="}, {55, "  0"}, {63, "TOTAL"}}), 70, "   0", "00"),
          "", with_time(printed({{56, "STATUS TOTAL"}}), 70, "   0", "00"), "", ""}));
}

// Hours by status: grouped by status and person, each status on pages of
// its own numbered from 1.
TEST_F(Listing, HoursByStatusForEveryStatusAndForOne) {
  // Listed by status, then ID, then report. 00101 has calls under both CB and OD, so a total
  // running on across the change of status would show as a wrong count or time.
  std::vector<std::string> lines = {
      attendance_line({.id = "00101", .status = "CB", .td = "0840", .time = "0800"}),
      attendance_line(
          {.report = "1002  00", .id = "00101", .status = "CB", .td = "0840", .time = "0800"}),
      attendance_line(
          {.id = "00102", .name = "ADAMS K", .status = "CB", .td = "0840", .time = "0800"}),
      attendance_line({.id = "00101", .status = "OD", .unit = "T11", .td = "0015", .time = "2330"}),
  };
  const std::vector<std::string> heading = {
      "",
      printed({{6, "PERSONNEL ACTIVITY DETAIL BY STATUS"}, {73, "PAGE"}, {78, "  1"}}),
      "",
      printed({{2,
                "REPORT NO   DATE    TIME          NAME       UNIT POS STATUS  T/D  TOTAL "
                "TIME"}}),
      "",
  };
  // Three places of hours from column 71 here and four from column 70 in the totals both bring the
  // colon to column 74.
  auto call = [](std::string_view report, std::string_view name, std::string_view unit,
                 std::string_view status, std::string_view time, std::string_view td,
                 std::string_view minutes) {
    return with_time(printed({{2, report},
                              {12, "03-15-91"},
                              {21, time},
                              {27, name},
                              {48, unit},
                              {52, "ENG"},
                              {58, status},
                              {63, td}}),
                     71, "  0", minutes);
  };
  auto person_total = [](std::string_view calls, std::string_view hours, std::string_view minutes) {
    return with_time(printed({{41, "NO OF CALLS ="}, {55, calls}, {63, "TOTAL"}}), 70, hours,
                     minutes);
  };
  auto status_total = [](std::string_view hours, std::string_view minutes) {
    return with_time(printed({{56, "STATUS TOTAL"}}), 70, hours, minutes);
  };
  // Two calls of 0:40 make 1:20 for the first person, one makes 0:40 for the second, and the
  // status total is 1:20 + 0:40 = 2:00.
  std::vector<std::string> call_back = heading;
  for (const std::string& l : {
           std::string(),
           call("1001  -00", "HARRISON R", "E71", "CB", "08:00", "08:40", "40"),
           call("1002  -00", "HARRISON R", "E71", "CB", "08:00", "08:40", "40"),
           person_total("  2", "   1", "20"),
           std::string(),
           std::string(),
           call("1001  -00", "ADAMS K", "E71", "CB", "08:00", "08:40", "40"),
           person_total("  1", "   0", "40"),
           std::string(),
           status_total("   2", "00"),
           std::string(),
           std::string(),
       }) {
    call_back.push_back(l);
  }
  std::vector<std::string> on_duty = heading;
  for (const std::string& l : {
           std::string(),
           call("1001  -00", "HARRISON R", "T11", "OD", "23:30", "00:15", "45"),
           person_total("  1", "   0", "45"),
           std::string(),
           status_total("   0", "45"),
           std::string(),
           std::string(),
       }) {
    on_duty.push_back(l);
  }

  {
    WalkFiles files = status_index(lines);
    print_hours_by_status(writer_, files.walk(), kMarch91, kAllStatuses);
  }
  std::vector<std::string> expected = call_back;
  // The form feed stands only between the two statuses; none comes before the first page or after
  // the last total.
  expected.push_back("<FF>");
  expected.insert(expected.end(), on_duty.begin(), on_duty.end());
  EXPECT_EQ(printout(), expected);

  TempDir other;
  MemoryPrinter printer;
  ReportWriter writer(printer);
  WalkFiles files = status_index(other, lines);
  // The CB entries come first in the index and must be passed over without leaving a heading,
  // total or form feed, so the print equals the OD part of the full listing.
  print_hours_by_status(writer, files.walk(), kMarch91, "OD");
  EXPECT_EQ(printed_lines(printer.text()), on_duty);
}

// 47 calls of one person fill the page to 55 lines; the status total takes
// it past 57. What follows begins its own page anyway (the next status, on
// a page 1 of its own) or nothing follows: no page holding only a heading
// is printed between them or after them.
TEST_F(Listing, AStatusTotalThatFillsThePageBeginsNoEmptyPage) {
  std::vector<std::string> lines;
  // 1000 + k keeps four digits, so the report number fills its 8 bytes exactly. Six lines come
  // before the first call; 47 calls, the person's total and a blank make 6 + 47 + 2 = 55, and the
  // status total with its two blanks makes 58.
  for (int k = 1; k <= 47; ++k) {
    lines.push_back(attendance_line(
        {.report = std::to_string(1000 + k) + "  00", .id = "00101", .status = "CB"}));
  }
  lines.push_back(attendance_line({.id = "00102", .status = "OD"}));
  auto headings = [](const std::vector<std::string>& printed_lines) {
    std::vector<std::string> pages;
    for (const std::string& l : printed_lines) {
      if (l.find("PERSONNEL ACTIVITY DETAIL BY STATUS") != std::string::npos) {
        // Offset 72 is column 73, where PAGE begins, so a continued status would show here as page
        // 2.
        pages.push_back(l.substr(72));
      }
    }
    return pages;
  };
  {
    WalkFiles files = status_index(lines);
    print_hours_by_status(writer_, files.walk(), kMarch91, kAllStatuses);
  }
  EXPECT_EQ(headings(printout()), (std::vector<std::string>{"PAGE   1", "PAGE   1"}));

  TempDir other;
  MemoryPrinter printer;
  ReportWriter writer(printer);
  WalkFiles files = status_index(other, lines);
  print_hours_by_status(writer, files.walk(), kMarch91, "CB");
  const std::vector<std::string> call_back = printed_lines(printer.text());
  EXPECT_EQ(headings(call_back), (std::vector<std::string>{"PAGE   1"}));
  // The print must end with the status total and two blanks, which leaves no room for a form feed
  // or heading after it. The size is asserted first because size() - 3 is unsigned and would wrap
  // on a shorter print.
  ASSERT_GE(call_back.size(), 3u);
  EXPECT_NE(call_back[call_back.size() - 3].find("STATUS TOTAL"), std::string::npos);
}

// 46 people of one unit and report fill the summary's page to 56 lines;
// the last report total passes 57 and nothing follows it: no page with
// only its heading is printed after it.
TEST_F(Listing, TheLastReportTotalOfTheSummaryBeginsNoEmptyPage) {
  std::vector<std::string> lines;
  // IDs 10001 to 10046 fill the five digits of the field, and the defaults keep them in one report
  // and unit. Nine lines come before the first person: 9 + 46 and the unit total make 56, a blank
  // and the report total 58.
  for (int k = 1; k <= 46; ++k) {
    lines.push_back(attendance_line({.id = std::to_string(10000 + k)}));
  }
  WalkFiles files = unit_index(lines);
  print_personnel_summary(writer_, files.walk(), kMarch91);
  const std::vector<std::string> printed_lines = printout();
  EXPECT_EQ(std::count_if(printed_lines.begin(), printed_lines.end(),
                          [](const std::string& l) {
                            return l.find("PERSONNEL ACTIVITY DETAIL") != std::string::npos;
                          }),
            1);
  ASSERT_GE(printed_lines.size(), 3u);
  EXPECT_NE(printed_lines[printed_lines.size() - 3].find("REPORT TOTAL"), std::string::npos);
}

// 26 reports fill the page of the additional activity list to 57 lines,
// the 27th passes it: the 27th begins page 2 only when a 28th follows.
TEST_F(Listing, TheLastReportOfTheAdditionalListBeginsNoEmptyPage) {
  // A report takes two lines, its own and a blank, below a heading of five: 5 + 2 * 26 = 57, and
  // the 27th makes 59. With 27 reports a break would come after the last one and must not happen;
  // with 28 it must.
  for (int count : {27, 28}) {
    SCOPED_TRACE(count);
    std::vector<std::string> records;
    std::vector<std::string> keys;
    for (int k = 1; k <= count; ++k) {
      std::string report = std::to_string(1000 + k) + "  00";
      records.push_back(response_record({.report = report, .send_to = "Y        "}));
      keys.push_back(report);
    }
    TempDir dir;
    MemoryPrinter printer;
    ReportWriter writer(printer);
    // The key is the report number alone, so an entry has 8 + 6 + 2 = 16 bytes.
    WalkFiles files(dir, "KZR25003.DAT", "KZR25003.IDX", records, keys, 16, kResponseFile);
    print_additional_activity(writer, files.walk(), kMarch91);
    const std::vector<std::string> lines = printed_lines(printer.text());
    const auto pages = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("ADDITIONAL ACTIVITY REPORTS") != std::string::npos;
    });
    EXPECT_EQ(pages, count == 27 ? 1 : 2);
  }
}

TEST_F(Listing, AdditionalActivityListsTheReportsWithCopiesToSend) {
  std::vector<std::string> responses = {
      response_record({.report = "1001  00", .send_to = "YNNNNNNNN"}),
      // Only the EMS billing flags: no copy to send.
      response_record({.report = "1002  00", .send_to = "NNNNNNYYY"}),
      // Its response record's call date is outside the range, whatever the
      // incident says.
      response_record({.report = "1003  00", .send_to = "YYYYYYNNN", .call_date = "910401"}),
      response_record({.report = "1004  00", .send_to = "YYYYYYNNN", .mark = "D"}),
      response_record({.report = "1005  01", .send_to = "YYYYYYYYY"}),
      response_record({.report = "1006  00", .send_to = "NYNNNYNNN", .call_date = "910301"}),
  };
  std::vector<std::string> keys;
  for (const std::string& r : responses) keys.push_back(r.substr(0, 8));
  WalkFiles files(dir_, "KZR25003.DAT", "KZR25003.IDX", responses, keys, 16, kResponseFile);
  print_additional_activity(writer_, files.walk(), kMarch91);
  std::vector<std::string> expected = {
      "",
      printed({{6, "ADDITIONAL ACTIVITY REPORTS"}, {73, "PAGE"}, {78, "  1"}}),
      "",
      printed({{6, "REPORT NO    SEND TO:  CHIEF  DEPUTY    FPB     T/O     C&O     EMS"}}),
      "",
      printed({{6, "1001  -00"}, {30, "YES"}}),
      "",
      printed({{6, "1005  -01"},
               {30, "YES"},
               {38, "YES"},
               {46, "YES"},
               {54, "YES"},
               {62, "YES"},
               {70, "YES"}}),
      "",
      printed({{6, "1006  -00"}, {38, "YES"}, {70, "YES"}}),
      "",
  };
  EXPECT_EQ(printout(), expected);

  // An empty range still prints the heading.
  MemoryPrinter printer;
  ReportWriter writer(printer);
  print_additional_activity(writer, files.walk(),
                            DateRange{Date::from_yymmdd(920101), Date::from_yymmdd(920131)});
  EXPECT_EQ(printed_lines(printer.text()),
            std::vector<std::string>(expected.begin(), expected.begin() + 5));
}

}  // namespace
}  // namespace firelog
