// The field editors. Every key the user types into a field goes through
// one of them. They talk to the screen logic through shared variables: the
// caller sets row, column, width, the range and the current value, calls
// the editor, and reads the result and `exit_code`. The same variables
// serve every call, so the value a field ended with is still there when the
// next field is edited.
#pragma once

#include <string>

#include "platform/console.h"

namespace firelog {

// How a field was left.
inline constexpr int kExitAccepted = 0;   // Enter, or the field filled up
inline constexpr int kExitMinus = -1;     // "-" ended a numeric entry
inline constexpr int kExitBackOut = 8;    // Backspace at the first position
inline constexpr int kExitF1 = 11;        // F1..F10 are 11..20
inline constexpr int kExitF2 = 12;
inline constexpr int kExitF3 = 13;
inline constexpr int kExitF10 = 20;
inline constexpr int kExitCtrlW = 21;

// The exit code a function-key character gives (F1..F10 as programmed,
// 11..20; Ctrl+W 21), or 0 when `c` is no such character.
int function_key_exit_code(char c);

class FieldEditors {
 public:
  explicit FieldEditors(Console& console) : console_(console) {}

  // Shared interface variables.
  int row = 1;
  int column = 1;
  int width = 1;
  float minimum = 0;
  float maximum = 0;
  float number = 0;      // current value of edit_number
  double amount = 0;     // current value of edit_amount
  std::string text;      // current text of edit_text and edit_hidden
  float number_result = 0;
  double amount_result = 0;
  std::string text_result;
  int exit_code = 0;
  int field_index = 0;   // the field loop counter; lowered on backing out

  // An unsigned whole number of up to `width` digits in [minimum, maximum].
  void edit_number();
  // The same in double precision, for amounts of up to 9 digits.
  void edit_amount();
  // A text of up to `width` characters (" " to "z").
  void edit_text();
  // edit_text with nothing typed visible; the pause after a prompt.
  void edit_hidden();

  // Conveniences that set the inputs, run the editor and give the result.
  float edit_number(int r, int c, int w, float min, float max, float current);
  double edit_amount(int r, int c, int w, float min, float max, double current);
  std::string edit_text(int r, int c, int w, const std::string& current);
  std::string edit_hidden(int r, int c, int w, const std::string& current);

  Console& console() { return console_; }

 private:
  Console& console_;
};

}  // namespace firelog
