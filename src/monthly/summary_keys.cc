/*
 * Turns a call, or one attendance, into lines that each pair a key with six columns, so that
 * adding lines of equal key gives the month's totals. call_summary takes the call's own fields and
 * the facts of its incident, and appends lines through CallLines to one vector, whose order is the
 * order of the calls made here. The zero lines of fixed_key_lines make the fixed keys present even
 * in a month that counts nothing for them. ReportTable is separate state: it remembers which calls
 * were stored, up to its number of entries.
 */
#include "monthly/summary_keys.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/common.h"

namespace firelog {
namespace {

// A run of fixed keys: the first key code and how many follow it.
struct KeyRun {
  int first;
  int count;
};

// The counts add up to 113. Codes whose qualifiers come from the data, such as 1300, 2100 and
// 9100, have no run here because their keys are not known beforehand.
constexpr KeyRun kFixedKeys[] = {
    {1101, 1}, {1201, 3}, {4101, 1}, {4102, 1},  {4201, 7},  {4301, 6},  {5101, 1},
    {5102, 1}, {5201, 7}, {5301, 6}, {6101, 24}, {7101, 24}, {8101, 30}, {11100, 1},
};

// Stations 1 to 5 of a call count; stations 6 to 10 do not.
constexpr size_t kCountedStations = 5;
// Limits the station number, while kCountedStations limits the positions read: station 7 in the
// second position is read but not counted.
constexpr int kHighestStation = 5;
constexpr int kHighestAlarmType = 6;
constexpr int kHighestDayOfWeek = 7;
constexpr int kLastHourKey = 24;

// A qualifier: `text` followed by blanks, cut to its 8 characters.
std::string qualifier(std::string_view text) { return blank_fill(text, kQualifierWidth); }

// A stored number as the suite reads digits (blanks passed over, "7 " is 7).
int value_of(std::string_view text) { return static_cast<int>(digits_number(text)); }

// The 1-based column `column` of a line holds `value`; 0 leaves all six 0.
SummaryLine line(int key_code, std::string_view qualifier_text = {}, int column = 0,
                 double value = 1) {
  // A column outside 1 to 6 is no error: the line keeps its key with zeros in its columns, which
  // fixed_key_lines and the mutual aid lines make use of.
  SummaryLine l{summary_key_code(key_code), qualifier(qualifier_text), {}};
  if (column >= 1 && column <= kSummaryColumns) l.columns[static_cast<size_t>(column - 1)] = value;
  return l;
}

class CallLines {
 public:
  // Keeps a reference, so the vector must outlive this object; call_summary also appends to the
  // same vector directly.
  explicit CallLines(std::vector<SummaryLine>& out) : out_(out) {}

  void add(int key_code, std::string_view qualifier_text, int column, double value = 1) {
    out_.push_back(line(key_code, qualifier_text, column, value));
  }
  // A station line (04) and its copy (05), a thousand codes further on.
  void station_pair(int key_code, std::string_view qualifier_text, int station) {
    add(key_code, qualifier_text, station);
    // 4203 is followed by 5203, for example, with the same qualifier and column.
    add(key_code + 1000, qualifier_text, station);
  }

 private:
  std::vector<SummaryLine>& out_;
};

bool station_counts(int station) { return station >= 1 && station <= kHighestStation; }

// The hour key of a time of call hhmm: hour + 1, and 24 for 23 and above.
int hour_key(float time_of_call) {
  // 1435 gives 14 and so key 15; 2400 would give 25 and is held to 24, and a negative time is held
  // to 1.
  int hour = static_cast<int>(std::floor(time_of_call / 100));
  return std::clamp(hour + 1, 1, kLastHourKey);
}

void add_value_details(const ResponseRecord& call, const IncidentFacts& incident,
                       std::vector<ValueLossDetail>& out) {
  const auto& values = call.estimated_values;
  const auto& losses = call.estimated_losses;
  bool any = std::any_of(values.begin(), values.end(), [](double v) { return v != 0; }) ||
             std::any_of(losses.begin(), losses.end(), [](double v) { return v != 0; });
  if (!any) return;
  for (size_t k = 0; k < values.size(); ++k) {
    // The test is on the sum, so a value of 500 with a loss of -500 gives no detail, although
    // call_summary still writes its amounts line.
    if (values[k] + losses[k] == 0) continue;
    out.push_back(ValueLossDetail{static_cast<ValueKind>(k + 1), call.report_number, values[k],
                                  losses[k], incident.address.substr(0, kValueLossAddressWidth)});
  }
}

}  // namespace

std::vector<SummaryLine> fixed_key_lines() {
  std::vector<SummaryLine> lines;
  for (const KeyRun& run : kFixedKeys) {
    for (int k = 0; k < run.count; ++k) lines.push_back(line(run.first + k));
  }
  return lines;
}

CallSummary call_summary(const ResponseRecord& call, const IncidentFacts& incident) {
  CallSummary summary;
  CallLines lines(summary.lines);
  const int alarm_type = static_cast<int>(call.activity_type);
  const bool alarm_counts = alarm_type >= 1 && alarm_type <= kHighestAlarmType;
  const std::string district = blank_fill(incident.district, 3);

  if (alarm_counts) lines.add(1101, "", alarm_type);
  // Written without a test, so a call with a blank district is counted under the blank qualifier.
  lines.add(1300, district, 1);
  for (size_t k = 0; k < call.estimated_values.size(); ++k) {
    double value = call.estimated_values[k];
    double loss = call.estimated_losses[k];
    if (value == 0 && loss == 0) continue;
    // Value and loss share one line, which add cannot write since it fills a single column. A
    // content value of 5000 and loss of 1200 give 01202 with 5000 and 1200 in columns 1 and 2.
    SummaryLine amounts = line(1201 + static_cast<int>(k));
    amounts.columns[0] = value;
    amounts.columns[1] = loss;
    summary.lines.push_back(amounts);
  }
  lines.add(2100, number_text(static_cast<double>(incident.census_tract)), 1);
  add_value_details(call, incident, summary.details);

  std::array<int, kCountedStations> stations{};
  for (size_t k = 0; k < kCountedStations; ++k) stations[k] = value_of(call.stations[k]);
  const int first = stations[0];

  // The first station is the one in the first position. With stations 7 and 3 there are no
  // first-station lines, but the loop below still counts station 3.
  if (station_counts(first)) lines.station_pair(4101, "", first);
  for (int s : stations) {
    if (station_counts(s)) lines.station_pair(4102, "", s);
  }
  if (station_counts(first)) {
    if (incident.day_of_week >= 1 && incident.day_of_week <= kHighestDayOfWeek) {
      lines.station_pair(4200 + incident.day_of_week, "", first);
    }
    if (alarm_counts) lines.station_pair(4300 + alarm_type, "", first);
  }
  // Kept apart from the 4102 loop so that the district lines come after the day and alarm type
  // lines.
  for (int s : stations) {
    if (station_counts(s)) lines.station_pair(4400, district, s);
  }
  if (station_counts(first)) {
    int hour = hour_key(call.time_of_call);
    lines.add(6100 + hour, "", first);
    lines.add(7100 + hour, "", first);
  }
  for (size_t k = 0; k < call.equipment_quantities.size(); ++k) {
    float quantity = call.equipment_quantities[k];
    if (quantity > 0) lines.add(8101 + static_cast<int>(k), "", 1, quantity);
  }
  for (const std::string& unit : call.units) {
    if (last_nonblank(unit) != 0) lines.add(9100, blank_fill(unit, 3), 1);
  }
  for (const std::string& department : call.department_ids) {
    if (last_nonblank(department) == 0) continue;
    // Any other mutual aid code gives column 0: the department's line is written but counts
    // nothing.
    int column = call.mutual_aid == 'R' ? 1 : call.mutual_aid == 'G' ? 2 : 0;
    lines.add(11100, blank_fill(department, 5), column);
  }
  return summary;
}

// The zero fill makes 42 into "00042", so one person's attendances share one key.
SummaryLine attendance_line(double id_number) { return line(10100, zero_fill(id_number, 5), 1); }

void ReportTable::reset(std::size_t entries) {
  entries_ = entries;
  used_ = 0;
  stored_.clear();
}

bool ReportTable::store(const std::string& report_number) {
  if (used_ >= entries_) return false;
  // Counts calls of store, not distinct numbers: a report number stored twice uses two entries
  // although the set holds it once.
  ++used_;
  stored_.insert(report_number);
  return true;
}

bool ReportTable::contains(const std::string& report_number) const {
  return stored_.count(report_number) != 0;
}

}  // namespace firelog
