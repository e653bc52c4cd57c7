#include "platform/terminal_console.h"

namespace firelog {

std::unique_ptr<Console> open_terminal_console(std::string& error) {
  error = "the terminal is not supported yet";
  return nullptr;
}

}  // namespace firelog
