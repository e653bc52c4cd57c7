// The monthly report printers: KZA27009 over the sorted summary lines,
// KZA27008 over the value and loss details.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "outside/monthly_detail_printer.h"
#include "outside/monthly_listing.h"
#include "outside/monthly_summary_printer.h"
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
using testing::kReal0;
using testing::kReal1;
using testing::kReal1000;
using testing::kReal2;
using testing::kReal5000;
using testing::lines_of;
using testing::record_of;
using testing::TempDir;

using testing::summary_line;

// The date is the month end from RPTDAT.DAT with the year put first: 022988 becomes 880229.
std::string summary(std::string_view key, std::vector<std::string> totals) {
  return testing::summary_record(key, std::move(totals), "880229");
}

// Gives both printers the same month end, summary lines and details in a scratch directory. A test
// that needs other input replaces or removes the files before it runs a program.
class MonthlyPrintersTest : public ::testing::Test {
 protected:
  // The member strings below are already built when this runs, because the whole fixture is
  // constructed before SetUp is called.
  void SetUp() override {
    dir_.write("RPTDAT.DAT", "022988\r\n");
    dir_.write("KZR25007.DAT", lines_);
    dir_.write("KZR25006.DAT", details_);
  }
  // A new program is made for each run, but machine, printer and directory are shared within a
  // test, so a second run meets what the first one left there.
  template <typename P>
  Chain run() {
    P program(machine_);
    return program.run();
  }
  std::vector<std::string> printed_lines() const { return lines_of(printer_.text()); }

  // Sorted as KZSORT leaves them: two lines of one key, one of another.
  const std::string lines_ = concat({
      summary_line("01101        ", {kReal1}),
      summary_line("01101        ", {kReal1}),
      summary_line("01101        ", {kReal0, kReal0, kReal0, kReal0, kReal0, kReal1}),
      summary_line("01201        ", {kReal1000, kReal5000}),
      summary_line("1010000012   ", {kReal1}),
      summary_line("1010000012   ", {kReal1}),
      summary_line("11100D1      ", {kReal0, kReal1}),
  });
  // KZR25006.DAT: "031", kind, report number, value, loss, address (30),
  // kind letter, 5 blanks.
  const std::string details_ = concat({
      "03101" + std::string("12    00") + kReal0 + kReal5000 +
          "1410 MAIN STREET              S     ",
      "03101" + std::string("7     01") + kReal1000 + kReal1000 +
          "22 OAK AVE                    S     ",
      "03103" + std::string("12    00") + kReal1000 + kReal0 +
          "1410 MAIN STREET              V     ",
  });

  TempDir dir_;
  VirtualConsole console_;
  MemoryPrinter printer_;
  Machine machine_{console_, printer_, dir_.dir()};
};

// The three 01101 lines become one record: the first column adds 1 and 1 to 2, and the sixth keeps
// its 1. The two member lines add up in the same way, while keys with a single line pass through
// with their amounts unchanged.
TEST_F(MonthlyPrintersTest, TheSummaryPrinterAddsLinesOfOneKeyIntoTheSummaries) {
  Chain chain = run<MonthlySummaryPrinter>();
  EXPECT_EQ(chain.next, "KZA27004");
  EXPECT_EQ(machine_.notice(), "");
  EXPECT_EQ(dir_.read("KZR25008.DAT"),
            concat({
                summary("01101        ", {kReal2, kReal0, kReal0, kReal0, kReal0, kReal1}),
                summary("01201        ", {kReal1000, kReal5000}),
                summary("1010000012   ", {kReal2}),
                summary("11100D1      ", {kReal0, kReal1}),
            }));
  // The work files stay for the reports to be printed again.
  EXPECT_EQ(dir_.read("KZR25007.DAT"), lines_);
  EXPECT_EQ(dir_.read("KZR25006.DAT"), details_);
}

TEST_F(MonthlyPrintersTest, TheSummaryListing) {
  // KZR25028.DAT (30): ID 1-5 right-justified, name 6-25, mark 26; its
  // index entries of 13 bytes. KZR25001.DAT the same with the ID
  // left-justified. Counters 1 and 8 of EOD25.DAT count them.
  dir_.write("KZR25028.DAT", record_of(30, {{1, "   12"}, {6, "J SMITH"}}));
  // The index holds the ID as "   12", but the summary key carries it as 00012 after 10100. The
  // name is found only if the two forms are matched, and the listing shows the form with zeros.
  dir_.write("KZR25028.IDX", index_entries({{"   12", 1}}));
  dir_.write("KZR25001.DAT", record_of(30, {{1, "D1   "}, {6, "NORTH RIVER FD"}}));
  dir_.write("KZR25001.IDX", index_entries({{"D1   ", 1}}));
  dir_.write("EOD25.DAT", control_record({1, 0, 0, 0, 0, 0, 0, 1}));
  run<MonthlySummaryPrinter>();
  std::vector<std::string> lines = printed_lines();
  // Stops the test here if the listing is too short, because the slice of twelve lines below would
  // run past the end of the vector.
  ASSERT_GE(lines.size(), 12u);
  // Alarm types without a count are still printed, with 0. The sixth column of the 01101 record is
  // the ambulance line.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12),
            (std::vector<std::string>{
                "KZA27009                    MONTHLY ACTIVITY SUMMARY                   PAGE   1",
                "                              MONTH ENDING 02-29-88",
                "",
                "",
                "CALLS BY ALARM TYPE",
                "                                   CALLS",
                "ALARM TYPE 1                           2",
                "ALARM TYPE 2                           0",
                "ALARM TYPE 3                           0",
                "ALARM TYPE 4                           0",
                "ALARM TYPE 5                           0",
                "AMBULANCE CALL                         1",
            }));
  // Compares whole lines, so a wrong column position fails as surely as a wrong number.
  auto has = [&](std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  EXPECT_TRUE(has("00012  J SMITH                         2"));
  // The D1 line has its 1 in the second column, so the first one has to show 0.
  EXPECT_TRUE(has("D1     NORTH RIVER FD                  0       1"));
  EXPECT_TRUE(has("STRUCTURE                              1,000       5,000"));
  // The zero line of the mutual aid key shows no department.
  EXPECT_FALSE(has("                                       0       0"));

  // Every page begins with the heading, numbered, after a form feed; no
  // page runs past 58 lines, no line past column 80; one form feed ends it.
  const std::string& text = printer_.text();
  // The loop below stores a page when it meets the form feed that closes it. Text after the last
  // form feed would go unchecked, so the listing must end with one.
  ASSERT_EQ(text.back(), '\x0C');
  std::vector<std::string> pages;
  size_t from = 0;
  for (size_t ff = text.find('\x0C'); ff != std::string::npos; ff = text.find('\x0C', from)) {
    pages.push_back(text.substr(from, ff - from));
    from = ff + 1;
  }
  ASSERT_GE(pages.size(), 2u);
  // Pages count from 1 and the number is right-justified in three places, so the second page shows
  // "  2".
  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> page = lines_of(pages[p]);
    std::string number = std::to_string(p + 1);
    EXPECT_EQ(page[0],
              "KZA27009                    MONTHLY ACTIVITY SUMMARY                   PAGE " +
                  std::string(3 - number.size(), ' ') + number);
    EXPECT_LE(page.size(), 58u);
    for (const std::string& l : page) EXPECT_LE(l.size(), 80u) << l;
    // A page begins a table or carries one on.
    ASSERT_GE(page.size(), 4u);
    // The heading takes the first three lines of a page. A table that starts on the page leaves
    // the fourth line blank and puts its title below, so text on the fourth line must be a title
    // carried on.
    if (p > 0 && !page[3].empty()) {
      EXPECT_NE(page[3].find(" (CONTINUED)"), std::string::npos) << page[3];
    }
  }
}

// Sixty reports of one line each are more than the first page holds. Report n stands at index 5 +
// n there, so the 52nd, call 152, is at index 57, and call 153 opens the reports of page 2.
TEST_F(MonthlyPrintersTest, AKindRunningOnToTheNextPageIsCarriedOn) {
  std::vector<std::string> details;
  for (int n = 1; n <= 60; ++n) {
    std::string call = std::to_string(100 + n);
    details.push_back("03101" + call + "   00" + kReal1000 + kReal0 +
                      "MAIN STREET                   S     ");
  }
  // Takes the place of the details written by SetUp.
  dir_.write("KZR25006.DAT", concat(details));
  run<MonthlyDetailPrinter>();
  std::vector<std::string> lines = printed_lines();
  // Page 1: the heading (3), a blank, the title, the column headings and 52
  // reports; the 52nd takes the count past 57.
  ASSERT_GE(lines.size(), 64u);
  EXPECT_EQ(lines[57], "152   -00  MAIN STREET                            1,000           0");
  // A form feed does not end a line, so it stays at the front of the first line of the next page.
  EXPECT_EQ(lines[58],
            "\x0CKZA27008                    MONTHLY VALUES AND LOSSES                  "
            "PAGE   2");
  // The fourth line of page 2 (58 + 3 = 61) holds the title, with no blank line before it as on
  // page 1.
  EXPECT_EQ(lines[61], "STRUCTURE (CONTINUED)");
  EXPECT_EQ(lines[62], "                                             EST. VALUE   EST. LOSS");
  EXPECT_EQ(lines[63], "153   -00  MAIN STREET                            1,000           0");
}

// A table whose last row fills the page: the next page, with the table's
// title and headings again, comes only for a row printed on it.
TEST(MonthlyListingPages, ARowFillingTheLastPageBeginsNoPageOfHeadingsAlone) {
  static constexpr std::string_view kHeadings[] = {"CALLS"};
  // Three heading lines, a blank, the title and the column headings make 6 lines, and 52 rows
  // bring the page to 58. Row 53 is the first that needs another page.
  for (int rows : {52, 53}) {
    SCOPED_TRACE(rows);
    MemoryPrinter printer;
    ReportWriter writer(printer);
    {
      // The inner block ends the life of the listing before finish() is called on the writer it
      // prints through.
      MonthlyListing listing(writer, "KZA27009", "MONTHLY ACTIVITY SUMMARY", std::nullopt);
      listing.start_table("UNITS RESPONDING", TableColumns{kHeadings, "###,###"});
      for (int k = 0; k < rows; ++k) listing.row("E71", std::array{1.0});
    }
    writer.finish();
    const std::string text = printer.text();
    // One form feed closes each page, so their number is the number of pages.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\x0C'), rows == 52 ? 1 : 2);
    EXPECT_EQ(text.find("(CONTINUED)") != std::string::npos, rows == 53);
  }
}

// The digits 03101 put a record under STRUCTURE and 03103 under VEHICLE. The structure totals are
// 0 + 1,000 and 5,000 + 1,000; with the vehicle's 1,000 the last line comes to 2,000 and 6,000.
// CONTENT has no record here but still gets its title, headings and a total of zero.
TEST_F(MonthlyPrintersTest, TheValueAndLossListing) {
  Chain chain = run<MonthlyDetailPrinter>();
  EXPECT_EQ(chain.next, "KZA27004");
  const std::string rule = "                                             EST. VALUE   EST. LOSS";
  EXPECT_EQ(printer_.text(),
            "KZA27008                    MONTHLY VALUES AND LOSSES                  PAGE   1\n"
            "                              MONTH ENDING 02-29-88\n"
            "\n"
            "\n"
            "STRUCTURE\n" +
                rule +
                "\n"
                "12    -00  1410 MAIN STREET                           0       5,000\n"
                "7     -01  22 OAK AVE                             1,000       1,000\n"
                "TOTAL STRUCTURE                                   1,000       6,000\n"
                "\n"
                "CONTENT\n" +
                rule +
                "\n"
                "TOTAL CONTENT                                         0           0\n"
                "\n"
                "VEHICLE\n" +
                rule +
                "\n"
                "12    -00  1410 MAIN STREET                       1,000           0\n"
                "TOTAL VEHICLE                                     1,000           0\n"
                "\n"
                "ALL KINDS\n" +
                rule +
                "\n"
                "TOTAL                                             2,000       6,000\n"
                "\x0C");
  EXPECT_EQ(dir_.read("KZR25006.DAT"), details_);
}

TEST_F(MonthlyPrintersTest, WithoutAMonthlyFileNothingIsPrinted) {
  std::filesystem::remove(dir_ / "KZR25007.DAT");
  std::filesystem::remove(dir_ / "KZR25006.DAT");
  run<MonthlySummaryPrinter>();
  // The notice is taken rather than just read, so that the same text checked after the second run
  // has to come from the detail printer.
  EXPECT_EQ(machine_.take_notice(), "NO MONTHLY ACTIVITY REPORT FILE - FUNCTION 1 CREATES IT");
  run<MonthlyDetailPrinter>();
  EXPECT_EQ(machine_.take_notice(), "NO MONTHLY ACTIVITY REPORT FILE - FUNCTION 1 CREATES IT");
  EXPECT_EQ(printer_.text(), "");
  EXPECT_FALSE(dir_.exists("KZR25008.DAT"));
}

TEST_F(MonthlyPrintersTest, WhatCannotBeDoneIsToldOnTheMonthlyMenu) {
  // A summary line file that is a directory cannot be read: nothing is
  // printed and no summaries are written.
  std::filesystem::remove(dir_ / "KZR25007.DAT");
  std::filesystem::create_directory(dir_ / "KZR25007.DAT");
  Chain chain = run<MonthlySummaryPrinter>();
  EXPECT_EQ(chain.next, "KZA27004");
  // Only the file name is looked for, which leaves the rest of the wording open.
  EXPECT_NE(machine_.notice().find("KZR25007.DAT"), std::string::npos) << machine_.notice();
  EXPECT_FALSE(dir_.exists("KZR25008.DAT"));

  // A printer that fails: the summaries are not written either.
  std::filesystem::remove(dir_ / "KZR25007.DAT");
  dir_.write("KZR25007.DAT", lines_);
  // The failure set here holds for the run of the detail printer further down as well.
  printer_.fail_with("OUT OF PAPER");
  // Clears the notice about the unreadable file, so that the next check sees what the failed
  // printing leaves.
  machine_.take_notice();
  run<MonthlySummaryPrinter>();
  // rfind from position 0 tests for a prefix; the reason that follows is shown only if the check
  // fails.
  EXPECT_EQ(machine_.notice().rfind("MONTHLY SUMMARY NOT PRINTED", 0), 0u) << machine_.notice();
  // The summaries may be written only after the printing has succeeded, so a failed run leaves no
  // KZR25008.DAT behind.
  EXPECT_FALSE(dir_.exists("KZR25008.DAT"));
  machine_.take_notice();
  run<MonthlyDetailPrinter>();
  EXPECT_EQ(machine_.notice().rfind("MONTHLY VALUES AND LOSSES NOT PRINTED", 0), 0u)
      << machine_.notice();
}

}  // namespace
}  // namespace firelog
