/*
 * Checks that a reading of the system clock lies within calendar and time-of-day ranges, and that
 * a fixed clock gives the reading it was built with until set() replaces it.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace firelog {
namespace {

TEST(Clock, TheMachineClockReadsAPlausibleLocalDateAndTime) {
  ClockReading now = system_clock().now();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
}

TEST(Clock, AFixedClockShowsWhatItWasSetTo) {
  FixedClock clock({1985, 2, 28, 23, 59, 0});
  EXPECT_EQ(clock.now().day, 28);
  clock.set({1985, 3, 1, 0, 0, 0});
  EXPECT_EQ(clock.now().month, 3);
  EXPECT_EQ(clock.now().day, 1);
}

}  // namespace
}  // namespace firelog
