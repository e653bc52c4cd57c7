// The real terminal, through ncurses: raw keys, the 80x25 screen at the top
// left, the terminal restored on every way out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace firelog {

// Takes over the terminal on standard input and output. Null, with `error`
// set, when there is no usable terminal (not a terminal, unknown terminal
// type, a terminal console already open). Destroying the console gives the
// terminal back; a crash signal, SIGHUP, SIGINT, SIGQUIT or SIGTERM while
// it is open restores the terminal modes before the program dies.
//
// read_key() throws TerminalLost when the terminal keeps failing to deliver
// keys (hung up, closed). While the terminal is smaller than 80x25 a notice
// asks for a larger one and offers Ctrl-C to leave; other keys are ignored,
// Ctrl-C throws TerminalLeft, and the screen is repainted once the terminal
// is large enough again. Letters come as capitals unless lower case is let
// through.
std::unique_ptr<Console> open_terminal_console(std::string& error);

// What a key code from ncurses (a byte, or a KEY_ code with the keypad on)
// delivers to the programs: F1..F10 the characters in `function_keys` (the
// suite's own set when it has fewer than ten), cursor and editing keys the
// two-character form, Enter 0Dh, Backspace 08h, other characters up to 7Fh
// as themselves. Nothing for keys the suite has no use for.
std::optional<Key> translate_terminal_key(int code, std::string_view function_keys);

}  // namespace firelog
