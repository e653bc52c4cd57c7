// Screens as data: each program carries an ordered list of screen tables,
// addressed by screen number (position in the list, from 1), and paints
// them with one routine. Row 24 is the message line.
#pragma once

#include <span>
#include <string_view>

#include "platform/console.h"

namespace firelog {

struct ScreenEntry {
  int row;
  int column;
  std::string_view text;
};

struct ScreenTable {
  int field_count;  // entry fields the program visits; 0 for display only
  std::span<const ScreenEntry> entries;
  int line_count() const { return static_cast<int>(entries.size()); }
};

// The screen tables of one program and the field count of the screen
// painted last.
class ScreenSet {
 public:
  ScreenSet(Console& console, std::span<const ScreenTable> tables)
      : console_(console), tables_(tables) {}

  // Clears the display and draws table `screen` (1 .. number of tables) in
  // table order, so a later entry wins where two overlap. Nothing scrolls.
  void paint_screen(int screen);
  int field_count() const { return field_count_; }
  int screen_count() const { return static_cast<int>(tables_.size()); }

 private:
  Console& console_;
  std::span<const ScreenTable> tables_;
  int field_count_ = 0;
};

// Writes `text` on row 24 from column 1 and leaves the cursor after it; the
// rest of the row is left as it is.
void show_message(Console& console, std::string_view text);

// Clears the display and shows "PLEASE WAIT" at row 12, column 36.
void show_please_wait(Console& console);

}  // namespace firelog
