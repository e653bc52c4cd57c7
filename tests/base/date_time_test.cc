/*
 * Holds dates, clock times and durations to their stored and shown forms, mostly by tables run
 * through one loop. A date enters as parts, as a yymmdd number, as two-character fields, as text
 * or from a clock, and is then asked for its validity, order or text. The order and text cases
 * lean on one century rule: two-digit years stand for 1969 to 2068.
 */
#include "base/date_time.h"

#include <gtest/gtest.h>

namespace firelog {
namespace {

TEST(DateCheck, LastDayOfEachMonthWithTheLeapYears) {
  static const struct {
    int month;
    int day;
    int year;
    bool valid;
  } cases[] = {
      {1, 31, 85, true},  {1, 32, 85, false}, {4, 30, 85, true},   {4, 31, 85, false},
      {6, 31, 85, false}, {9, 31, 85, false}, {11, 31, 85, false}, {12, 31, 85, true},
      {2, 28, 85, true},  {2, 29, 85, false}, {2, 29, 84, true},   {2, 30, 84, false},
      {2, 29, 0, true},  // year 00 divides by 4
      {2, 29, 1, false},  {2, 29, 96, true},  {3, 0, 85, false},   {0, 10, 85, false},
      {13, 1, 85, false}, {1, 1, 100, false},
  };
  for (const auto& c : cases) {
    // from_parts refuses nothing: month 0 or day 32 still gives a Date, and is_valid judges it
    // afterwards. Year 100 fails even on January 1, since a year here has two digits.
    Date d = Date::from_parts(c.month, c.day, c.year);
    EXPECT_EQ(d.is_valid(), c.valid) << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(DateForms, StoredFormsAndTheShownForm) {
  Date stored = Date::from_yymmdd(851231);
  // Braces fill a Date as year, month, day, while from_parts and from_fields take month, day,
  // year.
  EXPECT_EQ(stored, (Date{85, 12, 31}));
  EXPECT_EQ(stored.text(), "12-31-85");
  // The number cannot keep the leading zero of 010203, so 10203 is year 1, month 2, day 3.
  EXPECT_EQ(Date::from_yymmdd(10203).text(), "02-03-01");
  EXPECT_EQ(Date::from_yymmdd(0).text(), "00-00-00");

  // The two-character fields of an incident record: blanks read as nothing.
  EXPECT_EQ(Date::from_fields("03", "15", "91").yymmdd(), 910315);
  // Month 3, day 5 and a blank year give 0 * 10000 + 3 * 100 + 5 = 305.
  EXPECT_EQ(Date::from_fields(" 3", "5 ", "  ").yymmdd(), 305);
  EXPECT_EQ(Date::from_parts(1, 1, 85).yymmdd(), 850101);
  EXPECT_LT(Date::from_yymmdd(850101), Date::from_yymmdd(851231));
}

TEST(CenturyRule, TwoDigitYearsOrderAsTheYearsTheyMean) {
  static const struct {
    int yy;
    int year;
  } years[] = {{69, 1969}, {85, 1985}, {99, 1999}, {0, 2000}, {27, 2027}, {68, 2068}};
  for (const auto& c : years) EXPECT_EQ(full_year(c.yy), c.year) << c.yy;

  // In the first four pairs the earlier date is the larger number (991215 against 110, which is
  // 2000-01-10), so comparing the stored numbers directly would order them wrongly.
  static const struct {
    int earlier;
    int later;
  } orders[] = {{991215, 110}, {991231, 101}, {691231, 680101}, {870131, 270131}, {228, 229}};
  for (const auto& c : orders) {
    EXPECT_LT(Date::from_yymmdd(c.earlier), Date::from_yymmdd(c.later)) << c.earlier;
    EXPECT_LT(yyyymmdd_of_yymmdd(c.earlier), yyyymmdd_of_yymmdd(c.later)) << c.earlier;
  }
  EXPECT_EQ(yyyymmdd_of_yymmdd(110), 20000110);
  EXPECT_EQ(Date::from_yymmdd(110).iso_text(), "2000-01-10");
  EXPECT_EQ(Date::from_yymmdd(991215).iso_text(), "1999-12-15");
}

// A date never filled in is no day: it comes before every day, of either
// century, rather than among the days of 2000.
TEST(CenturyRule, ADateNeverFilledInComesBeforeEveryDay) {
  // Zero must not gain a century: as 20000000 it would sort after 19991231.
  EXPECT_EQ(yyyymmdd_of_yymmdd(0), 0);
  EXPECT_TRUE(Date::from_yymmdd(0).is_unset());
  EXPECT_TRUE(Date::from_fields("  ", "  ", "  ").is_unset());
  EXPECT_FALSE(Date::from_yymmdd(101).is_unset());
  EXPECT_LT(Date::from_yymmdd(0), Date::from_yymmdd(690101));
  EXPECT_LT(Date::from_yymmdd(0), Date::from_yymmdd(101));
}

TEST(DateText, FourDigitYearsWithinTheRuleAndSixDigits) {
  static const struct {
    const char* text;
    DateTextFault fault;
    Date date;
  } cases[] = {
      {"2000-01-10", DateTextFault::kNone, {0, 1, 10}},
      {"1969-01-01", DateTextFault::kNone, {69, 1, 1}},
      {"2068-12-31", DateTextFault::kNone, {68, 12, 31}},
      {"2000-02-29", DateTextFault::kNone, {0, 2, 29}},
      {"000110", DateTextFault::kNone, {0, 1, 10}},
      {"991231", DateTextFault::kNone, {99, 12, 31}},
      {"1968-12-31", DateTextFault::kYearOutside, {68, 12, 31}},
      {"2069-01-01", DateTextFault::kYearOutside, {69, 1, 1}},
      {"1999-02-29", DateTextFault::kNotOnCalendar, {99, 2, 29}},
      {"2000-13-01", DateTextFault::kNotOnCalendar, {0, 13, 1}},
      {"870229", DateTextFault::kNotOnCalendar, {87, 2, 29}},
      {"2000-1-10", DateTextFault::kNotADate, {}},
      {"2000/01/10", DateTextFault::kNotADate, {}},
      {"20000110", DateTextFault::kNotADate, {}},
      {"+00110", DateTextFault::kNotADate, {}},
      {"00-01-10", DateTextFault::kNotADate, {}},
      {"", DateTextFault::kNotADate, {}},
  };
  for (const auto& c : cases) {
    // This starting value matches no expected date, so a date left unwritten would show. A year
    // outside the rule or a day not on the calendar still hands back its parts: 1968 gives year
    // 68, which alone would mean 2068, so only the fault tells them apart.
    Date date{1, 1, 1};
    EXPECT_EQ(read_date_text(c.text, date), c.fault) << c.text;
    if (c.fault != DateTextFault::kNotADate) {
      EXPECT_EQ(date, c.date) << c.text;
    }
    EXPECT_EQ(date_of_text(c.text).has_value(), c.fault == DateTextFault::kNone) << c.text;
  }
}

TEST(ClockTimeForms, StoredFormsAndTheShownForm) {
  static const struct {
    double hhmm;
    const char* shown;
    bool valid;
  } cases[] = {
      {705, "07:05", true},
      {0, "00:00", true},
      {2359, "23:59", true},
      {2400, "24:00", true},
      {2401, "24:01", false},
      {1260, "12:60", false},
      // Stored negative (old files, imports): the sign stands in front of
      // the digits, in the place of the first.
      {-445, "-4:45", false},
      {-45, "-0:45", false},
  };
  for (const auto& c : cases) {
    // The stored number is hours * 100 + minutes, so 705 is 7:05. 2400 passes as a time of its
    // own, but 2401 does not.
    ClockTime t = ClockTime::from_hhmm(c.hhmm);
    EXPECT_EQ(t.text(), c.shown);
    EXPECT_EQ(t.is_valid(), c.valid) << c.shown;
    EXPECT_EQ(t.hhmm(), static_cast<int>(c.hhmm));
  }
  EXPECT_EQ(ClockTime::from_parts(8, 5).hhmm(), 805);
}

TEST(DateTimeFromTheClock, TheYearInTwoDigitsAndTheTimeInWholeMinutes) {
  FixedClock clock({2000, 2, 29, 23, 59, 58});
  EXPECT_EQ(Date::today(clock), (Date{0, 2, 29}));
  EXPECT_TRUE(Date::today(clock).is_valid());
  // The 58 seconds are dropped; rounding them up would carry the time past midnight while the date
  // stayed on the 29th.
  EXPECT_EQ(ClockTime::now(clock).hhmm(), 2359);
  clock.set({1985, 12, 31, 0, 5, 0});
  EXPECT_EQ(Date::today(clock).yymmdd(), 851231);
  EXPECT_EQ(ClockTime::now(clock).text(), "00:05");
}

TEST(ComputeDuration, AcrossMidnightAndWithinAnHour) {
  static const struct {
    int start;
    int end;
    Duration spent;
  } cases[] = {
      {2330, 15, {0, 45}},  // the call ended after midnight
      {850, 910, {0, 20}},  // minutes borrowed from the hour
      {800, 800, {0, 0}},
      {800, 1130, {3, 30}},
      {2200, 130, {3, 30}},
      {1945, 2400, {4, 15}},
      // A time stored negative counts as its digits: -445 is -4 hours and
      // 45 minutes.
      {0, -445, {20, 45}},
      {-445, 0, {3, 15}},
  };
  // An end before the start falls on the next day: 23:30 to 00:15 is 15 + 1440 - 1410 = 45
  // minutes. Equal times give 0, not 24 hours. -445 works out as -4 * 60 + 45 = -195, so from 0 to
  // it is 1440 - 195 = 1245 minutes, or 20:45.
  for (const auto& c : cases) {
    EXPECT_EQ(compute_duration(ClockTime::from_hhmm(c.start), ClockTime::from_hhmm(c.end)), c.spent)
        << c.start << " to " << c.end;
  }
}

TEST(DurationTotal, MinutesCarryIntoTheHours) {
  Duration total;
  total += Duration{0, 40};
  // 40 + 40 = 80 minutes, of which 60 become an hour, so the minutes stay below 60 after each
  // addition.
  total += Duration{0, 40};
  EXPECT_EQ(total, (Duration{1, 20}));
  total += Duration{0, 40};
  EXPECT_EQ(total, (Duration{2, 0}));  // 1:20 + 0:40 reaches 60 exactly
  total += Duration{3, 59};
  EXPECT_EQ(total, (Duration{5, 59}));
  total += Duration{0, 1};
  EXPECT_EQ(total, (Duration{6, 0}));
}

}  // namespace
}  // namespace firelog
