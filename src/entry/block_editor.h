// The line editor of the free-text blocks of the incident analysis (details
// of incident, probable cause, duty performed, remarks). Each line of a block
// is one field of the screen, but the lines behave like a small word
// processor: typing past the end of a line carries the unfinished word to the
// next line, insert mode pushes words down through the following lines, Del
// pulls words up from the lines below, and whole lines can be deleted and
// inserted.
//
// The editor edits one line at a time and keeps the whole block in a shared
// block array. The screen logic loads the array before the first line of a
// block, resets the carry position there, and copies the array back into the
// record after every line, because the editor may have changed the lines
// below the one it edited.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "screen/editors.h"

namespace firelog {

inline constexpr int kMaxBlockLines = 5;
inline constexpr int kBlockLineWidth = 50;

// Shown while insert mode is on; 9 blanks stand there otherwise.
inline constexpr int kInsertIndicatorRow = 2;
inline constexpr int kInsertIndicatorColumn = 1;
inline constexpr std::string_view kInsertIndicator = "INSERT ON";

class BlockLineEditor {
 public:
  // `editors` holds the interface variables every editor of a screen shares:
  // `exit_code` (also read on entry: 8 means the user backed into this line
  // from the field after it), `field_index` (lowered on backing out) and the
  // console.
  explicit BlockLineEditor(FieldEditors& editors) : editors_(editors) {}

  // Shared variables. Lines 1..block_size of the block stand in block[0] ..
  // block[block_size - 1]; each is held blank-filled to `width`.
  std::array<std::string, kMaxBlockLines> block;
  int row = 1;  // screen row of line `line`; line J is on row + (J - line)
  int column = 1;
  int width = kBlockLineWidth;
  int line = 1;            // the line being edited, 1..block_size
  int block_size = 1;      // lines in the block, 1..kMaxBlockLines
  std::string given_text;  // the line as stored, shown on backing in
  std::string result;      // the accepted line
  // When the previous line ended by carrying a word into this one: the
  // position of the carried word's last character, else 0. Editing then
  // starts in insert mode just after that word.
  int carry_position = 0;
  bool insert = false;
  char pushed = ' ';  // the character the last typed key pushed off the end

  // Edits line `line` at (row, column). Leaves with `exit_code` 0 (Enter,
  // Tab, moving right past the end, or the line filled up and wrapped), 8
  // (moved left past the first position; `field_index` lowered) or 11-20
  // (F1-F10; the line keeps its stored text). The result is also stored as
  // line `line` of the block; words carried into or pulled up from other
  // lines stay in the block whatever the exit.
  void edit_block_line();
  // Sets the inputs (the place of line `l` from its entry field, the block
  // size `n` and the line as stored), runs the editor and gives the result.
  std::string edit_block_line(const EntryField& field, int l, int n, const std::string& given);

  std::string& block_line(int j) { return block[j - 1]; }
  const std::string& block_line(int j) const { return block[j - 1]; }

 private:
  enum class Next { kStay, kLeave };

  void enter();
  Next handle_key(Key key);
  Next type_character(char c);
  Next move_left();
  Next move_right();
  Next accept_working_text();
  void delete_line();
  void insert_line();
  void delete_character();

  // Takes the word at the end of the working text out of it, with the
  // pushed character after it, and sets the carry position. False, with
  // nothing changed, when the working text holds no blank.
  bool take_last_word(std::string& word);
  void ripple(std::string word);
  void pull_up();
  bool pull_into(int j);

  void set_insert(bool on);
  void show_indicator(bool on);
  void show_line(int j);  // line j of the block, free positions as underscores
  void write_at_line(int j, std::string_view text);
  void show_working_text();
  // Ends the edit with `code` and result `r`, stored as the line. The carry
  // position survives only when `carrying` and a next line took the word.
  Next leave(FieldExit code, const std::string& r, bool carrying = false);

  Console& console() { return editors_.console(); }

  FieldEditors& editors_;
  std::string working_;  // the line as being edited, always `width` long
  int p_ = 1;            // cursor position in the line, 1..width + 1
};

}  // namespace firelog
