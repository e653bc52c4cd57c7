// The user's documents beside firelog(1): the clerk's guide firelog-clerk(7)
// and the columns of the import and the export, firelog-import(5), as the
// build makes them from doc/; the pictures of screens in the guide, which
// must be the screens their keys leave; and the commands of the README, the
// manual and the guides, run as they are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::output_of;
using testing::TempDir;

const std::string kSource = FIRELOG_SOURCE_DIR;
const std::string kBuild = FIRELOG_BUILD_DIR;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string read(const std::string& path) { return TempDir::read_file(path).value_or(""); }

// A fenced block of a Markdown document: the comment line just before it
// ("<!-- screen: KEYS -->", "<!-- not run: why -->", "<!-- file: PATH -->"),
// the word after its opening fence, and its lines.
struct Block {
  std::string note;
  std::string kind;
  std::string text;
  int line = 0;
};

std::vector<Block> blocks_of(const std::string& markdown) {
  std::vector<Block> blocks;
  std::istringstream in(markdown);
  std::string note;
  Block* open = nullptr;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (open) {
      if (line == "```") {
        open = nullptr;
      } else {
        open->text += line + "\n";
      }
    } else if (line.starts_with("```")) {
      blocks.push_back({note, line.substr(3), "", number});
      open = &blocks.back();
      note.clear();
    } else if (line.starts_with("<!--")) {
      note = line;
    } else if (!line.empty()) {
      note.clear();
    }
  }
  return blocks;
}

// The code points of a line of the terminal rendering.
size_t width_of(const std::string& line) {
  size_t n = 0;
  for (unsigned char c : line) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(GuidePages, ReadCleanlyOnAnEightyColumnTerminal) {
  for (const char* page : {"firelog-clerk.7", "firelog-import.5"}) {
    SCOPED_TRACE(page);
    const std::string path = kBuild + "/" + page;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(output_of("groff -man -ww -z " + quoted(path) + " 2>&1"), "");
    const std::string shown = output_of("MANWIDTH=80 man -l " + quoted(path) + " 2>&1");
    std::string name = page;
    name = name.substr(0, name.find('.'));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(shown.find(name + "("), std::string::npos) << shown.substr(0, 200);
    EXPECT_NE(shown.find("NAME"), std::string::npos);
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(width_of(line), 80u) << line;
      // No mark of the Markdown it was made from is left to read.
      for (const char* mark : {"**", "`", "<!--", "](", "```"}) {
        EXPECT_EQ(line.find(mark), std::string::npos) << mark << " in: " << line;
      }
    }
  }
}

// Each picture follows "<!-- screen: KEYS -->" and is the screen that KEYS
// leave on the demo data, to the row and column (blanks at the ends of the
// rows left off). A screen whose text changes, or a picture typed by hand,
// fails here; scripts/guide-screens paints them again.
TEST(ClerkGuide, PicturesAreTheScreensTheirKeysLeave) {
  TempDir dir;
  const std::string bin = FIRELOG_BIN;
  const std::string demo = (dir / "demo").string();
  ASSERT_EQ(output_of(quoted(bin) + " seed " + quoted(demo) + " >/dev/null && " + quoted(bin) +
                      " import " + quoted(kSource + "/examples/incidents.csv") + " --data " +
                      quoted(demo) + " >/dev/null && echo done"),
            "done\n");
  int pictures = 0;
  for (const Block& block : blocks_of(read(kSource + "/doc/clerk-guide.md"))) {
    std::smatch m;
    if (!std::regex_match(block.note, m, std::regex("<!-- screen: (.*) -->"))) continue;
    ++pictures;
    SCOPED_TRACE("picture at line " + std::to_string(block.line) + ", keys " + m[1].str());
    const std::string run = (dir / ("run" + std::to_string(pictures))).string();
    const std::string screen = run + ".screen";
    output_of("cp -r " + quoted(demo) + " " + quoted(run) + " && " + quoted(bin) + " --data " +
              quoted(run) + " --printer " + quoted(run + ".printer") + " --type " +
              quoted(m[1].str() + "{SNAP}") + " --screen " + quoted(screen) + " >/dev/null 2>&1");
    std::string painted;
    std::istringstream rows(read(screen));
    std::string row;
    for (int n = 0; n < 25 && std::getline(rows, row); ++n) {
      painted += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    }
    EXPECT_EQ(block.text, painted);
  }
  EXPECT_GE(pictures, 10);
}

// The shell commands of a document, as a script: each block "```sh" in
// turn, unless "<!-- not run: why -->" stands before it (a terminal, a
// printer, a USB stick), and each file a "<!-- file: PATH -->" block gives.
std::string script_of_markdown(const std::string& markdown) {
  std::string script;
  for (const Block& block : blocks_of(markdown)) {
    std::smatch m;
    if (std::regex_match(block.note, m, std::regex("<!-- file: (\\S+) -->"))) {
      script += "cat >" + m[1].str() + " <<'FIRELOG_EOF'\n" + block.text + "FIRELOG_EOF\n";
    } else if (block.kind == "sh" && !block.note.starts_with("<!-- not run")) {
      script += block.text;
    }
  }
  return script;
}

// The examples of the manual: the unfilled blocks of its EXAMPLES, but those
// after a comment ".\" not run: why".
std::string script_of_manual(const std::string& page) {
  std::string script;
  std::istringstream in(page);
  bool examples = false, in_block = false, skip = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH ")) examples = line == ".SH EXAMPLES";
    if (!examples) continue;
    if (line.starts_with(".\\\" not run")) {
      skip = true;
    } else if (line == ".nf") {
      in_block = true;
    } else if (line == ".fi") {
      in_block = false;
      skip = false;
    } else if (in_block && !skip) {
      line = std::regex_replace(line, std::regex("\\\\-"), "-");
      line = std::regex_replace(line, std::regex("\\\\\\(aq"), "'");
      line = std::regex_replace(line, std::regex("\\\\e"), "\\");
      script += line + "\n";
    }
  }
  return script;
}

// Runs the script in a folder of its own that holds the examples, with
// /tmp/ standing for a fresh folder, firelog on the PATH and no data
// directory, printer or configuration of the machine's user in the way.
void runs_as_written(const std::string& what, std::string script) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(script.empty());
  TempDir dir;
  const std::string work = dir.path().string();
  script = std::regex_replace(script, std::regex("/tmp/"), work + "/tmp/");
  std::filesystem::create_directories(dir / "tmp");
  std::filesystem::create_directories(dir / "home");
  // The folders a reader of the README has beside it.
  std::filesystem::create_directory_symlink(kSource + "/examples", dir / "examples");
  std::filesystem::create_directory_symlink(kSource + "/doc", dir / "doc");
  std::filesystem::create_directory_symlink(kBuild, dir / "build");
  const std::string bin_dir = std::filesystem::path(FIRELOG_BIN).parent_path().string();
  {
    std::ofstream out(dir / "script.sh");
    out << "set -eux\ncd " << quoted(work) << "\nexport PATH=" << quoted(bin_dir)
        << ":\"$PATH\" HOME=" << quoted(work + "/home")
        << "\nunset FIRELOG_DATA FIRELOG_PRINTER XDG_DATA_HOME XDG_CONFIG_HOME\n"
        << script;
  }
  const std::string said = output_of("bash " + quoted(work + "/script.sh") + " 2>&1; echo rc=$?");
  EXPECT_TRUE(said.ends_with("rc=0\n")) << said;
}

// The anchor a heading of the README is linked by: small letters, blanks
// as dashes, other signs dropped, a number after a heading seen before.
std::string anchor_of(std::string heading, std::map<std::string, int>& seen) {
  std::string anchor;
  for (unsigned char c : heading) {
    if (std::isalnum(c) || c == '-' || c == '_') anchor += static_cast<char>(std::tolower(c));
    if (c == ' ') anchor += '-';
  }
  const int before = seen[anchor]++;
  return before == 0 ? anchor : anchor + "-" + std::to_string(before);
}

// The contents list every section and subsection, in order, each linked to
// its heading; a section added or renamed without its entry fails.
TEST(Readme, ContentsListEverySectionInOrder) {
  const std::string readme = read(kSource + "/README.md");
  std::istringstream lines(readme);
  std::vector<std::string> listed, headings;
  std::map<std::string, int> seen;
  bool contents = false;
  const std::regex entry(" *- \\[(.*)\\]\\(#(.*)\\)");
  std::smatch m;
  bool fenced = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) fenced = !fenced;
    if (fenced) continue;
    if (line == "## Contents") {
      contents = true;
    } else if (line.starts_with("## ") || line.starts_with("### ")) {
      contents = false;
      const std::string title = line.substr(line.find(' ') + 1);
      headings.push_back(std::string(line.starts_with("### ") ? "  " : "") + title + " #" +
                         anchor_of(title, seen));
    } else if (contents && std::regex_match(line, m, entry)) {
      listed.push_back(std::string(line.starts_with("  ") ? "  " : "") + m[1].str() + " #" +
                       m[2].str());
    }
  }
  EXPECT_GT(headings.size(), 20u);
  EXPECT_EQ(listed, headings);
}

TEST(DocumentExamples, RunAsWritten) {
  for (const char* doc :
       {"README.md", "doc/import-columns.md", "doc/clerk-guide.md", "doc/hardening.md",
        "doc/speed.md", "ARCHITECTURE.md", "CONTRIBUTING.md"}) {
    const std::string markdown = read(kSource + "/" + doc);
    // A block of commands is marked as such ("```sh"), and then either run
    // or says why not; a synopsis is marked "```text".
    for (const Block& block : blocks_of(markdown)) {
      if (!block.kind.empty()) continue;
      EXPECT_FALSE(block.text.starts_with("firelog ") || block.text.starts_with("make "))
          << doc << " line " << block.line << ": commands stand in a block \"```sh\"";
    }
    const std::string script = script_of_markdown(markdown);
    if (!script.empty()) runs_as_written(doc, script);
  }
  runs_as_written("doc/firelog.1", script_of_manual(read(kSource + "/doc/firelog.1")));
}

// The files a developer's document sends its reader to are there: each
// link to a file beside it, and in ARCHITECTURE.md and CONTRIBUTING.md each
// path of the source tree in backquotes ("`records/journal.h`" under src/,
// "`tests/support/scenario.h`" from the top) and each source file named
// alone ("`logpost.h`", somewhere in the tree). A file moved or renamed
// without its documents fails here.
std::vector<std::string> missing_files_named_by(const std::string& doc, bool source_paths) {
  namespace fs = std::filesystem;
  const fs::path source(kSource);
  const fs::path folder = (source / doc).parent_path();
  const std::string markdown = read(kSource + "/" + doc);
  std::vector<std::string> missing;
  std::smatch m;
  const std::regex link("\\]\\(([^)#\\s]+)(#[^)]*)?\\)");
  for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), link);
       it != std::sregex_iterator(); ++it) {
    const std::string target = (*it)[1].str();
    if (target.find("://") != std::string::npos || target.starts_with("mailto:")) continue;
    if (!fs::exists(folder / target)) missing.push_back("link " + target);
  }
  if (!source_paths) return missing;
  // The file names the tree holds, for the names given alone.
  std::set<std::string> names;
  for (const char* top : {"src", "tests", "bench", "fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source / top)) {
      names.insert(entry.path().filename().string());
    }
  }
  const std::regex quoted_text("`([^`\\n]+)`");
  const std::regex source_file("[a-z][a-z0-9_]*\\.(h|cc)");
  for (auto it = std::sregex_iterator(markdown.begin(), markdown.end(), quoted_text);
       it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1].str();
    // Commands, patterns and the names of other things (files of the data
    // directory, build folders) are no paths of the tree.
    if (name.find_first_of(" *") != std::string::npos) continue;
    const size_t slash = name.find('/');
    if (slash == std::string::npos) {
      if (std::regex_match(name, source_file) && !names.count(name)) missing.push_back(name);
      continue;
    }
    const std::string first = name.substr(0, slash);
    if (first.empty() || first == "." || first == "..") continue;
    if (fs::is_directory(source / first) && !first.starts_with("build")) {
      if (!fs::exists(source / name)) missing.push_back(name);
    } else if (fs::is_directory(source / "src" / first)) {
      if (!fs::exists(source / "src" / name)) missing.push_back(name);
    }
  }
  return missing;
}

TEST(DeveloperGuides, NameOnlyFilesThatAreThere) {
  const struct {
    const char* doc;
    bool source_paths;
  } cases[] = {
      {"ARCHITECTURE.md", true},  {"CONTRIBUTING.md", true}, {"README.md", false},
      {"doc/hardening.md", true}, {"doc/speed.md", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    ASSERT_TRUE(std::filesystem::exists(kSource + "/" + c.doc));
    EXPECT_EQ(missing_files_named_by(c.doc, c.source_paths), std::vector<std::string>());
  }
}

}  // namespace
}  // namespace firelog
