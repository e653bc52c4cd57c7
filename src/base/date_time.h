// Dates and times as the suite keeps them. A date is a two-digit year, a
// month and a day, stored as the six digits yymmdd or as separate two-digit
// month, day and year fields; a time of day is hours x 100 + minutes (hhmm).
// The types here read both stored forms, show them as the screens and the
// printed documents do, check them against the calendar, and reckon the time
// spent on a call and the totals of such times.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace firelog {

// The last day of `month` (1-12) in the two-digit `year`: February has 29
// days when the year divides by 4 (year 00 included), 28 otherwise. 0 for a
// month outside 1-12.
int last_day_of_month(int month, int year);

// The year a two-digit year stands for: 69-99 are 1969-1999 and 00-68 are
// 2000-2068, the window POSIX gives for %y. Every comparison and ordering of
// dates goes through it, so that a department's files kept since the 1980s
// order their calls across 2000.
int full_year(int two_digit_year);

// The stored number yymmdd as the number yyyymmdd of the date it stands for
// (991215 is 19991215, 100 is 20000100); what dates kept as six digits are
// compared and ordered by. A date never filled in (0) stays 0, so that it
// comes before every day.
int yyyymmdd_of_yymmdd(int yymmdd);

// Days since 1 January 1970 of the day `year` (in full), `month`, `day` of
// the proleptic Gregorian calendar; negative before it.
int days_from_civil(int year, int month, int day);

// The first and the last year a two-digit year stands for.
inline constexpr int kFirstFullYear = 1969;
inline constexpr int kLastFullYear = 2068;

struct Date {
  int year = 0;  // two digits, 0-99
  int month = 0;
  int day = 0;

  // From the stored number yymmdd (851231 is December 31, 85); fractions
  // are dropped.
  static Date from_yymmdd(double yymmdd);
  // From the two-character month, day and year fields of a record, each
  // read as a digits field is read (blanks pass over, "03" is 3).
  static Date from_fields(std::string_view month, std::string_view day, std::string_view year);
  // From numbers entered on a screen.
  static Date from_parts(double month, double day, double year);
  // Today by the workstation's clock, the year in its last two digits.
  static Date today(const Clock& clock);

  // The stored number yymmdd.
  int yymmdd() const { return year * 10000 + month * 100 + day; }
  // "mm-dd-yy", each part zero-filled to two digits.
  std::string text() const;
  // A real day of the calendar: month 1-12, day from 1 to the month's last
  // day, year 0-99.
  bool is_valid() const;

  // The year in full under the century rule (full_year).
  int full_year() const { return firelog::full_year(year); }
  // The number yyyymmdd of the date in full; 0 for the date never filled
  // in (00/00/00), which so comes before every day.
  int yyyymmdd() const { return yyyymmdd_of_yymmdd(yymmdd()); }
  // ISO 8601 "yyyy-mm-dd", the form in which dates leave the suite.
  std::string iso_text() const;
  // The date never filled in: month, day and year all 0 (stored as zeros
  // or blanks).
  bool is_unset() const { return year == 0 && month == 0 && day == 0; }

  // Dates compare as the days they stand for, across 2000.
  friend std::strong_ordering operator<=>(const Date& a, const Date& b) {
    return a.yyyymmdd() <=> b.yyyymmdd();
  }
  friend bool operator==(const Date& a, const Date& b) = default;
};

// Why a date written out could not be read (read_date_text).
enum class DateTextFault {
  kNone,
  kNotADate,       // neither "YYYY-MM-DD" nor six digits "YYMMDD"
  kYearOutside,    // a four-digit year outside kFirstFullYear-kLastFullYear
  kNotOnCalendar,  // a month or day the calendar does not have
};

// A date as people and other programs write it: ISO 8601 "YYYY-MM-DD" with
// a year from 1969 to 2068 (the years two digits can keep), or the six
// digits "YYMMDD" the suite stores. Sets `date` (its two-digit year) as far
// as the text could be read, also for a day not on the calendar, so that a
// message can name it.
DateTextFault read_date_text(std::string_view text, Date& date);
// The same for a caller that needs only the date or nothing.
std::optional<Date> date_of_text(std::string_view text);

// Two-character month, day and year fields of a record as stored (blanks
// kept), joined by "-": how a report prints a date it does not reckon with.
std::string date_fields_text(std::string_view month, std::string_view day, std::string_view year);

struct ClockTime {
  int hours = 0;
  int minutes = 0;

  // From the stored number hhmm: the first two and the last two of its
  // four zero-filled digits (705 is 07:05).
  static ClockTime from_hhmm(double hhmm);
  static ClockTime from_parts(double hours, double minutes);
  // The time of day by the workstation's clock, in whole minutes.
  static ClockTime now(const Clock& clock);

  int hhmm() const { return hours * 100 + minutes; }
  // "hh:mm": the four zero-filled digits of hhmm() with ":" after the
  // second (705 is 07:05). A time stored negative keeps its sign in front of
  // the digits: -445 is -4:45, -45 is -0:45.
  std::string text() const;
  // A time the suite stores: hours 0-24, minutes 0-59, at most 24:00.
  bool is_valid() const;

  friend bool operator==(const ClockTime& a, const ClockTime& b) = default;
};

// Time spent, in whole hours and minutes; a total of such times.
struct Duration {
  int hours = 0;
  int minutes = 0;

  // Adds the hours, then the minutes; minutes of 60 or more carry one hour.
  // One carry per addition is enough for durations of times stored with
  // minutes 0-59.
  Duration& operator+=(const Duration& d);

  friend bool operator==(const Duration& a, const Duration& b) = default;
};

// The time from `start` to `end` of one call. Each time is taken as its
// four zero-filled digits, the first two the hours and the last two the
// minutes, so a time stored negative counts as its digits read (-445 is
// -4 hours and 45 minutes). An end hour below the start hour is on the next
// day: 23:30 to 00:15 is 0:45, and 00:00 to -4:45 is 20:45.
Duration compute_duration(ClockTime start, ClockTime end);

// A reading of the clock as "YYYY-MM-DD hh:mm:ss", as the audit log and
// the purge journal stamp their lines.
std::string timestamp_text(const ClockReading& when);

}  // namespace firelog
