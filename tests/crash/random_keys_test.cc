// Every program of the suite driven by long random key scripts from a
// seeded data directory with a diskette drive: the run ends when its keys
// run out (no crash, no hang), and once what it left pending is done the
// directory checks clean. The sanitizer build runs the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "app/launcher.h"
#include "app/programs.h"
#include "platform/mem_file_system.h"
#include "records/restore_progress.h"

namespace firelog {
namespace {

struct Said {
  int status = -1;
  std::string out;
};

Said firelog_in(FileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = firelog_main(args, out, err, files);
  return {status, out.str() + err.str()};
}

// Keys as a clerk's hands wander: mostly what the screens take (digits,
// the answers and actions, Enter), the editing keys, and now and then a
// function key; F1, which leaves, seldom, so that a run goes deep.
std::string random_keys(std::mt19937& random, int keys) {
  static constexpr std::string_view kPlain = "0123456789YNACDPX -/.";
  static constexpr std::string_view kNamed[] = {
      "{ENTER}", "{ENTER}", "{ENTER}", "{BS}",   "{LEFT}", "{RIGHT}", "{UP}",  "{DOWN}", "{INS}",
      "{DEL}",   "{PGUP}",  "{PGDN}",  "{HOME}", "{END}",  "{TAB}",   "{ESC}", "{F2}",   "{F3}",
      "{F4}",    "{F5}",    "{F6}",    "{F7}",   "{F8}",   "{F9}",    "{F10}",
  };
  std::string script;
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<size_t> plain(0, kPlain.size() - 1);
  std::uniform_int_distribution<size_t> named(0, std::size(kNamed) - 1);
  for (int k = 0; k < keys; ++k) {
    const int roll = kind(random);
    if (roll < 55) {
      script += kPlain[plain(random)];
    } else if (roll < 99) {
      script += kNamed[named(random)];
    } else {
      script += "{F1}";
    }
  }
  return script;
}

// A whole back-up and a whole set of history diskettes, such as the clerk
// keeps, written from a directory seeded as the run's was, on drive folders
// of their own: the diskettes a run leaves may hold no more than a back-up
// or history move that was itself given up, and a restore from them cannot
// be finished. The random keys never name drive B.
void keep_whole_sets(MemFileSystem& files) {
  ASSERT_EQ(firelog_in(files, {"seed", "/clerk", "--reports", "6"}).status, 0);
  for (const char* volume : {"/backup/1", "/history/1"}) {
    ASSERT_TRUE(files.create_directories(volume).is_ok());
  }
  (void)firelog_in(files, {"run", "KZA27003", "--data", "/clerk", "--drive", "B=/backup", "--type",
                           "1B999{ENTER}{ENTER}010101Y{ENTER*20}{F1}"});
  ASSERT_TRUE(files.exists("/backup/1/KZR25010.BUP"));
  (void)firelog_in(files, {"run", "KZA27005", "--data", "/clerk", "--drive", "B=/history", "--type",
                           "B999{ENTER}{ENTER}123100Y{ENTER}{ENTER}N{F1}"});
  ASSERT_TRUE(files.exists("/history/1/EODH25.DAT"));
}

class RandomKeys : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomKeys, TheRunEndsWithItsKeysAndLeavesTheFilesClean) {
  const std::string program = GetParam();
  // Twelve scripts a program in every run of the tests, many more under
  // FIRELOG_CRASH=all (make crash).
  const char* all = std::getenv("FIRELOG_CRASH");
  const std::uint32_t scripts = all != nullptr && std::string_view(all) == "all" ? 300 : 12;
  for (std::uint32_t seed = 1; seed <= scripts; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MemFileSystem files;
    ASSERT_EQ(firelog_in(files, {"seed", "/data", "--reports", "6"}).status, 0);
    for (const char* volume : {"1", "2", "3", "4", "5", "6", "7", "8"}) {
      ASSERT_TRUE(files.create_directories(std::string("/data/diskettes/A/") + volume).is_ok());
    }
    std::mt19937 random(seed * 7919 + static_cast<std::uint32_t>(program.size()));
    const std::string keys = random_keys(random, 4000);
    Said ran = firelog_in(files, {"run", program, "--data", "/data", "--type", keys});
    EXPECT_TRUE(ran.status == kExitSignedOff || ran.status == kExitScriptUsedUp)
        << ran.status << ": " << ran.out << "\nkeys: " << keys;
    // What the run left unfinished, the suite finishes when the clerk comes
    // back: the file reorganisation a purge pending, and LOGTOOLS what a
    // visit to the masters cut off left undone.
    if (files.exists("/data/DELREC.DAT")) {
      (void)firelog_in(files, {"run", "KZA25000", "--data", "/data", "--type", "{F1}"});
    }
    (void)firelog_in(files, {"run", "LOGTOOLS", "--data", "/data", "--type", "{F1}"});
    // A restore given up between files, which the clerk was told of, is
    // run again from a whole set: a back-up restore leaves RESTORE.$$$
    // naming the files it brought back, a history restore leaves the
    // history without its control record, the last file it writes (or with
    // the empty one that the history reports' opening of it makes).
    const bool restore_left = files.exists("/data/RESTORE.$$$");
    const bool history_left = history_left_part_way(Directory(files, "/data"));
    if (restore_left || history_left) {
      if (!files.exists("/clerk")) keep_whole_sets(files);
      if (restore_left) {
        (void)firelog_in(files, {"run", "KZA27003", "--data", "/data", "--drive", "B=/backup",
                                 "--type", "2B{ENTER}{ENTER}Y{ENTER*30}{F1}"});
      }
      if (history_left) {
        (void)firelog_in(files, {"run", "KZA27006", "--data", "/data", "--drive", "B=/history",
                                 "--type", "B{ENTER}{ENTER}Y{ENTER*10}{F1}"});
      }
    }
    Said checked = firelog_in(files, {"check", "/data"});
    EXPECT_EQ(checked.status, 0) << checked.out << "\nkeys: " << keys;
  }
}

std::vector<std::string> programs_of_the_suite() {
  std::vector<std::string> names;
  for (const ProgramEntry& p : all_programs()) {
    if (p.make) names.emplace_back(p.name);
  }
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, RandomKeys, ::testing::ValuesIn(programs_of_the_suite()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
}  // namespace firelog
