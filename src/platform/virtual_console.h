// The virtual screen: an in-memory 80x25 display with attributes and a
// cursor, whose keys come from a key script. Headless runs and the tests
// see exactly what a person at the terminal would see.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/key_script.h"
#include "platform/screen_cells.h"

namespace firelog {

class VirtualConsole : public Console {
 public:
  VirtualConsole();
  explicit VirtualConsole(std::vector<ScriptStep> script);

  void clear() override { cells_.clear(); }
  void move(int row, int column) override { cells_.move(row, column); }
  void show_cursor(bool visible) override { cells_.show_cursor(visible); }
  void write(std::string_view text, Attr attr = Attr::kNormal) override {
    cells_.write(text, attr);
  }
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
  std::string text_at(int row, int column, int length) const override {
    return cells_.text(row, column, length);
  }
  Attr attr_at(int row, int column) const { return cells_.at(row, column).attr; }
  int cursor_row() const { return cells_.row(); }
  int cursor_column() const { return cells_.column(); }
  bool cursor_visible() const { return cells_.cursor_visible(); }
  // 25 lines of 80 characters, then "-- PROGRAM cursor ROW,COL".
  std::string dump(const std::string& program) const;

 private:
  ScreenCells cells_;
  std::vector<ScriptStep> script_;
  size_t next_ = 0;
  std::function<void()> snap_;
};

}  // namespace firelog
