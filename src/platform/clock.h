// The workstation's clock: today's date and the time of day, as the clerk's
// machine keeps them (local time).
#pragma once

namespace firelog {

struct ClockReading {
  int year = 2000;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;   // 0-59
  int second = 0;   // 0-59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockReading now() const = 0;
};

// The machine's clock.
class SystemClock : public Clock {
 public:
  ClockReading now() const override;
};

// A clock for tests: shows the reading it is set to until it is set again.
class FixedClock : public Clock {
 public:
  FixedClock() = default;
  explicit FixedClock(ClockReading reading) : reading_(reading) {}
  ClockReading now() const override { return reading_; }
  void set(ClockReading reading) { reading_ = reading; }

 private:
  ClockReading reading_;
};

// The machine's clock, for a workstation made without another one.
Clock& system_clock();

}  // namespace firelog
