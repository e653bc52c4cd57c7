/*
 * Keeps a grid of cells and a cursor counted from 1, with writing cut at the row's end and hidden
 * text blanked on reading.
 */
#include "platform/screen_cells.h"

#include <algorithm>

namespace firelog {

void ScreenCells::clear() {
  for (auto& row : cells_) row.fill(Cell{});
  row_ = 1;
  column_ = 1;
}

void ScreenCells::move(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns + 1);
}

int ScreenCells::write(std::string_view text, Attr attr) {
  int written = 0;
  for (char c : text) {
    // From column 79, "ABC" stores A and B, leaves the cursor at 81 and returns 2.
    if (column_ > kScreenColumns) break;
    cells_[row_ - 1][column_ - 1] = Cell{c, attr};
    ++column_;
    ++written;
  }
  return written;
}

std::string ScreenCells::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
    const Cell& cell = at(row, c);
    // Without the cast, bytes from 0x80 up could be negative and turn blank.
    const bool shown = cell.attr != Attr::kHidden && static_cast<unsigned char>(cell.ch) >= 0x20;
    out += shown ? cell.ch : ' ';
  }
  return out;
}

}  // namespace firelog
