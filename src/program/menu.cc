/*
 * Runs a menu as a loop of paint, ask and act, driven by a MenuDefinition. choose() hands run() a
 * number within the table, or nothing for F1. The loop ends only with a chain: from start(), a
 * menu choice, the F1 target or signing off.
 */
#include "program/menu.h"

#include "base/common.h"

namespace firelog {

MenuProgram::MenuProgram(Machine& machine, const MenuDefinition& definition)
    : machine_(machine),
      definition_(definition),
      screens_(machine.console(), definition.screens),
      editors_(machine.console()) {}

// By default a choice without a program just brings the menu back.
std::optional<Chain> MenuProgram::run_function(int) { return std::nullopt; }

Chain MenuProgram::run() {
  program_function_keys(console());
  if (std::optional<Chain> chain = start()) return *chain;
  for (;;) {
    screens_.paint_screen(1);
    if (std::string notice = machine_.take_notice(); !notice.empty()) {
      show_message(console(), notice);
    }
    std::optional<int> choice = choose();
    if (!choice) {
      if (definition_.f1_target.empty()) return sign_off();
      return chain_to(machine_, definition_.f1_target);
    }
    console().clear();
    // Function 1 is entry 0; choose() has already kept the number within the table.
    const MenuChoice& chosen = definition_.choices[static_cast<size_t>(*choice - 1)];
    if (!chosen.program.empty()) return chain_to(machine_, chosen.program);
    if (std::optional<Chain> chain = run_function(*choice)) return *chain;
  }
}

std::optional<int> MenuProgram::choose() {
  const int count = static_cast<int>(definition_.choices.size());
  for (;;) {
    editors_.edit_number(definition_.function_field, static_cast<float>(last_function_));
    if (editors_.exit_code == FieldExit::kF1) return std::nullopt;
    if (editors_.exit_code == FieldExit::kBackOut) continue;
    // A function key leaves the current value: the function chosen last.
    const int choice = static_cast<int>(editors_.number);
    // With 4 choices, 0 and 5 are asked again and last_function_ keeps its value.
    if (choice < 1 || choice > count) continue;
    last_function_ = choice;
    return choice;
  }
}

}  // namespace firelog
