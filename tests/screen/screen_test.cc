/*
 * Paints small hand-made screen tables on a VirtualConsole and compares whole rows, then drives
 * run_field_loop with real editors and with bare handlers. ScreenSet clears and draws a table and
 * remembers its field count. The loop and its handler share editors.field_index: the loop starts
 * it at 1 and adds one after each kNext, so whatever the handler or an edit leaves there decides
 * which field comes next. The remaining tests cover the message row, the wait notice and the
 * programming of the function keys.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/key_script.h"
#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::screen_row;

constexpr ScreenEntry kMenu[] = {
    {1, 1, "KZS99001"},
    {1, 34, "TEST MENU"},
    {1, 69, "F1=SIGN OFF"},
    {8, 31, "1 - FIRST CHOICE"},
    {8, 35, "SECOND"},  // drawn over the end of the line above
    {20, 31, "_ - SELECT FUNCTION"},
};
constexpr ScreenEntry kHelp[] = {
    {1, 1, "KZS99002"},
    {5, 10, "HELP TEXT ONLY"},
};
// Placed so that text meets the right edge on the last two rows, where a console that wraps or
// scrolls would spoil the rows above.
constexpr ScreenEntry kBottom[] = {
    {1, 1, "KZS99003"},
    {24, 70, "ROW 24 RUNS OFF THE EDGE"},
    {25, 1, "ROW 25"},
    {25, 75, "END OF SCREEN"},
};
// Each table gives its field count, then its entries. Its place in the array, counted from 1, is
// its screen number. The count is stated and not derived from the entries: the third table has 3
// without any underscore.
constexpr ScreenTable kTables[] = {{1, kMenu}, {0, kHelp}, {3, kBottom}};

std::string blank_row() { return std::string(kScreenColumns, ' '); }

TEST(PaintScreen, DrawsEntriesInTableOrderLaterOnesWin) {
  VirtualConsole console;
  ScreenSet screens(console, kTables);
  screens.paint_screen(1);
  EXPECT_EQ(screens.field_count(), 1);
  EXPECT_EQ(console.row_text(1),
            screen_row({{1, "KZS99001"}, {34, "TEST MENU"}, {69, "F1=SIGN OFF"}}));
  // "SECOND" covers columns 35 to 40, which held "FIRST" and the blank after it, so it runs
  // straight into "CHOICE".
  EXPECT_EQ(console.row_text(8), screen_row({{31, "1 - SECONDCHOICE"}}));
  EXPECT_EQ(console.row_text(20), screen_row({{31, "_ - SELECT FUNCTION"}}));
  for (int row : {2, 7, 9, 19, 21, 24, 25}) EXPECT_EQ(console.row_text(row), blank_row()) << row;
}

TEST(PaintScreen, RepaintClearsWhatWasThere) {
  VirtualConsole console;
  ScreenSet screens(console, kTables);
  screens.paint_screen(1);
  const std::string first = console.dump("TEST");
  // Row 12 has no entry in the table, so only clearing the screen can remove this text.
  console.move(12, 1);
  console.write("LEFT OVER");
  screens.paint_screen(1);
  EXPECT_EQ(console.dump("TEST"), first);

  screens.paint_screen(2);
  EXPECT_EQ(screens.field_count(), 0);
  EXPECT_EQ(console.row_text(8), blank_row());
  EXPECT_EQ(console.row_text(5), screen_row({{10, "HELP TEXT ONLY"}}));
}

TEST(PaintScreen, BottomRowsDoNotScroll) {
  VirtualConsole console;
  ScreenSet screens(console, kTables);
  screens.paint_screen(3);  // the last table: every earlier one skipped
  EXPECT_EQ(screens.field_count(), 3);
  EXPECT_EQ(console.row_text(1), screen_row({{1, "KZS99003"}}));
  // From column 70 there is room for 11 characters up to column 80; the rest is cut and does not
  // wrap to row 25.
  EXPECT_EQ(console.row_text(24), screen_row({{70, "ROW 24 RUNS"}}));
  EXPECT_EQ(console.row_text(25), screen_row({{1, "ROW 25"}, {75, "END OF"}}));
}

TEST(PaintScreen, ScreenNumberOutsideTheSetIsRefused) {
  VirtualConsole console;
  ScreenSet screens(console, kTables);
  screens.paint_screen(2);
  // Numbers start at 1, so 0 is refused as well as 4, one past the last. The check comes before
  // any clearing: screen 2 and its field count are still in place afterwards.
  for (int screen : {0, 4, -1}) {
    EXPECT_THROW(screens.paint_screen(screen), std::out_of_range) << screen;
  }
  EXPECT_EQ(console.row_text(5), screen_row({{10, "HELP TEXT ONLY"}}));
  EXPECT_EQ(screens.field_count(), 0);
}

TEST(ShowMessage, WritesOnRow24AndLeavesTheRestOfTheRow) {
  VirtualConsole console;
  console.move(24, 1);
  console.write("DETAIL ALREADY ON FILE");
  show_message(console, "INVALID REPORT NO");
  // The message has 17 characters, so the old text from column 18 on remains. Clearing the row
  // takes blanks as long as the longest text on it, here 22.
  EXPECT_EQ(console.row_text(24), screen_row({{1, "INVALID REPORT NO FILE"}}));
  EXPECT_EQ(console.cursor_row(), 24);
  EXPECT_EQ(console.cursor_column(), 18);
  show_message(console, std::string(22, ' '));
  EXPECT_EQ(console.row_text(24), blank_row());
}

TEST(ShowPleaseWait, ClearsAndShowsTheNotice) {
  VirtualConsole console;
  ScreenSet screens(console, kTables);
  // Something has to be on the screen first, or a missing clear would go unnoticed.
  screens.paint_screen(1);
  show_please_wait(console);
  testing::expect_please_wait_screen(console);
}

TEST(FieldLoop, BackingOutVisitsThePreviousFieldAndField1Again) {
  // Three one-digit fields. Field 3 backs out to 2, field 2 to 1, field 1
  // to itself; then every field is filled again.
  KeyScriptResult script = parse_key_script("12{BS}{BS}{BS}789");
  ASSERT_EQ(script.error, "");
  VirtualConsole console(script.steps);
  FieldEditors editors(console);
  float values[3] = {0, 0, 0};
  std::vector<int> visited;
  bool completed = run_field_loop(editors, 3, [&] {
    // Kept before the edit, because backing out changes field_index: from field 1 it becomes 0,
    // which would index values at -1.
    int field = editors.field_index;
    visited.push_back(field);
    values[field - 1] =
        editors.edit_number(number_field(20, 30 + field, 1, 0, 9), values[field - 1]);
    return FieldStep::kNext;
  });
  EXPECT_TRUE(completed);
  // Backspace in field 3 sets the index to 1 and the loop adds one, giving 2. From 2 it goes to 0
  // and then 1, and from 1 again to 0 and 1.
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 2, 1, 1, 2, 3}));
  EXPECT_EQ(values[0], 7);
  EXPECT_EQ(values[1], 8);
  EXPECT_EQ(values[2], 9);
  EXPECT_TRUE(console.script_used_up());
}

TEST(FieldLoop, StopsOnRequestAndRunsNothingWithoutFields) {
  VirtualConsole console;
  FieldEditors editors(console);
  int calls = 0;
  // With no fields the loop counts as completed, though the handler never ran.
  EXPECT_TRUE(run_field_loop(editors, 0, [&] {
    ++calls;
    return FieldStep::kNext;
  }));
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(run_field_loop(editors, 5, [&] {
    ++calls;
    return editors.field_index == 2 ? FieldStep::kStop : FieldStep::kNext;
  }));
  EXPECT_EQ(calls, 2);
}

TEST(FieldLoop, HandlerMayJumpToTheLastField) {
  VirtualConsole console;
  FieldEditors editors(console);
  std::vector<int> visited;
  run_field_loop(editors, 5, [&] {
    visited.push_back(editors.field_index);
    // One less than the target, because the loop adds one after kNext.
    if (editors.field_index == 1) editors.field_index = 5 - 1;
    return FieldStep::kNext;
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 5}));
}

TEST(Screen, ProgramFunctionKeys) {
  VirtualConsole console;
  // Other programming goes in first, so the check proves that the call replaces it.
  console.program_function_keys("abcdefghij");
  program_function_keys(console);
  EXPECT_EQ(console.function_keys(), "\x01\x02\x03\x04\x06\x0E\x0F\x11\x14\x15");
}

}  // namespace
}  // namespace firelog
