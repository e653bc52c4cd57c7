/*
 * Plays scripted keys into the LOGHOME menu on a virtual console and checks the chain it returns,
 * the rows it paints and what becomes of a waiting sort request. A choice or F1 ends the run with
 * a chain. If the script runs out while the menu still waits for a key, ScriptExhausted is thrown,
 * so tests that want to look at the waiting screen expect that exception.
 */
#include "outside/loghome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::key_steps;
using testing::screen_row;
using testing::TempDir;

class LogHomeTest : public ::testing::Test {
 protected:
  // Runs LOGHOME with `keys` and gives its chain; the screen stays in
  // console_.
  Chain run(std::string_view keys) {
    // The keys have to be queued before the menu runs. Each call makes a new LogHome, but console,
    // machine and directory last for the whole test.
    console_.push_script(key_steps(keys));
    LogHome home(machine_);
    return home.run();
  }

  TempDir dir_;
  VirtualConsole console_;
  MemoryPrinter printer_;
  Machine machine_{console_, printer_, dir_.dir()};
};

// A digit acts at once, without ENTER. In the last case 4, F3, ENTER and the minus sign choose
// nothing, and the 2 then chains to LOGPRINT.
TEST_F(LogHomeTest, ChoicesChainToTheirPrograms) {
  static const struct {
    const char* keys;
    const char* next;
  } cases[] = {
      {"1", "LOGPOST"},
      {"2", "LOGPRINT"},
      {"3", "LOGTOOLS"},
      {"0", ""},  // out of range: the field runs again
      {"4", ""},
      {"{ENTER}", ""},  // nothing chosen yet
      {"-", ""},
      {"{BS}", ""},  // backing out of the only field
      {"{F2}", ""},  // no meaning on this menu
      {"{F10}{^W}0{ENTER}9{BS}", ""},
      {"4{F3}{ENTER}-2", "LOGPRINT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    if (*c.next == '\0') {
      EXPECT_THROW(run(c.keys), ScriptExhausted);  // still waiting for a choice
    } else {
      Chain chain = run(c.keys);
      EXPECT_EQ(chain.next, c.next);
      EXPECT_FALSE(chain.sign_off);
      EXPECT_TRUE(console_.script_used_up());
    }
  }
}

TEST_F(LogHomeTest, F1SignsOff) {
  Chain chain = run("{F1}");
  EXPECT_TRUE(chain.sign_off);
  EXPECT_TRUE(console_.script_used_up());
}

TEST_F(LogHomeTest, PaintsTheMenuAndWaitsInTheField) {
  // Other texts are put on the function keys first, so that the check at the end proves the menu
  // set them again.
  console_.program_function_keys("abcdefghij");
  EXPECT_THROW(run("7"), ScriptExhausted);
  EXPECT_EQ(console_.row_text(1), screen_row({{1,
                                               "KZS00001                     DAILY ACTIVITY RECORDS"
                                               "                 F1=SIGN OFF"}}));
  EXPECT_EQ(console_.row_text(8), screen_row({{31, "1 - ACTIVITY ENTRY"}}));
  EXPECT_EQ(console_.row_text(10), screen_row({{31, "2 - ACTIVITY REPORTS"}}));
  EXPECT_EQ(console_.row_text(12), screen_row({{31, "3 - UTILITIES"}}));
  // The refused 7 stays in the field until the next key.
  EXPECT_EQ(console_.row_text(20), screen_row({{31, "7 - SELECT FUNCTION"}}));
  EXPECT_EQ(console_.row_text(24), std::string(kScreenColumns, ' '));
  EXPECT_EQ(console_.cursor_row(), 20);
  EXPECT_EQ(console_.cursor_column(), 31);
  // The function keys are the suite's own again.
  EXPECT_EQ(console_.function_keys(), "\x01\x02\x03\x04\x06\x0E\x0F\x11\x14\x15");
}

TEST_F(LogHomeTest, ShowsTheNoticeOnceOnRow24) {
  machine_.set_notice("PROGRAM LOGPOST IS NOT AVAILABLE YET");
  EXPECT_THROW(run(""), ScriptExhausted);
  EXPECT_EQ(console_.row_text(24), screen_row({{1, "PROGRAM LOGPOST IS NOT AVAILABLE YET"}}));
  EXPECT_EQ(machine_.notice(), "");
}

// The count of 16 keeps the zero bytes in the string. The content is not a whole request, yet the
// file is deleted, and the file it names is left alone.
TEST_F(LogHomeTest, DeletesALeftoverSortRequest) {
  dir_.write("KZSORTK.DAT", std::string("\x00\x00\x00\x85KZR25002.DAT", 16) + "LOGPOST 2");
  dir_.write("KZR25002.DAT", "KEEP");
  EXPECT_TRUE(run("{F1}").sign_off);
  EXPECT_FALSE(dir_.exists("KZSORTK.DAT"));
  EXPECT_TRUE(dir_.exists("KZR25002.DAT"));
}

TEST_F(LogHomeTest, SaysSoWhenTheSortRequestCannotBeDeleted) {
  // The inner directory keeps KZSORTK.DAT from being empty, since an empty directory could simply
  // be removed.
  std::filesystem::create_directories(dir_ / "KZSORTK.DAT" / "inside");
  EXPECT_THROW(run(""), ScriptExhausted);
  EXPECT_EQ(console_.row_text(24), screen_row({{1, "CANNOT DELETE KZSORTK.DAT"}}));
}

// A missing request is no error, and the menu does not create one.
TEST_F(LogHomeTest, StartsWithoutASortRequest) {
  EXPECT_EQ(run("2").next, "LOGPRINT");
  EXPECT_FALSE(dir_.exists("KZSORTK.DAT"));
}

}  // namespace
}  // namespace firelog
