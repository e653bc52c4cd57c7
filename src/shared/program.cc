/*
 * Names the program to run next, first clearing the console and homing the cursor when that
 * program is a menu.
 */
#include "shared/program.h"

namespace firelog {
namespace {
constexpr std::string_view kMenuPrograms[] = {"LOGHOME", "LOGTOOLS"};
}  // namespace

Chain chain_to(Machine& machine, std::string_view next) {
  for (std::string_view menu : kMenuPrograms) {
    if (next == menu) {
      machine.console().clear();
      machine.console().move(1, 1);
      break;
    }
  }
  return Chain{std::string(next), false};
}

}  // namespace firelog
