// The command line of firelog, end to end: the built executable run as a
// child process against a scratch data directory, as anyone automating the
// suite would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::lines_of;
using testing::TempDir;

using RunResult = testing::ProcessResult;
using EnvChanges = testing::EnvChanges;
using Firelog = testing::FirelogProcess;

// Paths are relative to dir and include subdirectories, so two listings of the same tree compare
// equal whatever order the iterator yields them in. File contents are not compared; a test that
// cares about them reads the file as well. The directory must exist, because the iterator throws
// otherwise.
std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    names.insert(entry.path().lexically_relative(dir).string());
  }
  return names;
}

// Checks one screen dump per 26 lines: 25 rows of exactly 80 characters,
// then "-- PROGRAM cursor ROW,COL".
void expect_dumps(const std::string& text, size_t count, const std::string& program) {
  std::vector<std::string> lines = lines_of(text);
  // An ASSERT in a helper returns from the helper alone, so the calling test carries on after a
  // failure here. For count 2 the text must have 52 lines.
  ASSERT_EQ(lines.size(), 26 * count) << text;
  // Guards the call to back() below, which is undefined on an empty string.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // Row is limited to 1-25 and column to 1-80, both counted from one. The program name is pasted
  // into the pattern unescaped, so it must hold no regex metacharacters.
  const std::regex last("-- " + program + " cursor ([1-9]|1[0-9]|2[0-5]),([1-9]|[1-7][0-9]|80)");
  for (size_t i = 0; i < lines.size(); ++i) {
    // With i counted from zero, the cursor lines are 25, 51 and so on; for i = 51, 51 % 26 is 25.
    // Everything between them is a screen row.
    if (i % 26 == 25) {
      EXPECT_TRUE(std::regex_match(lines[i], last)) << lines[i];
    } else {
      EXPECT_EQ(lines[i].size(), 80u) << "line " << i + 1;
    }
  }
}

// GoogleTest builds a new fixture object for every test, so files left in dir_ by one test are not
// seen by the next. Within one test, runs share the directory, which loops over cases have to
// allow for.
class CliTest : public ::testing::Test {
 protected:
  // This gives the path without making the directory. Tests that need files in it create it first;
  // others rely on its absence to show whether a run got as far as creating it.
  std::string data() const { return (dir_ / "data").string(); }
  std::string path(std::string_view name) const { return (dir_ / name).string(); }

  TempDir dir_;
  Firelog firelog_;
};

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
  RunResult help = firelog_.run({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so this is a prefix test; the whole output
  // is printed on failure.
  EXPECT_EQ(help.out.rfind("usage: firelog", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--chain-log FILE"), std::string::npos);
  EXPECT_EQ(help.err, "");

  RunResult version = firelog_.run({"--version"});
  EXPECT_EQ(version.status, 0);
  // regex_match must cover the whole output, so an extra line or a missing final newline fails.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("firelog [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
  EXPECT_EQ(version.err, "");
}

TEST_F(CliTest, HelpIsAlsoAWordAndListsTheProgramsThatCanBeStarted) {
  for (const char* asked : {"--help", "help"}) {
    SCOPED_TRACE(asked);
    RunResult help = firelog_.run({asked});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: firelog", 0), 0u) << help.out;
    const size_t programs = help.out.find("\nprograms (firelog run PROGRAM):\n");
    // Fatal, because the position found is where the searches below start; npos would make them
    // all fail with misleading messages.
    ASSERT_NE(programs, std::string::npos) << help.out;
    for (const char* name : {"LOGHOME", "LOGPOST", "KZA25002", "KZA25003", "KZSORT"}) {
      // The newline and two spaces before the name tie it to the start of a list line, and the two
      // spaces after it keep a longer name from matching. Starting at the heading rules out
      // mentions earlier in the help.
      EXPECT_NE(help.out.find(std::string("\n  ") + name + "  ", programs), std::string::npos)
          << name;
    }
    EXPECT_EQ(help.err, "");
  }
}

TEST_F(CliTest, ProgramNamesAreTakenInAnyCase) {
  // Two keys are needed: the first {F1} leaves LOGPOST for the menu, the second signs off there.
  RunResult r = firelog_.run(
      {"run", "logPost", "--data", data(), "--type", "{F1}{F1}", "--chain-log", path("chain")});
  EXPECT_EQ(r.status, 0) << r.err;
  // The chain log holds one program name per line in starting order, spelt in upper case even
  // though logPost was typed.
  EXPECT_EQ(dir_.get("chain"), "LOGPOST\nLOGHOME\n");
}

TEST_F(CliTest, APrinterFileThatCannotBeOpenedStopsTheRunBeforeAnythingChanges) {
  std::filesystem::create_directory(dir_ / "a-directory");
  // Two different ways for the open to fail: the parent directory is missing, or the path is
  // itself a directory.
  for (const std::string& printer : {path("no-such-dir/x.prn"), path("a-directory")}) {
    SCOPED_TRACE(printer);
    RunResult r = firelog_.run(
        {"--data", data(), "--printer", printer, "--type", "{F1}", "--chain-log", path("chain")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("cannot open printer file " + printer), std::string::npos) << r.err;
    // Neither the data directory nor the chain log exists yet, which pins the order: the printer
    // file is tried before both. The second pass also depends on the first having left nothing.
    EXPECT_FALSE(std::filesystem::exists(data()));
    EXPECT_FALSE(std::filesystem::exists(path("chain")));
  }
  // A printer file that can be opened but is not printed to is not left.
  RunResult r = firelog_.run({"--data", data(), "--printer", path("x.prn"), "--type", "{F1}"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(dir_.exists("x.prn"));
}

TEST_F(CliTest, DumpFindsABareNameInTheDataDirectoryInAnyCase) {
  std::filesystem::create_directories(dir_ / "xdg" / "firelog");
  // Seventy-five bytes make one record of this file, and thirty make one of KZR25001.DAT below,
  // hence the same "records: 1" for both cases.
  dir_.write("xdg/firelog/EOD25.DAT", std::string(75, ' '));
  std::filesystem::create_directory(data());
  dir_.write("data/KZR25001.DAT", std::string(30, ' '));
  const struct {
    std::vector<std::string> args;
    std::string file;  // as the dump names it
  } cases[] = {
      {{"dump", "eod25.dat"}, path("xdg/firelog/EOD25.DAT")},
      {{"dump", "Kzr25001.dat", "--data", data()}, data() + "/KZR25001.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // FIRELOG_DATA is taken out of the environment so that the first case falls back to
    // XDG_DATA_HOME; the second overrides that with --data.
    RunResult r =
        firelog_.run(c.args, {{"FIRELOG_DATA", std::nullopt}, {"XDG_DATA_HOME", path("xdg")}});
    EXPECT_EQ(r.status, 0) << r.err;
    // The dump must show the name as it is on disk, not as typed: eod25.dat is reported as
    // EOD25.DAT.
    EXPECT_EQ(r.out.rfind("file: " + c.file + "\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("records: 1\n"), std::string::npos) << r.out;
  }
}

TEST_F(CliTest, SigningOffAtTheMenuExitsZero) {
  RunResult r = firelog_.run({"--data", data(), "--type", "{F1}", "--screen", path("screen"),
                              "--chain-log", path("chain")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir_.get("chain"), "LOGHOME\n");
  // value_or turns a screen file that was never written into empty text, which then fails the line
  // count.
  expect_dumps(dir_.get("screen").value_or(""), 1, "LOGHOME");
  EXPECT_TRUE(std::filesystem::is_directory(data()));
}

TEST_F(CliTest, KeysFromAFileIgnoreLineFeeds) {
  // If the line ends counted as keys, they would reach the menu before or after {F1}. Status 0
  // shows that {F1} still signed off.
  dir_.write("keys", "{#sign off at once}\r\n{F1}\n");
  RunResult r = firelog_.run({"--data", data(), "--keys", path("keys")});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CliTest, ScriptUsedUpExitsThreeAfterTheSnapshotAndTheFinalScreen) {
  // Neither the comment nor {SNAP} presses a key, so the menu is left waiting with the script used
  // up.
  RunResult r = firelog_.run({"--data", data(), "--type", "{#nothing to type}{SNAP}", "--screen",
                              path("screen"), "--chain-log", path("chain")});
  EXPECT_EQ(r.status, 3) << r.err;
  // One dump comes from {SNAP}, the other is the final screen written on the way out.
  expect_dumps(dir_.get("screen").value_or(""), 2, "LOGHOME");
  EXPECT_EQ(dir_.get("chain"), "LOGHOME\n");
}

TEST_F(CliTest, UsageErrorsExitTwoWithOneLineAndTouchNothing) {
  // The file exists, so the case that gives both --type and --keys fails for the combination and
  // not for a missing file.
  dir_.write("empty-keys", "");
  const std::string chain = path("chain");
  const struct {
    std::vector<std::string> args;
    const char* named;  // what the message must name
  } cases[] = {
      {{"--bogus", "--chain-log", chain}, "--bogus"},
      {{"run"}, "run"},
      {{"run", "--type", "{F1}"}, "run needs a program name"},
      {{"run", "NOSUCH", "--type", "{F1}", "--chain-log", chain}, "NOSUCH"},
      {{"--type", "{NOPE}", "--chain-log", chain}, "NOPE"},
      {{"--type", "{F1", "--chain-log", chain}, "{"},
      {{"--type", "{ENTER*x}", "--chain-log", chain}, "ENTER*x"},
      {{"--type", "{F1}", "--keys", path("empty-keys"), "--chain-log", chain}, "--keys"},
      {{"--keys", path("no-such-keys"), "--chain-log", chain}, "no-such-keys"},
      {{"--drive", "Q=/tmp", "--type", "{F1}"}, "Q=/tmp"},
      {{"--drive", "A", "--type", "{F1}"}, "A"},
      {{"--drive", "B=" + data() + ":removable", "--type", "{F1}"}, "drive B"},
      {{"--type", "{F1}", "--data"}, "--data"},
  };
  for (const auto& c : cases) {
    // The data directory comes from the environment, so that every case
    // would work in it if it got that far.
    RunResult r = firelog_.run(c.args, {{"FIRELOG_DATA", data()}});
    EXPECT_EQ(r.status, 2) << c.named;
    EXPECT_EQ(r.out, "") << c.named;
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(data())) << c.named;
    // All cases share this path and the data directory, so anything created by one case would also
    // fail those after it.
    EXPECT_FALSE(std::filesystem::exists(chain)) << c.named;
  }
}

// A diskette that would be the data directory itself, however it is
// reached, is refused before anything is touched.
TEST_F(CliTest, ADriveWhoseDisketteWouldBeTheDataDirectoryIsRefused) {
  std::filesystem::create_directories(dir_ / "diskettes/1");
  dir_.write("diskettes/1/HST25002.DAT", "history");
  // The link leads to the same directory under another name, so comparing path strings would not
  // catch it.
  std::filesystem::create_directory_symlink(dir_ / "diskettes/1", dir_ / "alias");
  // With :removable the drive's path is the diskette itself; without it, the diskettes are
  // numbered subdirectories. So A=diskettes puts volume 1 at diskettes/1, the data directory given
  // in these cases.
  const struct {
    const char* what;
    std::string data;
    std::string drive;
  } cases[] = {
      {"a removable diskette through a link", path("diskettes/1"),
       "A=" + path("alias") + ":removable"},
      {"a numbered volume", path("diskettes/1"), "A=" + path("diskettes")},
      {"a numbered volume spelt another way", path("diskettes/./1/"),
       "A=" + path("diskettes") + "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = firelog_.run({"--data", c.data, "--drive", c.drive, "--type", "{F1}"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("drive A's diskette would be the data directory"), std::string::npos)
        << r.err;
    // The listing would show a lock file or any other new file, so the refusal has to come before
    // the directory is put to use.
    EXPECT_EQ(names_in(dir_ / "diskettes/1"), std::set<std::string>{"HST25002.DAT"});
  }
  // Volumes beside the data directory, or a removable diskette of its own,
  // are as good as ever.
  for (const std::string& drive : {"A=" + path("diskettes"), "A=" + path("alias") + ":removable"}) {
    RunResult r = firelog_.run({"--data", path("data"), "--drive", drive, "--type", "{F1}"});
    EXPECT_EQ(r.status, 0) << drive << ": " << r.err;
  }
}

TEST_F(CliTest, AKeyScriptThatRunsOutSaysSoAndExitsThree) {
  // {F10} does not end the menu, so the program asks for another key and finds none.
  RunResult r = firelog_.run({"--data", data(), "--type", "{F10}"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "firelog: the key script ran out while LOGHOME waited for a key\n");
}

// A value that is no value of its place is a usage error, whatever the
// command: exit status 2 and one line saying what is wrong.
TEST_F(CliTest, BadValuesExitTwo) {
  // Made beforehand so that a missing data directory cannot be the reason for the failure.
  std::filesystem::create_directory(data());
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"undelete", "abc"},
       "firelog: undelete: \"abc\" is no report number (for example 123-00)\n"},
      {{"log", "abc"}, "firelog: log: \"abc\" is no report number (for example 123-00)\n"},
      {{"frobnicate"}, "firelog: unknown command \"frobnicate\"; the commands are run, seed,"},
      {{"export", "--from=870230"},
       "firelog: --from takes a date YYYY-MM-DD or YYMMDD, not \"870230\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data", data()});
    RunResult r = firelog_.run(args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    // Compared as a prefix because some of the expected texts stop short of the end of the
    // message, such as the list of commands.
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
  }
}

TEST_F(CliTest, DataDirectoryThatCannotBeMadeExitsOne) {
  // A path below a plain file cannot be created by any user, so the test also holds when run as
  // root, where permission bits would not stop it.
  dir_.write("plain-file", "x");
  RunResult r = firelog_.run({"--data", path("plain-file/data"), "--type", "{F1}"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(path("plain-file/data")), std::string::npos) << r.err;
}

TEST_F(CliTest, LockedDirectoryStopsAtOnceAndTouchesNothing) {
  std::filesystem::create_directory(data());
  dir_.write("data/KZR25003.DAT", "untouched");
  // Another run holds the directory itself.
  int fd = ::open(data().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes the test fail rather than hang if the lock is taken. The lock belongs to this
  // open of the directory, so a separate open in the child process conflicts with it.
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  // Taken after the test's own file is in place, so any difference later comes from the run.
  std::set<std::string> before = names_in(data());

  RunResult r = firelog_.run({"--data", data(), "--type", "{F1}", "--screen", path("screen"),
                              "--chain-log", path("chain"), "--printer", path("printer")});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find(data()), std::string::npos) << r.err;
  EXPECT_EQ(names_in(data()), before);
  EXPECT_EQ(dir_.get("data/KZR25003.DAT"), "untouched");
  EXPECT_FALSE(dir_.exists("data/.firelog.lock"));
  for (const char* name : {"screen", "chain", "printer"}) {
    EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
  }

  // Once the other run lets go, the directory can be used again.
  ::close(fd);
  // Closing the only descriptor released the flock, and this run uses the same directory with no
  // other cleaning up.
  EXPECT_EQ(firelog_.run({"--data", data(), "--type", "{F1}"}).status, 0);
}

TEST_F(CliTest, DataDirectoryComesFromTheOptionTheEnvironmentOrTheXdgDefault) {
  const std::string option = path("option");
  const std::string from_env = path("env");
  const std::string xdg = path("xdg");
  const std::string home = path("home");
  // Each of the first two rows also sets a source of lower rank, so the expected directory shows
  // which one wins. The later rows remove the higher sources to reach the next fallback.
  const struct {
    const char* what;
    bool with_option;
    EnvChanges env;
    std::string expected;
  } cases[] = {
      {"--data wins", true, {{"FIRELOG_DATA", from_env}, {"XDG_DATA_HOME", xdg}}, option},
      {"FIRELOG_DATA", false, {{"FIRELOG_DATA", from_env}, {"XDG_DATA_HOME", xdg}}, from_env},
      {"XDG_DATA_HOME",
       false,
       {{"FIRELOG_DATA", std::nullopt}, {"XDG_DATA_HOME", xdg}},
       xdg + "/firelog"},
      {"home",
       false,
       {{"FIRELOG_DATA", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", home}},
       home + "/.local/share/firelog"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--type", "{F1}"};
    if (c.with_option) args.insert(args.end(), {"--data", option});
    RunResult r = firelog_.run(args, c.env);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    // The lock file marks the directory the run really worked in; exit status 0 alone would not
    // tell which one was chosen.
    EXPECT_TRUE(std::filesystem::exists(c.expected + "/.firelog.lock")) << c.what;
  }
}

TEST_F(CliTest, KzsortSortsTheRequestedFileAndChainsOnToTheMenu) {
  std::filesystem::create_directory(data());
  // Index entries of 16 bytes (report number, record number) and a stray
  // byte after the last whole entry.
  dir_.write("data/KZR25003.IDX",
             "3       00000003"
             "1       00000001"
             "2       00000002"
             "\x1A");
  // The request is 50 bytes: 10 for the program to start next, a 0, 14 for the file name, 4 binary
  // bytes and 21 spaces. The explicit length 4 is needed because the binary part starts with a
  // zero byte, where a plain literal would end.
  dir_.write("data/KZSORTK.DAT", std::string("LOGHOME   0KZR25003.IDX  ") +
                                     std::string("\x00\x00\x00\x85", 4) + std::string(21, ' '));

  RunResult r = firelog_.run({"run", "KZSORT", "--data", data(), "--type", "{F1}", "--chain-log",
                              path("chain"), "--screen", path("screen")});

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir_.get("chain"), "KZSORT\nLOGHOME\n");
  // Whole entries are reordered, each record number staying with its report number, while the
  // stray byte keeps its place at the end.
  EXPECT_EQ(dir_.get("data/KZR25003.IDX"),
            "1       00000001"
            "2       00000002"
            "3       00000003"
            "\x1A");
  // KZSORT ran first but adds no dump; the one screen is that of the menu where the run ended.
  expect_dumps(dir_.get("screen").value_or(""), 1, "LOGHOME");
}

TEST_F(CliTest, KzsortWithAnUnknownNextProgramIsAClearError) {
  std::filesystem::create_directory(data());
  // Same 50-byte layout as in the test above, with NOSUCH padded to 10 characters. The named index
  // file is not created here.
  dir_.write("data/KZSORTK.DAT", std::string("NOSUCH    0KZR25003.IDX  ") + std::string(4, '\0') +
                                     std::string(21, ' '));
  RunResult r = firelog_.run(
      {"run", "KZSORT", "--data", data(), "--type", "{F1}", "--chain-log", path("chain")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("\"NOSUCH\""), std::string::npos) << r.err;
  // The log shows that KZSORT itself was started, while the name it could not chain to is not
  // recorded.
  EXPECT_EQ(dir_.get("chain"), "KZSORT\n");
}

TEST_F(CliTest, KzsortWithoutARequestGoesBackToTheMenu) {
  // No KZSORTK.DAT exists, nor even the data directory. A single {F1} is enough, so KZSORT takes
  // no key before handing over to the menu.
  RunResult r = firelog_.run(
      {"run", "KZSORT", "--data", data(), "--type", "{F1}", "--chain-log", path("chain")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir_.get("chain"), "KZSORT\nLOGHOME\n");
}

}  // namespace
}  // namespace firelog
