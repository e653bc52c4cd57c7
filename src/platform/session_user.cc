/*
 * Looks up the effective user id with getpwuid_r and falls back to its digits.
 */
#include "platform/session_user.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace firelog {

std::string session_user_name() {
  const uid_t uid = ::geteuid();
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no figure to give.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

}  // namespace firelog
