// Screens as data: each program carries an ordered list of screen tables,
// addressed by screen number (position in the list, from 1), and paints
// them with one routine. Row 24 is the message line.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/status.h"
#include "screen/editors.h"

namespace firelog {

// Programs F1..F10 of the console to deliver kFunctionKeyCharacters; the
// first step of every program's start-up.
void program_function_keys(Console& console);

// One fixed text of a screen: written from (row, column), rows 1-25,
// columns 1-80.
struct ScreenEntry {
  int row;
  int column;
  std::string_view text;
};

// A screen: its fixed texts in drawing order and the number of entry fields
// the program visits on it (0 for a screen that only displays).
struct ScreenTable {
  int field_count;
  std::span<const ScreenEntry> entries;
  int line_count() const { return static_cast<int>(entries.size()); }
};

// The screen tables of one program and the field count of the screen
// painted last.
class ScreenSet {
 public:
  ScreenSet(Console& console, std::span<const ScreenTable> tables)
      : console_(console), tables_(tables) {}

  // Clears the display and draws table `screen` (1 .. screen_count()) in
  // table order, so a later entry wins where two overlap; afterwards
  // field_count() is that table's field count. Texts are written without a
  // line feed, so nothing scrolls. A screen number outside the set is a
  // fault of the calling program: std::out_of_range, display untouched.
  void paint_screen(int screen);
  int field_count() const { return field_count_; }
  int screen_count() const { return static_cast<int>(tables_.size()); }

 private:
  Console& console_;
  std::span<const ScreenTable> tables_;
  int field_count_ = 0;
};

// Writes `text` on row 24 from column 1 and leaves the cursor after it; the
// rest of the row is left as it is (callers clear a message with blanks).
void show_message(Console& console, std::string_view text);

// Writes `text` at (row, column), leaving the cursor after it.
void write_at(Console& console, int row, int column, std::string_view text);
// Writes an entry's text at its place; a list of them in order.
void write_at(Console& console, const ScreenEntry& entry);
void write_entries(Console& console, std::span<const ScreenEntry> entries);

// Clears the display and shows "PLEASE WAIT" at row 12, column 36. It stays
// until the next screen is painted.
void show_please_wait(Console& console);

// What a field handler tells the field loop.
enum class FieldStep {
  kNext,  // go on with field_index + 1 (the handler may have changed it)
  kStop,  // leave the loop at once (F1 and the like)
};

// The field loop of an entry screen: `editors.field_index` runs from 1 to
// `field_count`, and `handler` is called for each value; it runs the editor
// of field `editors.field_index` and acts on its exit code. Backing out of a
// field lowers field_index in the editor, so the loop resumes at the
// previous field (at field 1 again from field 1); a handler may set
// field_index itself (field_count - 1 to go to the last field, 0 to start
// again at field 1). Returns true when the loop ran past the last field,
// false when a handler stopped it. A field_count of 0 runs no field.
bool run_field_loop(FieldEditors& editors, int field_count,
                    const std::function<FieldStep()>& handler);

}  // namespace firelog
