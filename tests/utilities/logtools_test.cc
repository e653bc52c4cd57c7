#include "utilities/logtools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "utilities/logtools_fixture.h"

namespace firelog {
namespace {

using testing::key_steps;
using testing::LogToolsTest;
using testing::screen_row;
using testing::sort_request;

// LOGTOOLS run on its own, as the launcher starts it, with the screen kept.
class LogToolsProgramTest : public testing::LogToolsTest {
 protected:
  Chain run_program(std::string_view keys) {
    console_.push_script(key_steps(keys));
    LogTools tools(machine_);
    return tools.run();
  }

  VirtualConsole console_;
  MemoryPrinter printer_;
  Machine machine_{console_, printer_, dir_.dir()};
};

TEST_F(LogToolsProgramTest, ReturnPointOneAsksForTheNameIndexSortBeforeAnyScreen) {
  dir_.write("KZSORTK.DAT", sort_request("LOGTOOLS", '1', "KZR25028.IDX", 13));
  Chain chain = run_program("");
  EXPECT_EQ(chain.next, "KZSORT");
  EXPECT_EQ(dir_.read("KZSORTK.DAT"), sort_request("LOGTOOLS", '2', "KZR28001.ADX", 33));
  testing::expect_please_wait_screen(console_);
}

// Every other return point, an empty request file and none at all show the
// menu, and the request file read at start-up is gone.
TEST_F(LogToolsProgramTest, AnyOtherReturnPointShowsTheMenu) {
  static const struct {
    const char* what;
    std::optional<std::string> request;
  } cases[] = {
      {"none", std::nullopt},
      {"empty file", ""},
      {"return point 0", sort_request("LOGTOOLS", '0', "KZR25001.IDX", 13)},
      {"return point 2", sort_request("LOGTOOLS", '2', "KZR28001.ADX", 33)},
      {"return point 7", sort_request("LOGTOOLS", '7', "KZR28001.ADX", 33)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.request) dir_.write("KZSORTK.DAT", *c.request);
    EXPECT_THROW(run_program(""), ScriptExhausted);
    EXPECT_FALSE(dir_.exists("KZSORTK.DAT"));
    EXPECT_EQ(console_.row_text(1),
              screen_row({{1, "KZS27000"}, {29, "DAILY ACTIVITY UTILITIES"}, {69, "F1=SIGN OFF"}}));
    EXPECT_EQ(console_.row_text(23), screen_row({{29, "_ - SELECT FUNCTION"}}));
    EXPECT_EQ(console_.cursor_row(), 23);
    EXPECT_EQ(console_.cursor_column(), 29);
  }
}

TEST_F(LogToolsProgramTest, ChoicesThreeToSevenRunTheirPrograms) {
  static const struct {
    const char* keys;
    const char* next;
  } cases[] = {
      {"3", "KZA27003"},
      {"4", "KZA27004"},
      {"5", "KZA27005"},
      {"6", "KZA27006"},
      {"7", "KZA27007"},
      {"{F1}", "LOGHOME"},
      // Enter alone and the function keys before any choice ask again.
      {"{ENTER}{F2}{^W}{BS}0{F1}", "LOGHOME"},
      // After a function of LOGTOOLS itself, Enter and F2 choose it again.
      {"1{F1}{ENTER}{F1}{F2}{F1}{F1}", "LOGHOME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Chain chain = run_program(c.keys);
    EXPECT_EQ(chain.next, c.next);
    EXPECT_FALSE(chain.sign_off);
    EXPECT_TRUE(console_.script_used_up());
  }
}

TEST_F(LogToolsProgramTest, F2AfterMasterInformationOpensItAgain) {
  EXPECT_THROW(run_program("1{F1}{F2}"), ScriptExhausted);
  EXPECT_EQ(console_.row_text(1).substr(0, 8), "KZS27001");
  EXPECT_EQ(console_.cursor_row(), 6);
  EXPECT_EQ(console_.cursor_column(), 16);
}

// A file that cannot be opened is named on LOGHOME's message line, and
// nothing is written.
TEST_F(LogToolsTest, AFileThatCannotBeOpenedIsNamedOnTheHomeMenu) {
  std::filesystem::remove(dir_ / "KZR25001.IDX");
  std::filesystem::create_directories(dir_ / "KZR25001.IDX" / "inside");
  testing::RunResult r = run("{F1}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGHOME", "LOGTOOLS", "LOGHOME"}));
  EXPECT_EQ(r.row(24), screen_row({{1, "LOGTOOLS CANNOT OPEN KZR25001.IDX: IS A DIRECTORY"}}));
  EXPECT_EQ(dir_.read("KZR25001.DAT"), testing::mutual_aid_data());
  EXPECT_EQ(dir_.read("EOD25.DAT"), testing::tools_control(2, 3));
}

// Choices 3 to 7 start their programs through the launcher, which runs
// LOGTOOLS again when they end.
TEST_F(LogToolsTest, ChoicesThreeToSevenReachTheirPrograms) {
  for (const char* name : {"KZA27003", "KZA27004", "KZA27005", "KZA27006", "KZA27007"}) {
    SCOPED_TRACE(name);
    SetUp();
    testing::RunResult r = run(std::string(1, name[7]));  // KZA2700n is choice n
    ASSERT_GE(r.chain.size(), 3u);
    EXPECT_EQ(r.chain[2], name);
  }
}

}  // namespace
}  // namespace firelog
