/*
 * Reads the system time as local calendar fields, through one clock object shared between callers.
 */
#include "platform/clock.h"

#include <ctime>

namespace firelog {

ClockReading SystemClock::now() const {
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0: 99 and 11 become 1999 and 12.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

}  // namespace firelog
