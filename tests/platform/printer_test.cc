/*
 * Runs the file printer on a file system in memory, and the memory printer by itself. The file
 * printer holds lines back until a form feed, a flush, the end of the run, a full buffer or its
 * own destruction sends them out, so the tests read the file on both sides of such a point. If
 * sending fails, the caller gets the error, the held text is dropped and printing can go on.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/mem_file_system.h"

namespace firelog {
namespace {

TEST(FilePrinter, AppendsLinesAndFormFeedsToWhatThePrinterFileHeld) {
  MemFileSystem files;
  ASSERT_TRUE(files.write_whole("PRINTER.TXT", "earlier\n\x0C").is_ok());
  FilePrinter printer(files, "PRINTER.TXT");
  ASSERT_TRUE(printer.print_line("INCIDENT REPORT").is_ok());
  ASSERT_TRUE(printer.print_line("").is_ok());
  ASSERT_TRUE(printer.form_feed().is_ok());
  std::string printed;
  ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
  EXPECT_EQ(printed, "earlier\n\x0CINCIDENT REPORT\n\n\x0C");
}

// The file is made by the first print, not by the constructor, so a printer that is never used
// leaves nothing behind.
TEST(FilePrinter, PrintingNothingLeavesNoPrinterFile) {
  MemFileSystem files;
  { FilePrinter printer(files, "PRINTER.TXT"); }
  EXPECT_FALSE(files.exists("PRINTER.TXT"));
}

TEST(FilePrinter, APrinterFileThatCannotBeWrittenIsReportedAndThePrinterGoesOn) {
  MemFileSystem files;
  FilePrinter nowhere(files, "/no/such/dir/PRINTER.TXT");
  // The path is first tried here, so a bad one is reported by the first line printed.
  EXPECT_FALSE(nowhere.print_line("LOST").is_ok());

  FilePrinter printer(files, "PRINTER.TXT");
  files.fail_write(2);  // the first line creates the file; its page's write fails
  // Succeeds because the line is only held. The failure comes out at the form feed that sends the
  // page.
  EXPECT_TRUE(printer.print_line("ONE").is_ok());
  Status failed = printer.form_feed();
  EXPECT_EQ(failed.message().rfind("cannot write printer file PRINTER.TXT: ", 0), 0u)
      << failed.message();
  EXPECT_TRUE(printer.print_line("TWO").is_ok());
  EXPECT_TRUE(printer.form_feed().is_ok());
  std::string printed;
  ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
  // "ONE" does not turn up later: the page whose write failed is dropped, not kept for the next
  // try.
  EXPECT_EQ(printed, "TWO\n\x0C");
}

// A printout of many pages, some short, one longer than the printer holds,
// and a last page left unfinished.
std::string long_printout(Printer& printer) {
  // Built beside the printing, line by line, so the result does not depend on the printer under
  // test.
  std::string expected;
  auto line = [&](const std::string& text) {
    EXPECT_TRUE(printer.print_line(text).is_ok());
    expected += text + "\n";
  };
  for (int page = 1; page <= 300; ++page) {
    // Pages 57, 114, 171, 228 and 285 have no lines, just a form feed. Page 150 has 12,000 lines
    // of 0 to 80 letters, about 491,000 bytes with their line feeds.
    const int lines = page == 150 ? 12000 : page % 57;
    for (int n = 0; n < lines; ++n) line(std::string(static_cast<size_t>(n % 81), 'A' + n % 26));
    EXPECT_TRUE(printer.form_feed().is_ok());
    expected += "\x0C";
  }
  // No form feed follows, so these bytes are still held until the run ends or the printer goes.
  line("LAST LINE, NO FORM FEED");
  return expected;
}

TEST(FilePrinter, ALongPrintoutGoesOutInLargeWritesAsTheMemoryPrinterHasIt) {
  MemoryPrinter memory;
  const std::string expected = long_printout(memory);
  ASSERT_EQ(memory.text(), expected);

  MemFileSystem files;
  ASSERT_TRUE(files.write_whole("PRINTER.TXT", "EARLIER\n").is_ok());
  // Sets the write count back to 0, so the set-up above is not counted in the limit checked at the
  // end.
  files.restart();
  FilePrinter printer(files, "PRINTER.TXT");
  long_printout(printer);
  ASSERT_TRUE(printer.end_run().is_ok());
  std::string printed;
  ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
  EXPECT_EQ(printed, "EARLIER\n" + expected);
  // One write a page, the long page in pieces, the unfinished page at the
  // end, and the opening: not one a line.
  EXPECT_LE(files.writes(), 300u + expected.size() / BufferedPrinter::kHeld + 2);
}

TEST(FilePrinter, AFinishedPageIsInThePrinterFileAtOnce) {
  MemFileSystem files;
  FilePrinter printer(files, "PRINTER.TXT");
  ASSERT_TRUE(printer.print_line("PAGE ONE").is_ok());
  ASSERT_TRUE(printer.form_feed().is_ok());
  ASSERT_TRUE(printer.print_line("PAGE TWO").is_ok());
  std::string printed;
  ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
  // The second page is still held while the printer is alive, so the file ends at the first form
  // feed.
  EXPECT_EQ(printed, "PAGE ONE\n\x0C");
}

// Whichever write fails, it is answered, and what the printer held then is
// not in the file: nothing is lost without being told.
TEST(FilePrinter, AFailedWriteIsAnsweredWhereverTheHeldPrintoutGoesOut) {
  const std::string line(80, 'X');
  const struct {
    const char* when;
    std::function<Status(FilePrinter&)> end;
  } cases[] = {
      {"form feed", [](FilePrinter& p) { return p.form_feed(); }},
      {"flush", [](FilePrinter& p) { return p.flush(); }},
      {"end of the run", [](FilePrinter& p) { return p.end_run(); }},
      {"the printer full",
       [&line](FilePrinter& p) {
         Status s;
         // Each line takes 81 bytes with its line feed, so one line more than kHeld / 80 is always
         // more than the printer can hold. The loop stops at the first error, which is the one
         // returned.
         for (size_t n = 0; s.is_ok() && n <= BufferedPrinter::kHeld / line.size(); ++n) {
           s = p.print_line(line);
         }
         return s;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    MemFileSystem files;
    FilePrinter printer(files, "PRINTER.TXT");
    // This makes the file, still empty, and holds five bytes.
    ASSERT_TRUE(printer.print_line("HELD").is_ok());
    // Three bytes of room are too few for the five held, so sending them must fail however it is
    // set off.
    files.fill_up_at(files.used() + 3);  // the disk is full
    Status failed = c.end(printer);
    EXPECT_TRUE(failed.is_volume_full()) << failed.message();
    EXPECT_EQ(failed.message().rfind("cannot write printer file PRINTER.TXT: ", 0), 0u)
        << failed.message();
    std::string printed;
    ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
    // Nothing at all, not the three bytes that would have fitted.
    EXPECT_EQ(printed, "");
    // Room again: the printer goes on with what is printed next.
    files.restart();
    ASSERT_TRUE(printer.print_line("NEXT").is_ok());
    ASSERT_TRUE(printer.end_run().is_ok());
    ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
    // "HELD" was dropped with its error and does not come out ahead of the new line.
    EXPECT_EQ(printed, "NEXT\n");
  }
}

// A destructor has no status to return, so a caller that must know whether the last page was
// written has to call end_run first.
TEST(FilePrinter, WhatIsHeldGoesOutWhenThePrinterGoes) {
  MemFileSystem files;
  {
    FilePrinter printer(files, "PRINTER.TXT");
    ASSERT_TRUE(printer.print_line("UNFINISHED PAGE").is_ok());
  }
  std::string printed;
  ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
  EXPECT_EQ(printed, "UNFINISHED PAGE\n");
}

TEST(MemoryPrinter, KeepsWhatWasPrintedAndFailsWhenTold) {
  MemoryPrinter printer;
  ASSERT_TRUE(printer.print_line("A").is_ok());
  printer.fail_with("PRINTER NOT READY");
  Status failed = printer.form_feed();
  EXPECT_EQ(failed.message(), "PRINTER NOT READY");
  // The failure stays set until it is cleared this way; it is not used up by one call.
  printer.fail_with(std::nullopt);
  ASSERT_TRUE(printer.form_feed().is_ok());
  // One form feed only: the one that failed left no trace in the text.
  EXPECT_EQ(printer.text(), "A\n\x0C");
}

}  // namespace
}  // namespace firelog
