// The field editors. Every key the user types into a field goes through
// one of them. They talk to the screen logic through shared variables: the
// caller sets row, column, width, the range and the current value, calls
// the editor, and reads the result and `exit_code`. The same variables
// serve every call, so the value a field ended with is still there when the
// next field is edited.
//
// Every key of code 20h or more is echoed where the cursor stands before it
// is looked at; a key that is then refused stays on the screen until the
// next key overwrites it. There are no messages: a refused key is ignored,
// a number outside the range starts the field over.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/common.h"
#include "platform/console.h"

namespace firelog {

// How a field was left: the editors' `exit_code`. The numbers are the ones
// the editors have always given, so F1..F10 are 11..20 and a screen's table
// of keys reads as the clerks' key chart.
enum class FieldExit : int16_t {
  kMinus = -1,    // "-" ended a numeric entry
  kAccepted = 0,  // Enter, or the field filled up
  kBackOut = 8,   // Backspace at the first position; field_index has been lowered
  kF1 = 11,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kCtrlW,  // 21
};

// The number of an exit code.
constexpr int code_of(FieldExit exit) { return static_cast<int>(exit); }

// Whether the field was left with a key (F1..F10 or Ctrl+W): the current
// value stays as it was, unchecked.
constexpr bool left_by_key(FieldExit exit) { return code_of(exit) >= code_of(FieldExit::kF1); }

// Whether the field was left with one of F1..F10.
constexpr bool is_function_key(FieldExit exit) {
  return left_by_key(exit) && exit != FieldExit::kCtrlW;
}

// Whether the value was taken: Enter, a full field, or "-" on a numeric one.
constexpr bool value_taken(FieldExit exit) {
  return exit == FieldExit::kAccepted || exit == FieldExit::kMinus;
}

// The exit of function key F`n`, n in 1..10.
constexpr FieldExit function_key_exit(int n) {
  return static_cast<FieldExit>(code_of(FieldExit::kF1) + n - 1);
}

// A readable name ("F1", "Ctrl+W", "accepted") for messages and test output.
std::string_view exit_name(FieldExit exit);
void PrintTo(FieldExit exit, std::ostream* out);

inline constexpr char kCtrlW = '\x17';

// The exit a function-key character gives: the n-th character of
// `programmed` (what F1..F10 deliver) gives F`n`, Ctrl+W its own; nothing
// when `c` is no such character.
std::optional<FieldExit> function_key_exit(char c,
                                           std::string_view programmed = kFunctionKeyCharacters);

// How a field is taken: the editor that runs it.
enum class EntryKind {
  kNumber,  // edit_number
  kAmount,  // edit_amount
  kText,  // edit_text: free text (names, addresses), lower case where the keyboard lets it through
  kCapitals,  // edit_code: text that is really a code (IDs, units, "Y"/"N"), always in capitals
  kHidden,    // edit_hidden: the pause after a prompt
};

// How a text accepted in a field is kept at the field's width.
enum class Fit {
  kLeft,          // blank-filled on the right and cut to the width
  kBehindBlanks,  // put behind blanks, its last characters kept (station numbers)
};

// One entry field of a screen: where it stands, how wide it is and what it
// accepts (a range of numbers, a fixed set of codes, or any text). Screens
// keep their fields in static tables of these, and the editors take them.
struct EntryField {
  int row;
  int column;
  int width;
  EntryKind kind = EntryKind::kText;
  float minimum = 0;  // numeric fields: the accepted range
  float maximum = 0;
  std::span<const std::string_view> codes = {};  // text fields: the accepted codes; empty: any text
  Fit fit = Fit::kLeft;

  constexpr bool text() const { return kind != EntryKind::kNumber && kind != EntryKind::kAmount; }
};

constexpr EntryField number_field(int row, int column, int width, float minimum, float maximum) {
  return {row, column, width, EntryKind::kNumber, minimum, maximum, {}};
}

constexpr EntryField amount_field(int row, int column, int width, float minimum, float maximum) {
  return {row, column, width, EntryKind::kAmount, minimum, maximum, {}};
}

// A field of a fixed set of codes takes them in capitals; a field of any
// text takes it as typed.
constexpr EntryField text_field(int row, int column, int width,
                                std::span<const std::string_view> codes = {}) {
  return {row, column, width, codes.empty() ? EntryKind::kText : EntryKind::kCapitals, 0, 0, codes};
}

// A field of any text that is a code all the same, taken in capitals.
constexpr EntryField code_field(int row, int column, int width) {
  return {row, column, width, EntryKind::kCapitals, 0, 0, {}};
}

// `field` keeping its texts behind blanks.
constexpr EntryField behind_blanks(EntryField field) {
  field.fit = Fit::kBehindBlanks;
  return field;
}

// The one-character pause after a prompt such as "PRESS ENTER TO CONTINUE".
constexpr EntryField pause_field(int row, int column) {
  return {row, column, 1, EntryKind::kHidden, 0, 0, {}};
}

class FieldEditors {
 public:
  explicit FieldEditors(Console& console) : console_(console) {}

  // Shared interface variables.
  int row = 1;
  int column = 1;
  int width = 1;  // 1-12 for the numeric editors; edit_text may lower it
  float minimum = 0;
  float maximum = 0;
  float number = 0;   // current value of edit_number
  double amount = 0;  // current value of edit_amount
  std::string text;   // current text of edit_text and edit_hidden
  float number_result = 0;
  double amount_result = 0;
  std::string text_result;
  FieldExit exit_code = FieldExit::kAccepted;
  int field_index = 0;  // the field loop counter; lowered on backing out

  // An unsigned whole number of up to `width` digits in [minimum, maximum].
  // Accepted on Enter or when the field is full, and shown again
  // right-justified in `width` columns; "-" ends the entry negated (exit
  // -1). Enter, "-" or Backspace on an untouched field take the current
  // value, but only when it lies in the range; otherwise the field starts
  // over. A function key leaves the current value as it was.
  void edit_number();
  // The same in double precision, for amounts of up to 9 digits. Enter on
  // an untouched field returns the current value at once, unchecked and not
  // shown again.
  void edit_amount();
  // A text of up to `width` characters from " " to "z", taken exactly as
  // typed. Enter on an untouched field keeps the current text; Enter after
  // typing sets `width` to the length typed and blanks the rest of the
  // field on the screen.
  void edit_text();
  // edit_text for a code ("Y", "OD", a department ID): letters are taken as
  // capitals even where the keyboard lets lower case through.
  void edit_code();
  // edit_text with nothing typed visible (black on black), the cursor left
  // as it is; the pause after a prompt.
  void edit_hidden();

  // Sets the inputs of `field`: row, column, width and range.
  void place(const EntryField& field);

  // Set the inputs of `field`, run its editor with `current` as the current
  // value and give the result: edit_number or edit_amount, and for a text
  // field edit_text, edit_code or edit_hidden as its kind says.
  float edit_number(const EntryField& field, float current);
  double edit_amount(const EntryField& field, double current);
  std::string edit_text(const EntryField& field, const std::string& current);

  // Backing out of a field: field_index 1 becomes 0, any other is lowered
  // by 2, so the field loop, adding 1, goes on at the field before (at
  // field 1 again when field 1 is left).
  void back_out();

  // The exit of a function-key character as this console programmed them;
  // nothing for any other character.
  std::optional<FieldExit> function_key(char c) const;

  Console& console() { return console_; }

 private:
  // What ended the key loop of a numeric editor.
  enum class NumberEnd { kTyped, kUntouched, kFunctionKey };

  template <typename T>
  void edit_numeric(T& current, T& result, bool untouched_enter_returns);
  NumberEnd read_digits(std::string& typed);
  void edit_characters(Attr attr, bool show_cursor, bool capitals = false);
  // Waits for a key and echoes it at the cursor when it is one character
  // of code 20h or more; with `capitals` a letter comes as its capital.
  Key read_and_echo(Attr attr, bool capitals = false);
  bool in_range(double value) const { return value >= minimum && value <= maximum; }

  Console& console_;
};

// edit_number (edit_amount for an amount field) for a field whose stored
// form is digits, where a negated number would be stored as a garbled value
// ("-856" for -1856): "-" is refused. `shown`, the field as it stood, goes
// back in its place and the field is taken again with the value it had; an
// empty `shown` leaves the screen as the editor left it.
float edit_unsigned_number(FieldEditors& editors, const EntryField& field, float current,
                           std::string_view shown = {});
double edit_unsigned_amount(FieldEditors& editors, const EntryField& field, double current,
                            std::string_view shown = {});

}  // namespace firelog
