/*
 * Checks how translate_terminal_key turns one curses key code into the Key the programs read, and
 * that the firelog binary will not run without a terminal. The translation depends on the code and
 * the string of programmed function keys alone, so it is called here with no screen open. The last
 * test starts the real binary through a shell and judges it by exit status and error text.
 */
#include "platform/terminal_console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>

#define NCURSES_NOMACROS
#include <curses.h>

#include "support/scenario.h"

namespace firelog {
namespace {

// F1..F10 as the suite programs them: 01h 02h 03h 04h 06h 0Eh 0Fh 11h 14h 15h.
constexpr char kSuiteKeys[] = "\x01\x02\x03\x04\x06\x0E\x0F\x11\x14\x15";

// A plain key fills the first half of Key; cursor and paging keys leave NUL there and put a letter
// in the second. std::nullopt means that nothing is delivered.
TEST(TranslateTerminalKey, DeliversWhatTheProgramsExpect) {
  const struct {
    const char* name;
    int code;
    std::optional<Key> key;
  } cases[] = {
      {"F1", KEY_F(1), Key{'\x01', 0}},
      {"F3", KEY_F(3), Key{'\x03', 0}},
      {"F5", KEY_F(5), Key{'\x06', 0}},
      {"F10", KEY_F(10), Key{'\x15', 0}},
      {"F11", KEY_F(11), std::nullopt},
      {"Up", KEY_UP, Key{'\0', 'H'}},
      {"Down", KEY_DOWN, Key{'\0', 'P'}},
      {"Left", KEY_LEFT, Key{'\0', 'K'}},
      {"Right", KEY_RIGHT, Key{'\0', 'M'}},
      {"Home", KEY_HOME, Key{'\0', 'G'}},
      {"End", KEY_END, Key{'\0', 'O'}},
      {"Ins", KEY_IC, Key{'\0', 'R'}},
      {"Del", KEY_DC, Key{'\0', 'S'}},
      {"keypad Enter", KEY_ENTER, Key{'\x0D', 0}},
      {"carriage return", '\r', Key{'\x0D', 0}},
      {"line feed", '\n', Key{'\x0D', 0}},
      {"terminal backspace key", KEY_BACKSPACE, Key{'\x08', 0}},
      {"DEL byte", 0x7F, Key{'\x08', 0}},
      {"Ctrl+H", 0x08, Key{'\x08', 0}},
      {"Ctrl+C", 0x03, Key{'\x03', 0}},
      {"Ctrl+Q", 0x11, Key{'\x11', 0}},
      {"Ctrl+S", 0x13, Key{'\x13', 0}},
      {"Ctrl+W", 0x17, Key{'\x17', 0}},
      {"Tab", '\t', Key{'\x09', 0}},
      {"Escape", 0x1B, Key{'\x1B', 0}},
      {"digit", '7', Key{'7', 0}},
      {"brace", '{', Key{'{', 0}},
      {"NUL", 0, std::nullopt},
      {"byte above 7Fh", 0xE9, std::nullopt},
      {"resize", KEY_RESIZE, std::nullopt},
      {"Page Up", KEY_PPAGE, Key{'\0', 'I'}},
      {"Page Down", KEY_NPAGE, Key{'\0', 'Q'}},
      {"mouse", KEY_MOUSE, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translate_terminal_key(c.code, kSuiteKeys), c.key) << c.name;
  }
}

TEST(TranslateTerminalKey, FunctionKeysDeliverWhatWasProgrammed) {
  EXPECT_EQ(translate_terminal_key(KEY_F(1), "ABCDEFGHIJ"), Key::character('A'));
  EXPECT_EQ(translate_terminal_key(KEY_F(10), "ABCDEFGHIJ"), Key::character('J'));
  // Keys not programmed yet deliver the suite's own characters.
  EXPECT_EQ(translate_terminal_key(KEY_F(1), ""), Key::character('\x01'));
  // Two characters are programmed, so F5 lies past the end and falls back to the fifth suite
  // character, 06h, while F2 below still finds B.
  EXPECT_EQ(translate_terminal_key(KEY_F(5), "AB"), Key::character('\x06'));
  EXPECT_EQ(translate_terminal_key(KEY_F(2), "AB"), Key::character('B'));
}

TEST(TerminalConsole, WithoutATerminalTheRunStopsWithAReason) {
  testing::TempDir dir;
  // Input and output are both /dev/null, so neither is a terminal; the error text goes to a file.
  std::string command = std::string("'") + FIRELOG_BIN + "' --data '" + dir.path().string() +
                        "' </dev/null >/dev/null 2>'" + (dir / "err").string() + "'";
  int status = std::system(command.c_str());
  // WEXITSTATUS means something only for a process that exited by itself, so this has to hold
  // first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = dir.read("err");
  EXPECT_NE(said.find("must be a terminal"), std::string::npos) << said;
}

}  // namespace
}  // namespace firelog
