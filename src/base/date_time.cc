/*
 * Converts dates and times of day between stored numbers, record fields, typed text and clock
 * readings. Dates keep two-digit years, and full_year picks the century, so comparisons and ISO
 * text agree. The factories split their input and check nothing; callers ask is_valid, or use
 * read_date_text, which does both.
 */
#include "base/date_time.h"

#include <cmath>
#include <cstdio>

#include "base/common.h"

namespace firelog {
namespace {

// Floor rather than truncation: -0.5 becomes -1, so a negative fraction does not turn into a valid
// 0.
int whole(double value) { return static_cast<int>(std::floor(value)); }

int digits_of(std::string_view text) { return static_cast<int>(digits_number(text)); }

}  // namespace

int last_day_of_month(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Dividing by 4 is enough for 1969-2068, as 2000, the one century year there, is a leap year.
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

int full_year(int two_digit_year) {
  // The added 100 brings a negative remainder into 0-99: -1 becomes 99, so 1999.
  int yy = ((two_digit_year % 100) + 100) % 100;
  return yy >= 69 ? 1900 + yy : 2000 + yy;
}

int yyyymmdd_of_yymmdd(int yymmdd) {
  if (yymmdd == 0) return 0;
  int yy = yymmdd / 10000;
  return full_year(yy) * 10000 + yymmdd % 10000;
}

int days_from_civil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day comes last.
  y -= m <= 2;
  // Division truncates toward zero, so a negative year first moves down by 399: year -1 falls in
  // era -1 with yoe 399.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // Day of the year counted from 1 March as 0; 1 January has month index 10 and gives 306.
  const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Moves day 0 to 1 January 1970: that day has era 4 and doe 135080, and 584388 + 135080 - 719468
  // is 0.
  return era * 146097 + doe - 719468;
}

Date Date::from_yymmdd(double yymmdd) {
  int n = whole(yymmdd);
  return Date{n / 10000, n / 100 % 100, n % 100};
}

Date Date::from_fields(std::string_view month, std::string_view day, std::string_view year) {
  return Date{digits_of(year), digits_of(month), digits_of(day)};
}

Date Date::from_parts(double month, double day, double year) {
  return Date{whole(year), whole(month), whole(day)};
}

Date Date::today(const Clock& clock) {
  const ClockReading now = clock.now();
  return Date{now.year % 100, now.month, now.day};
}

std::string Date::text() const {
  return zero_fill(month, 2) + "-" + zero_fill(day, 2) + "-" + zero_fill(year, 2);
}

std::string Date::iso_text() const {
  return std::to_string(full_year()) + "-" + zero_fill(month, 2) + "-" + zero_fill(day, 2);
}

bool Date::is_valid() const {
  return year >= 0 && year <= 99 && day >= 1 && day <= last_day_of_month(month, year);
}

DateTextFault read_date_text(std::string_view text, Date& date) {
  date = Date{};
  auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const std::string_view year = text.substr(0, 4), month = text.substr(5, 2),
                           day = text.substr(8, 2);
    if (!digits(year) || !digits(month) || !digits(day)) return DateTextFault::kNotADate;
    const int full = digits_of(year);
    // The range check below needs the full year, since the two digits kept from 1950 would read as
    // 2050.
    date = Date{full % 100, digits_of(month), digits_of(day)};
    if (full < kFirstFullYear || full > kLastFullYear) return DateTextFault::kYearOutside;
  } else if (text.size() == 6 && digits(text)) {
    date = Date::from_yymmdd(digits_number(text));
  } else {
    return DateTextFault::kNotADate;
  }
  return date.is_valid() ? DateTextFault::kNone : DateTextFault::kNotOnCalendar;
}

std::optional<Date> date_of_text(std::string_view text) {
  Date date;
  if (read_date_text(text, date) != DateTextFault::kNone) return std::nullopt;
  return date;
}

std::string date_fields_text(std::string_view month, std::string_view day, std::string_view year) {
  return std::string(month) + "-" + std::string(day) + "-" + std::string(year);
}

ClockTime ClockTime::from_hhmm(double hhmm) {
  int n = whole(hhmm);
  return ClockTime{n / 100, n % 100};
}

ClockTime ClockTime::from_parts(double hours, double minutes) {
  return ClockTime{whole(hours), whole(minutes)};
}

ClockTime ClockTime::now(const Clock& clock) {
  const ClockReading now = clock.now();
  return ClockTime{now.hour, now.minute};
}

std::string ClockTime::text() const {
  std::string digits = zero_fill(hhmm(), 4);
  return digits.insert(2, ":");
}

bool ClockTime::is_valid() const {
  // The combined number bounds the hours: 24:00 gives 2400 and passes, 24:01 gives 2401 and does
  // not.
  return hours >= 0 && minutes >= 0 && minutes <= 59 && hhmm() <= 2400;
}

Duration& Duration::operator+=(const Duration& d) {
  hours += d.hours;
  minutes += d.minutes;
  if (minutes >= 60) {
    hours += 1;
    minutes -= 60;
  }
  return *this;
}

namespace {

// The number two characters of a stored time stand for, "-" in front
// counting as a minus sign ("-4" is -4, "-0" is 0).
int two_digit_value(std::string_view two) {
  // Reads both characters unchecked, so the caller must pass at least two.
  const bool minus = two[0] == '-';
  const int tens = minus ? 0 : two[0] - '0';
  const int value = tens * 10 + (two[1] - '0');
  return minus ? -value : value;
}

// The hours and minutes of a time as its four zero-filled digits split
// into the first two and the last two: -445 is -4 and 45.
ClockTime split_digits(const ClockTime& t) {
  const std::string digits = zero_fill(t.hhmm(), 4);
  return ClockTime{two_digit_value(std::string_view(digits).substr(0, 2)),
                   two_digit_value(std::string_view(digits).substr(2, 2))};
}

}  // namespace

Duration compute_duration(ClockTime start_time, ClockTime end_time) {
  const ClockTime start = split_digits(start_time);
  const ClockTime end = split_digits(end_time);
  int end_hours = end.hours;
  int end_minutes = end.minutes;
  // The day is added before the minutes borrow an hour: 23:30 to 00:15 becomes 24:15, then 23:75,
  // which leaves 0:45.
  if (end_hours < start.hours) end_hours += 24;
  if (end_minutes < start.minutes) {
    end_hours -= 1;
    end_minutes += 60;
  }
  return Duration{end_hours - start.hours, end_minutes - start.minutes};
}

std::string timestamp_text(const ClockReading& when) {
  char text[32];
  // A four-digit year gives 19 characters; the size passed keeps longer values within the buffer.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", when.year, when.month, when.day,
                when.hour, when.minute, when.second);
  return text;
}

}  // namespace firelog
