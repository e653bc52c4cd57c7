// The figures of `firelog stats`: what the department's live reports (or
// the history set last restored) say about its calls over a period, counted
// the way the suite's own reports count them.
//
// A call is a response record not marked deleted whose call date lies in
// the period (both ends included, dates under the century rule). Its month,
// day of week and hour come from its call date and time of call; its times
// from alarm to arrival and to in service, its type of situation found,
// from the incident record of the same report number. Personnel hours are
// the attendance lines not marked deleted whose attendance date lies in the
// period, each the time from its attendance time to its time dismissed, as
// the hours-by-status report adds them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

struct StatsPeriod {
  std::optional<Date> from;
  std::optional<Date> to;
  std::optional<int> station;  // only the calls this station responded to
  bool history = false;        // the history set last restored
};

// A number of minutes from the alarm, for the spread of times.
struct TimeSpread {
  std::vector<int> minutes;  // one per call that has both times, in call order
};

struct MonthFigures {
  int yyyymm = 0;  // 198710 for October 1987
  int calls = 0;
  std::optional<int> calls_year_before;  // where the data holds that month
  double estimated_value = 0;            // dollars, the three kinds together
  double estimated_loss = 0;
  int calls_with_amounts = 0;
  int aid_given = 0;
  int aid_received = 0;
  TimeSpread to_arrival;
  TimeSpread to_in_service;
};

// A label and its total.
struct Tally {
  std::string label;
  double value = 0;
};

struct StatsFigures {
  std::string department;  // the department master's name, or blank
  std::string period;      // "1987-10-01 to 1987-10-31", as asked or as the calls span
  int calls = 0;
  std::vector<MonthFigures> months;  // every month of the period with or without calls
  std::vector<Tally> situations;     // calls by situation found, largest first
  std::array<std::array<int, 24>, 7> week_hours{};  // [day of week, Sunday first][hour]
  std::vector<Tally> stations;      // calls per responding station, in station order
  std::vector<Tally> unit_hours;    // personnel hours per unit, in unit order
  std::vector<Tally> status_hours;  // personnel hours by status, OD CB PC IQ OS then others
  int personnel_minutes = 0;        // the hours-by-status total, in minutes
  // What the files given could not draw, one line each (the history set has
  // no incident records).
  std::vector<std::string> left_out;
};

// The day of the week of `date` under the century rule, 0 for Sunday.
int day_of_week(const Date& date);

// The `p`th percentile (0 < p <= 1) of `values` by nearest rank: the value
// at rank ceil(p * n) of the sorted values. 0 when there are none.
double percentile(std::vector<int> values, double p);

Status gather_stats(const Directory& dir, const StatsPeriod& period, StatsFigures& figures);

}  // namespace firelog
