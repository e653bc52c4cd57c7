/*
 * Pairs the system's text for a set of errno values with the suite's short words, so a reason can
 * be matched by its text. The list is built on the first call, and the returned span stays valid
 * afterwards.
 */
#include "platform/reasons.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace firelog {

std::span<const SystemReason> system_reasons() {
  static const std::vector<SystemReason> reasons = [] {
    const struct {
      int error;
      std::string_view words;
    } table[] = {
        {ENOENT, "NOT FOUND"},
        {EACCES, "NO PERMISSION"},
        {EPERM, "NOT PERMITTED"},
        {ENOSPC, "DISK FULL"},
        {EDQUOT, "DISK QUOTA FULL"},
        {EISDIR, "IS A DIRECTORY"},
        {ENOTDIR, "PATH IS NO DIRECTORY"},
        {EROFS, "READ-ONLY DISK"},
        {EIO, "DISK ERROR"},
        {EMFILE, "TOO MANY FILES OPEN"},
        {ENFILE, "TOO MANY FILES OPEN"},
        {ENAMETOOLONG, "NAME TOO LONG"},
        {EBUSY, "IN USE"},
        {ETXTBSY, "IN USE"},
        {EEXIST, "ALREADY THERE"},
        {ELOOP, "TOO MANY LINKS"},
    };
    std::vector<SystemReason> out;
    // Copied into a string, because a later strerror call may overwrite its text.
    for (const auto& t : table) out.push_back({std::strerror(t.error), t.words});
    return out;
  }();
  return reasons;
}

}  // namespace firelog
