// Where printouts go, end to end: the built executable printing an
// incident report to each printer destination, with a print spooler `lp`
// of the test's own on PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::EnvChanges;
using testing::FirelogProcess;
using testing::ProcessResult;
using testing::TempDir;

// An `lp` that keeps its arguments, one a line, and its input beside it,
// and counts its jobs.
constexpr const char* kWorkingLp =
    "#!/bin/sh\n"
    "here=$(dirname \"$0\")\n"
    "echo job >> \"$here/lp.jobs\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/lp.args\"\n"
    "cat > \"$here/lp.input\"\n";
// An `lp` whose queue is not there.
constexpr const char* kFailingLp =
    "#!/bin/sh\n"
    "cat > /dev/null\n"
    "echo 'lp: The printer or class does not exist.' >&2\n"
    "exit 1\n";

class PrintingTest : public ::testing::Test {
 protected:
  PrintingTest() {
    ProcessResult seeded = firelog_.run({"seed", data(), "--reports", "2"});
    EXPECT_EQ(seeded.status, 0) << seeded.err;
    // The incident report prints the work file's record: a report's incident
    // record, as the deletion of the report leaves it.
    std::string incidents = dir_.read("data/KZR04001.DAT");
    EXPECT_GE(incidents.size(), 450u);
    work_record_ = incidents.substr(0, 450);
    std::filesystem::create_directories(dir_ / "bin");
    // The tools the test's own lp scripts use, and nothing else of the
    // machine: a spooler of the machine (CUPS's lp in /usr/bin) is never
    // found on PATH.
    std::filesystem::create_directories(dir_ / "tools");
    for (const char* tool : {"cat", "dirname"}) {
      for (const char* folder : {"/usr/bin/", "/bin/"}) {
        const std::filesystem::path found = std::string(folder) + tool;
        if (!std::filesystem::exists(found)) continue;
        std::filesystem::create_symlink(found, dir_ / "tools" / tool);
        break;
      }
    }
  }

  std::string data() const { return (dir_ / "data").string(); }
  std::string path(std::string_view name) const { return (dir_ / name).string(); }

  void install_lp(const char* script) {
    dir_.write("bin/lp", script);
    ::chmod(path("bin/lp").c_str(), 0755);
  }
  // PATH holds only the test's own programs.
  EnvChanges path_env(EnvChanges env = {}) const {
    env["PATH"] = path("bin") + ":" + path("tools");
    env["FIRELOG_PRINTER"] =
        env.contains("FIRELOG_PRINTER") ? env.at("FIRELOG_PRINTER") : std::nullopt;
    return env;
  }

  // KZA25001 prints the incident report and hands over to LOGPOST, whose
  // key script is used up at once.
  // The incident report removes the work file it has printed: each run
  // gets it afresh.
  ProcessResult print_incident(std::vector<std::string> printer_args, EnvChanges env = {}) {
    dir_.write("data/WRK04001.DAT", work_record_);
    std::vector<std::string> args{"run",    "KZA25001", "--data",   data(),
                                  "--type", "",         "--screen", path("screen")};
    args.insert(args.end(), printer_args.begin(), printer_args.end());
    ProcessResult r = firelog_.run(args, path_env(std::move(env)));
    EXPECT_EQ(r.status, 3) << r.err;
    return r;
  }

  // What the incident report prints, as the printer file receives it.
  std::string printed() {
    // The run happens once per fixture. A second one would append to reference.txt and double the
    // text, since file destinations add to what is there. As a side effect reference.txt and
    // screen stay in the directory.
    if (printed_.empty()) {
      print_incident({"--printer", "file:" + path("reference.txt")});
      printed_ = dir_.read("reference.txt");
      EXPECT_NE(printed_.find("INCIDENT REPORT"), std::string::npos) << printed_;
    }
    return printed_;
  }

  // A folder that does not exist gives the same empty list as an empty one, so a check that
  // nothing is spooled holds in both cases. An empty name lists the test directory itself. The
  // names are sorted because directory_iterator promises no order.
  std::vector<std::string> names_in(std::string_view folder) const {
    std::vector<std::string> names;
    if (std::filesystem::is_directory(dir_ / folder)) {
      for (const auto& entry : std::filesystem::directory_iterator(dir_ / folder)) {
        names.push_back(entry.path().filename().string());
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
  FirelogProcess firelog_;
  std::string work_record_;
  std::string printed_;
};

// Eight digits, six digits and the program's name, without an extension. regex_match must fit the
// whole name, so extra text on either side fails.
const std::regex kPrintoutName("[0-9]{8}-[0-9]{6}-KZA25001");

TEST_F(PrintingTest, FileDestinationsAppendToThePrinterFile) {
  const std::string report = printed();
  // An @ stands for the path of printer.txt, which is not known until the fixture exists. In the
  // last row the variable says lp: if it won over --printer, nothing would be added to the file.
  static const struct {
    const char* what;
    std::vector<std::string> args;
    const char* env;
  } cases[] = {
      {"file:PATH", {"--printer", "file:@"}, nullptr},
      {"a bare path", {"--printer", "@"}, nullptr},
      {"FIRELOG_PRINTER", {}, "file:@"},
      {"--printer over FIRELOG_PRINTER", {"--printer", "@"}, "lp"},
  };
  for (const auto& c : cases) {
    // Rewritten for each row, so the report of the row before is gone. The earlier text must
    // survive in front of the new report, which tells appending from overwriting.
    dir_.write("printer.txt", "EARLIER\n\x0C");
    // Replaces the first @, so "file:@" becomes "file:" and the full path; text without one, such
    // as "lp", is returned unchanged.
    auto at = [&](std::string text) {
      size_t where = text.find('@');
      return where == std::string::npos ? text : text.replace(where, 1, path("printer.txt"));
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(at(a));
    EnvChanges env;
    if (c.env) env["FIRELOG_PRINTER"] = at(c.env);
    print_incident(args, env);
    EXPECT_EQ(dir_.read("printer.txt"), "EARLIER\n\x0C" + report) << c.what;
  }
  // The default is PRINTER.TXT in the data directory.
  print_incident({});
  // No earlier run in this test printed here, so the file holds the report alone.
  EXPECT_EQ(dir_.read("data/PRINTER.TXT"), report);
  EXPECT_EQ(names_in("data/spool"), std::vector<std::string>{});
}

TEST_F(PrintingTest, DirGetsOneTextFilePerProgramRunThatPrinted) {
  const std::string report = printed();
  print_incident({"--printer", "dir:" + path("printouts")});
  std::vector<std::string> names = names_in("printouts");
  ASSERT_EQ(names.size(), 1u);  // LOGPOST, which printed nothing, left none
  EXPECT_TRUE(std::regex_match(names[0], std::regex("[0-9]{8}-[0-9]{6}-KZA25001\\.txt")))
      << names[0];
  EXPECT_EQ(dir_.read("printouts/" + names[0]), report);
}

TEST_F(PrintingTest, PdfGetsThePdfOfWhatWasPrinted) {
  dir_.write("reference.txt", printed());
  ProcessResult made = firelog_.run({"pdf", path("reference.txt"), path("reference.pdf")});
  ASSERT_EQ(made.status, 0) << made.err;

  print_incident({"--printer", "pdf:" + path("incident.pdf")});
  print_incident({"--printer", "pdf:" + path("incident.pdf")});
  EXPECT_EQ(names_in(""),
            (std::vector<std::string>{"bin", "data", "incident-2.pdf", "incident.pdf",
                                      "reference.pdf", "reference.txt", "screen", "tools"}));
  EXPECT_EQ(dir_.read("incident.pdf"), dir_.read("reference.pdf"));
  EXPECT_EQ(dir_.read("incident-2.pdf"), dir_.read("reference.pdf"));

  ProcessResult missing = firelog_.run({"pdf", path("no-such.txt"), path("x.pdf")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
  EXPECT_FALSE(dir_.exists("x.pdf"));
}

TEST_F(PrintingTest, LpGetsOneJobOfPlainTextWithThePrintout) {
  const std::string report = printed();
  install_lp(kWorkingLp);
  static const struct {
    std::vector<std::string> args;
    const char* env;
    const char* queue_args;
  } cases[] = {
      {{"--printer", "lp"}, nullptr, ""},
      {{"--printer", "lp:OFFICE"}, nullptr, "-d\nOFFICE\n"},
      {{}, "lp:FRONT-DESK", "-d\nFRONT-DESK\n"},
  };
  for (const auto& c : cases) {
    // lp.jobs is appended to, so without this the second row would count two jobs. The other two
    // go so that a row whose lp never ran cannot pass on old files.
    std::filesystem::remove(dir_ / "bin/lp.args");
    std::filesystem::remove(dir_ / "bin/lp.input");
    std::filesystem::remove(dir_ / "bin/lp.jobs");
    EnvChanges env;
    if (c.env) env["FIRELOG_PRINTER"] = c.env;
    print_incident(c.args, env);
    std::string args = dir_.read("bin/lp.args");
    // The script writes one argument a line. For lp:OFFICE this is -d, OFFICE, -o,
    // document-format=text/plain and -t, and what follows is the job's title.
    const std::string expected = std::string(c.queue_args) + "-o\ndocument-format=text/plain\n-t\n";
    // Must end the test on failure: substr below throws if args is shorter than the expected text.
    ASSERT_TRUE(args.starts_with(expected)) << args;
    std::string name = args.substr(expected.size());
    ASSERT_TRUE(name.ends_with("\n")) << args;
    name.pop_back();
    EXPECT_TRUE(std::regex_match(name, kPrintoutName)) << args;
    EXPECT_EQ(dir_.read("bin/lp.input"), report);
    EXPECT_EQ(dir_.read("bin/lp.jobs"), "job\n");  // LOGPOST, which printed nothing, sent none
    EXPECT_EQ(names_in("data/spool"), std::vector<std::string>{});
  }
}

TEST_F(PrintingTest, AnLpThatFailsOrIsMissingKeepsTheJobForPrintSpool) {
  const std::string report = printed();
  static const struct {
    const char* lp;  // nullptr: no lp on PATH
    const char* why;
    // The screen gets the reason in capitals. In the first row it also loses the lead "lp ended
    // with status 1: lp:", which standard error keeps.
    const char* message_line;
  } cases[] = {
      {kFailingLp, "lp ended with status 1: lp: The printer or class does not exist.",
       "PRINTOUT KEPT IN SPOOL: THE PRINTER OR CLASS DOES NOT EXIST."},
      {nullptr, "cannot start lp: not found on PATH",
       "PRINTOUT KEPT IN SPOOL: CANNOT START LP: NOT FOUND ON PATH"},
  };
  for (const auto& c : cases) {
    // Takes away the working lp that the end of the previous round installed.
    std::filesystem::remove(dir_ / "bin/lp");
    if (c.lp) install_lp(c.lp);
    ProcessResult r = print_incident({"--printer", "lp"});
    std::vector<std::string> kept = names_in("data/spool");
    ASSERT_EQ(kept.size(), 1u) << c.why;
    EXPECT_EQ(dir_.read("data/spool/" + kept[0]), report);
    // The message line of the next program says so, and standard error
    // gives the whole account.
    EXPECT_NE(dir_.read("screen").find(c.message_line), std::string::npos) << dir_.read("screen");
    EXPECT_NE(r.err.find(std::string("PRINTOUT KEPT IN SPOOL: ") + c.why), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the printout is kept as " + data() + "/spool/" + kept[0] +
                         "; firelog print-spool sends it"),
              std::string::npos)
        << r.err;

    // print-spool cannot send it either while lp is not working.
    ProcessResult still = firelog_.run({"print-spool", "--data", data()}, path_env());
    // A failed attempt must leave the spooled file under the same name, or the printout would be
    // lost.
    EXPECT_EQ(still.status, 1);
    EXPECT_NE(still.err.find(c.why), std::string::npos) << still.err;
    EXPECT_EQ(names_in("data/spool"), kept);

    // The same spooled file now goes through, and print-spool removes it once it is sent.
    install_lp(kWorkingLp);
    ProcessResult sent = firelog_.run({"print-spool", "--data", data()}, path_env());
    EXPECT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "sent " + kept[0] + "\n");
    EXPECT_EQ(dir_.read("bin/lp.input"), report);
    EXPECT_EQ(names_in("data/spool"), std::vector<std::string>{});
    std::filesystem::remove_all(dir_ / "data/spool");
    // Without this the next round could find the message of this one on the screen.
    std::filesystem::remove(dir_ / "screen");
  }
  // The spool folder was removed at the end of the last round, so having no folder counts as
  // having nothing to send.
  ProcessResult nothing = firelog_.run({"print-spool", "--data", data()}, path_env());
  EXPECT_EQ(nothing.status, 0) << nothing.err;
  EXPECT_EQ(nothing.out, "");
}

TEST_F(PrintingTest, APrinterThatCannotBeUsedStopsTheRunBeforeItStarts) {
  static const struct {
    std::vector<std::string> args;
    const char* env;
    const char* says;
  } cases[] = {
      {{"--printer", "pfd:out"}, nullptr, "no printer \"pfd:out\""},
      {{}, "lp:", "the printer lp: needs a queue name"},
      {{"--printer", "/no/such/dir/P.TXT"}, nullptr, "cannot open printer file /no/such/dir/P.TXT"},
      {{"--printer", "pdf:/no/such/dir/P.pdf"}, nullptr, "no folder /no/such/dir for the PDF"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--data", path("fresh"), "--type", "{F1}"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EnvChanges env;
    if (c.env) env["FIRELOG_PRINTER"] = c.env;
    ProcessResult r = firelog_.run(args, path_env(env));
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The data directory named by --data must not even be created, which shows that the printer is
    // settled before anything is set up.
    EXPECT_FALSE(std::filesystem::exists(path("fresh"))) << c.says;
  }
}

}  // namespace
}  // namespace firelog
