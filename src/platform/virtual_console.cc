#include "platform/virtual_console.h"

#include <algorithm>

namespace firelog {

VirtualConsole::VirtualConsole() : VirtualConsole(std::vector<ScriptStep>{}) {}

VirtualConsole::VirtualConsole(std::vector<ScriptStep> script) : script_(std::move(script)) {
  program_function_keys(std::string(kFunctionKeyCharacters));
}

void VirtualConsole::clear() {
  for (auto& row : cells_) row.fill(Cell{});
  row_ = 1;
  column_ = 1;
}

void VirtualConsole::move(int row, int column) {
  row_ = std::clamp(row, 1, kScreenRows);
  column_ = std::clamp(column, 1, kScreenColumns + 1);
}

void VirtualConsole::show_cursor(bool visible) { cursor_visible_ = visible; }

void VirtualConsole::write(std::string_view text, Attr attr) {
  for (char c : text) {
    if (column_ > kScreenColumns) break;
    cells_[row_ - 1][column_ - 1] = Cell{c, attr};
    ++column_;
  }
}

Key VirtualConsole::read_key() {
  while (next_ < script_.size()) {
    const ScriptStep& step = script_[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::kSnap:
        if (snap_) snap_();
        break;
      case ScriptStep::Kind::kKey:
        return Key::character(step.code);
      case ScriptStep::Kind::kExtended:
        return Key::extended_key(step.code);
      case ScriptStep::Kind::kFunctionKey:
        return Key::character(function_key_character(function_keys(), step.function_key));
    }
  }
  throw ScriptExhausted{};
}

void VirtualConsole::push_script(const std::vector<ScriptStep>& steps) {
  script_.insert(script_.end(), steps.begin(), steps.end());
}

std::string VirtualConsole::row_text(int row) const {
  std::string out(kScreenColumns, ' ');
  for (int c = 0; c < kScreenColumns; ++c) {
    const Cell& cell = cells_[row - 1][c];
    out[c] = cell.attr == Attr::kHidden ? ' ' : cell.ch;
    if (static_cast<unsigned char>(out[c]) < 0x20) out[c] = ' ';
  }
  return out;
}

std::string VirtualConsole::text_at(int row, int column, int length) const {
  return row_text(row).substr(column - 1, length);
}

Attr VirtualConsole::attr_at(int row, int column) const { return cells_[row - 1][column - 1].attr; }

std::string VirtualConsole::dump(const std::string& program) const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    out += row_text(r);
    out += '\n';
  }
  out += "-- " + program + " cursor " + std::to_string(row_) + "," +
         std::to_string(std::min(column_, kScreenColumns)) + "\n";
  return out;
}

}  // namespace firelog
