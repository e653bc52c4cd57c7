/*
 * Runs a small menu from scripted keys and checks which program it chains to, how often its own
 * function ran and what the screen shows afterwards. MenuTest::run feeds the keys to a new
 * CountingMenu, whose run_function either returns to the menu or ends it with a chain.
 */
#include "program/menu.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::key_steps;
using testing::screen_row;

constexpr ScreenEntry kEntries[] = {
    {1, 1, "KZS99000"},
    {5, 10, "1 - COUNT"},
    {6, 10, "2 - NEXT"},
    {10, 10, "_ - SELECT FUNCTION"},
};
constexpr ScreenTable kScreens[] = {{1, kEntries}};
constexpr MenuChoice kChoices[] = {{""}, {"NEXT"}};
// The field lies on the underscore in row 10, column 10, and its last argument follows the size of
// kChoices.
constexpr MenuDefinition kMenu{kScreens, number_field(10, 10, 1, 1, std::size(kChoices)), kChoices,
                               "HOME"};

// Function 1 counts its runs on the message line of the menu shown after
// it; its third run chains to "DONE".
class CountingMenu : public MenuProgram {
 public:
  explicit CountingMenu(Machine& machine) : MenuProgram(machine, kMenu) {}
  int runs = 0;

 private:
  std::optional<Chain> start() override { return std::nullopt; }
  // Reached for choice 1 only; choice 2 chains to NEXT with no run counted. Returning nullopt
  // shows the menu again, and a chain ends it.
  std::optional<Chain> run_function(int n) override {
    EXPECT_EQ(n, 1);
    if (++runs == 3) return chain_to(machine(), "DONE");
    machine().set_notice("RUN " + std::to_string(runs));
    return std::nullopt;
  }
};

class MenuTest : public ::testing::Test {
 protected:
  Chain run(std::string_view keys) {
    console_.push_script(key_steps(keys));
    // A new menu for each call, so neither the count nor the function to repeat carries over from
    // the case before.
    CountingMenu menu(machine_);
    Chain chain = menu.run();
    runs_ = menu.runs;
    return chain;
  }

  VirtualConsole console_;
  MemoryPrinter printer_;
  Machine machine_{console_, printer_, Directory()};
  int runs_ = 0;
};

TEST_F(MenuTest, TheLastFunctionIsRepeatedByEnterAndTheFunctionKeys) {
  // In the second case 1 gives run 1, Enter run 2 and F2 run 3, which chains to DONE.
  static const struct {
    const char* keys;
    const char* next;
    int runs;
  } cases[] = {
      {"2", "NEXT", 0},
      {"1{ENTER}{F2}", "DONE", 3},
      {"1{^W}{F10}", "DONE", 3},
      {"{F1}", "HOME", 0},
      {"1{BS}{F1}", "HOME", 1},             // backing out asks again, F1 leaves
      {"{ENTER}{F2}{BS}0{F1}", "HOME", 0},  // nothing chosen yet: asked again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Chain chain = run(c.keys);
    EXPECT_EQ(chain.next, c.next);
    EXPECT_EQ(runs_, c.runs);
    // console_ is shared by the cases, so keys left over would go to the next one.
    EXPECT_TRUE(console_.script_used_up());
  }
}

TEST_F(MenuTest, AFunctionReturnsToTheMenuWithItsNotice) {
  // The script ends after the function has run, so the menu's wait for another key throws and
  // leaves its screen to be read.
  EXPECT_THROW(run("1"), ScriptExhausted);
  EXPECT_EQ(console_.row_text(1), screen_row({{1, "KZS99000"}}));
  EXPECT_EQ(console_.row_text(24), screen_row({{1, "RUN 1"}}));
  EXPECT_EQ(console_.row_text(10), screen_row({{10, "_ - SELECT FUNCTION"}}));
}

}  // namespace
}  // namespace firelog
