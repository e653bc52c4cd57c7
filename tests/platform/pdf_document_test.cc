#include "platform/pdf_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::output_of;
using testing::TempDir;

TEST(PrintedPages, FollowThePaperAsThePrinterFeedsIt) {
  const std::string full(66, '\n');
  const std::string long_line = std::string(80, 'A') + "BC\n";
  static const struct {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> pages;
  } cases[] = {
      {"nothing printed is one empty page", "", {{}}},
      {"a last line without its line feed counts", "ONE\nTWO", {{"ONE", "TWO"}}},
      {"a form feed ends the page", "ONE\n\x0CTWO\n", {{"ONE"}, {"TWO"}}},
      {"a form feed at the end starts no page", "ONE\n\x0C", {{"ONE"}}},
      {"two form feeds put out an empty page", "ONE\n\x0C\x0CTWO\n", {{"ONE"}, {}, {"TWO"}}},
      {"a form feed first puts out an empty page", "\x0CONE\n", {{}, {"ONE"}}},
      {"a full page then a form feed is one page", full + "\x0C", {std::vector<std::string>(66)}},
      {"the 67th line starts the next page", full + "X\n", {std::vector<std::string>(66), {"X"}}},
      {"a line past 80 columns goes on in the next", long_line, {{std::string(80, 'A'), "BC"}}},
      {"carriage returns drop, tabs reach the next eighth column, odd bytes show",
       "A\tB\r\n\x01\xE9Z\n",
       {{"A       B", "??Z"}}},
  };
  for (const auto& c : cases) {
    std::vector<PrintedPage> pages = printed_pages(c.text);
    EXPECT_EQ(pages, c.pages) << c.what;
  }
}

// A printout of three pages as the suite prints them: a full page of 66
// lines, a page with a heading, columns and an empty line, and a short last
// page, each ended by a form feed.
std::string three_page_printout() {
  const std::string rule(80, '-');
  std::string text =
      "DAILY ACTIVITY                  PAGE 1                      CONTINUED LISTING\n";
  text += rule + "\n";
  for (int line = 3; line <= 65; ++line) {
    char row[96];
    std::snprintf(row, sizeof row, "%-8s%02d  %-20s %6d.%02d    OD  E%02d  %04d", "87-0914", line,
                  "FIREFIGHTER NAME", line * 37, line % 100, line % 7 + 1, 1200 + line);
    text += std::string(row) + "\n";
  }
  text += "LAST LINE OF THE FULL PAGE" + std::string(46, ' ') + "66 LINES\n\x0C";
  text += "PERSONNEL SUMMARY\n" + rule + "\n\n";
  text += "ID     NAME                  STATUS     HOURS     CALLS\n";
  text += "00012  SMITH, JOHN           OD          12.50        4\n";
  text += "00345  O'BRIEN-LEE, ANNE     CB           3.25        1\n";
  text += rule + "\n\x0C";
  text += "ADDITIONAL ACTIVITY REPORTS\n" + rule + "\nNONE\n\x0C";
  return text;
}

TEST(PdfOfText, AThreePagePrintoutReadsBackAsItWasPrinted) {
  TempDir dir;
  const std::string text = three_page_printout();
  std::string pdf;
  ASSERT_TRUE(pdf_of_text(text, pdf).is_ok());
  dir.write("out.pdf", pdf);
  const std::string file = (dir / "out.pdf").string();

  std::string info = output_of("pdfinfo '" + file + "'");
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  // Read at the pitch of the font (Courier 11, 6.6 points a column) from
  // the 80 columns' area, 528 points wide and centred on letter paper, the
  // text is the printout, line for line and column for column, each page
  // ended by a form feed.
  EXPECT_EQ(output_of("pdftotext -layout -fixed 6.6 -x 42 -y 0 -W 528 -H 792 '" + file + "' -"),
            text);
}

TEST(PdfOfText, TheSameTextGivesTheSameBytesAndNoTimeStamp) {
  std::string first, second;
  ASSERT_TRUE(pdf_of_text(three_page_printout(), first).is_ok());
  ASSERT_TRUE(pdf_of_text(three_page_printout(), second).is_ok());
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.find("CreationDate"), std::string::npos);
  EXPECT_EQ(first.find("ModDate"), std::string::npos);
}

}  // namespace
}  // namespace firelog
