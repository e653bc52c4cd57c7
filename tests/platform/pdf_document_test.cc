#include "platform/pdf_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

// A year of a busy department prints to more pages than one PDF holds: it
// comes out as several PDFs, page after page, and never as a crash.
TEST(PdfOfText, AFortyThousandPageTextIsTwoPdfsOfItsPagesInOrder) {
  std::string text;
  for (int page = 1; page <= 40000; ++page) text += "PAGE " + std::to_string(page) + "\n\x0C";
  std::vector<std::string> pdfs;
  ASSERT_TRUE(pdfs_of_text(text, pdfs).is_ok());
  ASSERT_EQ(pdfs.size(), 2u);
  TempDir dir;
  const struct {
    const char* name;
    const char* pages;
    const char* last_page;
  } kParts[] = {{"big.pdf", "30000", "PAGE 30000\n"}, {"big-2.pdf", "10000", "PAGE 40000\n"}};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(kParts[k].name);
    dir.write(kParts[k].name, pdfs[k]);
    const std::string file = (dir / kParts[k].name).string();
    EXPECT_NE(output_of("pdfinfo '" + file + "'")
                  .find(std::string("Pages:           ") + kParts[k].pages + "\n"),
              std::string::npos);
    EXPECT_EQ(
        output_of("pdftotext -layout -f " + std::string(kParts[k].pages) + " '" + file + "' -"),
        std::string(kParts[k].last_page) + "\x0C");
  }
  EXPECT_EQ(
      pdf_part_names("/out/big.pdf", 3),
      (std::vector<std::filesystem::path>{"/out/big.pdf", "/out/big-2.pdf", "/out/big-3.pdf"}));
  std::string one;
  EXPECT_EQ(pdf_of_text(text, one).code(), Status::Code::kInvalid);
  EXPECT_EQ(one, "");
}

}  // namespace
}  // namespace firelog
