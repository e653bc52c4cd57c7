/*
 * Runs the key loops behind numeric and text fields. The overloads taking an EntryField load the
 * shared variables through place(), run the matching editor and return its result. Numeric editing
 * repeats read_digits() until a value is acceptable or a function key ends it, while text editing
 * makes one pass. Both report through exit_code how the field was left, and backing out also
 * lowers field_index for the caller's field loop.
 */
#include "screen/editors.h"

#include <ostream>

#include "base/masks.h"

namespace firelog {

std::optional<FieldExit> function_key_exit(char c, std::string_view programmed) {
  // Position 0 stands for F1, and characters past the tenth are ignored. The programmed characters
  // are searched before Ctrl+W, so they win if one coincides with it.
  for (size_t i = 0; i < programmed.size() && i < 10; ++i) {
    if (programmed[i] == c) return function_key_exit(static_cast<int>(i) + 1);
  }
  if (c == kCtrlW) return FieldExit::kCtrlW;
  return std::nullopt;
}

std::string_view exit_name(FieldExit exit) {
  static constexpr std::string_view kKeys[] = {"F1", "F2", "F3", "F4",  "F5",    "F6",
                                               "F7", "F8", "F9", "F10", "Ctrl+W"};
  switch (exit) {
    case FieldExit::kMinus:
      return "minus";
    case FieldExit::kAccepted:
      return "accepted";
    case FieldExit::kBackOut:
      return "backed out";
    default:
      // The bounds keep the index inside kKeys: F3 is 13, and 13 - 11 = 2 finds "F3".
      if (left_by_key(exit) && code_of(exit) <= code_of(FieldExit::kCtrlW)) {
        return kKeys[code_of(exit) - code_of(FieldExit::kF1)];
      }
      return "unknown";
  }
}

void PrintTo(FieldExit exit, std::ostream* out) {
  *out << exit_name(exit) << " (" << code_of(exit) << ")";
}

Key FieldEditors::read_and_echo(Attr attr, bool capitals) {
  Key key = console_.read_key();
  // Capitalized before the echo, so the screen shows the letter that is stored.
  if (capitals) key.first = capital_letter(key.first);
  // The cast keeps codes of 80h and more from comparing as negative where char is signed.
  if (!key.extended() && static_cast<unsigned char>(key.first) >= 0x20) {
    console_.write(std::string_view(&key.first, 1), attr);
  }
  return key;
}

std::optional<FieldExit> FieldEditors::function_key(char c) const {
  const std::string& programmed = console_.function_keys();
  return function_key_exit(
      c, programmed.empty() ? kFunctionKeyCharacters : std::string_view(programmed));
}

void FieldEditors::back_out() { field_index = field_index == 1 ? 0 : field_index - 2; }

// Collects digits at position p, counted from 1, so `typed` holds p - 1 digits at each turn. Enter
// and a full field leave exit_code as the caller set it; the other endings set it here.
FieldEditors::NumberEnd FieldEditors::read_digits(std::string& typed) {
  console_.move(row, column);
  console_.show_cursor(true);
  int p = 1;
  while (p <= width) {
    Key key = read_and_echo(Attr::kNormal);
    char c = key.first;
    if (key.extended()) {
      console_.move(row, column + p - 1);
    } else if (c >= '0' && c <= '9') {
      typed += c;
      ++p;
    } else if (c == kEnter) {
      return typed.empty() ? NumberEnd::kUntouched : NumberEnd::kTyped;
    } else if (c == '-') {
      exit_code = FieldExit::kMinus;
      return typed.empty() ? NumberEnd::kUntouched : NumberEnd::kTyped;
    } else if (c == kBackspace) {
      // p drops first: from position 3 it becomes 2 and one digit is kept, while from position 1
      // it becomes 0 and the field is left.
      --p;
      if (p < 1) {
        exit_code = FieldExit::kBackOut;
        return NumberEnd::kUntouched;
      }
      console_.move(row, column + p - 1);
      typed.resize(p - 1);
    } else if (std::optional<FieldExit> pressed = function_key(c)) {
      exit_code = *pressed;
      return NumberEnd::kFunctionKey;
    } else {
      console_.move(row, column + p - 1);
    }
  }
  return NumberEnd::kTyped;  // the field is full
}

template <typename T>
void FieldEditors::edit_numeric(T& current, T& result, bool untouched_enter_returns) {
  for (;;) {  // one attempt; a number outside the range starts another
    // Reset for each attempt, or a "-" from a refused one would still negate the next number.
    exit_code = FieldExit::kAccepted;
    std::string typed;
    NumberEnd end = read_digits(typed);
    if (end == NumberEnd::kFunctionKey) {
      result = current;
      return;
    }
    T value;
    if (end == NumberEnd::kUntouched) {
      result = current;
      if (untouched_enter_returns && exit_code == FieldExit::kAccepted) return;
      // Tested before back_out(), so field_index is lowered only when the field is really left.
      if (!in_range(current)) continue;
      if (exit_code == FieldExit::kBackOut) back_out();
      value = current;
    } else {
      double typed_value = 0;
      // "125" builds up as 1, 12, 125, in double whatever T is, and is converted once at the end.
      for (char d : typed) typed_value = typed_value * 10 + (d - '0');
      value = static_cast<T>(typed_value);
      // The range applies to the digits before "-" negates them: with a range of 1 to 12, "5-"
      // passes and gives -5.
      if (!in_range(value)) continue;  // the digits stay until overwritten
    }
    if (exit_code == FieldExit::kMinus) value = -value;
    result = value;
    current = value;
    console_.move(row, column);
    console_.write(format_digits(value, width));
    return;
  }
}

void FieldEditors::edit_number() { edit_numeric(number, number_result, false); }

void FieldEditors::edit_amount() { edit_numeric(amount, amount_result, true); }

void FieldEditors::edit_characters(Attr attr, bool show_cursor, bool capitals) {
  exit_code = FieldExit::kAccepted;
  // Enter may lower `width`; the original is needed to blank the rest of the field.
  const int given_width = width;
  console_.move(row, column);
  if (show_cursor) console_.show_cursor(true);
  std::string typed;
  int p = 1;
  bool ended = false;
  while (!ended && p <= width) {
    Key key = read_and_echo(attr, capitals);
    char c = key.first;
    if (key.extended()) {
      console_.move(row, column + p - 1);
    } else if (c >= ' ' && c <= 'z') {
      typed += c;
      ++p;
    } else if (c == kEnter) {
      // With "AB" typed in a field of 5, p is 3, so `width` becomes 2 and three blanks are written
      // at the end. When everything typed was erased, p is 1 and the current text stays.
      if (p > 1) {
        width = p - 1;
        text = typed;
      }
      text_result = text;
      ended = true;
    } else if (c == kBackspace) {
      --p;
      if (p < 1) {
        exit_code = FieldExit::kBackOut;
        back_out();
        text_result = text;
        ended = true;
      } else {
        console_.move(row, column + p - 1);
        typed.resize(p - 1);
      }
    } else if (std::optional<FieldExit> pressed = function_key(c)) {
      // Returns at once, skipping the redraw below; `text` keeps its value.
      exit_code = *pressed;
      text_result = text;
      return;
    } else {
      console_.move(row, column + p - 1);
    }
  }
  if (!ended) {  // the field is full
    text = typed;
    text_result = typed;
  }
  console_.move(row, column);
  console_.write(text, attr);
  if (given_width > width) console_.write(std::string(given_width - width, ' '));
}

void FieldEditors::edit_text() { edit_characters(Attr::kNormal, true); }

void FieldEditors::edit_code() { edit_characters(Attr::kNormal, true, true); }

void FieldEditors::edit_hidden() { edit_characters(Attr::kHidden, false); }

// Sets `width` afresh, so a width lowered by an earlier text entry does not carry over to this
// field.
void FieldEditors::place(const EntryField& field) {
  row = field.row;
  column = field.column;
  width = field.width;
  minimum = field.minimum;
  maximum = field.maximum;
}

float FieldEditors::edit_number(const EntryField& field, float current) {
  place(field);
  number = current;
  edit_number();
  return number_result;
}

double FieldEditors::edit_amount(const EntryField& field, double current) {
  place(field);
  amount = current;
  edit_amount();
  return amount_result;
}

std::string FieldEditors::edit_text(const EntryField& field, const std::string& current) {
  place(field);
  text = current;
  switch (field.kind) {
    case EntryKind::kCapitals:
      edit_code();
      break;
    case EntryKind::kHidden:
      edit_hidden();
      break;
    default:
      edit_text();
      break;
  }
  return text_result;
}

namespace {

// Runs `edit` again for as long as "-" ends the entry. Each run passes the caller's original
// value, so the negated one left in the shared variables is overwritten: after "856-" the field
// starts over with the value it had, not -856. `shown` is written at the row and column that the
// edit just placed.
template <typename T, typename Edit>
T edit_unsigned(FieldEditors& editors, std::string_view shown, Edit edit) {
  for (;;) {
    T result = edit();
    if (editors.exit_code != FieldExit::kMinus) return result;
    if (!shown.empty()) {
      Console& console = editors.console();
      console.move(editors.row, editors.column);
      console.write(shown);
    }
  }
}

}  // namespace

float edit_unsigned_number(FieldEditors& editors, const EntryField& field, float current,
                           std::string_view shown) {
  return edit_unsigned<float>(editors, shown, [&] { return editors.edit_number(field, current); });
}

double edit_unsigned_amount(FieldEditors& editors, const EntryField& field, double current,
                            std::string_view shown) {
  return edit_unsigned<double>(editors, shown, [&] { return editors.edit_amount(field, current); });
}

}  // namespace firelog
