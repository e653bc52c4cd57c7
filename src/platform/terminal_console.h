// The real terminal, through ncurses: raw keys, the 80x25 screen at the top
// left, the terminal restored on every way out.
#pragma once

#include <memory>
#include <string>

#include "platform/console.h"

namespace firelog {

// Takes over the terminal. Null, with `error` set, when there is no usable
// terminal. Destroying the console gives the terminal back.
std::unique_ptr<Console> open_terminal_console(std::string& error);

}  // namespace firelog
