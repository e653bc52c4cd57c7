#include "platform/paced_console.h"

#include <utility>

namespace firelog {

PacedConsole::PacedConsole(Now now, std::chrono::steady_clock::duration interval)
    : now_(std::move(now)), interval_(interval), last_refresh_(now_()) {}

void PacedConsole::write(std::string_view text, Attr attr) {
  put(text, attr);
  const TimePoint now = now_();
  if (now - last_refresh_ < interval_) return;
  refresh();
  last_refresh_ = now;
}

void PacedConsole::flush() {
  refresh();
  last_refresh_ = now_();
}

Key PacedConsole::read_key() {
  Key key = wait_for_key();
  // The wait showed the screen as it stood; what the key brings is shown
  // by the writes that follow once the interval has gone.
  last_refresh_ = now_();
  return key;
}

}  // namespace firelog
