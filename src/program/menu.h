// A menu program: one screen with one entry field, the function number, and
// a table of what each number starts: another program, chained to, or a
// function the menu program carries out itself before it shows the menu
// again. F1 on the field leaves for the menu's F1 target, or signs off with
// the menu still on the screen.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/machine.h"
#include "program/program.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog {

// What one function number of a menu starts.
struct MenuChoice {
  std::string_view program;  // the program chained to; empty: a function of the menu itself
};

// What sets one menu program apart, as static data.
struct MenuDefinition {
  std::span<const ScreenTable> screens;  // screen 1 is the menu
  // The function-number field, one digit wide, taking 1 to the number of
  // choices.
  EntryField function_field;
  std::span<const MenuChoice> choices;  // function 1, 2, ... in order
  std::string_view f1_target;           // where F1 leads; empty: F1 signs off
};

class MenuProgram : public Program {
 public:
  // Sets the function keys, runs start(), then the menu: each time it is
  // painted a notice left for it is shown once on the message line; the
  // function number is asked with the function chosen last in the run as
  // its current value, so Enter alone or a function key repeats that
  // function. A number outside the table (0 before the first choice) and
  // backing out of the field ask again. A choice clears the screen, then
  // chains to its program or runs run_function.
  Chain run() final;

 protected:
  // `definition` is static data that outlives the program.
  MenuProgram(Machine& machine, const MenuDefinition& definition);

  Machine& machine() { return machine_; }
  Console& console() { return machine_.console(); }
  FieldEditors& editors() { return editors_; }
  ScreenSet& screens() { return screens_; }

 private:
  // Start-up after the function keys: the menu follows when empty; a chain
  // ends the program before any screen is shown.
  virtual std::optional<Chain> start() = 0;
  // Function `n`, one of the table without a program. Empty: the menu is
  // shown again; a chain ends the program.
  virtual std::optional<Chain> run_function(int n);

  // The function chosen, or empty when the clerk pressed F1.
  std::optional<int> choose();

  Machine& machine_;
  const MenuDefinition& definition_;
  ScreenSet screens_;
  FieldEditors editors_;
  int last_function_ = 0;
};

}  // namespace firelog
