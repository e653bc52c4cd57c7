#include "platform/printer.h"

#include <gtest/gtest.h>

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

TEST(FilePrinter, PrintingNothingLeavesNoPrinterFile) {
  MemFileSystem files;
  { FilePrinter printer(files, "PRINTER.TXT"); }
  EXPECT_FALSE(files.exists("PRINTER.TXT"));
}

TEST(FilePrinter, APrinterFileThatCannotBeWrittenIsReportedAndThePrinterGoesOn) {
  MemFileSystem files;
  FilePrinter nowhere(files, "/no/such/dir/PRINTER.TXT");
  EXPECT_FALSE(nowhere.print_line("LOST").is_ok());

  FilePrinter printer(files, "PRINTER.TXT");
  files.fail_write(2);  // the first line creates the file and writes: the line fails
  EXPECT_FALSE(printer.print_line("ONE").is_ok());
  EXPECT_TRUE(printer.print_line("TWO").is_ok());
  std::string printed;
  ASSERT_TRUE(files.read_whole("PRINTER.TXT", printed).is_ok());
  EXPECT_EQ(printed, "TWO\n");
}

TEST(MemoryPrinter, KeepsWhatWasPrintedAndFailsWhenTold) {
  MemoryPrinter printer;
  ASSERT_TRUE(printer.print_line("A").is_ok());
  printer.fail_with("PRINTER NOT READY");
  Status failed = printer.form_feed();
  EXPECT_EQ(failed.message(), "PRINTER NOT READY");
  printer.fail_with(std::nullopt);
  ASSERT_TRUE(printer.form_feed().is_ok());
  EXPECT_EQ(printer.text(), "A\n\x0C");
}

}  // namespace
}  // namespace firelog
