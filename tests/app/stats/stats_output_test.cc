// firelog stats as a person sees it: the PDF read back by pdftotext and
// drawn by pdftoppm, the web page opened in headless Chromium at a phone's
// and a desktop's width.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tool_run.h"
#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::output_of;
using testing::run_firelog;
using testing::TempDir;

// The titles stand in the order of the PDF's contents, which the test of the page numbers relies
// on. Their number is also the count of drawings and tables expected in the web page, so a chart
// added to the output needs its title here, in its place.
const char* const kChartTitles[] = {"Calls per month",
                                    "Calls by type of situation found",
                                    "Calls by day of week and hour of day",
                                    "Calls by hour of day",
                                    "Calls by day of week",
                                    "Minutes from alarm to arrival and to in service",
                                    "Spread of the times from alarm",
                                    "Calls per station",
                                    "Personnel hours per unit",
                                    "Personnel hours by status",
                                    "Estimated value and loss per month",
                                    "Mutual aid given and received per month"};

// The tests share one seeded data directory, made once for the suite. They write their results
// beside it under names of their own and must leave the data as it is; a test that changes a
// record works on a copy.
class StatsOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory has to exist before data() is called on the next line, since data() and at()
    // both go through this pointer.
    dir_ = new TempDir;
    ASSERT_EQ(run_firelog({"seed", data(), "--reports", "800", "--seed", "2"}).status, 0);
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::string data() { return (dir_->path() / "data").string(); }
  static std::string at(const std::string& name) { return (dir_->path() / name).string(); }

  static TempDir* dir_;
};
TempDir* StatsOutput::dir_ = nullptr;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after the last match, so text that overlaps itself would be
  // counted more than once; the titles and tags sought here do not.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(StatsOutput, ThePdfHasATitlePageAndAChartAPageWithItsFigures) {
  const std::string pdf = at("stats.pdf");
  const auto run = run_firelog(
      {"stats", "--data", data(), "--from", "1987-10-01", "--to", "871231", "--output", pdf});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1987-10-01 to 1987-12-31"), std::string::npos) << run.out;

  const std::string text = output_of("pdftotext -layout '" + pdf + "' -");
  ASSERT_FALSE(text.empty()) << "pdftotext is missing";
  EXPECT_NE(text.find("CALL STATISTICS"), std::string::npos);
  EXPECT_NE(text.find("1987-10-01 to 1987-12-31"), std::string::npos);
  for (const char* title : kChartTitles) {
    // Once in the contents of the title page, once over the chart.
    EXPECT_GE(count_of(text, title), 2) << title;
  }
  EXPECT_NE(text.find("OCT 1987"), std::string::npos);
  EXPECT_NE(text.find("OD ON DUTY"), std::string::npos);

  // One title page and twelve charts of one page each make 13. That holds because three months
  // give short tables; a longer period spreads the figures of a chart over further pages.
  const std::string pages = output_of("pdfinfo '" + pdf + "' | grep Pages");
  EXPECT_NE(pages.find("13"), std::string::npos) << pages;

  // The first chart drawn in greys: dark bars on the white page.
  const std::string image = at("page");
  output_of("pdftoppm -gray -r 40 -f 2 -l 2 '" + pdf + "' '" + image + "'");
  // pdftoppm pads the page number to the width of the document's page count, so page 2 of 13 is
  // written as -02. With fewer than ten pages the name would end in -2.pgm.
  const std::optional<std::string> pgm = TempDir::read_file(image + "-02.pgm");
  ASSERT_TRUE(pgm.has_value()) << "pdftoppm drew nothing";
  size_t dark = 0;
  // Counting starts at byte 20 to get past the short PGM header, whose digits and line ends have
  // codes below 80 and would pass for dark pixels. After it each byte is one pixel, from 0 for
  // black to 255 for white.
  for (size_t k = 20; k < pgm->size(); ++k) dark += static_cast<unsigned char>((*pgm)[k]) < 80;
  EXPECT_GT(dark, 500u);
}

// Five years of months run the figures of the monthly charts over several
// pages: the contents still give the page each chart begins on.
TEST(StatsPdf, TheContentsNameThePageEachChartBeginsOn) {
  TempDir dir;
  const std::string data = (dir.path() / "data").string();
  ASSERT_EQ(
      run_firelog({"seed", data, "--reports", "300", "--seed", "3", "--years", "1998-2002"}).status,
      0);
  const std::string pdf = (dir.path() / "stats.pdf").string();
  ASSERT_EQ(run_firelog({"stats", "--data", data, "--output", pdf}).status, 0);
  const std::string contents = output_of("pdftotext -f 1 -l 1 '" + pdf + "' -");
  ASSERT_FALSE(contents.empty()) << "pdftotext is missing";
  int pages_before = 0;
  for (const char* title : kChartTitles) {
    // "8 Minutes from alarm to arrival and to in service" at a line's start
    const size_t at = contents.find(std::string(" ") + title + "\n");
    ASSERT_NE(at, std::string::npos) << title << "\n" << contents;
    // For a title on the very first line rfind gives npos, and adding 1 wraps it to 0, the start
    // of the text. What lies between the line's start and the title is the page number.
    const size_t line = contents.rfind('\n', at) + 1;
    const int page = std::stoi(contents.substr(line, at - line));
    // Strictly greater: two charts may not begin on the same page, and the first page number must
    // be at least 1.
    EXPECT_GT(page, pages_before) << title;
    pages_before = page;
    const std::string text = output_of("pdftotext -f " + std::to_string(page) + " -l " +
                                       std::to_string(page) + " '" + pdf + "' -");
    EXPECT_EQ(text.substr(0, text.find('\n')), title) << "page " << page;
  }
  // Shows that some chart did run over its page; without that the page numbers above would prove
  // nothing about long tables.
  EXPECT_GT(count_of(output_of("pdftotext '" + pdf + "' -"), "(continued)"), 0);
}

TEST_F(StatsOutput, TheWebPageIsOneFileThatFetchesNothing) {
  // A department name that would be markup.
  TempDir hostile;
  // The master record is altered below, so the test takes a copy and the shared directory keeps
  // its own for the other tests.
  std::filesystem::copy(data(), hostile.path(), std::filesystem::copy_options::recursive);
  std::string master = hostile.read("FDMAST.DAT");
  ASSERT_GE(master.size(), 35u);
  master.replace(5, 30, "<SCRIPT>X</SCRIPT> & \"FD\"    ");
  hostile.write("FDMAST.DAT", master);

  const std::string html = at("hostile.html");
  const auto run = run_firelog(
      {"stats", "--data", hostile.path().string(), "--format", "html", "--output", html});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = TempDir::read_file(html).value_or("");
  // Capitals find the department name let through as markup; the lower-case "<script" in the list
  // below finds a script of the page's own.
  EXPECT_EQ(page.find("<SCRIPT"), std::string::npos);
  EXPECT_NE(page.find("&lt;SCRIPT&gt;X&lt;/SCRIPT&gt; &amp; &quot;FD&quot;"), std::string::npos);
  // The strings are sought anywhere in the page, text and attributes included, so even a plain
  // link or a namespace address beginning with http: fails the test.
  for (const char* fetch : {"<script", "src=", "href=", "http:", "https:", "@import", "url("}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
  EXPECT_EQ(count_of(page, "<svg "), static_cast<int>(std::size(kChartTitles)));
  EXPECT_EQ(count_of(page, "<table>"), static_cast<int>(std::size(kChartTitles)));
  EXPECT_NE(page.find("name=\"viewport\""), std::string::npos);
}

// A phone shows the page some 360 pixels wide, the charts as wide: the
// smallest text of every chart is still about 9 pixels there, and no text
// starts outside its chart.
TEST_F(StatsOutput, TheChartTextCanBeReadOnAPhone) {
  const std::string html = at("phone.html");
  ASSERT_EQ(run_firelog({"stats", "--data", data(), "--format", "html", "--output", html}).status,
            0);
  const std::string page = TempDir::read_file(html).value_or("");
  int charts = 0;
  for (size_t at = page.find("<svg viewBox=\"0 0 "); at != std::string::npos;
       at = page.find("<svg viewBox=\"0 0 ", at + 1)) {
    ++charts;
    // Offset 17 is the blank before the width, which stod skips; the number ends at the next
    // blank.
    const double width = std::stod(page.substr(at + 17));
    const size_t end = page.find("</svg>", at);
    for (size_t t = page.find("<text x=\"", at); t < end; t = page.find("<text x=\"", t + 1)) {
      const double x = std::stod(page.substr(t + 9));
      // Takes the first font-size after the text's start, so every text element must carry its
      // own; one without it would be judged by the size of a later one.
      const size_t size_at = page.find("font-size=\"", t) + 11;
      const double size = std::stod(page.substr(size_at));
      // The drawing is scaled to 360 pixels: a size of 10 in a chart 400 wide comes out at 10 *
      // 360 / 400 = 9 pixels, while in one 800 wide it would be 4.5 and fail.
      const double pixels = size * 360 / width;
      EXPECT_GE(pixels, 8.5) << "chart " << charts << ": " << page.substr(t, 80);
      EXPECT_GE(x, 0) << "chart " << charts << ": " << page.substr(t, 80);
      EXPECT_LE(x, width) << "chart " << charts << ": " << page.substr(t, 80);
    }
  }
  EXPECT_EQ(charts, static_cast<int>(std::size(kChartTitles)));
}

// The PNG's width and height from its header.
std::pair<int, int> png_size(const std::string& png) {
  // The width and height end at byte 24. A shorter or missing picture gives 0 by 0, so the
  // comparison fails with the browser's log instead of reading past the end.
  if (png.size() < 24 || png.substr(1, 3) != "PNG") return {0, 0};
  auto be = [&](size_t at) {
    // Big-endian bytes, made unsigned first: 390 is 00 00 01 86, and 0x86 as a signed char would
    // be negative and spoil the sum.
    return (static_cast<unsigned char>(png[at]) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {be(16), be(20)};
}

TEST_F(StatsOutput, TheWebPageRendersInChromiumAtPhoneAndDesktopWidths) {
  if (output_of("command -v chromium").empty()) {
    GTEST_SKIP() << "chromium is not installed; the web page is not opened in a browser";
  }
  const std::string html = at("stats.html");
  ASSERT_EQ(run_firelog({"stats", "--data", data(), "--format", "html", "--output", html}).status,
            0);
  for (const auto& [width, height] : {std::pair{390, 844}, std::pair{1280, 900}}) {
    const std::string png = at("shot-" + std::to_string(width) + ".png");
    // A profile for each width, so that the second run starts without anything the first one left
    // behind.
    const std::string profile = at("chromium-" + std::to_string(width));
    std::string command =
        "chromium --headless --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update "
        "--disable-sync --enable-logging=stderr --user-data-dir='" +
        profile + "' --window-size=" + std::to_string(width) + "," + std::to_string(height) +
        " --screenshot='" + png + "' ";
    // Chromium will not start as root with its sandbox on, as happens in many containers.
    if (geteuid() == 0) command += "--no-sandbox ";
    // Standard error is joined to the output because the browser is told to log there, and the
    // checks below search that log.
    const std::string log = output_of(command + "'file://" + html + "' 2>&1");
    // Nothing the page asked for failed, and no console error was logged.
    EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;
    EXPECT_EQ(log.find("net::ERR"), std::string::npos) << log;
    const std::string shot = TempDir::read_file(png).value_or("");
    EXPECT_EQ(png_size(shot), std::make_pair(width, height)) << log;
    EXPECT_GT(shot.size(), 10000u);  // more than a blank page
  }
}

}  // namespace
}  // namespace firelog
