/*
 * Types scripted keys into FieldEditors on a VirtualConsole and checks the value that comes back,
 * the members the editor leaves behind and the text on the screen. The table-driven tests use
 * scripts that bring the edit to an end; each row pairs the keys and starting values with the
 * expected outcome. Other tests let the script run out in the middle of an edit, and the resulting
 * ScriptExhausted leaves screen and cursor as they stood while the editor waited for a key.
 * Position, width, limits and current value live in the editor's own members, so a test that
 * checks field_index sets it before the edit.
 */
#include "screen/editors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/common.h"
#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::key_steps;

// Every field of these tests starts at row 5, column 10.
constexpr int kRow = 5;
constexpr int kColumn = 10;

// A name in braces, such as {ENTER} or {BS}, stands for one key; other characters are typed as
// they are.
VirtualConsole console_typing(std::string_view keys) { return VirtualConsole(key_steps(keys)); }

// The field as the screen shows it, drawn as underscores before editing.
std::string field_text(const VirtualConsole& console, int length) {
  // Reads what can be seen, so characters echoed with the hidden attribute come back as blanks.
  return console.text_at(kRow, kColumn, length);
}

// Leaves the cursor behind the text. The editor therefore has to move to its own row and column
// before it echoes the first key, or the expected field text would not match.
void draw_field(VirtualConsole& console, const std::string& text) {
  console.move(kRow, kColumn);
  console.write(text);
}

// The ten function keys give exit codes 11 to 20 by their place in the programmed string, not by
// the value of the character: 06h is the fifth and gives 15. Ctrl+W gives 21 without being one of
// the ten.
TEST(FunctionKeyExitCode, ProgrammedCharactersAndCtrlW) {
  static const struct {
    char c;
    int exit_code;
  } cases[] = {
      {'\x01', 11}, {'\x02', 12}, {'\x03', 13}, {'\x04', 14}, {'\x06', 15},
      {'\x0E', 16}, {'\x0F', 17}, {'\x11', 18}, {'\x14', 19}, {'\x15', 20},
      {'\x17', 21}, {'\x05', 0},  // F5 delivers 06h, so 05h is no function key
      {'A', 0},     {'\r', 0},    {'\x08', 0},
  };
  // The exit code as a number, 0 for a character that is no function key.
  auto code = [](std::optional<FieldExit> exit) { return exit ? code_of(*exit) : 0; };
  for (const auto& c : cases) {
    // Printed as an integer because most of these are control characters, which would not be
    // legible in a failure message.
    EXPECT_EQ(code(function_key_exit(c.c)), c.exit_code) << int(c.c);
  }
  // Keys programmed otherwise follow their programming.
  EXPECT_EQ(code(function_key_exit('b', "abcdefghij")), 12);
  // The string passed in replaces the usual programming, so a character that is F2 by default
  // means nothing here.
  EXPECT_EQ(code(function_key_exit('\x02', "abcdefghij")), 0);
}

struct NumberCase {
  const char* name;
  const char* keys;
  int width;
  float minimum, maximum, current;
  int field_index;
  float result;
  // 0 for a field accepted by Enter or by filling up, -1 for minus, 8 for backing out, 11 to 20
  // for function keys and 21 for Ctrl+W.
  int exit_code;
  // Backing out lowers the index by two, from 3 to 1, because the field loop adds one before it
  // runs the next field. From field 1 it goes to 0, so the loop comes back to field 1.
  int field_index_after;
  const char* shown;  // the field afterwards, `width` columns
};

TEST(EditNumber, KeySequences) {
  // The limits apply to the number before a minus turns its sign: "5-" with limits 1 to 9 accepts
  // 5 and returns -5. In "-2-" the first minus finds the current value 0, which is out of range,
  // and is refused; the 2 and the second minus then end the edit. A full field is checked without
  // Enter: "123{ENTER}" at width 2 tries 12, refuses it against the maximum of 9, and takes 3 as
  // the start of a new attempt.
  static const NumberCase cases[] = {
      {"full field accepts without Enter", "12", 2, 0, 99, 0, 3, 12, 0, 3, "12"},
      {"untouched Enter in range", "{ENTER}", 3, 1, 9, 5, 3, 5, 0, 3, "  5"},
      {"untouched Enter out of range starts over", "{ENTER}7{ENTER}", 3, 1, 9, 0, 3, 7, 0, 3,
       "  7"},
      {"minus after a digit", "5-", 3, 1, 9, 0, 3, -5, -1, 3, " -5"},
      {"minus on untouched field negates current", "-", 3, 1, 9, 4, 3, -4, -1, 3, " -4"},
      {"minus on untouched field out of range", "-2-", 3, 1, 9, 0, 3, -2, -1, 3, " -2"},
      {"the attempt after a refused minus starts at exit 0", "-7{ENTER}", 3, 1, 9, 0, 3, 7, 0, 3,
       "  7"},
      {"backspace removes a digit", "5{BS}6{ENTER}", 3, 0, 9, 0, 3, 6, 0, 3, "  6"},
      {"backspace out to previous field", "5{BS}{BS}", 3, 0, 9, 4, 3, 4, 8, 1, "  4"},
      {"backspace out of field 1", "{BS}", 3, 0, 9, 4, 1, 4, 8, 0, "  4"},
      {"backspace out needs a value in range", "{BS}3{ENTER}", 3, 1, 9, 0, 2, 3, 0, 2, "  3"},
      {"typed number above range starts over", "123{ENTER}", 2, 1, 9, 0, 3, 3, 0, 3, " 3"},
      {"typed number below range starts over", "0{ENTER}8", 1, 1, 9, 0, 3, 8, 0, 3, "8"},
      {"F1 keeps the current value", "12{F1}", 3, 0, 999, 7, 3, 7, 11, 3, "12_"},
      {"F1 leaves a field out of range", "{F1}", 3, 1, 9, 0, 3, 0, 11, 3, "___"},
      {"F5 is exit 15", "{F5}", 1, 0, 9, 2, 3, 2, 15, 3, "_"},
      {"F10 is exit 20", "{F10}", 1, 0, 9, 2, 3, 2, 20, 3, "_"},
      {"Ctrl+W is exit 21", "{^W}", 1, 0, 9, 2, 3, 2, 21, 3, "_"},
      {"Ctrl+A acts as F1", "{^A}", 1, 0, 9, 2, 3, 2, 11, 3, "_"},
      {"extended keys are ignored", "{LEFT}{DEL}4{ENTER}", 3, 0, 9, 0, 3, 4, 0, 3, "  4"},
      {"letters are not digits", "1A2{ENTER}", 3, 0, 999, 0, 3, 12, 0, 3, " 12"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualConsole console = console_typing(c.keys);
    draw_field(console, std::string(c.width, '_'));
    console.show_cursor(false);  // as a pause before may have left it
    FieldEditors editors(console);
    editors.field_index = c.field_index;
    float result =
        editors.edit_number(number_field(kRow, kColumn, c.width, c.minimum, c.maximum), c.current);
    // Exact comparison of floats is sound here because the values in the table are small whole
    // numbers, which a float holds exactly.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(editors.number_result, c.result);
    EXPECT_EQ(code_of(editors.exit_code), c.exit_code);
    EXPECT_EQ(editors.field_index, c.field_index_after);
    EXPECT_EQ(field_text(console, c.width), c.shown);
    // Catches an edit that ended too early and left keys unread. One that ended too late would ask
    // for a key beyond the script and throw.
    EXPECT_TRUE(console.script_used_up());
    EXPECT_TRUE(console.cursor_visible());
    // A function key leaves the current value; anything else makes the
    // result the new current value.
    EXPECT_EQ(editors.number, c.exit_code >= 11 ? c.current : c.result);
  }
}

// The refused letter is echoed, but the cursor goes back onto it, so the next key overwrites it.
// The digit 1 took column 10, which leaves the cursor at column 11.
TEST(EditNumber, RejectedKeyStaysVisibleUntilOverwritten) {
  VirtualConsole console = console_typing("1A");
  draw_field(console, "___");
  FieldEditors editors(console);
  // The exception is the expected end: the script has no key left while the editor still waits for
  // one.
  EXPECT_THROW(editors.edit_number(number_field(kRow, kColumn, 3, 0, 999), 0), ScriptExhausted);
  EXPECT_EQ(field_text(console, 3), "1A_");
  EXPECT_EQ(console.cursor_column(), kColumn + 1);  // back on the letter
  EXPECT_TRUE(console.cursor_visible());
}

// 75 is above the maximum of 9, so Enter does not end the edit. The refused digits are not wiped;
// only the cursor returns to the first column.
TEST(EditNumber, DigitsOutOfRangeStayUntilOverwritten) {
  VirtualConsole console = console_typing("75{ENTER}");
  draw_field(console, "___");
  FieldEditors editors(console);
  EXPECT_THROW(editors.edit_number(number_field(kRow, kColumn, 3, 1, 9), 0), ScriptExhausted);
  EXPECT_EQ(field_text(console, 3), "75_");
  EXPECT_EQ(console.cursor_column(), kColumn);  // a new attempt from the start
}

// Backspace drops the 2 from the number and steps back onto it without erasing it, so the screen
// shows one digit more than the editor holds.
TEST(EditNumber, BackspaceLeavesTheDigitOnScreen) {
  VirtualConsole console = console_typing("12{BS}");
  draw_field(console, "___");
  FieldEditors editors(console);
  EXPECT_THROW(editors.edit_number(number_field(kRow, kColumn, 3, 0, 999), 0), ScriptExhausted);
  EXPECT_EQ(field_text(console, 3), "12_");
  EXPECT_EQ(console.cursor_column(), kColumn + 1);
}

// Calls the overload without arguments, which works from whatever the members hold. Here they are
// set by hand, and Enter accepts the current 42.
TEST(EditNumber, SharedVariablesCarryIntoTheNextField) {
  VirtualConsole console = console_typing("{ENTER}");
  FieldEditors editors(console);
  editors.row = kRow;
  editors.column = kColumn;
  editors.width = 2;
  editors.minimum = 0;
  editors.maximum = 99;
  editors.number = 42;
  editors.edit_number();
  EXPECT_EQ(editors.number_result, 42);
  EXPECT_EQ(field_text(console, 2), "42");
}

struct AmountCase {
  const char* name;
  const char* keys;
  float minimum, maximum;
  // Double, while the limits are float: nine digits such as 123456789 do not fit a float exactly.
  double current;
  double result;
  int exit_code;
  int field_index_after;  // starting from 3
  const char* shown;      // 9 columns
};

TEST(EditAmount, KeySequences) {
  // Unlike edit_number, an untouched Enter returns the current value without a range check and
  // without redrawing, so 0 passes limits of 1 to 9 and the underscores stay. Backing out is still
  // checked. In the minus case a float would lose the half of 12345678.5; the result keeps it, and
  // only the display rounds, to -12345679, which fills the nine columns with its sign.
  static const AmountCase cases[] = {
      {"nine digits", "123456789", 0, 999999999.0f, 0, 123456789, 0, 3, "123456789"},
      {"untouched Enter returns at once, unchecked", "{ENTER}", 1, 9, 0, 0, 0, 3, "_________"},
      {"minus keeps double precision", "-", 0, 99999999.0f, 12345678.5, -12345678.5, -1, 3,
       "-12345679"},
      {"backspace out checks the range", "{BS}5{ENTER}", 1, 9, 0, 5, 0, 3, "        5"},
      {"backspace out in range", "{BS}", 0, 999999999.0f, 250000, 250000, 8, 1, "   250000"},
      {"F3 keeps the value", "12{F3}", 0, 999999999.0f, 7, 7, 13, 3, "12_______"},
      {"typed then Enter", "1500{ENTER}", 0, 999999999.0f, 0, 1500, 0, 3, "     1500"},
      {"typed number above range starts over", "1234{ENTER}99{ENTER}", 0, 999, 0, 99, 0, 3,
       "       99"},
      {"minus after digits", "250-", 0, 999999999.0f, 7, -250, -1, 3, "     -250"},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualConsole console = console_typing(c.keys);
    draw_field(console, std::string(9, '_'));
    FieldEditors editors(console);
    editors.field_index = 3;
    double result =
        editors.edit_amount(amount_field(kRow, kColumn, 9, c.minimum, c.maximum), c.current);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(code_of(editors.exit_code), c.exit_code);
    EXPECT_EQ(editors.field_index, c.field_index_after);
    EXPECT_EQ(field_text(console, 9), c.shown);
    EXPECT_TRUE(console.script_used_up());
  }
}

struct TextCase {
  const char* name;
  const char* keys;
  int width;
  const char* current;
  int field_index;
  const char* result;
  int exit_code;
  int field_index_after;
  // The editor's width member ends as the length of a newly typed text, so "XY" in a field of 20
  // leaves 2. When the old text is kept, it stays at the field's width.
  int width_after;
  const char* shown;  // the field afterwards, `width` columns
};

TEST(EditText, KeySequences) {
  // Characters from the left brace up to DEL are refused, while z, just below them, is taken. The
  // literal with \x7F is split because a B directly after it would be read as another hex digit.
  // Function keys leave typed characters on the screen, as in "XYD__", whereas backing out or
  // Enter with nothing typed draws the old text again.
  static const TextCase cases[] = {
      {"Enter at once keeps the text", "{ENTER}", 20, "ABC", 3, "ABC", 0, 3, 20,
       "ABC_________________"},
      {"early Enter blanks the rest", "XY{ENTER}", 20, "ABC", 3, "XY", 0, 3, 2,
       "XY                  "},
      {"full field accepts without Enter", "abc", 3, "", 3, "abc", 0, 3, 3, "abc"},
      {"braces, bar, tilde and DEL are refused",
       "A{LBRACE}}|~\x7F"
       "B{ENTER}",
       5, "", 3, "AB", 0, 3, 2, "AB   "},
      {"blank and punctuation are taken", "a -/z{ENTER}", 8, "", 3, "a -/z", 0, 3, 5, "a -/z   "},
      {"backspace then retype", "AB{BS}C{ENTER}", 5, "", 3, "AC", 0, 3, 2, "AC   "},
      {"backspace out to previous field", "{BS}", 5, "OLD", 3, "OLD", 8, 1, 5, "OLD__"},
      {"backspace out of field 1", "A{BS}{BS}", 5, "OLD", 1, "OLD", 8, 0, 5, "OLD__"},
      {"F1 keeps the text", "XY{F1}", 5, "OLD", 3, "OLD", 11, 3, 5, "XYD__"},
      {"Ctrl+W keeps the text", "{^W}", 5, "OLD", 3, "OLD", 21, 3, 5, "OLD__"},
      {"no case conversion", "aBc{ENTER}", 5, "", 3, "aBc", 0, 3, 3, "aBc  "},
      {"Enter after backspacing everything keeps the text", "X{BS}{ENTER}", 5, "OLD", 3, "OLD", 0,
       3, 5, "OLD__"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualConsole console = console_typing(c.keys);
    console.let_lower_case_through(true);  // the editor takes what it is given
    // Drawn as a screen would show the current text, since some cases expect parts of it to
    // remain: "XY" typed over "OLD__" leaves the D.
    draw_field(console, underscore_fill(c.current, c.width));
    console.show_cursor(false);
    FieldEditors editors(console);
    editors.field_index = c.field_index;
    std::string result = editors.edit_text(text_field(kRow, kColumn, c.width), c.current);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(code_of(editors.exit_code), c.exit_code);
    EXPECT_EQ(editors.field_index, c.field_index_after);
    EXPECT_EQ(editors.width, c.width_after);
    EXPECT_EQ(field_text(console, c.width), c.shown);
    EXPECT_TRUE(console.script_used_up());
    EXPECT_TRUE(console.cursor_visible());
    // After a function key the shared text is still the old one, even if characters were typed
    // before it.
    EXPECT_EQ(editors.text, c.exit_code >= 11 ? c.current : c.result);
  }
}

// Capitals can come from two places: the keyboard, unless lower case is let through, and the
// editor itself for a code field. Only a plain text field with lower case let through keeps
// "od-X".
TEST(EditText, LettersComeAsCapitalsUnlessLowerCaseIsLetThroughAndCodesAlwaysDo) {
  static const struct {
    bool lower_case;  // let through by the keyboard
    bool code;        // edit_code rather than edit_text
    const char* result;
  } cases[] = {
      {false, false, "OD-X"},
      {false, true, "OD-X"},
      {true, false, "od-X"},
      {true, true, "OD-X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lower_case ? "lower case, " : "capitals, ") +
                 (c.code ? "code" : "text"));
    VirtualConsole console = console_typing("od-X{ENTER}");
    console.let_lower_case_through(c.lower_case);
    FieldEditors editors(console);
    std::string result = c.code ? editors.edit_text(code_field(kRow, kColumn, 5), "")
                                : editors.edit_text(text_field(kRow, kColumn, 5), "");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(field_text(console, 4), c.result);  // echoed as taken
  }
}

// Underscores in the current text are not taken for fill and stripped, so a caller that passes
// them in gets them back.
TEST(EditText, UnderscoredTextComesBackWithItsUnderscores) {
  VirtualConsole console = console_typing("{ENTER}");
  FieldEditors editors(console);
  EXPECT_EQ(editors.edit_text(text_field(kRow, kColumn, 6), "AB____"), "AB____");
  EXPECT_EQ(field_text(console, 6), "AB____");
}

// The brace is echoed at the second column but not added to the text, and the cursor stays on it
// for the next key.
TEST(EditText, RefusedCharacterIsShownWhereTheCursorStays) {
  VirtualConsole console = console_typing("A{LBRACE}");
  draw_field(console, "____");
  FieldEditors editors(console);
  EXPECT_THROW(editors.edit_text(text_field(kRow, kColumn, 4), ""), ScriptExhausted);
  EXPECT_EQ(field_text(console, 4), "A{__");
  EXPECT_EQ(console.cursor_column(), kColumn + 1);
}

// The pause field takes a single key, so "X" ends it without Enter. A refused brace does not count
// as that key, and Enter is still needed.
TEST(EditHidden, NothingTypedIsSeen) {
  static const struct {
    const char* keys;
    const char* result;
    int exit_code;
    int field_index_after;  // starting from 3
  } cases[] = {
      {"X", "X", 0, 3},    {"{ENTER}", "", 0, 3}, {"{LBRACE}{ENTER}", "", 0, 3},
      {"{F1}", "", 11, 3}, {"{BS}", "", 8, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    VirtualConsole console = console_typing(c.keys);
    console.move(24, 1);
    console.write("PRESS ENTER TO CONTINUE");
    console.show_cursor(false);
    std::string before = console.row_text(24);
    FieldEditors editors(console);
    editors.field_index = 3;
    EXPECT_EQ(editors.edit_text(pause_field(24, 25), ""), c.result);
    EXPECT_EQ(code_of(editors.exit_code), c.exit_code);
    EXPECT_EQ(editors.field_index, c.field_index_after);
    EXPECT_EQ(console.row_text(24), before);
    // The other entry kinds turn the cursor on; a hidden field leaves it off.
    EXPECT_FALSE(console.cursor_visible());
  }
}

TEST(EditHidden, EchoIsBlackOnBlackAndTrailingBlanksNormal) {
  VirtualConsole console = console_typing("AB{ENTER}");
  FieldEditors editors(console);
  // Width 4 with two characters typed leaves two columns for Enter to blank, which shows where the
  // hidden attribute stops.
  EXPECT_EQ(editors.edit_text({kRow, kColumn, 4, EntryKind::kHidden}, ""), "AB");
  EXPECT_EQ(console.attr_at(kRow, kColumn), Attr::kHidden);
  EXPECT_EQ(console.attr_at(kRow, kColumn + 1), Attr::kHidden);
  EXPECT_EQ(console.attr_at(kRow, kColumn + 2), Attr::kNormal);
  EXPECT_EQ(console.attr_at(kRow, kColumn + 3), Attr::kNormal);
  EXPECT_EQ(field_text(console, 4), "    ");
}

}  // namespace
}  // namespace firelog
