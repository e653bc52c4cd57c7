#include "screen/report_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/masks.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

TEST(PrintLine, ItemsAtColumnsAndMasks) {
  PrintLine l;
  l.at(6, "REPORT NO").at(16, "123   -00").number(30, "###,###,###", 1234567).at(45, "   ");
  EXPECT_EQ(l.take(), "     REPORT NO 123   -00       1,234,567");
  EXPECT_EQ(l.take(), "");  // taking empties the line
  // A column the line has passed: the item follows on, nothing is lost.
  l.at(1, "ABCDEF").at(3, "XY");
  EXPECT_EQ(l.take(), "ABCDEFXY");
}

TEST(TelephoneText, PartsZeroFilled) {
  EXPECT_EQ(telephone_text(216, 55, 142), "216-055-0142");
  EXPECT_EQ(telephone_text(0, 0, 0), "000-000-0000");
}

// A writer on a printer file in a temporary directory.
class PrinterFile : public ::testing::Test {
 protected:
  std::string printed() const { return dir_.read("PRINTER.TXT"); }

  TempDir dir_;
  FilePrinter printer_{dir_ / "PRINTER.TXT"};
};

// A listing whose page may count 4 lines: the heading counts two, so the
// third detail passes the length and the fourth is on page 2.
TEST_F(PrinterFile, ListingCrossingPagesRepeatsTheHeadingWithPageNumbers) {
  ReportWriter writer(printer_, 4);
  writer.set_heading([](ReportWriter& w) {
    w.start_document();
    PrintLine title;
    title.at(3, "ROSTER").at(12, "PAGE").number(17, "###", w.page_number());
    w.print(title);
    w.blank();
    w.set_line_count(2);
  });
  writer.new_page();
  for (int n = 1; n <= 5; ++n) {
    PrintLine detail;
    detail.number(2, "#####", n);
    writer.print(detail);
    writer.count(1);
  }
  writer.finish();
  ASSERT_TRUE(writer.status().is_ok());
  EXPECT_EQ(printed(),
            "  ROSTER   PAGE   1\n"
            "\n"
            "     1\n"
            "     2\n"
            "     3\n"  // the count passes 4 here: the next page begins
            "\x0C"
            "  ROSTER   PAGE   2\n"
            "\n"
            "     4\n"
            "     5\n"
            "\x0C");
}

TEST_F(PrinterFile, PageNumbersRestartForEachListing) {
  ReportWriter writer(printer_);
  auto heading = [](ReportWriter& w) {
    w.start_document();
    w.print("PAGE" + format_mask("###", w.page_number()));
  };
  writer.set_heading(heading);
  writer.new_page();
  writer.new_page();
  writer.set_heading(heading);
  writer.new_page();
  writer.restart_page_numbers();
  writer.new_page();
  ASSERT_TRUE(printer_.flush().is_ok());  // the last page, unfinished, is held till now
  EXPECT_EQ(printed(), "PAGE  1\n\x0CPAGE  2\n\x0CPAGE  1\n\x0CPAGE  1\n");
}

TEST_F(PrinterFile, DocumentsAfterTheFirstStartOnANewSheet) {
  ReportWriter writer(printer_);
  EXPECT_FALSE(writer.document_started());
  writer.start_document();
  writer.print("ONE");
  EXPECT_TRUE(writer.document_started());
  EXPECT_TRUE(writer.printed_any());
  writer.start_document();
  writer.print("TWO");
  writer.finish();
  EXPECT_EQ(printed(), "ONE\n\x0CTWO\n\x0C");
}

// A document that ends by feeding out its sheet: the next document, and the
// end of the run, feed out no blank sheet after it.
TEST_F(PrinterFile, ASheetJustFedOutIsNotFedOutAgain) {
  ReportWriter writer(printer_);
  writer.start_document();
  writer.print("ONE");
  writer.form_feed();
  writer.start_document();
  writer.print("TWO");
  writer.form_feed();
  writer.finish();
  EXPECT_EQ(printed(), "ONE\n\x0CTWO\n\x0C");
}

TEST_F(PrinterFile, NothingPrintedSendsNoFormFeed) {
  ReportWriter writer(printer_);
  writer.set_heading([](ReportWriter& w) { w.start_document(); });
  writer.count(0);
  writer.finish();
  EXPECT_FALSE(writer.printed_any());
  EXPECT_TRUE(writer.status().is_ok());
  EXPECT_FALSE(dir_.exists("PRINTER.TXT"));
}

// Totals printed without a heading (a listing that found nothing) begin no
// document: the run ends without a form feed after them.
TEST_F(PrinterFile, LinesOutsideADocumentEndWithoutAFormFeed) {
  ReportWriter writer(printer_);
  writer.print("TOTAL");
  writer.finish();
  EXPECT_FALSE(writer.printed_any());
  EXPECT_EQ(printed(), "TOTAL\n");
}

TEST(ReportWriter, AFailingPrinterStopsTheOutputAndKeepsTheReason) {
  TempDir dir;
  FilePrinter printer(dir / "missing" / "PRINTER.TXT");
  ReportWriter writer(printer);
  writer.start_document();
  writer.print("ONE");
  writer.print("TWO");
  writer.finish();
  EXPECT_FALSE(writer.status().is_ok());
  EXPECT_NE(writer.status().message().find("printer"), std::string::npos);
}

// A printer that holds its lines fails only when it writes them out: the
// writer's flush and finish still catch the failure, and the writer sends
// nothing more until it is taken.
TEST(ReportWriter, AFailureToWriteOutWhatThePrinterHeldIsInTheStatus) {
  const struct {
    const char* when;
    void (*end)(ReportWriter&);
  } cases[] = {
      {"flush", [](ReportWriter& w) { w.flush(); }},
      {"finish", [](ReportWriter& w) { w.finish(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    MemFileSystem files;
    FilePrinter printer(files, "PRINTER.TXT");
    ReportWriter writer(printer);
    writer.start_document();
    writer.print("HELD BY THE PRINTER");
    files.fill_up_at(files.used());  // the disk is full
    c.end(writer);
    EXPECT_TRUE(writer.status().is_volume_full()) << writer.status().message();
    writer.print("NOT SENT");
    files.restart();
    writer.flush();
    EXPECT_TRUE(writer.take_status().is_volume_full());
    writer.print("AFTER");
    writer.finish();
    EXPECT_TRUE(writer.status().is_ok()) << writer.status().message();
    std::string printed;
    ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
    EXPECT_EQ(printed, "AFTER\n\x0C");
  }
}

}  // namespace
}  // namespace firelog
