// Every program the launcher can start, by name: the programs of the suite
// and the outside programs it chains to.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "shared/program.h"

namespace firelog {

using ProgramFactory = std::unique_ptr<Program> (*)(Machine&);

struct ProgramEntry {
  std::string_view name;
  ProgramFactory make;  // null: a program of the suite not available yet
};

std::span<const ProgramEntry> all_programs();
// Null when no program of that name belongs to the suite.
const ProgramEntry* find_program(std::string_view name);

}  // namespace firelog
