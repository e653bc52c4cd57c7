// A console that a terminal shows: what a program writes while it works
// (the record counts of a back-up, the progress lines of the monthly
// processing) reaches the terminal as it goes, not only when the program
// next waits for a key, and at a bounded rate, so a program that writes a
// line per record spends its time on the records and not on the terminal.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "platform/console.h"

namespace firelog {

class PacedConsole : public Console {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Now = std::function<TimePoint()>;
  // About ten times a second: a counter read as it goes, no more.
  static constexpr std::chrono::milliseconds kInterval{100};

  // Writes what a program writes, and brings the terminal up to date when
  // it was last brought up to date `interval` ago or more (by a write, a
  // flush or a wait for a key). What is written less than that after the
  // last time waits for the next write that finds the interval gone, a
  // flush or a key; a program about to work long without writing flushes
  // first (as "PLEASE WAIT" does).
  void write(std::string_view text, Attr attr = Attr::kNormal) final;
  // Brings the terminal up to date at once.
  void flush() final;
  // Waits for a key, the terminal brought up to date first.
  Key read_key() final;

 protected:
  explicit PacedConsole(Now now = std::chrono::steady_clock::now,
                        std::chrono::steady_clock::duration interval = kInterval);

  // What the terminal does: put text on its screen as it stands in memory,
  // send what changed to the terminal, and wait for a key (sending what
  // changed first).
  virtual void put(std::string_view text, Attr attr) = 0;
  virtual void refresh() = 0;
  virtual Key wait_for_key() = 0;

 private:
  Now now_;
  std::chrono::steady_clock::duration interval_;
  TimePoint last_refresh_;
};

}  // namespace firelog
