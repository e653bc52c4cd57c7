/*
 * Names the user from LOGNAME, then USER, then the password database, passing over empty names,
 * and falls back on the numeric user id.
 */
#include "platform/session_user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace firelog {

std::string session_user_name() {
  for (const char* variable : {"LOGNAME", "USER"}) {
    if (const char* name = std::getenv(variable); name && *name) return name;
  }
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name && *entry->pw_name) {
    return entry->pw_name;
  }
  return std::to_string(::getuid());
}

}  // namespace firelog
