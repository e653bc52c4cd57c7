// "DATA CORRECT (Y/N)" on the screens of LOGTOOLS: the field is asked again
// until the answer is "Y" or "N"; a function key counts as neither. Backing
// out of it (Backspace in the first position) asks again too, but each
// press moves the field loop back one field, so that a "Y" after such
// presses resumes entry that many fields before the answer, which is asked
// again when entry reaches it.
#pragma once

#include "screen/editors.h"
#include "screen/entry_fields.h"

namespace firelog {

enum class Answer {
  kYes,     // "Y": carry out what the screen holds
  kNo,      // "N"
  kResume,  // "Y" after backing out: field_index is set to resume entry
};

// Takes the answer at `field`, the field loop standing at it.
Answer take_confirmation(FieldEditors& editors, const EntryField& field);

}  // namespace firelog
