/*
 * Turns the record files into StatsFigures, one file after another. gather_stats first reads the
 * incidents into a table by report number, because the pass over the responses looks each call up
 * there for its times and situation. That pass in turn leaves the set of report numbers the
 * attendance pass needs when one station is asked for. Tallies are kept in ordered maps, so the
 * lists copied from them start out in key order. A file that cannot be read ends the work with its
 * status, and figures may then be partly filled.
 */
#include "app/stats/stats_figures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "app/exchange/report_columns.h"
#include "app/stats/live_files.h"
#include "records/attendance_record.h"
#include "records/incident_masters.h"
#include "records/incident_records.h"
#include "records/registry.h"
#include "records/response_record.h"

namespace firelog {
namespace {

// The status codes of the hours-by-status report, with the texts of its
// status choice screen.
constexpr std::pair<std::string_view, std::string_view> kStatuses[] = {{"OD", "ON DUTY"},
                                                                       {"CB", "CALL BACK"},
                                                                       {"PC", "PAID ON CALL"},
                                                                       {"IQ", "IN QUARTERS"},
                                                                       {"OS", "OTHER STATUS"}};

// The months are plain numbers, so December has to step to the next year by hand: 198712 becomes
// (1987 + 1) * 100 + 1 = 198801.
int month_after(int yyyymm) {
  return yyyymm % 100 == 12 ? (yyyymm / 100 + 1) * 100 + 1 : yyyymm + 1;
}

// The minutes from `start` to `end` (hhmm) of one call, across midnight as
// the suite reckons a call's time; nullopt when either was never entered.
std::optional<int> minutes_between(int start, int end) {
  // Zero stands for a time never entered. Such a call adds nothing to the spread, where a duration
  // reckoned from zero would distort it.
  if (start <= 0 || end <= 0) return std::nullopt;
  const ClockTime a = ClockTime::from_hhmm(start);
  const ClockTime b = ClockTime::from_hhmm(end);
  if (!a.is_valid() || !b.is_valid()) return std::nullopt;
  const Duration d = compute_duration(a, b);
  return d.hours * 60 + d.minutes;
}

// What a call takes from its incident record.
struct IncidentFacts {
  int alarm = 0;
  int arrival = 0;
  int in_service = 0;
  std::string situation;  // the two digits, "" when never entered
};

// Both digits zero means no code, so {0, 0} gives "" while {0, 5} keeps its leading zero as "05".
std::string two_digits(const std::array<int, 2>& code) {
  if (code[0] == 0 && code[1] == 0) return "";
  return std::to_string(code[0]) + std::to_string(code[1]);
}

}  // namespace

int day_of_week(const Date& date) {
  // The remainder is negative for days before 1970, hence the 7 added before the second modulo:
  // day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  const long days = days_from_civil(date.full_year(), date.month, date.day);
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

// Sorts its own copy, so the caller's call order is kept. For five values and p = 0.5 the rank is
// ceil(2.5) = 3, which is values[2].
double percentile(std::vector<int> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
  // Keeps the rank within 1 to n, so that rank - 1 is an index even if p lies outside its range.
  rank = std::clamp<size_t>(rank, 1, values.size());
  return values[rank - 1];
}

Status gather_stats(const Directory& dir, const StatsPeriod& period, StatsFigures& figures) {
  figures = StatsFigures();
  LiveFiles files;
  if (Status s = LiveFiles::open(dir, files); !s.is_ok()) return s;
  // An absent file is viewed as empty, so without this test a history set never restored would
  // pass for one with no calls.
  if (period.history && !dir.exists(kResponseFile.history_name)) {
    return Status::invalid("no history set has been restored into " + dir.root().string() +
                           ": its response file " + std::string(kResponseFile.history_name) +
                           " is not there");
  }
  // The live files, or the history files by their own names.
  auto view_of = [&](const FileDef& kind, FileView& view) {
    // The history name goes to the overload that knows no work file; only the live files have that
    // fallback.
    return period.history ? files.view(kind.history_name, view) : files.view(kind, view);
  };

  // The department's name.
  {
    FileView master;
    if (Status s = files.view(kDepartmentMasterFileName, master); !s.is_ok()) return s;
    // A master shorter than this leaves the department blank and is not an error.
    if (master.size() >= static_cast<size_t>(kDepartmentMasterWrittenLength)) {
      figures.department = trim_blanks(
          decode_department_master(master.view().substr(0, kDepartmentMasterRecordLength))
              .department_name);
    }
  }

  // The incident facts by report number; the history set has none.
  std::unordered_map<std::string, IncidentFacts> incidents;
  std::map<std::string, std::string> situation_names;
  if (period.history) {
    figures.left_out = {
        "Calls by type of situation found: the history files hold no incident records.",
        "Times from alarm to arrival and to in service: the history files hold no incident "
        "records."};
  } else {
    FileView file;
    if (Status s = files.view(kIncidentFile, file); !s.is_ok()) return s;
    for_each_record(file.view(), kIncidentRecordLength, [&](std::string_view bytes) {
      const IncidentRecord r = decode_incident(bytes);
      if (r.is_deleted()) return;
      // If two live records share a report number, the later one in the file replaces the earlier.
      incidents[r.report_number] = {r.alarm_time, r.arrival_time, r.in_service_time,
                                    two_digits(r.situation_found)};
    });
    FileView codes;
    if (Status s = files.view(kCodeDescriptionFile, codes); !s.is_ok()) return s;
    // Gives the base from which the description group of a situation code is found. When there is
    // no such column the names stay blank and the labels show the bare code.
    const ReportColumn* column = find_report_column("situation_found");
    std::map<std::string, CodeDescriptionRecord> groups;
    for_each_record(codes.view(), kCodeDescriptionFile.record_length, [&](std::string_view b) {
      CodeDescriptionRecord group = decode_code_description(b);
      groups.emplace(group.group_key, std::move(group));
    });
    for (const auto& [number, facts] : incidents) {
      // Many calls share a code, so each code is looked up once, and a code without a description
      // is remembered with a blank name.
      if (facts.situation.empty() || situation_names.count(facts.situation)) continue;
      std::string name;
      if (column) {
        auto g = groups.find(code_group_key(column->description_base, facts.situation));
        if (g != groups.end()) name = trim_blanks(g->second.description_of(facts.situation));
      }
      situation_names[facts.situation] = name;
    }
  }

  // The calls.
  FileView responses;
  if (Status s = view_of(kResponseFile, responses); !s.is_ok()) return s;
  std::map<int, int> calls_by_month;  // every call of the station, whatever its date
  std::map<int, MonthFigures> months;
  std::map<std::string, int> situations;
  std::map<int, int> stations;
  std::set<std::string> reports_in_period;  // for the personnel hours of one station
  std::optional<int> first_call, last_call;
  for_each_record(responses.view(), ResponseRecord::kLength, [&](std::string_view bytes) {
    const ResponseRecord r = ResponseCodec::decode(bytes);
    if (r.deleted()) return;
    // A set, so a station entered twice on one call counts once, and "01" and "1" are the same
    // station. Entries that are not all digits are passed over.
    std::set<int> responding;
    for (const std::string& st : r.stations) {
      const std::string t = trim_blanks(st);
      if (!t.empty() && std::all_of(t.begin(), t.end(), ::isdigit)) responding.insert(std::stoi(t));
    }
    if (period.station && !responding.count(*period.station)) return;
    const Date date = Date::from_yymmdd(r.call_date);
    if (!date.is_valid()) return;
    const int yyyymm = date.yyyymmdd() / 100;
    // Counted before the period is tested, since the year-before figures look at months outside
    // it. The station test comes earlier, so those figures are for the same station as the rest.
    ++calls_by_month[yyyymm];
    if ((period.from && date < *period.from) || (period.to && *period.to < date)) return;

    ++figures.calls;
    first_call = std::min(first_call.value_or(date.yyyymmdd()), date.yyyymmdd());
    last_call = std::max(last_call.value_or(date.yyyymmdd()), date.yyyymmdd());
    reports_in_period.insert(r.report_number);
    MonthFigures& m = months[yyyymm];
    m.yyyymm = yyyymm;
    ++m.calls;
    double value = 0, loss = 0;
    for (double v : r.estimated_values) value += v;
    for (double v : r.estimated_losses) loss += v;
    // A call whose values and losses are all zero is taken as having no amounts and does not raise
    // calls_with_amounts.
    if (value > 0 || loss > 0) {
      m.estimated_value += value;
      m.estimated_loss += loss;
      ++m.calls_with_amounts;
    }
    if (r.mutual_aid == 'G') ++m.aid_given;
    if (r.mutual_aid == 'R') ++m.aid_received;
    for (int st : responding) ++stations[st];

    const ClockTime called = ClockTime::from_hhmm(r.time_of_call);
    // The hour is an index into a row of 24, so it is bounded here as well as by is_valid.
    if (called.is_valid() && called.hours < 24)
      ++figures.week_hours[day_of_week(date)][called.hours];

    // With the history set the table is empty, so no call gets a situation or times.
    auto incident = incidents.find(r.report_number);
    if (incident != incidents.end()) {
      const IncidentFacts& f = incident->second;
      if (!f.situation.empty()) ++situations[f.situation];
      if (auto t = minutes_between(f.alarm, f.arrival)) m.to_arrival.minutes.push_back(*t);
      if (auto t = minutes_between(f.alarm, f.in_service)) m.to_in_service.minutes.push_back(*t);
    }
  });

  // Every month of the period, from what was asked or else from the calls.
  std::optional<int> from_month =
      period.from ? std::optional(period.from->yyyymmdd() / 100)
                  : (first_call ? std::optional(*first_call / 100) : std::nullopt);
  // Each end falls back by itself: with only a start asked, the last month is that of the last
  // call counted. With neither a date nor a call the end stays unset and no months are listed.
  std::optional<int> to_month = period.to
                                    ? std::optional(period.to->yyyymmdd() / 100)
                                    : (last_call ? std::optional(*last_call / 100) : std::nullopt);
  const int earliest = calls_by_month.empty() ? 0 : calls_by_month.begin()->first;
  if (from_month && to_month && *from_month <= *to_month) {
    // Goes by the calendar and not by the map, so months without calls appear too. The limit of
    // 1200 months, a hundred years, bounds the list however wide the period asked.
    for (int ym = *from_month; ym <= *to_month && figures.months.size() < 1200;
         ym = month_after(ym)) {
      MonthFigures m = months.count(ym) ? months[ym] : MonthFigures{};
      m.yyyymm = ym;
      // Taking 100 from yyyymm goes back one year: 198710 becomes 198610. If the earliest call is
      // in 198605, a 198610 without calls counts as 0, but 198604 is before the data begins and
      // the figure stays unset.
      const int before = ym - 100;
      if (earliest && before >= earliest) {
        auto found = calls_by_month.find(before);
        m.calls_year_before = found == calls_by_month.end() ? 0 : found->second;
      }
      figures.months.push_back(std::move(m));
    }
  }
  auto iso = [](int yyyymmdd) {
    const int y = yyyymmdd / 10000, m = yyyymmdd / 100 % 100, d = yyyymmdd % 100;
    return std::to_string(y) + "-" + (m < 10 ? "0" : "") + std::to_string(m) + "-" +
           (d < 10 ? "0" : "") + std::to_string(d);
  };
  if (period.from || period.to) {
    figures.period = (period.from ? period.from->iso_text() : std::string("the first call")) +
                     " to " + (period.to ? period.to->iso_text() : std::string("the last call"));
  } else if (first_call) {
    figures.period = iso(*first_call) + " to " + iso(*last_call);
  } else {
    figures.period = "no calls";
  }

  // Situations, largest first, ties by code.
  for (const auto& [code, count] : situations) {
    const std::string& name = situation_names[code];
    figures.situations.push_back({code + (name.empty() ? "" : " " + name), double(count)});
  }
  // The map delivered the codes in order, and a stable sort leaves equal counts in that order.
  std::stable_sort(figures.situations.begin(), figures.situations.end(),
                   [](const Tally& a, const Tally& b) { return a.value > b.value; });
  for (const auto& [station, count] : stations) {
    figures.stations.push_back({"STATION " + std::to_string(station), double(count)});
  }

  // Personnel hours.
  FileView attendance;
  if (Status s = view_of(kAttendanceFile, attendance); !s.is_ok()) return s;
  std::map<std::string, Duration> by_unit;
  std::map<std::string, Duration> by_status;
  for_each_record(attendance.view(), kAttendanceFile.record_length, [&](std::string_view bytes) {
    const AttendanceRecord a = AttendanceCodec::decode(bytes);
    if (a.deleted()) return;
    const Date date = Date::from_yymmdd(a.attendance_date);
    if ((period.from && date < *period.from) || (period.to && *period.to < date)) return;
    // With a station asked, a line needs both its own date and its report's call date in the
    // period, and the report must be one the station responded to. Without a station the report
    // number is not looked at.
    if (period.station && !reports_in_period.count(a.report_number)) return;
    const Duration d =
        compute_duration(ClockTime::from_hhmm(a.attendance_time), ClockTime::from_hhmm(a.td_time));
    by_unit[trim_blanks(a.unit)] += d;
    by_status[a.status] += d;
  });
  // Fractions of an hour for the charts: 2 hours 30 minutes becomes 2.5. The total is kept apart
  // in whole minutes, so it gathers no rounding.
  auto hours = [](const Duration& d) { return d.hours + d.minutes / 60.0; };
  for (const auto& [unit, d] : by_unit) {
    figures.unit_hours.push_back({unit.empty() ? "(NO UNIT)" : unit, hours(d)});
  }
  // The known statuses come first in their fixed order, and with zero hours when no line has them.
  // Each one found is erased, which leaves only the other codes for the loop after this; both
  // loops add to personnel_minutes, so the total covers every status.
  for (const auto& [code, text] : kStatuses) {
    auto found = by_status.find(std::string(code));
    const Duration d = found == by_status.end() ? Duration{} : found->second;
    figures.status_hours.push_back({std::string(code) + " " + std::string(text), hours(d)});
    figures.personnel_minutes += d.hours * 60 + d.minutes;
    if (found != by_status.end()) by_status.erase(found);
  }
  for (const auto& [code, d] : by_status) {
    figures.status_hours.push_back({code, hours(d)});
    figures.personnel_minutes += d.hours * 60 + d.minutes;
  }
  return Status::ok();
}

}  // namespace firelog
