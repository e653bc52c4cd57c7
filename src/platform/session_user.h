// The user name of the session the suite runs in, as the machine knows it,
// for the audit log.
#pragma once

#include <string>

namespace firelog {

// $LOGNAME, else $USER, else the name of the process's user in the user
// database, else its user id as a number.
std::string session_user_name();

}  // namespace firelog
