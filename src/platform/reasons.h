// The reasons the operating system gives for a failed file operation, as
// its messages carry them ("No such file or directory"), each with the few
// words the suite says for it on the message line ("NOT FOUND").
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace firelog {

struct SystemReason {
  std::string system;      // the operating system's own text
  std::string_view words;  // the suite's
};

std::span<const SystemReason> system_reasons();

}  // namespace firelog
