/*
 * Turns the figures gathered for a period into the document of charts that the statistics show,
 * each with its drawing data, its table and often a note. build_stats_document adds the charts one
 * after another, and that order is the order of the document. Most go through series_chart, which
 * builds the table from the very series that is drawn, so the two agree; the grid of days and
 * hours is put together by hand. A value that is absent is kept apart from zero throughout: it
 * prints as a dash and is not drawn.
 */
#include "app/stats/charts.h"

#include <cmath>
#include <cstdio>

namespace firelog {
namespace {

// Indexed by the first subscript of week_hours, so day 0 is Sunday.
constexpr const char* kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The situations drawn one by one; the rest are counted together as "OTHER".
constexpr size_t kMostSituations = 12;

// Spread of the times from the alarm: the upper ends of the classes, in
// minutes; the last class is everything above.
constexpr int kSpreadEnds[] = {4, 9, 14, 19, 29, 59, 119};

std::string month_label(int yyyymm) {
  // Adding 11 and taking the remainder by 12 turns months 1 to 12 into indexes 0 to 11: 202401
  // gives 12, then 0, JAN 2024. The remainder also keeps a month of 00 inside the table.
  return std::string(kMonths[(yyyymm % 100 + 11) % 12]) + " " + std::to_string(yyyymm / 100);
}

std::string hour_label(int h) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", h);
  return text;
}

// How the table prints a value. It does not reach the drawing, which has its own figures for ticks
// and bars.
enum class Form { kNumber, kDollars, kHours };

// Hours as the personnel listings print them, hours and minutes.
std::string hours_text(double hours) {
  // Rounding to whole minutes before splitting keeps the minutes below 60: 1.75 hours gives 1:45,
  // and 1.999 hours gives 2:00, not 1:60.
  const long minutes = std::lround(hours * 60);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", minutes / 60, minutes % 60);
  return text;
}

// A chart of one or more series over the categories, its table a row a
// category.
Chart series_chart(std::string title, std::string x_label, std::string y_label, ChartKind kind,
                   std::vector<std::string> categories, std::vector<ChartSeries> series,
                   Form form = Form::kNumber) {
  // The arguments are moved into the chart here, so the code below reads them back from c. The
  // empty members at the end are the table's head, its rows and the note, which the caller may set
  // afterwards.
  Chart c{std::move(title),
          std::move(x_label),
          std::move(y_label),
          kind,
          std::move(categories),
          std::move(series),
          {},
          {},
          {}};
  c.table_head.push_back(c.x_label);
  for (const ChartSeries& s : c.series) c.table_head.push_back(s.name);
  for (size_t k = 0; k < c.categories.size(); ++k) {
    std::vector<std::string> row{c.categories[k]};
    for (const ChartSeries& s : c.series) {
      // Each series must have a value, or an empty optional, for every category; nothing here
      // checks the lengths.
      const std::optional<double>& v = s.values[k];
      row.push_back(!v                       ? "-"
                    : form == Form::kDollars ? dollar_text(*v)
                    : form == Form::kHours   ? hours_text(*v)
                                             : figure_text(*v));
    }
    c.table_rows.push_back(std::move(row));
  }
  return c;
}

// Keeps the order of the tallies, as labels_of does, so that value k belongs to label k when the
// two are passed together.
std::vector<std::optional<double>> values_of(const std::vector<Tally>& tallies) {
  std::vector<std::optional<double>> v;
  for (const Tally& t : tallies) v.emplace_back(t.value);
  return v;
}

std::vector<std::string> labels_of(const std::vector<Tally>& tallies) {
  std::vector<std::string> v;
  for (const Tally& t : tallies) v.push_back(t.label);
  return v;
}

}  // namespace

std::string figure_text(double value) {
  char text[32];
  // Whole numbers print without a decimal. The small tolerance lets a sum that is off by a
  // rounding error still count as whole, so 12 prints as "12" and 12.34 as "12.3".
  if (std::fabs(value - std::round(value)) < 1e-9) {
    std::snprintf(text, sizeof text, "%.0f", value);
  } else {
    std::snprintf(text, sizeof text, "%.1f", value);
  }
  return text;
}

std::string dollar_text(double value) {
  char digits[32];
  // The digits are taken without the sign, so that it is not counted when the commas are placed;
  // it goes before the dollar sign at the end.
  std::snprintf(digits, sizeof digits, "%.0f", std::fabs(value));
  std::string s = digits;
  // Commas go in from the right, so the places still to come do not shift: 1234567 becomes
  // 1234,567 and then 1,234,567.
  for (int k = static_cast<int>(s.size()) - 3; k > 0; k -= 3) s.insert(static_cast<size_t>(k), ",");
  return (value < 0 ? "-$" : "$") + s;
}

// Builds the charts from figures that are already counted. When left_out is not empty its notes go
// into the document and the charts of times are dropped; the situations chart is dropped only if
// it has no tallies either.
StatsDocument build_stats_document(const StatsFigures& f) {
  StatsDocument doc;
  doc.title = "CALL STATISTICS";
  doc.department = f.department;
  doc.period = f.period;
  doc.notes = f.left_out;

  // Shared by the monthly charts. Their series are filled by walking f.months in the same order,
  // which keeps the values in line with these labels.
  std::vector<std::string> months;
  for (const MonthFigures& m : f.months) months.push_back(month_label(m.yyyymm));

  // Calls per month, beside the same month of the year before.
  {
    ChartSeries calls{"Calls", {}}, before{"Year before", {}};
    bool any_before = false;
    for (const MonthFigures& m : f.months) {
      calls.values.emplace_back(m.calls);
      if (m.calls_year_before) any_before = true;
      // A month without a count for the year before stays empty, so its table cell reads "-" and
      // not 0.
      before.values.push_back(m.calls_year_before ? std::optional<double>(*m.calls_year_before)
                                                  : std::nullopt);
    }
    std::vector<ChartSeries> series{calls};
    // Without any earlier counts the series is left out, not shown as a column of dashes, and the
    // note says why. The chart then has one series and so no legend.
    if (any_before) series.push_back(before);
    Chart c = series_chart("Calls per month", "Month", "Calls", ChartKind::kColumns, months,
                           std::move(series));
    c.note = "Total calls: " + std::to_string(f.calls) +
             (any_before ? "" : ". The files hold no calls of the year before.");
    doc.charts.push_back(std::move(c));
  }

  // Calls by type of situation found.
  if (!f.left_out.empty() && f.situations.empty()) {
    // drawn only where the incident records are there
  } else {
    // The first twelve tallies are taken in the order they come, without sorting here. With 15
    // situations the last three are added up into one more bar, and with 12 or fewer there is no
    // "OTHER".
    std::vector<Tally> shown;
    double other = 0;
    for (size_t k = 0; k < f.situations.size(); ++k) {
      if (k < kMostSituations) {
        shown.push_back(f.situations[k]);
      } else {
        other += f.situations[k].value;
      }
    }
    if (other > 0) shown.push_back({"OTHER", other});
    doc.charts.push_back(series_chart("Calls by type of situation found", "Situation found",
                                      "Calls", ChartKind::kBars, labels_of(shown),
                                      {{"Calls", values_of(shown)}}));
  }

  // Calls by hour and day of week.
  {
    std::vector<std::string> hours;
    for (int h = 0; h < 24; ++h) hours.push_back(hour_label(h));
    // Not made by series_chart, whose table has a row for each category: here the hours are the
    // categories, but the table reads better with a row a day and the hours across, as in the
    // drawing.
    Chart grid{"Calls by day of week and hour of day",
               "Hour of call",
               "Day of week",
               ChartKind::kGrid,
               hours,
               {},
               {},
               {},
               "Darker cells hold more calls."};
    grid.table_head.push_back("Day");
    for (const std::string& h : hours) grid.table_head.push_back(h);
    // One pass over the week fills the grid and both totals. The hours start as 24 zeros because
    // they are added to through the optional, which must hold a value; the days are appended as
    // each row ends.
    std::vector<std::optional<double>> by_day, by_hour(24, 0.0);
    for (int d = 0; d < 7; ++d) {
      ChartSeries row{kDays[d], {}};
      std::vector<std::string> table{kDays[d]};
      double total = 0;
      for (int h = 0; h < 24; ++h) {
        const int n = f.week_hours[d][h];
        row.values.emplace_back(n);
        table.push_back(std::to_string(n));
        total += n;
        *by_hour[h] += n;
      }
      by_day.emplace_back(total);
      grid.series.push_back(std::move(row));
      grid.table_rows.push_back(std::move(table));
    }
    doc.charts.push_back(std::move(grid));
    // An hour without calls shows as 0 in the table, since its total was set to zero and not left
    // empty.
    doc.charts.push_back(series_chart("Calls by hour of day", "Hour of call", "Calls",
                                      ChartKind::kColumns, hours, {{"Calls", by_hour}}));
    doc.charts.push_back(series_chart(
        "Calls by day of week", "Day of week", "Calls", ChartKind::kColumns,
        std::vector<std::string>(std::begin(kDays), std::end(kDays)), {{"Calls", by_day}}));
  }

  // Times from the alarm.
  const bool have_times = f.left_out.empty();
  if (have_times) {
    ChartSeries a50{"Arrival, median", {}}, a90{"Arrival, 90th percentile", {}},
        s50{"In service, median", {}}, s90{"In service, 90th percentile", {}};
    std::vector<int> all_arrival, all_service;
    for (const MonthFigures& m : f.months) {
      // A month without times gets an empty value, which breaks the line in the drawing, and
      // percentile is not called with an empty list.
      auto put = [](ChartSeries& s, const TimeSpread& t, double p) {
        s.values.push_back(t.minutes.empty() ? std::nullopt
                                             : std::optional<double>(percentile(t.minutes, p)));
      };
      put(a50, m.to_arrival, 0.5);
      put(a90, m.to_arrival, 0.9);
      put(s50, m.to_in_service, 0.5);
      put(s90, m.to_in_service, 0.9);
      // The times of the months are also pooled, because the spread below counts the whole period
      // together.
      all_arrival.insert(all_arrival.end(), m.to_arrival.minutes.begin(),
                         m.to_arrival.minutes.end());
      all_service.insert(all_service.end(), m.to_in_service.minutes.begin(),
                         m.to_in_service.minutes.end());
    }
    Chart lines = series_chart("Minutes from alarm to arrival and to in service", "Month",
                               "Minutes", ChartKind::kLines, months, {a50, a90, s50, s90});
    lines.note = "Median and 90th percentile (nearest rank) of the calls whose times were entered.";
    doc.charts.push_back(std::move(lines));

    std::vector<std::string> classes;
    // Each class starts one minute after the last one ended, which gives 0-4, 5-9, 10-14, 15-19,
    // 20-29, 30-59, 60-119 and, after the loop, 120+.
    int low = 0;
    for (int end : kSpreadEnds) {
      classes.push_back(std::to_string(low) + "-" + std::to_string(end));
      low = end + 1;
    }
    classes.push_back(std::to_string(low) + "+");
    auto spread = [&](const std::vector<int>& minutes) {
      // One count for each label, the open class included, starting from zero so that it can be
      // added to. The search stops at the first end not below the time: 17 minutes passes 4, 9 and
      // 14 and falls in 15-19, while 120 passes every end and lands in the last class.
      std::vector<std::optional<double>> counts(classes.size(), 0.0);
      for (int m : minutes) {
        size_t k = 0;
        while (k < std::size(kSpreadEnds) && m > kSpreadEnds[k]) ++k;
        *counts[k] += 1;
      }
      return counts;
    };
    // The classes are copied into the call, not moved: spread reads their number while the
    // arguments are being made, in an order the language does not fix.
    Chart spread_chart = series_chart(
        "Spread of the times from alarm", "Minutes from alarm", "Calls", ChartKind::kColumns,
        classes, {{"To arrival", spread(all_arrival)}, {"To in service", spread(all_service)}});
    doc.charts.push_back(std::move(spread_chart));
  }

  // Stations, units and statuses.
  {
    Chart c = series_chart("Calls per station", "Station", "Calls", ChartKind::kColumns,
                           labels_of(f.stations), {{"Calls", values_of(f.stations)}});
    c.note = "A call counts once for each station that responded to it.";
    doc.charts.push_back(std::move(c));
    // The values are in hours, so the bars show decimals while the table shows hours and minutes:
    // 1.5 beside a bar is 1:30 in the table.
    doc.charts.push_back(series_chart("Personnel hours per unit", "Unit", "Hours", ChartKind::kBars,
                                      labels_of(f.unit_hours), {{"Hours", values_of(f.unit_hours)}},
                                      Form::kHours));
    Chart s = series_chart("Personnel hours by status", "Status", "Hours", ChartKind::kBars,
                           labels_of(f.status_hours), {{"Hours", values_of(f.status_hours)}},
                           Form::kHours);
    char total[48];
    // The total is kept in minutes and split here, so 135 prints as 2:15.
    std::snprintf(total, sizeof total, "Total: %d:%02d", f.personnel_minutes / 60,
                  f.personnel_minutes % 60);
    s.note = std::string(total) + ", from attendance time to time dismissed of each line.";
    doc.charts.push_back(std::move(s));
  }

  // Values and losses, mutual aid.
  {
    ChartSeries value{"Estimated value", {}}, loss{"Estimated loss", {}};
    ChartSeries given{"Aid given", {}}, received{"Aid received", {}};
    for (const MonthFigures& m : f.months) {
      // These values are set for each month, so a month without any prints as $0 or 0 and not as a
      // dash.
      value.values.emplace_back(m.estimated_value);
      loss.values.emplace_back(m.estimated_loss);
      given.values.emplace_back(m.aid_given);
      received.values.emplace_back(m.aid_received);
    }
    // The dollar form gives the table its signs and commas; the axis has only the shortened
    // figures, with "Dollars" as its name.
    Chart money = series_chart("Estimated value and loss per month", "Month", "Dollars",
                               ChartKind::kColumns, months, {value, loss}, Form::kDollars);
    money.note = "Structure, contents and vehicle together, of the calls that have them.";
    doc.charts.push_back(std::move(money));
    doc.charts.push_back(series_chart("Mutual aid given and received per month", "Month", "Calls",
                                      ChartKind::kColumns, months, {given, received}));
  }
  return doc;
}

}  // namespace firelog
