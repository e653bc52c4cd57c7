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
    if (column_ > kScreenColumns) break;
    cells_[row_ - 1][column_ - 1] = Cell{c, attr};
    ++column_;
    ++written;
  }
  return written;
}

}  // namespace firelog
