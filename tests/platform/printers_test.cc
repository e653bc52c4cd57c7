/*
 * Tests turning a program's printed lines into output at a destination named by a string, against
 * an in-memory file system, a fixed clock and a fake command runner. Each test makes a printer
 * through the fixture, drives runs through it in the order begin_run, lines and form feeds,
 * end_run, and then looks at the files or at the recorded lp jobs. The fixture's parts are shared
 * by the printers and the test, so moving the clock, making commands fail or filling the disk
 * takes effect on a printer that already exists. Printouts that could not be sent stay under
 * /fd/spool, where the later tests look for them and send them again.
 */
#include "platform/printers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/mem_file_system.h"
#include "platform/pdf_document.h"

namespace firelog {
namespace {

// The print spooler for tests: keeps each job's arguments and input, and
// fails when told.
class FakeCommands : public Commands {
 public:
  struct Job {
    std::vector<std::string> argv;
    std::string input;
  };
  // The failure is checked before the job is recorded, so jobs holds only what was accepted; a
  // refused attempt leaves no trace there.
  Status run(const std::vector<std::string>& argv, std::string_view input) override {
    if (failure_) return Status::io_error(*failure_);
    jobs.push_back({argv, std::string(input)});
    return Status::ok();
  }
  // An empty optional makes later runs succeed again, which is how a test lets the printer
  // recover.
  void fail_with(std::optional<std::string> why) { failure_ = std::move(why); }
  std::vector<Job> jobs;

 private:
  std::optional<std::string> failure_;
};

class PrintersTest : public ::testing::Test {
 protected:
  // These checks are EXPECT and not ASSERT because ASSERT returns from the function, which a
  // constructor does not allow.
  PrintersTest() {
    EXPECT_TRUE(files_.create_directories("/fd").is_ok());
    EXPECT_TRUE(files_.create_directories("/out").is_ok());
  }

  // For destinations that must be accepted. A refusal is reported as a test failure, but the
  // pointer is returned all the same, and may then be null.
  std::unique_ptr<Printer> printer(std::string_view destination) {
    std::unique_ptr<Printer> p;
    Status s = make_printer(destination, places_, p);
    EXPECT_TRUE(s.is_ok()) << s.message();
    return p;
  }

  // One program's run that prints `lines`, then a form feed.
  Status print_run(Printer& p, std::string_view program, std::vector<std::string> lines) {
    // Lines and form feeds must succeed even when the outlet is going to fail; the status of
    // end_run is the caller's to judge.
    p.begin_run(program);
    for (const std::string& line : lines) EXPECT_TRUE(p.print_line(line).is_ok());
    EXPECT_TRUE(p.form_feed().is_ok());
    return p.end_run();
  }

  std::string file(const std::filesystem::path& path) {
    std::string bytes;
    EXPECT_TRUE(files_.read_whole(path, bytes).is_ok()) << path;
    return bytes;
  }
  // A folder that does not exist gives an empty list, so a check that the spool is empty also
  // holds when no spool folder was ever made.
  std::vector<std::string> names(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    if (files_.is_directory(dir)) {
      EXPECT_TRUE(files_.list(dir, out).is_ok());
    }
    return out;
  }

  // Declaration order matters: places_ is built from the three members above it, so it has to stay
  // last.
  MemFileSystem files_;
  FixedClock clock_{{2026, 12, 24, 6, 30, 12}};
  FakeCommands lp_;
  PrinterPlaces places_{files_, "/fd", clock_, lp_};
};

TEST_F(PrintersTest, NamesThatAreNoDestinationAreRefused) {
  // The second field is only a part of the message that must appear in it, not the whole text.
  static const struct {
    const char* destination;
    const char* says;
  } cases[] = {
      {"", "no printer named"},
      {"pfd:out", "no printer \"pfd:out\""},
      {"lp:", "lp: needs a queue name"},
      {"dir:", "dir: needs a path"},
      {"pdf:", "pdf: needs a path"},
      {"file:", "file: needs a path"},
      {"lp:-dother", "\"-dother\" is no print queue name"},
      {"lp:office printer", "\"office printer\" is no print queue name"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Printer> p;
    Status s = make_printer(c.destination, places_, p);
    EXPECT_FALSE(s.is_ok()) << c.destination;
    EXPECT_NE(s.message().find(c.says), std::string::npos) << c.destination << ": " << s.message();
  }
}

TEST_F(PrintersTest, FileAndABarePathAppendAsThePrinterDid) {
  for (const char* destination : {"file:/out/P.TXT", "/out/P.TXT"}) {
    // Written afresh in each round, so that both spellings of the destination start from the same
    // contents and must end with the same ones.
    ASSERT_TRUE(files_.write_whole("/out/P.TXT", "EARLIER\n").is_ok());
    std::unique_ptr<Printer> p = printer(destination);
    ASSERT_TRUE(print_run(*p, "LOGPRINT", {"ONE"}).is_ok());
    ASSERT_TRUE(print_run(*p, "LOGTOOLS", {"TWO"}).is_ok());
    EXPECT_EQ(file("/out/P.TXT"), "EARLIER\nONE\n\x0CTWO\n\x0C") << destination;
    EXPECT_TRUE(names("/fd/spool").empty());
  }
}

TEST_F(PrintersTest, DirMakesOneFilePerRunThatPrintedNamedByDateTimeAndProgram) {
  std::unique_ptr<Printer> p = printer("dir:/out/prints");
  ASSERT_TRUE(print_run(*p, "LOGPRINT", {"REPORT 1"}).is_ok());
  p->begin_run("LOGHOME");
  ASSERT_TRUE(p->end_run().is_ok());  // a run that printed nothing leaves no file
  ASSERT_TRUE(print_run(*p, "LOGPRINT", {"REPORT 2"}).is_ok());  // the same second
  clock_.set({2026, 12, 24, 7, 5, 0});
  ASSERT_TRUE(print_run(*p, "KZA25001", {"INCIDENT"}).is_ok());

  // The listing is in name order, and '-' sorts before '.', so the second printout, ending in
  // -2.txt, comes ahead of the first.
  EXPECT_EQ(names("/out/prints"), (std::vector<std::string>{"20261224-063012-LOGPRINT-2.txt",
                                                            "20261224-063012-LOGPRINT.txt",
                                                            "20261224-070500-KZA25001.txt"}));
  EXPECT_EQ(file("/out/prints/20261224-063012-LOGPRINT.txt"), "REPORT 1\n\x0C");
  EXPECT_EQ(file("/out/prints/20261224-063012-LOGPRINT-2.txt"), "REPORT 2\n\x0C");
  EXPECT_EQ(file("/out/prints/20261224-070500-KZA25001.txt"), "INCIDENT\n\x0C");
  EXPECT_TRUE(names("/fd/spool").empty());
}

TEST_F(PrintersTest, LpSendsOneJobPerRunWhenTheRunEnds) {
  std::unique_ptr<Printer> p = printer("lp:OFFICE");
  p->begin_run("LOGPRINT");
  ASSERT_TRUE(p->print_line("PAGE ONE").is_ok());
  ASSERT_TRUE(p->form_feed().is_ok());
  ASSERT_TRUE(p->print_line("PAGE TWO").is_ok());
  EXPECT_TRUE(lp_.jobs.empty());  // nothing goes out while the program prints
  ASSERT_TRUE(p->end_run().is_ok());
  EXPECT_EQ(p->kept(), std::nullopt);
  // Without a queue name the command carries no -d, as the second job's arguments show below.
  ASSERT_TRUE(print_run(*printer("lp"), "KZA25001", {"X"}).is_ok());

  ASSERT_EQ(lp_.jobs.size(), 2u);
  EXPECT_EQ(lp_.jobs[0].argv,
            (std::vector<std::string>{"lp", "-d", "OFFICE", "-o", "document-format=text/plain",
                                      "-t", "20261224-063012-LOGPRINT"}));
  // The run ended without a form feed after its second page, and none is added.
  EXPECT_EQ(lp_.jobs[0].input, "PAGE ONE\n\x0CPAGE TWO\n");
  EXPECT_EQ(lp_.jobs[1].argv, (std::vector<std::string>{"lp", "-o", "document-format=text/plain",
                                                        "-t", "20261224-063012-KZA25001"}));
  EXPECT_TRUE(names("/fd/spool").empty());
}

TEST_F(PrintersTest, APrintoutThatCannotGoOutIsKeptAndPrintSpoolSendsItLater) {
  std::unique_ptr<Printer> p = printer("lp");
  lp_.fail_with("cannot start lp: not found on PATH");
  Status kept = print_run(*p, "LOGPRINT", {"REPORT 1"});
  EXPECT_FALSE(kept.is_ok());
  EXPECT_EQ(kept.message(), "cannot start lp: not found on PATH");
  EXPECT_EQ(p->kept(), std::filesystem::path("/fd/spool/20261224-063012-LOGPRINT.txt"));
  EXPECT_FALSE(print_run(*p, "LOGPRINT", {"REPORT 2"}).is_ok());  // in the same second
  clock_.set({2026, 12, 24, 6, 40, 0});
  EXPECT_FALSE(print_run(*p, "LOGTOOLS", {"MASTER LIST"}).is_ok());
  EXPECT_EQ(names("/fd/spool"), (std::vector<std::string>{"20261224-063012-LOGPRINT-2.txt",
                                                          "20261224-063012-LOGPRINT.txt",
                                                          "20261224-064000-LOGTOOLS.txt"}));

  // Still failing: nothing leaves the spool.
  std::unique_ptr<PrintoutOutlet> outlet;
  ASSERT_TRUE(make_outlet("lp", places_, outlet).is_ok());
  std::ostringstream said;
  EXPECT_FALSE(send_spooled_printouts(places_, *outlet, said).is_ok());
  EXPECT_EQ(names("/fd/spool").size(), 3u);

  // Sent in the order they were printed.
  lp_.fail_with(std::nullopt);
  ASSERT_TRUE(send_spooled_printouts(places_, *outlet, said).is_ok());
  // Printing order differs from name order here: the -2 file is listed first in the spool but must
  // be sent second.
  EXPECT_EQ(said.str(),
            "sent 20261224-063012-LOGPRINT.txt\nsent 20261224-063012-LOGPRINT-2.txt\n"
            "sent 20261224-064000-LOGTOOLS.txt\n");
  // Three and not more, since the failed attempts before were never recorded.
  ASSERT_EQ(lp_.jobs.size(), 3u);
  EXPECT_EQ(lp_.jobs[0].input, "REPORT 1\n\x0C");
  EXPECT_EQ(lp_.jobs[0].argv.back(), "20261224-063012-LOGPRINT");
  EXPECT_EQ(lp_.jobs[1].input, "REPORT 2\n\x0C");
  EXPECT_EQ(lp_.jobs[1].argv.back(), "20261224-063012-LOGPRINT-2");
  EXPECT_EQ(lp_.jobs[2].input, "MASTER LIST\n\x0C");
  EXPECT_TRUE(names("/fd/spool").empty());
}

// The end of a run whose last page cannot be written to the spool (a full
// disk) sends nothing cut short: the printout is kept as far as it was
// written, and the failure is the answer.
TEST_F(PrintersTest, APrintoutWhoseLastPageCannotBeSpooledIsKeptAndNotSent) {
  std::unique_ptr<Printer> p = printer("lp");
  p->begin_run("LOGPRINT");
  ASSERT_TRUE(p->print_line("PAGE ONE").is_ok());
  ASSERT_TRUE(p->form_feed().is_ok());
  ASSERT_TRUE(p->print_line("PAGE TWO, UNFINISHED").is_ok());
  // The limit is set to what is already in use, so any further growth fails. The second page has
  // not reached the spool file by now, so it is end_run that meets the full disk.
  files_.fill_up_at(files_.used());
  Status kept = p->end_run();
  EXPECT_TRUE(kept.is_volume_full()) << kept.message();
  // A search backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the reason after it open.
  EXPECT_EQ(
      kept.message().rfind("cannot write spool file /fd/spool/20261224-063012-LOGPRINT.txt: ", 0),
      0u)
      << kept.message();
  EXPECT_TRUE(lp_.jobs.empty());
  EXPECT_EQ(p->kept(), std::filesystem::path("/fd/spool/20261224-063012-LOGPRINT.txt"));
  EXPECT_EQ(file("/fd/spool/20261224-063012-LOGPRINT.txt"), "PAGE ONE\n\x0C");
}

// The inner block destroys the printer without end_run, standing for a program that stops in the
// middle of its printing.
TEST_F(PrintersTest, ARunCutOffLeavesItsPrintoutInTheSpool) {
  {
    std::unique_ptr<Printer> p = printer("lp");
    p->begin_run("LOGPRINT");
    ASSERT_TRUE(p->print_line("HALF A REPORT").is_ok());
  }
  EXPECT_TRUE(lp_.jobs.empty());
  EXPECT_EQ(file("/fd/spool/20261224-063012-LOGPRINT.txt"), "HALF A REPORT\n");
}

TEST_F(PrintersTest, PdfMakesAPdfPerRunAndNeverReplacesOne) {
  std::unique_ptr<Printer> named = printer("pdf:/out/day.pdf");
  ASSERT_TRUE(print_run(*named, "LOGPRINT", {"ONE"}).is_ok());
  ASSERT_TRUE(print_run(*named, "LOGPRINT", {"TWO"}).is_ok());
  EXPECT_EQ(names("/out"), (std::vector<std::string>{"day-2.pdf", "day.pdf"}));

  std::unique_ptr<Printer> folder = printer("pdf:/out/pdfs");
  ASSERT_TRUE(folder->check().is_ok());  // the folder is made
  ASSERT_TRUE(print_run(*folder, "KZA25001", {"INCIDENT"}).is_ok());
  EXPECT_EQ(names("/out/pdfs"), (std::vector<std::string>{"20261224-063012-KZA25001.pdf"}));
  for (const char* pdf : {"/out/day.pdf", "/out/pdfs/20261224-063012-KZA25001.pdf"}) {
    EXPECT_TRUE(file(pdf).starts_with("%PDF-")) << pdf;
  }
  // Comparing whole files works because the same text gives the same PDF bytes.
  std::string expected;
  ASSERT_TRUE(pdf_of_text("TWO\n\x0C", expected).is_ok());
  EXPECT_EQ(file("/out/day-2.pdf"), expected);
  EXPECT_TRUE(names("/fd/spool").empty());
}

TEST_F(PrintersTest, CheckFindsADestinationThatCannotBePrintedToAndLeavesNothing) {
  static const struct {
    const char* destination;
    bool usable;
  } cases[] = {
      {"file:/out/P.TXT", true}, {"file:/nowhere/P.TXT", false},
      {"pdf:/out/a.pdf", true},  {"pdf:/nowhere/a.pdf", false},
      {"dir:/out/new", true},    {"lp", true},  // lp is asked only when a run has printed
  };
  // A plain file where a folder would be needed, so that /file/sub cannot be made.
  ASSERT_TRUE(files_.write_whole("/file", "").is_ok());
  for (const auto& c : cases) {
    EXPECT_EQ(printer(c.destination)->check().is_ok(), c.usable) << c.destination;
  }
  EXPECT_FALSE(printer("dir:/file/sub")->check().is_ok());
  // The check must leave no trial file behind. The folder /out/new does exist by now, but the
  // listing is expected without it.
  EXPECT_EQ(names("/out"), (std::vector<std::string>{}));
  EXPECT_TRUE(files_.is_directory("/out/new"));
}

}  // namespace
}  // namespace firelog
