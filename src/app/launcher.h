// The launcher: starts the first program, and each time a program ends
// destroys it and builds the one it chained to, until the suite signs off.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "app/programs.h"
#include "platform/machine.h"
#include "platform/virtual_console.h"
#include "program/program_names.h"

namespace firelog {

// Exit statuses of a run.
inline constexpr int kExitSignedOff = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitScriptUsedUp = 3;

struct LaunchSettings {
  std::string first_program = std::string(kHomeMenuProgram);
  std::span<const ProgramEntry> programs = all_programs();  // the programs that can run
  std::optional<std::filesystem::path> chain_log;           // one program name per line
  std::optional<std::filesystem::path> screen;              // snapshots and final screen
  std::function<void(const std::string& program)> started;  // told as each program starts
};

// Runs the chain of programs. `screen` is the virtual screen of a headless
// run (null on a terminal); its snapshots go to settings.screen. Messages
// for the user go to `err`. Returns the exit status.
//
// What a run cut off in a hand-over left undone is done first: a pending
// sort (carry_out_pending_sort), then the incident report of a deleted
// report that WRK04001.DAT still holds (KZA25001 runs, and then the first
// program in place of its return to LOGPOST).
int run_suite(Machine& machine, const LaunchSettings& settings, VirtualConsole* screen,
              std::ostream& err);

}  // namespace firelog
