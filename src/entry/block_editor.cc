#include "entry/block_editor.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "base/common.h"
#include "screen/screen.h"

namespace firelog {

std::string BlockLineEditor::edit_block_line(const EntryField& field, int l, int n,
                                             const std::string& given) {
  row = field.row;
  column = field.column;
  width = field.width;
  line = l;
  block_size = n;
  given_text = given;
  edit_block_line();
  return result;
}

void BlockLineEditor::edit_block_line() {
  assert(block_size >= 1 && block_size <= kMaxBlockLines && line >= 1 && line <= block_size);
  enter();
  for (;;) {
    console().move(row, column + p_ - 1);
    console().show_cursor(true);
    if (handle_key(console().read_key()) == Next::kLeave) return;
  }
}

void BlockLineEditor::enter() {
  for (int j = 1; j <= block_size; ++j) block_line(j) = blank_fill(block_line(j), width);
  // Backed into the last line from the field after the block: show the line
  // with its free positions as underscores again.
  if (editors_.exit_code == FieldExit::kBackOut && line == block_size) {
    write_at_line(line, underscore_fill(blank_fill(given_text, width), width));
  }
  editors_.exit_code = FieldExit::kAccepted;
  pushed = ' ';
  set_insert(false);
  // A word carried in from the line above: go on typing just after it.
  if (carry_position > 0) set_insert(true);
  p_ = carry_position + 1;
  working_ = block_line(line);
  carry_position = 0;
}

BlockLineEditor::Next BlockLineEditor::handle_key(Key key) {
  if (key.extended()) {
    switch (key.second) {
      case kKeyLeft:
        return move_left();
      case kKeyRight:
        return move_right();
      case kKeyUp:
        delete_line();
        return Next::kStay;
      case kKeyDown:
        insert_line();
        return Next::kStay;
      case kKeyDel:
        delete_character();
        return Next::kStay;
      case kKeyIns:
        set_insert(true);
        return Next::kStay;
      default:
        return Next::kStay;
    }
  }
  const char c = key.first;
  if (static_cast<unsigned char>(c) >= 0x20) return type_character(c);
  switch (c) {
    case kBackspace:
      return move_left();
    case kEnter:
      if (p_ == 1) {
        // Nothing typed: the line stays as stored.
        write_at_line(line, block_line(line));
        return leave(FieldExit::kAccepted, block_line(line));
      } else {
        // The line ends at the cursor; the rest of it is blanked.
        const std::string kept = working_.substr(0, std::min(p_ - 1, width));
        write_at_line(line, blank_fill(kept, width));
        return leave(FieldExit::kAccepted, kept);
      }
    case kTab:
      return accept_working_text();
    default:
      break;
  }
  // Ctrl+W means nothing in a text block.
  const std::optional<FieldExit> pressed = editors_.function_key(c);
  if (pressed && is_function_key(*pressed)) {
    // The changes to this line are dropped; words already carried into or
    // pulled up from other lines stay where they are.
    write_at_line(line, block_line(line));
    return leave(*pressed, block_line(line));
  }
  return Next::kStay;
}

BlockLineEditor::Next BlockLineEditor::type_character(char c) {
  const int shift = insert ? 1 : 0;
  const int len = static_cast<int>(working_.size());
  std::string left = working_.substr(0, std::min(p_ - 1, len));
  std::string right;
  if (p_ - shift <= width) {
    const int keep = std::min(width - p_ + shift, len);
    right = working_.substr(len - keep);
  }
  working_ = left + c + right;
  pushed = ' ';
  if (static_cast<int>(working_.size()) > width) {
    pushed = working_[width];
    working_.resize(width);
  }
  ++p_;
  show_working_text();

  if (insert && pushed != ' ') {
    // Insert mode pushed a character off the end: the last word goes down.
    std::string word;
    if (!take_last_word(word)) {
      // One long word fills the line: nothing can go down, the pushed
      // character is lost and the line is taken as it is.
      set_insert(false);
      return accept_working_text();
    }
    block_line(line) = working_;
    show_line(line);
    ripple(word);
    if (p_ > width + 1) return leave(FieldExit::kAccepted, working_, true);
    return Next::kStay;
  }
  if (p_ > width + 1) {
    // Typed past the last column: the line wraps.
    if (pushed == ' ') return accept_working_text();
    std::string word;
    if (!take_last_word(word)) return accept_working_text();
    ripple(word);
    block_line(line) = working_;
    show_line(line);
    return leave(FieldExit::kAccepted, working_, true);
  }
  return Next::kStay;
}

BlockLineEditor::Next BlockLineEditor::move_left() {
  --p_;
  set_insert(false);
  if (p_ > 0) return Next::kStay;
  editors_.back_out();
  show_line(line);
  if (line > 1) show_line(line - 1);
  return leave(FieldExit::kBackOut, block_line(line));
}

BlockLineEditor::Next BlockLineEditor::move_right() {
  set_insert(false);
  ++p_;
  if (p_ > width) {
    p_ = width;
    return accept_working_text();
  }
  // The working text is always the full width, so the cursor never passes
  // its end here.
  return Next::kStay;
}

BlockLineEditor::Next BlockLineEditor::accept_working_text() {
  return leave(FieldExit::kAccepted, working_);
}

void BlockLineEditor::delete_line() {
  for (int j = line; j < block_size; ++j) {
    block_line(j) = block_line(j + 1);
    show_line(j);
  }
  block_line(block_size) = std::string(width, ' ');
  show_line(block_size);
  working_ = block_line(line);
  show_indicator(false);
}

void BlockLineEditor::insert_line() {
  for (int j = block_size; j > line; --j) {
    block_line(j) = block_line(j - 1);
    show_line(j);
  }
  block_line(line) = std::string(width, ' ');
  show_line(line);
  working_ = block_line(line);
  show_indicator(false);
}

void BlockLineEditor::delete_character() {
  // Just past the last column there is no character under the cursor.
  if (p_ <= width) working_ = working_.substr(0, p_ - 1) + working_.substr(p_) + ' ';
  block_line(line) = working_;
  show_line(line);
  set_insert(false);
  pull_up();
}

bool BlockLineEditor::take_last_word(std::string& word) {
  if (working_.find(' ') == std::string::npos) return false;
  int k = 0;
  if (working_.back() == ' ') {
    word = std::string(1, pushed);
  } else {
    // The characters after the last blank before the last column.
    const size_t blank = working_.find_last_of(' ', width - 2);
    k = width - 1 - static_cast<int>(blank);
    word = working_.substr(blank + 1) + pushed;
    working_.replace(blank + 1, k, k, ' ');
  }
  carry_position = k + 1;
  pushed = ' ';
  return true;
}

void BlockLineEditor::ripple(std::string word) {
  for (int j = line + 1; j <= block_size; ++j) {
    std::string text = word + ' ' + block_line(j);
    std::string next;
    if (static_cast<int>(text.size()) > width) {
      const bool crossing = text[width - 1] != ' ' && text[width] != ' ';
      const size_t blank = crossing ? text.find_last_of(' ', width - 2) : std::string::npos;
      if (blank != std::string::npos) {
        // A word crosses the end of the line: all of it goes down.
        next = text.substr(blank + 1);
        std::fill(text.begin() + blank + 1, text.begin() + width, ' ');
      } else {
        next = text.substr(width);
        if (!next.empty() && next[0] == ' ') next.erase(0, 1);
      }
    }
    block_line(j) = blank_fill(text, width);
    show_line(j);
    const int end = last_nonblank(next);
    if (end == 0) return;
    word = next.substr(0, end);
  }
  // Whatever is still carried falls off the last line: a block never grows.
}

void BlockLineEditor::pull_up() {
  if (line >= block_size) return;
  int last = 0;  // the last line of line + 1 .. block_size - 1 that holds text
  for (int j = block_size - 1; j > line; --j) {
    if (last_nonblank(block_line(j)) > 0) {
      last = j;
      break;
    }
  }
  if (!pull_into(line)) return;
  working_ = block_line(line);
  for (int j = line + 1; j < last; ++j) {
    if (!pull_into(j)) return;
  }
}

bool BlockLineEditor::pull_into(int j) {
  std::string& upper = block_line(j);
  std::string& lower = block_line(j + 1);
  const int used = last_nonblank(upper);
  const int free = width - used;
  // The longest start of the lower line that ends at a blank and fits.
  int t = free;
  while (t > 0 && lower[t - 1] != ' ') --t;
  if (t == 0) return false;
  upper = blank_fill(upper.substr(0, used) + ' ' + lower.substr(0, t), width);
  lower = blank_fill(lower.substr(t), width);
  show_line(j);
  show_line(j + 1);
  return true;
}

void BlockLineEditor::set_insert(bool on) {
  insert = on;
  show_indicator(on);
}

void BlockLineEditor::show_indicator(bool on) {
  console().move(kInsertIndicatorRow, kInsertIndicatorColumn);
  if (on) {
    console().write(kInsertIndicator, Attr::kReverseBlink);
  } else {
    console().write(std::string(kInsertIndicator.size(), ' '));
  }
}

void BlockLineEditor::show_line(int j) { write_at_line(j, underscore_fill(block_line(j), width)); }

void BlockLineEditor::write_at_line(int j, std::string_view text) {
  write_at(console(), row + (j - line), column, text);
}

void BlockLineEditor::show_working_text() {
  // What was typed shows as typed, blanks included; beyond the cursor, free
  // positions show as underscores.
  std::string shown;
  if (last_nonblank(working_) >= p_) {
    shown = underscore_fill(working_, width);
  } else {
    shown = working_.substr(0, std::min(p_ - 1, width));
    shown.append(width - shown.size(), '_');
  }
  write_at_line(line, shown);
}

BlockLineEditor::Next BlockLineEditor::leave(FieldExit code, const std::string& r, bool carrying) {
  editors_.exit_code = code;
  result = r;
  block_line(line) = blank_fill(r, width);
  // The carry position is for the next line of this block only; after the
  // last line the word has been dropped and there is nothing to continue.
  if (!carrying || line == block_size) carry_position = 0;
  return Next::kLeave;
}

}  // namespace firelog
