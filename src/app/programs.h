// Every program the launcher can start, by name: the programs of the suite
// and the outside programs it chains to.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "program/program.h"

namespace firelog {

using ProgramFactory = std::unique_ptr<Program> (*)(Machine&);

struct ProgramEntry {
  std::string_view name;
  ProgramFactory make;  // null: a program of the suite not available yet
  // A menu program starts on a cleared screen with the cursor home, and a
  // program it starts that is not available yet brings the clerk back to it.
  bool menu = false;
  std::string_view what = {};  // what it does, in a few words, for --help
};

std::span<const ProgramEntry> all_programs();
// Null when no program of that name belongs to the suite.
const ProgramEntry* find_program(std::string_view name);
// The same in another table of programs.
const ProgramEntry* find_program(std::span<const ProgramEntry> programs, std::string_view name);

}  // namespace firelog
