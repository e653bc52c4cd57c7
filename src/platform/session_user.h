// The user the suite runs as, as the operating system knows it, for the
// audit log.
#pragma once

#include <string>

namespace firelog {

// The name of the process's effective user in the user database, else that
// user's id as a number. No variable of the environment is asked: a clerk
// could set any of them to any name.
std::string session_user_name();

}  // namespace firelog
