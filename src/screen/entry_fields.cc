/*
 * Runs one entry field at a time through the shared FieldEditors and turns the exit code it leaves
 * there into a Leave for the caller to act on. The take functions never call accepts, so checking
 * the value against the field's range or codes is a separate step for the caller. Everything shown
 * goes out through show_at, which supplies the field's position.
 */
#include "screen/entry_fields.h"

#include <algorithm>

#include "base/common.h"

namespace firelog {
namespace {

Leave leave_of(FieldExit exit_code) {
  switch (exit_code) {
    case FieldExit::kAccepted:
      return Leave::kAccepted;
    case FieldExit::kBackOut:
      return Leave::kBackOut;
    case FieldExit::kF1:
      return Leave::kMenu;
    case FieldExit::kF2:
      return Leave::kSkip;
    default:
      return Leave::kOther;
  }
}

}  // namespace

Leave take_number(FieldEditors& editors, const EntryField& field, float& value) {
  // A refused "-" puts the field back as it stood before the clerk typed.
  const std::string stood = editors.console().text_at(field.row, field.column, field.width);
  // The result replaces value on every exit, F1 and backing out included, so a caller that may
  // need the old number keeps its own copy.
  value = edit_unsigned_number(editors, field, value, stood);
  return leave_of(editors.exit_code);
}

Leave take_text(FieldEditors& editors, const EntryField& field, std::string& value) {
  // A field of codes takes capitals whatever the keyboard lets through.
  value = editors.edit_text(field, value);
  return leave_of(editors.exit_code);
}

Leave take(FieldEditors& editors, const EntryField& field, float& number, std::string& text) {
  return field.text() ? take_text(editors, field, text) : take_number(editors, field, number);
}

FieldStep go_to(FieldEditors& editors, int n) {
  // The field loop adds 1 after kNext, so go_to(editors, 3) stores 2 and field 3 runs next.
  editors.field_index = n - 1;
  return FieldStep::kNext;
}

bool accepts(const EntryField& field, float value) {
  return value >= field.minimum && value <= field.maximum;
}

bool accepts(const EntryField& field, std::string_view value) {
  if (field.codes.empty()) return true;
  std::string shown = trimmed(value);
  return std::find(field.codes.begin(), field.codes.end(), shown) != field.codes.end();
}

bool accepts(const EntryField& field, float number, std::string_view text) {
  return field.text() ? accepts(field, text) : accepts(field, number);
}

std::string fitted(const EntryField& field, std::string_view value) {
  const size_t width = static_cast<size_t>(field.width);
  if (field.fit == Fit::kLeft) return blank_fill(value, field.width);
  // With width blanks in front, the string is at least width long and the subtraction below cannot
  // wrap. At width 5, "42" becomes "   42", while "1234567" loses its front and gives "34567".
  std::string behind = std::string(width, ' ') + std::string(value);
  return behind.substr(behind.size() - width);
}

void show_at(Console& console, const EntryField& field, std::string_view text) {
  write_at(console, field.row, field.column, text);
}

void show_prompt(Console& console, const EntryField& field) {
  show_at(console, field, kUnderscores80.substr(0, field.width));
}

void show_text(Console& console, const EntryField& field, std::string_view text) {
  show_at(console, field, underscore_fill(text, field.width));
}

}  // namespace firelog
