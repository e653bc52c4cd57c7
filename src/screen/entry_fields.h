// Taking the entry fields (EntryField, editors.h) of the record-keeping
// screens (the detail programs, the masters of LOGTOOLS) and how a clerk
// leaves them. The programs run every field of their static tables through
// take_number or take_text and then act on the way it was left.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/common.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog {

// The codes both detail screens ask for: the action of field 1, and the
// answers of "DATA CORRECT (Y/N)" and of the other yes-or-no fields.
inline constexpr std::string_view kActionLetters[] = {"A", "C", "D"};
inline constexpr std::string_view kYesNo[] = {"Y", "N"};

// How a field was left, as the detail screens tell the keys apart.
enum class Leave {
  kAccepted,  // Enter, or the field filled up
  kBackOut,   // Backspace at the first position: field_index has been lowered
  kMenu,      // F1: the program ends
  kSkip,      // F2: on to the answer field (to the next field on an addition)
  kOther,     // F3-F10 and Ctrl+W, which mean nothing on these screens
};

// Runs edit_number on `field` with `value` as its current value and gives
// the value as the clerk left it. A number ended with "-" would be negative,
// which no detail field accepts: the field is shown again as it stood and
// taken again with the value it had.
Leave take_number(FieldEditors& editors, const EntryField& field, float& value);

// Runs edit_text (edit_code for a field in capitals) on `field` with
// `value` (no trailing blanks) as its current text and gives the text as
// the clerk left it.
Leave take_text(FieldEditors& editors, const EntryField& field, std::string& value);

// take_text or take_number, as the field is a text or a number.
Leave take(FieldEditors& editors, const EntryField& field, float& number, std::string& text);

// Sends the field loop to field `n` next (the same field: it is taken
// again).
FieldStep go_to(FieldEditors& editors, int n);

// Whether the field accepts the value: a number in its range, a text among
// its codes (any text when it has none). Trailing blanks do not count.
bool accepts(const EntryField& field, float value);
bool accepts(const EntryField& field, std::string_view value);
// The one of the two that the field's kind asks for.
bool accepts(const EntryField& field, float number, std::string_view text);

// `value` kept at the width of `field` as its fit says.
std::string fitted(const EntryField& field, std::string_view value);

// Writes `text` where `field` stands.
void show_at(Console& console, const EntryField& field, std::string_view text);

// The underscores of an entry field.
void show_prompt(Console& console, const EntryField& field);

// A stored text in its entry field: the text, then underscores over the
// positions it leaves free.
void show_text(Console& console, const EntryField& field, std::string_view text);

}  // namespace firelog
