// The virtual screen: an in-memory 80x25 display with attributes and a
// cursor, whose keys come from a key script. Headless runs and the tests
// see exactly what a person at the terminal would see.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_script.h"

namespace firelog {

class VirtualConsole : public Console {
 public:
  VirtualConsole();
  explicit VirtualConsole(std::vector<ScriptStep> script);

  void clear() override;
  void move(int row, int column) override;
  void show_cursor(bool visible) override;
  void write(std::string_view text, Attr attr = Attr::kNormal) override;
  // Takes the next key of the script; {SNAP} steps on the way call the snap
  // handler. Throws ScriptExhausted when the script is used up.
  Key read_key() override;
  bool headless() const override { return true; }

  // Adds keys at the end of the script.
  void push_script(const std::vector<ScriptStep>& steps);
  // Called for every {SNAP} step.
  void set_snap_handler(std::function<void()> handler) { snap_ = std::move(handler); }
  bool script_used_up() const { return next_ >= script_.size(); }

  // What a person sees: hidden characters show as blanks.
  std::string row_text(int row) const;  // exactly 80 characters
  // A piece of a row: `length` characters from `column`.
  std::string text_at(int row, int column, int length) const;
  Attr attr_at(int row, int column) const;
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  // 25 lines of 80 characters, then "-- PROGRAM cursor ROW,COL".
  std::string dump(const std::string& program) const;

 private:
  struct Cell {
    char ch = ' ';
    Attr attr = Attr::kNormal;
  };
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_;
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = true;
  std::vector<ScriptStep> script_;
  size_t next_ = 0;
  std::function<void()> snap_;
};

}  // namespace firelog
