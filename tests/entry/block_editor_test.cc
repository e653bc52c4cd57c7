/*
 * Plays scripted keys into BlockLineEditor on a virtual console and checks the text left in the
 * block array, the rows shown, and where the cursor and the field index end. The table of cases
 * goes through run_block, which stands in for the screen's field loop and returns an Outcome. That
 * loop stops once the field index leaves the block, so BackedIn covers coming back into the last
 * line from the field after it. State passes from call to call: field_index and exit_code in
 * FieldEditors, the array and carry_position in BlockLineEditor. The array and field_index must
 * therefore be set before the first call.
 */
#include "entry/block_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/virtual_console.h"
#include "screen/editors.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::key_steps;

// Position p of a line stands at column 20 + p, so an expected cursor column of 23 means position
// 3, and the line ends at column 70.
constexpr int kColumn = 21;
// The helpers below subtract a text's length from this as an unsigned number. A text of more than
// 50 characters would wrap to a huge count and make std::string throw, so test texts must not be
// longer.
constexpr int kWidth = 50;

// Where a block stands on the incident analysis screen: the row and field
// number of its first line, and its number of lines.
struct BlockPlace {
  int first_row;
  // Field numbers run on with the lines: line n has field first_field + n - 1, just as it has row
  // first_row + n - 1.
  int first_field;
  int size;
};
constexpr BlockPlace kDetails{7, 7, 4};
constexpr BlockPlace kCause{12, 11, 2};
// Rows 18-22, fields 15-19. The five lines give a pull by Del several lines to run through and
// still leave a last line that it must not touch.
constexpr BlockPlace kRemarks{18, 15, 5};

// A line as held in the block: blank-filled to the width.
std::string held(const std::string& s) { return s + std::string(kWidth - s.size(), ' '); }
// A line on the screen with its free positions as underscores.
std::string u(const std::string& s) { return s + std::string(kWidth - s.size(), '_'); }
// A line on the screen followed by blanks.
std::string b(const std::string& s) { return held(s); }

// Fifty characters typed into an empty line, ending inside "ATTACKED"
// (positions 44-50 "ATTACKE", the last blank at 43).
const std::string kTyped50 = "CREW FOUND SMOKE SHOWING FROM THE ROOF AND ATTACKE";
// Fifty characters typed into an empty line, the last of them a blank.
const std::string kVented50 = "CREW FOUND SMOKE SHOWING FROM THE ROOF AND VENTED ";
// Fifty characters without a blank.
const std::string kNoBlanks = "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ";

// State at the end of a run. Array and screen are kept apart because they differ in the middle of
// a line: typing X over the B of "ABC" shows "AXC" while the array still holds "ABC".
struct Outcome {
  std::vector<std::string> lines;  // the block array
  std::vector<std::string> rows;   // columns 21-70 of the block's rows
  int exit_code = 0;
  // Taken after the loop's own increment, so an accepted line gives the field after it, while a
  // function key or a run that ends mid-line gives the field being edited.
  int field_index = 0;
  int cursor_row = 0;
  int cursor_column = 0;
  std::string indicator;  // row 2, columns 1-9
  Attr indicator_attr = Attr::kNormal;
};

// Runs the lines of one block as the incident analysis screen does: the
// block copied into the array before its first line, copied back after each
// line, the field loop moving on after exit code 0 and back after 8. The run
// ends when the loop leaves the block, on a function key, or when the keys
// are used up (then mid-line).
Outcome run_block(const BlockPlace& place, const std::vector<std::string>& lines, int start_line,
                  const std::string& keys) {
  VirtualConsole console(key_steps(keys));
  // The three objects form a chain, and both ends are used below: the loop sets field_index and
  // reads exit_code on editors, and the checks read the screen from console, after calls made only
  // on editor.
  FieldEditors editors(console);
  BlockLineEditor editor(editors);

  std::vector<std::string> record;
  // Every line of the block is set up, not just the one edited, because a push, a pull or an arrow
  // key reads and rewrites the lines below. The lines given must number at least place.size.
  for (int j = 0; j < place.size; ++j) {
    record.push_back(held(lines[j]));
    editor.block[j] = record[j];
    console.move(place.first_row + j, kColumn);
    // The screen starts with underscores in the free positions. A row expected with blanks instead
    // therefore shows that the editor redrew it.
    console.write(u(lines[j]));
  }
  // Zero means that no word was carried down from a line above, so the first line starts at
  // position 1 and not behind a carried word.
  editor.carry_position = 0;
  editors.field_index = place.first_field + start_line - 1;
  // Running out of keys surfaces as an exception from inside the edit call. It is an ordinary end
  // of a run: the increment is skipped, so field_index still names the line being edited, and the
  // outcome is read as usual.
  try {
    for (;;) {
      const int line = editors.field_index - place.first_field + 1;
      if (line < 1 || line > place.size) break;
      editor.edit_block_line(text_field(place.first_row + line - 1, kColumn, kWidth), line,
                             place.size, record[line - 1]);
      for (int j = 0; j < place.size; ++j) record[j] = editor.block[j];
      // Tested before the increment, so that a function key leaves field_index on the line it was
      // pressed in: F1 on field 7 is expected to end at 7.
      if (left_by_key(editors.exit_code)) break;
      // The increment also follows a back-out, so the edit call has to leave field_index two
      // lower: backing out of field 11 leaves 9, which becomes the expected 10.
      ++editors.field_index;
    }
  } catch (const ScriptExhausted&) {
  }

  Outcome out;
  for (int j = 0; j < place.size; ++j) {
    // Read from the editor's array and not from record, which misses changes made in a line that
    // the end of the keys cut short, such as a word already pushed down.
    out.lines.push_back(editor.block[j]);
    out.rows.push_back(console.text_at(place.first_row + j, kColumn, kWidth));
  }
  out.exit_code = code_of(editors.exit_code);
  out.field_index = editors.field_index;
  out.cursor_row = console.cursor_row();
  out.cursor_column = console.cursor_column();
  out.indicator = console.text_at(2, 1, 9);
  out.indicator_attr = console.attr_at(2, 1);
  return out;
}

// One row of the table: the block and its text beforehand, the keys, and the state expected
// afterwards.
struct Case {
  const char* name;
  BlockPlace place;
  std::vector<std::string> lines;
  // Counted from 1, like the line number passed to edit_block_line.
  int start_line;
  // Plain characters are typed as they stand, names in braces are special keys, and *n repeats
  // one: {RIGHT*10} takes the cursor from position 1 to 11.
  std::string keys;
  std::vector<std::string> want_lines;  // without their trailing blanks
  // Full 50-character rows in which the filler matters: in these cases a line left with Enter or
  // F1 shows blanks after its text, one left with Tab shows underscores.
  std::vector<std::string> want_rows;
  // 0 for an accepted line and also for a run that ends mid-line, 8 for backing out, 11 for F1.
  int want_exit;
  int want_field;
  int want_cursor_row = 0;  // 0: not checked
  // Compared only when want_cursor_row is set.
  int want_cursor_column = 0;
  // Concerns the indicator on row 2, not the mode itself: after Up arrow the indicator is gone
  // while typing still inserts. Left empty, it is not checked.
  std::optional<bool> want_insert_shown = std::nullopt;
};

// Each case gets its own console and editor from run_block, so cases cannot affect one another and
// may be added or reordered freely.
TEST(BlockLineEditor, KeyScriptsOnABlock) {
  const Case cases[] = {
      {.name = "the 51st character carries the unfinished word down and typing goes on after it",
       .place = kDetails,
       .lines = {"", "HOSE LINE", "", ""},
       .start_line = 1,
       .keys = kTyped50 + "D WITH A{TAB}",
       .want_lines = {"CREW FOUND SMOKE SHOWING FROM THE ROOF AND", "ATTACKED WITH A HOSE LINE", "",
                      ""},
       .want_rows = {u("CREW FOUND SMOKE SHOWING FROM THE ROOF AND"),
                     u("ATTACKED WITH A HOSE LINE"), u(""), u("")},
       .want_exit = 0,
       .want_field = 9,
       .want_cursor_row = 9,
       .want_cursor_column = 21,
       .want_insert_shown = false},
      {.name = "a blank after the 50th character accepts the line; the next starts at position 1",
       .place = kDetails,
       .lines = {"", "", "", ""},
       .start_line = 1,
       .keys = kTyped50 + " X{ENTER}",
       .want_lines = {kTyped50, "X", "", ""},
       .want_rows = {kTyped50, b("X"), u(""), u("")},
       .want_exit = 0,
       .want_field = 9,
       .want_cursor_row = 9,
       .want_cursor_column = 21,
       .want_insert_shown = false},
      {.name = "a character typed past a line that ends in a blank goes down alone",
       .place = kCause,
       .lines = {"", "HOSE"},
       .start_line = 1,
       .keys = kVented50 + "IT",
       .want_lines = {kVented50, "I HOSE"},
       .want_rows = {u("CREW FOUND SMOKE SHOWING FROM THE ROOF AND VENTED"), u("IT HOSE")},
       .want_exit = 0,
       .want_field = 12,
       .want_cursor_row = 13,
       .want_cursor_column = 23,
       .want_insert_shown = true},
      {.name = "a character typed over a line leaves the rest of the line shown",
       .place = kCause,
       .lines = {"ABC", ""},
       .start_line = 1,
       .keys = "{RIGHT}X",
       .want_lines = {"ABC", ""},
       .want_rows = {u("AXC"), u("")},
       .want_exit = 0,
       .want_field = 11,
       .want_cursor_row = 12,
       .want_cursor_column = 23},
      {.name = "a line without blanks typed past its end keeps its 50 characters",
       .place = kCause,
       .lines = {"", "NEXT"},
       .start_line = 1,
       .keys = kNoBlanks + "K",
       .want_lines = {kNoBlanks, "NEXT"},
       .want_rows = {kNoBlanks, u("NEXT")},
       .want_exit = 0,
       .want_field = 12,
       .want_cursor_row = 13,
       .want_cursor_column = 21,
       .want_insert_shown = false},
      {.name = "insert into a full line without blanks loses its last character and accepts it",
       .place = kCause,
       .lines = {kNoBlanks, "NEXT"},
       .start_line = 1,
       .keys = "{INS}Z",
       .want_lines = {"Z" + kNoBlanks.substr(0, 49), "NEXT"},
       .want_rows = {"Z" + kNoBlanks.substr(0, 49), u("NEXT")},
       .want_exit = 0,
       .want_field = 12,
       .want_cursor_row = 13,
       .want_cursor_column = 21,
       .want_insert_shown = false},
      {.name = "typing past the end of the last line drops the carried word",
       .place = kCause,
       .lines = {"FIRST LINE", ""},
       .start_line = 2,
       .keys = kTyped50 + "D",
       .want_lines = {"FIRST LINE", "CREW FOUND SMOKE SHOWING FROM THE ROOF AND"},
       .want_rows = {u("FIRST LINE"), u("CREW FOUND SMOKE SHOWING FROM THE ROOF AND")},
       .want_exit = 0,
       .want_field = 13},
      {.name = "Enter at position 11 keeps the first 10 characters and blanks the rest",
       .place = kDetails,
       .lines = {"ENGINE 5 RESPONDED WITH FULL CREW", "", "", ""},
       .start_line = 1,
       .keys = "{RIGHT*10}{ENTER}",
       .want_lines = {"ENGINE 5 R", "", "", ""},
       .want_rows = {b("ENGINE 5 R"), u(""), u(""), u("")},
       .want_exit = 0,
       .want_field = 8,
       .want_cursor_row = 8,
       .want_cursor_column = 21},
      {.name = "Enter at the first position keeps the line as stored",
       .place = kCause,
       .lines = {"SMOKING IN BED", ""},
       .start_line = 1,
       .keys = "XY{LEFT}{LEFT}{ENTER}",
       .want_lines = {"SMOKING IN BED", ""},
       .want_rows = {b("SMOKING IN BED"), u("")},
       .want_exit = 0,
       .want_field = 12},
      {.name = "Up arrow on line 2 of 4 moves lines 3 and 4 up; the cursor stays",
       .place = kDetails,
       .lines = {"ONE", "TWO", "THREE", "FOUR"},
       .start_line = 2,
       .keys = "{RIGHT*2}{UP}",
       .want_lines = {"ONE", "THREE", "FOUR", ""},
       .want_rows = {u("ONE"), u("THREE"), u("FOUR"), u("")},
       .want_exit = 0,
       .want_field = 8,
       .want_cursor_row = 8,
       .want_cursor_column = 23},
      {.name = "Down arrow on line 2 of 4 moves lines 2 and 3 down and loses line 4",
       .place = kDetails,
       .lines = {"ONE", "TWO", "THREE", "FOUR"},
       .start_line = 2,
       .keys = "{DOWN}NEW{TAB}",
       .want_lines = {"ONE", "NEW", "TWO", "THREE"},
       .want_rows = {u("ONE"), u("NEW"), u("TWO"), u("THREE")},
       .want_exit = 0,
       .want_field = 9,
       .want_cursor_row = 9,
       .want_cursor_column = 21},
      {.name = "Backspace at the first position of line 1 backs out; the line keeps its text",
       .place = kCause,
       .lines = {"SMOKING", "IN BED"},
       .start_line = 1,
       .keys = "XY{BS}{BS}{BS}",
       .want_lines = {"SMOKING", "IN BED"},
       .want_rows = {u("SMOKING"), u("IN BED")},
       .want_exit = 8,
       .want_field = 10},
      {.name = "backing out of line 2 shows the line above with its underscores again",
       .place = kCause,
       .lines = {"ENGINE 5 RESPONDED", ""},
       .start_line = 1,
       .keys = "{RIGHT*8}{ENTER}{BS}",
       .want_lines = {"ENGINE 5", ""},
       .want_rows = {u("ENGINE 5"), u("")},
       .want_exit = 0,
       .want_field = 11,
       .want_cursor_row = 12,
       .want_cursor_column = 21},
      {.name = "F1 drops the line's changes but keeps the word already carried down",
       .place = kDetails,
       .lines = {kTyped50, "HOSE LINE", "", ""},
       .start_line = 1,
       .keys = "{INS}BIG {F1}",
       .want_lines = {"BCREW FOUND SMOKE SHOWING FROM THE ROOF AND", "ATTACKE HOSE LINE", "", ""},
       .want_rows = {b("BCREW FOUND SMOKE SHOWING FROM THE ROOF AND"), u("ATTACKE HOSE LINE"),
                     u(""), u("")},
       .want_exit = 11,
       .want_field = 7},
      {.name = "insert mode pushes a word through three lines and off the end",
       .place = kDetails,
       .lines = {"ENGINE 5 ARRIVED TO FIND HEAVY SMOKE FROM THE EAVE",
                 "TRUCK 12 LAID A SUPPLY LINE AND THEN RAISED LADDER",
                 "CREWS VENTED THE ROOF AND CONNECTED TO THE HYDRANT",
                 "AT THE CORNER OF ELM AND FIFTH, BY THE MAIN STREET"},
       .start_line = 1,
       .keys = "{INS}X",
       .want_lines = {"XENGINE 5 ARRIVED TO FIND HEAVY SMOKE FROM THE",
                      "EAVE TRUCK 12 LAID A SUPPLY LINE AND THEN RAISED",
                      "LADDER CREWS VENTED THE ROOF AND CONNECTED TO THE",
                      "HYDRANT AT THE CORNER OF ELM AND FIFTH, BY THE"},
       .want_rows = {u("XENGINE 5 ARRIVED TO FIND HEAVY SMOKE FROM THE"),
                     u("EAVE TRUCK 12 LAID A SUPPLY LINE AND THEN RAISED"),
                     u("LADDER CREWS VENTED THE ROOF AND CONNECTED TO THE"),
                     u("HYDRANT AT THE CORNER OF ELM AND FIFTH, BY THE")},
       .want_exit = 0,
       .want_field = 7,
       .want_cursor_row = 7,
       .want_cursor_column = 22,
       .want_insert_shown = true},
      {.name =
           "a pushed word that ends the next line at a blank takes nothing further down with it",
       .place = kDetails,
       .lines = {kTyped50, "HOSE LINE STRETCHED THROUGH THE SIDE YARDS TO", "THE REAR DOOR", ""},
       .start_line = 1,
       .keys = "{INS}X",
       .want_lines = {"XCREW FOUND SMOKE SHOWING FROM THE ROOF AND",
                      "ATTACKE HOSE LINE STRETCHED THROUGH THE SIDE YARDS", "TO THE REAR DOOR", ""},
       .want_rows = {u("XCREW FOUND SMOKE SHOWING FROM THE ROOF AND"),
                     "ATTACKE HOSE LINE STRETCHED THROUGH THE SIDE YARDS", u("TO THE REAR DOOR"),
                     u("")},
       .want_exit = 0,
       .want_field = 7,
       .want_cursor_row = 7,
       .want_cursor_column = 22,
       .want_insert_shown = true},
      {.name = "Del pulls words up through several lines",
       .place = kRemarks,
       .lines = {"XSMOKE DETECTOR SOUNDED", "IN THE HALLWAY AND THE FAMILY OF FOUR LEFT BY",
                 "THE FRONT DOOR BEFORE UNITS ARRIVED ON SCENE", "NO INJURIES WERE REPORTED", ""},
       .start_line = 1,
       .keys = "{DEL}",
       .want_lines = {"SMOKE DETECTOR SOUNDED IN THE HALLWAY AND THE",
                      "FAMILY OF FOUR LEFT BY THE FRONT DOOR BEFORE UNITS",
                      "ARRIVED ON SCENE NO INJURIES WERE REPORTED", "", ""},
       .want_rows = {u("SMOKE DETECTOR SOUNDED IN THE HALLWAY AND THE"),
                     "FAMILY OF FOUR LEFT BY THE FRONT DOOR BEFORE UNITS",
                     u("ARRIVED ON SCENE NO INJURIES WERE REPORTED"), u(""), u("")},
       .want_exit = 0,
       .want_field = 15,
       .want_cursor_row = 18,
       .want_cursor_column = 21},
      {.name = "Del pulls up as far as the line before the last; the last line stays",
       .place = kRemarks,
       .lines = {"XSMOKE DETECTOR SOUNDED IN THE HALLWAY AND",
                 "THE FAMILY OF FOUR LEFT BY THE FRONT DOOR", "BEFORE UNITS ARRIVED ON SCENE",
                 "NO INJURIES", "WERE REPORTED"},
       .start_line = 1,
       .keys = "{DEL}",
       .want_lines = {"SMOKE DETECTOR SOUNDED IN THE HALLWAY AND THE",
                      "FAMILY OF FOUR LEFT BY THE FRONT DOOR BEFORE UNITS",
                      "ARRIVED ON SCENE NO INJURIES", "", "WERE REPORTED"},
       .want_rows = {u("SMOKE DETECTOR SOUNDED IN THE HALLWAY AND THE"),
                     "FAMILY OF FOUR LEFT BY THE FRONT DOOR BEFORE UNITS",
                     u("ARRIVED ON SCENE NO INJURIES"), u(""), u("WERE REPORTED")},
       .want_exit = 0,
       .want_field = 15,
       .want_cursor_row = 18,
       .want_cursor_column = 21},
      {.name = "Del stops pulling up at the first line where nothing fits",
       .place = kDetails,
       .lines = {kTyped50, "HOSE LINE", "TO THE SECOND FLOOR", ""},
       .start_line = 1,
       .keys = "{DEL}",
       .want_lines = {"REW FOUND SMOKE SHOWING FROM THE ROOF AND ATTACKE", "HOSE LINE",
                      "TO THE SECOND FLOOR", ""},
       .want_rows = {u("REW FOUND SMOKE SHOWING FROM THE ROOF AND ATTACKE"), u("HOSE LINE"),
                     u("TO THE SECOND FLOOR"), u("")},
       .want_exit = 0,
       .want_field = 7},
      {.name = "Del just past the last column deletes nothing",
       .place = kCause,
       .lines = {"", "NEXT LINE"},
       .start_line = 1,
       .keys = kTyped50 + "{DEL}{TAB}",
       .want_lines = {kTyped50, "NEXT LINE"},
       .want_rows = {kTyped50, u("NEXT LINE")},
       .want_exit = 0,
       .want_field = 12},
      {.name = "Ins shows INSERT ON and typing pushes the text right",
       .place = kCause,
       .lines = {"ENGINE 5", ""},
       .start_line = 1,
       .keys = "{INS}NEW ",
       .want_lines = {"ENGINE 5", ""},
       .want_rows = {u("NEW ENGINE 5"), u("")},
       .want_exit = 0,
       .want_field = 11,
       .want_cursor_row = 12,
       .want_cursor_column = 25,
       .want_insert_shown = true},
      {.name = "Left arrow ends insert mode and clears the indicator",
       .place = kCause,
       .lines = {"ENGINE 5", ""},
       .start_line = 1,
       .keys = "{INS}A{LEFT}B",
       .want_lines = {"ENGINE 5", ""},
       .want_rows = {u("BENGINE 5"), u("")},
       .want_exit = 0,
       .want_field = 11,
       .want_insert_shown = false},
      {.name = "Up arrow clears the indicator but leaves insert mode on",
       .place = kCause,
       .lines = {"ONE", "TWO"},
       .start_line = 1,
       .keys = "{INS}{UP}X",
       .want_lines = {"TWO", ""},
       .want_rows = {u("XTWO"), u("")},
       .want_exit = 0,
       .want_field = 11,
       .want_insert_shown = false},
      {.name = "Right arrow past the last column accepts the line",
       .place = kCause,
       .lines = {"ABC", "DEF"},
       .start_line = 1,
       .keys = "{INS}{RIGHT*50}",
       .want_lines = {"ABC", "DEF"},
       .want_rows = {u("ABC"), u("DEF")},
       .want_exit = 0,
       .want_field = 12,
       .want_cursor_row = 13,
       .want_cursor_column = 21,
       .want_insert_shown = false},
      {.name = "keys without a meaning here are ignored, Ctrl+W among them",
       .place = kCause,
       .lines = {"", ""},
       .start_line = 1,
       .keys = "A{^W}{HOME}{END}{ESC}B{TAB}",
       .want_lines = {"AB", ""},
       .want_rows = {u("AB"), u("")},
       .want_exit = 0,
       .want_field = 12},
      {.name = "backing up after a push starts the line above at its first position",
       .place = kDetails,
       .lines = {"ONE", kTyped50, "", ""},
       .start_line = 2,
       .keys = "{INS}X{BS}{BS}Q",
       .want_lines = {"ONE", "XCREW FOUND SMOKE SHOWING FROM THE ROOF AND", "ATTACKE", ""},
       .want_rows = {u("QNE"), u("XCREW FOUND SMOKE SHOWING FROM THE ROOF AND"), u("ATTACKE"),
                     u("")},
       .want_exit = 0,
       .want_field = 7,
       .want_cursor_row = 7,
       .want_cursor_column = 22,
       .want_insert_shown = false},
  };
  for (const Case& c : cases) {
    // The EXPECT checks do not stop the loop, so the case name is needed to tell which row a
    // failure belongs to.
    SCOPED_TRACE(c.name);
    Outcome out = run_block(c.place, c.lines, c.start_line, c.keys);
    std::vector<std::string> want_lines;
    // The array holds lines at their full width, so the wanted texts are padded before comparing;
    // the wanted rows already carry their filler.
    for (const std::string& s : c.want_lines) want_lines.push_back(held(s));
    EXPECT_EQ(out.lines, want_lines);
    EXPECT_EQ(out.rows, c.want_rows);
    EXPECT_EQ(out.exit_code, c.want_exit);
    EXPECT_EQ(out.field_index, c.want_field);
    if (c.want_cursor_row != 0) {
      EXPECT_EQ(out.cursor_row, c.want_cursor_row);
      EXPECT_EQ(out.cursor_column, c.want_cursor_column);
    }
    if (c.want_insert_shown.has_value()) {
      if (*c.want_insert_shown) {
        EXPECT_EQ(out.indicator, "INSERT ON");
        EXPECT_EQ(out.indicator_attr, Attr::kReverseBlink);
      } else {
        // Nine blanks, the length of "INSERT ON": the indicator has to be overwritten in full and
        // its attribute set back, or a blinking patch would stay on the screen.
        EXPECT_EQ(out.indicator, "         ");
        EXPECT_EQ(out.indicator_attr, Attr::kNormal);
      }
    }
  }
}

// The field after a block (the Y/N answer) backs into the block's last line.
struct BackedIn {
  // The order of these members matters: they are initialised as declared, and each of the later
  // two is built from the one before it.
  VirtualConsole console;
  FieldEditors editors{console};
  BlockLineEditor editor{editors};

  // Only the array is filled and nothing is written to the screen, so whatever row 13 shows comes
  // from the edit call itself.
  explicit BackedIn(const std::string& keys) : console(key_steps(keys)) {
    editor.block[0] = held("FIRST LINE");
    editor.block[1] = held("");
  }
  void edit_last_line() {
    editor.edit_block_line(text_field(13, kColumn, kWidth), 2, 2, editor.block[1]);
  }
};

TEST(BlockLineEditor, BackingIntoTheLastLineShowsItWithUnderscores) {
  // Seven characters put the cursor at position 8 and three steps left bring it to 5, where Enter
  // keeps the four characters before it.
  BackedIn run("ABCDEFG{LEFT*3}{ENTER}");
  run.editors.field_index = 12;
  run.edit_last_line();
  EXPECT_EQ(run.console.text_at(13, kColumn, kWidth), b("ABCD"));

  // The exit code left by the previous field is also input to the next call: kBackOut tells the
  // editor that the line is entered from below.
  run.editors.exit_code = FieldExit::kBackOut;
  // The first call used up the script, so this one draws the line and throws when it wants a key.
  // The row then shows the line exactly as drawn on entry, with underscores where Enter had left
  // blanks.
  EXPECT_THROW(run.edit_last_line(), ScriptExhausted);
  EXPECT_EQ(run.console.text_at(13, kColumn, kWidth), u("ABCD"));
}

// The word pushed out by the 51st character has no line below to go to. Were it still counted as
// carried, the next line edited would start behind a word that is not there.
TEST(BlockLineEditor, AWordDroppedOffTheLastLineIsNotHandedOn) {
  BackedIn run(kTyped50 + "D");
  run.editors.field_index = 12;
  run.edit_last_line();
  // 42 characters of text and 8 blanks make up the full width of 50.
  EXPECT_EQ(run.editor.result, "CREW FOUND SMOKE SHOWING FROM THE ROOF AND" + std::string(8, ' '));
  EXPECT_EQ(run.editor.carry_position, 0);

  // Back in from the field after: editing starts at the first position, in
  // overwrite mode.
  run.console.push_script(key_steps("Q"));
  run.editors.exit_code = FieldExit::kBackOut;
  EXPECT_THROW(run.edit_last_line(), ScriptExhausted);
  // Q replaces the C of "CREW", which shows both the start at position 1 and overwriting; in
  // insert mode the row would begin with "QCREW".
  EXPECT_EQ(run.console.text_at(13, kColumn, kWidth),
            u("QREW FOUND SMOKE SHOWING FROM THE ROOF AND"));
  EXPECT_EQ(run.console.text_at(2, 1, 9), "         ");
}

}  // namespace
}  // namespace firelog
