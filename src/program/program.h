// A program of the suite. It is built afresh by the launcher each time it
// is started, runs its loop of screens and ends by naming the program to run
// in its place; destroying it closes every file it had open, so nothing it
// held in memory survives the hand-over.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "program/program_names.h"

namespace firelog {

// What the launcher does when a program ends.
struct Chain {
  std::string next;       // the program to start next
  bool sign_off = false;  // the suite ends (signed off from the menu program)
};

class Program {
 public:
  virtual ~Program() = default;
  virtual Chain run() = 0;
};

// Ends the running program in favour of `next`; its files close as the
// launcher destroys it. The launcher clears the screen and homes the cursor
// before a menu program; before any other (KZSORT above all) the screen
// stays as it is, "PLEASE WAIT" included. A program that printed sends its
// own form feed before it leaves for its menu.
Chain chain_to(Machine& machine, std::string_view next);

// Ends the suite.
inline Chain sign_off() { return Chain{"", true}; }

}  // namespace firelog
