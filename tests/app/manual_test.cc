// The manual page doc/firelog.1 and `firelog --help`: the page reads
// cleanly, says every entry of --help in the same words and has none that
// --help lacks, and `make install` puts it beside the executable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/cli.h"
#include "app/command_table.h"
#include "app/options.h"
#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::output_of;
using testing::TempDir;

// Every run of blanks and line ends as one blank.
std::string words_of(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string word; in >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The entries of --help: the option, tool or program, and what it does.
std::map<std::string, std::string> help_entries() {
  // Runs the real command line in process and parses what it prints, so the entries compared with
  // the page are those a user sees.
  std::ostringstream out, err;
  EXPECT_EQ(firelog_main({"--help"}, out, err), 0);
  std::map<std::string, std::string> entries;
  // The two forms of line are told apart by their indent. An entry has exactly two blanks before
  // its name and at least two after it, so the single blank in "--printer DEST" stays in the name.
  // Four blanks or more carry on the text of the entry above.
  const std::regex entry("  (\\S+(?: \\S+)*?)  +(\\S.*)");
  const std::regex more(" {4,}(\\S.*)");
  std::string last;
  std::istringstream lines(out.str());
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, m, entry)) {
      last = m[1];
      entries[last] = m[2];
    } else if (!last.empty() && std::regex_match(line, m, more)) {
      entries[last] += " " + m[1].str();
    } else {
      // Headings and blank lines end the entry, so that indented text after them is not added to
      // it.
      last.clear();
    }
  }
  return entries;
}

// The entries the page lists under OPTIONS, TOOLS and PROGRAMS, as the
// names they show.
std::set<std::string> manual_entries() {
  std::set<std::string> names;
  std::string page = TempDir::read_file(FIRELOG_MANUAL).value_or("");
  std::istringstream lines(page);
  // In a listed section the name stands on the line after .TP, so term carries the find over to
  // the next turn of the loop.
  bool listed = false, term = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH ")) {
      listed = line == ".SH OPTIONS" || line == ".SH TOOLS" || line == ".SH PROGRAMS";
    } else if (listed && line.starts_with(".TP")) {
      term = true;
    } else if (term) {
      term = false;
      // Takes off the font macro, the escaped hyphens and the quotes: .BI "\-\-printer " DEST
      // becomes --printer  DEST, and words_of makes the two blanks one, as in --help.
      std::string name = std::regex_replace(line, std::regex("^\\.B[IR]? "), "");
      name = std::regex_replace(name, std::regex("\\\\-"), "-");
      name = std::regex_replace(name, std::regex("\""), "");
      names.insert(words_of(name));
    }
  }
  return names;
}

TEST(Manual, ReadsWithoutAWarning) {
  // With -ww groff gives all its warnings and with -z no page, so what is caught here is
  // complaints alone.
  std::string said = output_of(std::string("groff -man -ww -z '") + FIRELOG_MANUAL + "' 2>&1");
  EXPECT_EQ(said, "");
}

TEST(Manual, SaysEveryEntryOfHelpInTheSameWordsAndNoOther) {
  // The -P options keep grotty from marking bold and underline with overstrikes or escapes, which
  // would break up the words searched for.
  const std::string page =
      words_of(output_of(std::string("groff -man -Tascii -P-cbou '") + FIRELOG_MANUAL + "'"));
  ASSERT_FALSE(page.empty());
  std::map<std::string, std::string> help = help_entries();
  std::set<std::string> helped;
  for (const auto& [name, what] : help) {
    helped.insert(name);
    const std::string said = words_of(name + " " + what);
    EXPECT_NE(page.find(said), std::string::npos) << "the manual lacks: " << said;
  }
  // One name of each shape, so that a change in the layout of --help cannot leave the loop above
  // with little or nothing to compare.
  for (const char* some : {"--printer DEST", "print-spool", "pdf IN OUT", "LOGPRINT"}) {
    EXPECT_TRUE(helped.contains(some)) << some;
  }
  // The loop finds what the page lacks; this also finds what the page has too much.
  EXPECT_EQ(manual_entries(), helped);
}

TEST(Manual, ShowsTheUsageOfEveryCommand) {
  const std::string page = TempDir::read_file(FIRELOG_MANUAL).value_or("");
  for (const CommandInfo& c : commands()) {
    // The suite's own command may be left out, so the page shows it in brackets on a line of its
    // own. Other names have their hyphens escaped: print-spool is searched for as print\-spool.
    const std::string line =
        c.command == Command::kSuite
            ? ".B firelog\n.RB [ run\n"
            : ".B firelog " + std::regex_replace(std::string(c.name), std::regex("-"), "\\-");
    EXPECT_NE(page.find(line), std::string::npos) << c.name;
  }
}

TEST(Manual, MakeInstallPutsItBesideTheExecutable) {
  TempDir dir;
  // A leading @ stands for the temporary directory. The second case installs to /usr below a
  // staging folder, so the machine's own /usr is not touched.
  static const struct {
    const char* destdir;
    const char* prefix;
    const char* installed;  // below dir
  } cases[] = {
      {"", "@/opt", "opt"},
      {"@/stage", "/usr", "stage/usr"},
  };
  for (const auto& c : cases) {
    auto at = [&](std::string text) {
      return text.starts_with("@") ? dir.path().string() + text.substr(1) : text;
    };
    // The output of cmake is thrown away, and "done" is printed only if it succeeded.
    std::string command = "DESTDIR='" + at(c.destdir) + "' cmake --install '" + FIRELOG_BUILD_DIR +
                          "' --prefix '" + at(c.prefix) + "' >/dev/null 2>&1 && echo done";
    ASSERT_EQ(output_of(command), "done\n") << command;
    std::filesystem::path root = dir.path() / c.installed;
    EXPECT_EQ(TempDir::read_file(root / "share/man/man1/firelog.1"),
              TempDir::read_file(FIRELOG_MANUAL));
    EXPECT_EQ(TempDir::read_file(root / "bin/firelog"), TempDir::read_file(FIRELOG_BIN));
  }
}

}  // namespace
}  // namespace firelog
