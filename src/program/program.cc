/*
 * Names the next program for the launcher, leaving sign_off false.
 */
#include "program/program.h"

namespace firelog {

Chain chain_to(Machine&, std::string_view next) { return Chain{std::string(next), false}; }

}  // namespace firelog
