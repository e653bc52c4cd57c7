#include "reports/activity_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/mem_file_system.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "records/audit_log.h"
#include "reports/report_fixture.h"

namespace firelog {
namespace {

using testing::attendance_line;
using testing::incident_record;
using testing::key_steps;
using testing::patient_record;
using testing::printed;
using testing::printed_lines;
using testing::ReportFilesData;
using testing::response_record;
using testing::run_keys;
using testing::RunResult;
using testing::screen_row;
using testing::sort_request;
using testing::TempDir;

// Reports of March 1991 and around it: 1001-00 with its response record,
// two people and a patient; 1001-01 of the same call; 1002-00 without a
// response record; 1003-00 deleted; 1004-00 in April.
ReportFilesData march_reports() {
  ReportFilesData d;
  d.incidents = {
      incident_record({.report = "1001  00"}),
      incident_record({.report = "1001  01"}),
      incident_record({.report = "1002  00", .day = "20"}),
      incident_record({.report = "1003  00", .mark = "X"}),
      incident_record({.report = "1004  00", .month = "04", .day = "01"}),
  };
  d.responses = {
      response_record({.report = "1001  00"}),
      response_record({.report = "1001  01"}),
      response_record({.report = "1003  00"}),
  };
  d.lines = {
      attendance_line({.report = "1001  00", .id = "00101"}),
      attendance_line({.report = "1001  00", .id = "00102", .name = "ADAMS K", .unit = "T11"}),
      attendance_line({.report = "1001  01", .id = "00103", .name = "BAKER L"}),
      attendance_line({.report = "1002  00", .id = "00104", .name = "CRUZ M", .date = "910320"}),
  };
  d.patients = {patient_record({.report = "1001  00"})};
  return d;
}

// The lines of `result`'s printout that name the report a page is for.
std::vector<std::string> report_titles(const RunResult& result) {
  std::vector<std::string> titles;
  for (const std::string& l : printed_lines(result.printer)) {
    if (l.find("ACTIVITY REPORT FOR") != std::string::npos) titles.push_back(l.substr(71));
  }
  return titles;
}

int form_feeds(const RunResult& result) {
  return static_cast<int>(std::count(result.printer.begin(), result.printer.end(), '\x0C'));
}

const std::vector<std::string> kFreshStart = {"LOGPRINT", "KZSORT",   "LOGPRINT",
                                              "KZSORT",   "LOGPRINT", "LOGHOME"};

// Each start of the program without its menu asks for one sort.
TEST(ReportsStartUp, BuildsAndSortsThePersonnelIndexesOnePerStart) {
  static const struct {
    std::string_view program;
    std::optional<char> point;
    std::string request;  // what the program leaves for KZSORT; empty: its menu
  } cases[] = {
      {"LOGPRINT", std::nullopt, sort_request("LOGPRINT", '2', "KZR25002.RDX", 24)},
      {"LOGPRINT", '2', sort_request("LOGPRINT", '3', "KZR25002.NDX", 23)},
      {"LOGPRINT", '3', ""},
      {"KZA27007", std::nullopt, sort_request("KZA27007", '2', "HST25002.RDX", 24)},
      {"KZA27007", '2', sort_request("KZA27007", '3', "HST25002.NDX", 23)},
      {"KZA27007", '3', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + (c.point ? std::string(1, *c.point) : "none"));
    const bool history = c.program == "KZA27007";
    TempDir dir;
    ReportFilesData data = march_reports();
    data.lines.insert(data.lines.begin(), attendance_line({.id = "00109", .mark = "D"}));
    data.write(dir, history);
    // A line cut short at the end of the file is no line and has no entry.
    const std::string lines_file = history ? "HST25002.DAT" : "KZR25002.DAT";
    dir.write(lines_file, dir.read(lines_file) + "1003  0000111");
    if (c.point) dir.write("KZSORTK.DAT", sort_request(c.program, *c.point, "X.DAT", 24));
    VirtualConsole console;
    console.push_script(key_steps(""));
    MemoryPrinter printer;
    Machine machine(console, printer, dir.dir());
    std::unique_ptr<Program> program;
    if (history) {
      program = std::make_unique<HistoryReports>(machine);
    } else {
      program = std::make_unique<LogPrint>(machine);
    }
    if (c.request.empty()) {
      EXPECT_THROW(program->run(), ScriptExhausted);  // waiting on the menu
      EXPECT_EQ(console.row_text(1),
                screen_row({{1, "KZS26001"}, {34, "DAILY ACTIVITY"}, {71, "F1 = MENU"}}));
      EXPECT_FALSE(dir.exists("KZSORTK.DAT"));
      continue;
    }
    EXPECT_EQ(program->run().next, "KZSORT");
    EXPECT_EQ(dir.read("KZSORTK.DAT"), c.request);
    testing::expect_please_wait_screen(console);
    if (!c.point) {
      // The deleted first line has no entry; the others in record order.
      const std::string prefix = history ? "HST25002" : "KZR25002";
      EXPECT_EQ(dir.read(prefix + ".RDX"),
                "1001  00E7100101000002  1001  00T1100102000003  "
                "1001  01E7100103000004  1002  00E7100104000005  ");
      EXPECT_EQ(dir.read(prefix + ".NDX"),
                "OD001011001  00000002  OD001021001  00000003  "
                "OD001031001  01000004  OD001041002  00000005  ");
    }
  }
}

TEST(ReportsStartUp, EmptyAttendanceFileStillSortsBothIndexesBeforeTheMenu) {
  TempDir dir;
  ReportFilesData data = march_reports();
  data.lines.clear();
  data.write(dir);
  RunResult result = run_keys(dir, "LOGHOME", "2{SNAP}{F1}{F1}");
  EXPECT_EQ(result.chain, (std::vector<std::string>{"LOGHOME", "LOGPRINT", "KZSORT", "LOGPRINT",
                                                    "KZSORT", "LOGPRINT", "LOGHOME"}));
  EXPECT_EQ(dir.read("KZR25002.RDX"), "");
  EXPECT_EQ(dir.read("KZR25002.NDX"), "");
  ASSERT_FALSE(result.snaps.empty());
  EXPECT_NE(result.snaps[0].find("KZS26001"), std::string::npos);
  // Leaving before anything was printed sends no form feed.
  EXPECT_EQ(result.printer, "");
}

// Function 1: the reports of suffix 00 in the range and not deleted, each
// with its attendance on a new page; then the summary. Function 2 prints
// the report asked for whatever its suffix.
TEST(LogPrintRun, AllReportsOfTheRangeThenTheSelectedOne) {
  TempDir dir;
  march_reports().write(dir);
  RunResult all = run_keys(dir, "LOGPRINT", "1030191033191Y{F1}");
  EXPECT_EQ(all.chain, kFreshStart);
  EXPECT_EQ(report_titles(all),
            (std::vector<std::string>{"1001  -00", "1001  -00", "1002  -00", "1002  -00"}));
  std::vector<std::string> lines = printed_lines(all.printer);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      printed({{6, "PERSONNEL ACTIVITY DETAIL BY REPORT NUMBER AND UNIT"},
                               {73, "PAGE"},
                               {78, "  1"}})),
            lines.end());
  // Four documents after the first, the summary, and the last form feed.
  EXPECT_EQ(form_feeds(all), 5);
  EXPECT_EQ(all.printer.back(), '\x0C');

  std::filesystem::remove(dir / "PRINTER.TXT");
  RunResult selected = run_keys(dir, "LOGPRINT", "21001{ENTER}01{SNAP}99999900{SNAP}{F1}{F1}");
  EXPECT_EQ(report_titles(selected), (std::vector<std::string>{"1001  -01", "1001  -01"}));
  ASSERT_EQ(selected.snaps.size(), 3u);
  EXPECT_NE(selected.snaps[0].find("ENTER REPORT NO ______-__"), std::string::npos);
  std::vector<std::string> screen = testing::lines_of(selected.snaps[1]);
  EXPECT_EQ(screen.at(11), screen_row({{30, "ENTER REPORT NO 999999-00"}}));
  EXPECT_EQ(screen.at(23), screen_row({{1, "REPORT NOT ON FILE"}}));
}

// Printing a report's patients is a look at their records: one view line
// for each report and program run, from LOGPRINT and from KZA27007 alike.
TEST(LogPrintRun, PrintingPatientsIsLoggedAsALook) {
  for (const bool history : {false, true}) {
    SCOPED_TRACE(history ? "KZA27007" : "LOGPRINT");
    TempDir dir;
    march_reports().write(dir, history);
    FixedClock clock({2026, 12, 24, 9, 15, 0});
    AuditLog audit(dir.dir(), clock, "clerk");
    run_keys(dir.dir().accounted_by(&audit), history ? "KZA27007" : "LOGPRINT",
             "1030191033191Y{F1}", clock);
    std::vector<std::string> looks;
    for (const std::string& line : testing::lines_of(dir.read("AUDIT.LOG"))) {
      AuditEntry entry;
      ASSERT_TRUE(parse_audit_line(line, entry)) << line;
      looks.push_back(entry.program + " " + entry.kind + " " + entry.file + " " + entry.report);
    }
    EXPECT_EQ(looks, std::vector<std::string>{history ? "KZA27007 view HST25004.DAT 1001-00"
                                                      : "LOGPRINT view KZR25004.DAT 1001-00"});
  }
}

// Reports are looked up in the incident index: a deleted incident record
// is still printed by function 2, with its response record.
TEST(LogPrintRun, SelectedReportWhateverItsDeletionMark) {
  TempDir dir;
  march_reports().write(dir);
  RunResult result = run_keys(dir, "LOGPRINT", "21003{ENTER}00{F1}{F1}");
  EXPECT_EQ(report_titles(result), (std::vector<std::string>{"1003  -00"}));
  std::vector<std::string> lines = printed_lines(result.printer);
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[3], testing::date_line("03-15-91", "23:15", "23:50"));
}

// Totals without a heading begin no document: the run ends without a form
// feed.
TEST(LogPrintRun, FromDateAfterTheToDatePrintsAnEmptySummary) {
  TempDir dir;
  march_reports().write(dir);
  RunResult result = run_keys(dir, "LOGPRINT", "1123185010185Y{F1}");
  EXPECT_EQ(printed_lines(result.printer),
            (std::vector<std::string>{printed({{53, "UNIT TOTAL"}, {66, "   0:00"}}), "",
                                      printed({{51, "REPORT TOTAL"}, {66, "   0:00"}}), "", ""}));
}

// "N" clears the dates; F1 there leads to the menu, where the function
// stays chosen; the dates kept after "Y" are offered again.
TEST(LogPrintRun, DateScreenAnswers) {
  TempDir dir;
  march_reports().write(dir);
  RunResult result = run_keys(dir, "LOGPRINT",
                              "3030191033191{SNAP}N{SNAP}{F1}{SNAP}{ENTER}030191033191Y"
                              "{ENTER}{ENTER*6}Y{F1}");
  ASSERT_EQ(result.snaps.size(), 4u);
  std::vector<std::string> typed = testing::lines_of(result.snaps[0]);
  EXPECT_EQ(typed.at(2), screen_row({{30, " SUMMARY REPORT ONLY  "}}));
  EXPECT_EQ(typed.at(6), screen_row({{29, "FROM 03/01/91 TO 03/31/91"}}));
  std::vector<std::string> cleared = testing::lines_of(result.snaps[1]);
  EXPECT_EQ(cleared.at(6), screen_row({{29, "FROM __/__/__ TO __/__/__"}}));
  EXPECT_EQ(cleared.at(9), screen_row({{31, "DATES CORRECT (Y/N) _"}}));
  EXPECT_NE(result.snaps[2].find("KZS26001"), std::string::npos);
  // Two summaries of the same dates, then the last form feed.
  std::vector<std::string> lines = printed_lines(result.printer);
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), printed({{51, "REPORT TOTAL"}, {66, "   0:00"}})), 0);
  EXPECT_EQ(form_feeds(result), 2);
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(),
                    [](const std::string& l) { return l.find("REPORT NO 1001  -00") != l.npos; }),
      2);
}

TEST(LogPrintRun, HoursByStatusFromTheStatusChoice) {
  TempDir dir;
  march_reports().write(dir);
  RunResult result = run_keys(dir, "LOGPRINT", "4030191033191Y{SNAP}6{SNAP}{F1}{F1}{F1}");
  ASSERT_GE(result.snaps.size(), 2u);
  std::vector<std::string> choice = testing::lines_of(result.snaps[0]);
  EXPECT_EQ(choice.at(4),
            screen_row({{29, "FROM"}, {34, "03-01-91"}, {43, "TO"}, {46, "03-31-91"}}));
  EXPECT_EQ(choice.at(22), screen_row({{31, "_ - SELECT FUNCTION"}}));
  // Printed, and the status choice is offered again.
  EXPECT_NE(result.snaps[1].find("6 - ALL REPORTS"), std::string::npos);
  std::vector<std::string> lines = printed_lines(result.printer);
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(),
                 printed({{6, "PERSONNEL ACTIVITY DETAIL BY STATUS"}, {73, "PAGE"}, {78, "  1"}})),
      1);
  EXPECT_EQ(result.chain.back(), "LOGHOME");
}

// KZA27007: the responses are the reports, every suffix; its menu has four
// functions; it leaves for LOGTOOLS.
TEST(HistoryReportsRun, ReportsOfEverySuffixFromTheResponses) {
  TempDir dir;
  ReportFilesData data = march_reports();
  data.write(dir, true);
  RunResult result = run_keys(dir, "KZA27007", "{SNAP}5{SNAP}{BS}1030191033191Y{F1}");
  EXPECT_EQ(result.chain, (std::vector<std::string>{"KZA27007", "KZSORT", "KZA27007", "KZSORT",
                                                    "KZA27007", "LOGTOOLS"}));
  std::vector<std::string> menu = testing::lines_of(result.snaps.at(0));
  EXPECT_EQ(menu.at(13), screen_row({{30, "4 - PRINT HOURS BY STATUS REPORT"}}));
  EXPECT_EQ(menu.at(15), screen_row({}));
  EXPECT_EQ(menu.at(16), screen_row({{30, "_ - SELECT FUNCTION"}}));
  EXPECT_EQ(menu.at(18), screen_row({}));
  // 5 is refused: the field starts over.
  std::vector<std::string> refused = testing::lines_of(result.snaps.at(1));
  EXPECT_EQ(refused.at(16), screen_row({{30, "5 - SELECT FUNCTION"}}));
  EXPECT_EQ(refused.at(25), "-- KZA27007 cursor 17,30");
  // 1003-00's response record is not marked: history has no incident
  // records to be deleted in.
  EXPECT_EQ(report_titles(result), (std::vector<std::string>{"1001  -00", "1001  -00", "1001  -01",
                                                             "1001  -01", "1003  -00"}));
  std::vector<std::string> lines = printed_lines(result.printer);
  ASSERT_GT(lines.size(), 4u);
  // The call date and time of call of the response record.
  EXPECT_EQ(lines[3], testing::date_line("03-15-91", "23:16", "23:50"));
}

TEST(HistoryReportsRun, EmptyHistoryPrintsOnlyTheSummaryTotals) {
  TempDir dir;
  ReportFilesData data;
  data.write(dir, true);
  RunResult result = run_keys(dir, "KZA27007", "1030191033191Y{F1}");
  EXPECT_EQ(printed_lines(result.printer),
            (std::vector<std::string>{printed({{53, "UNIT TOTAL"}, {66, "   0:00"}}), "",
                                      printed({{51, "REPORT TOTAL"}, {66, "   0:00"}}), "", ""}));
}

// A printer that fails is named on the screen that follows the printing
// (the report number entry, the status choice), not only on the menu; the
// look-up that follows clears the whole of that message. So is a printer
// file on a full disk, which fails only when it writes out what it held.
TEST(LogPrintRun, AFailedPrinterIsToldOnTheNextScreen) {
  TempDir dir;
  march_reports().write(dir);
  MemoryPrinter not_ready;
  not_ready.fail_with("PRINTER NOT READY");
  MemFileSystem full_disk;
  full_disk.fill_up_at(0);
  FilePrinter printer_file(full_disk, "PRINTER.TXT");
  const struct {
    const char* name;
    Printer& printer;
    const char* message;
  } cases[] = {
      {"not ready", not_ready, "CANNOT PRINT: PRINTER NOT READY"},
      {"full disk", printer_file, "CANNOT PRINT: CANNOT WRITE PRINTER FILE PRINTER.TXT: DISK FULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen_after = [&](std::string_view keys) {
      dir.write("KZSORTK.DAT", sort_request("LOGPRINT", '3', "KZR25002.NDX", 23));
      VirtualConsole console(key_steps(keys));
      Machine machine(console, c.printer, dir.dir());
      EXPECT_THROW(LogPrint(machine).run(), ScriptExhausted);
      return std::vector<std::string>{console.row_text(12), console.row_text(20),
                                      console.row_text(24)};
    };
    const std::string failed = screen_row({{1, c.message}});
    std::vector<std::string> selected = screen_after("21001{ENTER}00");
    EXPECT_EQ(selected[0], screen_row({{30, "ENTER REPORT NO ______-__"}}));
    EXPECT_EQ(selected[2], failed);
    EXPECT_EQ(screen_after("21001{ENTER}0099{ENTER}00")[2],
              screen_row({{1, "REPORT NOT ON FILE"}}));
    std::vector<std::string> statuses = screen_after("4030191033191Y6");
    EXPECT_EQ(statuses[1], screen_row({{31, "6 - ALL REPORTS"}}));
    EXPECT_EQ(statuses[2], failed);
  }
}

// Reports on both sides of 2000, each with a line on its call date and a
// copy to send to the chief: 12/15/99, 12/31/99, 01/01/00, 01/10/00,
// 02/29/00 and 01/31/27, and 1007-00 whose dates were never filled in.
ReportFilesData century_reports() {
  static const struct {
    std::string_view report, month, day, year, yymmdd;
  } kCalls[] = {
      {"1001  00", "12", "15", "99", "991215"}, {"1002  00", "12", "31", "99", "991231"},
      {"1003  00", "01", "01", "00", "000101"}, {"1004  00", "01", "10", "00", "000110"},
      {"1005  00", "02", "29", "00", "000229"}, {"1006  00", "01", "31", "27", "270131"},
      {"1007  00", "  ", "  ", "  ", "000000"},
  };
  ReportFilesData d;
  for (const auto& c : kCalls) {
    d.incidents.push_back(
        incident_record({.report = c.report, .month = c.month, .day = c.day, .year = c.year}));
    d.responses.push_back(
        response_record({.report = c.report, .send_to = "YNNNNNNNN", .call_date = c.yymmdd}));
    d.lines.push_back(attendance_line({.report = c.report, .date = c.yymmdd}));
  }
  return d;
}

// The call numbers of the reports a printout names.
std::set<std::string> reports_named(const std::string& printer) {
  static const std::regex kNumber("(100[0-9])  -00");
  std::set<std::string> named;
  for (std::sregex_iterator m(printer.begin(), printer.end(), kNumber), end; m != end; ++m) {
    named.insert((*m)[1]);
  }
  return named;
}

// Every function over a date range chooses by the dates as the days they
// stand for: the reports, the personnel summary, the hours by status and
// the copies to send, of LOGPRINT from the live files and of KZA27007 from
// history.
TEST(ReportsAcrossTheCentury, RangesOnBothSidesOf2000) {
  static const struct {
    const char* dates;  // from mmddyy, to mmddyy
    std::set<std::string> reports;
  } kRanges[] = {
      {"120199013100", {"1001", "1002", "1003", "1004"}},
      {"120199013127", {"1001", "1002", "1003", "1004", "1005", "1006"}},
      {"123199010100", {"1002", "1003"}},
      {"022900022900", {"1005"}},
      {"010100123199", {}},  // the from date after the to date
      {"030100123126", {}},
      {"010127123127", {"1006"}},
  };
  static const struct {
    const char* program;
    const char* function;
    const char* after;  // the keys after "Y" that lead out of the program
  } kFunctions[] = {
      {"LOGPRINT", "1", "{F1}"}, {"LOGPRINT", "3", "{F1}"}, {"LOGPRINT", "4", "6{F1}{F1}{F1}"},
      {"LOGPRINT", "5", "{F1}"}, {"KZA27007", "1", "{F1}"}, {"KZA27007", "3", "{F1}"},
      {"KZA27007", "4", "{F1}"},
  };
  for (const bool history : {false, true}) {
    TempDir dir;
    century_reports().write(dir, history);
    for (const auto& f : kFunctions) {
      if ((std::string_view(f.program) == "KZA27007") != history) continue;
      for (const auto& r : kRanges) {
        SCOPED_TRACE(std::string(f.program) + " function " + f.function + " from " + r.dates);
        std::filesystem::remove(dir / "PRINTER.TXT");
        RunResult result =
            run_keys(dir, f.program, std::string(f.function) + r.dates + "Y" + f.after);
        EXPECT_EQ(reports_named(result.printer), r.reports);
      }
    }
  }
}

}  // namespace
}  // namespace firelog
