/*
 * Plays a key script against screen cells held in memory: read_key() walks the steps with next_,
 * and the dump is built from the same cells that the programs write to.
 */
#include "platform/virtual_console.h"

#include <algorithm>

namespace firelog {

VirtualConsole::VirtualConsole() : VirtualConsole(std::vector<ScriptStep>{}) {}

VirtualConsole::VirtualConsole(std::vector<ScriptStep> script) : script_(std::move(script)) {
  program_function_keys(std::string(kFunctionKeyCharacters));
}

Key VirtualConsole::read_key() {
  waiting_for_key();
  while (next_ < script_.size()) {
    // The step counts as taken before it is acted on, so script_used_up() is already true inside
    // the snap handler of a last {SNAP}.
    const ScriptStep& step = script_[next_++];
    switch (step.kind) {
      case ScriptStep::Kind::kSnap:
        if (snap_) snap_();
        break;
      case ScriptStep::Kind::kKey:
        // Of the three key kinds, only plain characters pass through as_delivered().
        return as_delivered(Key::character(step.code));
      case ScriptStep::Kind::kExtended:
        return Key::extended_key(step.code);
      case ScriptStep::Kind::kFunctionKey:
        return Key::character(function_key_character(function_keys(), step.function_key));
    }
  }
  throw ScriptExhausted{};
}

void VirtualConsole::push_script(const std::vector<ScriptStep>& steps) {
  script_.insert(script_.end(), steps.begin(), steps.end());
}

std::string VirtualConsole::row_text(int row) const { return cells_.text(row, 1, kScreenColumns); }

std::string VirtualConsole::dump(const std::string& program) const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    out += row_text(r);
    out += '\n';
  }
  // A cursor standing after the last column, 81, is reported as 80.
  out += "-- " + program + " cursor " + std::to_string(cells_.row()) + "," +
         std::to_string(std::min(cells_.column(), kScreenColumns)) + "\n";
  return out;
}

}  // namespace firelog
