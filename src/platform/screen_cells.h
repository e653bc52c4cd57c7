// What a console has been given to show: the 80x25 cells with their
// attributes, and the cursor. Every console keeps its screen here, so the
// virtual screen follows the terminal's rules to the letter: the cursor
// stays on the screen (column 81 standing just after the last column), text
// past column 80 is dropped, nothing ever scrolls.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace firelog {

class ScreenCells {
 public:
  struct Cell {
    char ch = ' ';
    Attr attr = Attr::kNormal;
  };

  // Blanks every cell and homes the cursor.
  void clear();
  // Rows 1..25 and columns 1..81; a position beyond is taken as the nearest.
  void move(int row, int column);
  void show_cursor(bool visible) { cursor_visible_ = visible; }
  // Puts `text` at the cursor, which ends after it; returns how many of its
  // characters fitted before column 80 ended the row.
  int write(std::string_view text, Attr attr);

  const Cell& at(int row, int column) const { return cells_[row - 1][column - 1]; }
  // What a person sees of `length` cells of `row` from `column` (cut at
  // column 80): hidden characters and control characters as blanks.
  std::string text(int row, int column, int length) const;
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = true;
};

}  // namespace firelog
