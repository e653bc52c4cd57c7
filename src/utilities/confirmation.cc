/*
 * Asks for Y or N until one is accepted, counting the times the user backs out.
 */
#include "utilities/confirmation.h"

#include <algorithm>

namespace firelog {

Answer take_confirmation(FieldEditors& editors, const EntryField& field) {
  const int at = editors.field_index;
  int presses = 0;
  for (;;) {
    std::string answer;
    Leave leave = take_text(editors, field, answer);
    editors.field_index = at;  // the editor lowers it on backing out; counted here instead
    if (leave == Leave::kBackOut) {
      ++presses;
      continue;
    }
    if (leave != Leave::kAccepted) continue;
    if (answer == "N") return Answer::kNo;
    if (answer != "Y") continue;
    if (presses == 0) return Answer::kYes;
    // At field 6 after 2 presses this sets 3, which the field loop raises to 4; the maximum stops
    // at field 1.
    editors.field_index = std::max(1, at - presses) - 1;
    return Answer::kResume;
  }
}

}  // namespace firelog
