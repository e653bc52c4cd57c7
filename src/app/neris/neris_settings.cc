/*
 * Loads the department's settings and turns local times into ISO 8601 text with an offset.
 * read_neris_settings checks each value before storing it and finally looks for settings still
 * empty, so an ok status means that all are present. It tests a time zone by calling
 * local_timestamp, which looks the zone up by name on each call.
 */
#include "app/neris/neris_settings.h"

#include <date/tz.h>

#include <cstdio>
#include <sstream>

#include "app/exchange/report_columns.h"
#include "app/neris/neris_values.h"

namespace firelog {

Status read_neris_settings(const Directory& dir, NerisSettings& settings) {
  // Clears values from an earlier read, which would otherwise hide a missing setting from the
  // check at the end.
  settings = NerisSettings();
  const std::string file = dir.path(kNerisSettingsFile).string();
  std::string text;
  if (Status s = dir.read_whole(kNerisSettingsFile, text); !s.is_ok()) {
    // Only a missing file gets the advice on writing one; other read errors go back unchanged.
    if (!s.is_not_found()) return s;
    return Status::invalid(
        "the data directory holds no " + std::string(kNerisSettingsFile) +
        " with the department's NERIS settings; write one with the lines "
        "\"department_neris_id = FD........\", \"time_zone = America/Chicago\" (the "
        "department's zone) and \"state = IL\"");
  }
  std::istringstream lines(text);
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    ++n;
    const std::string where = file + ", line " + std::to_string(n) + ": ";
    // Cut before "=" is sought, so "state = IL # home" gives "IL", and a value cannot contain "#".
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    if (trim_blanks(line).empty()) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return Status::invalid(where + "a line \"name = value\" wanted");
    const std::string name = trim_blanks(line.substr(0, eq));
    // The first "=" divides the line. When a name is repeated, the last value stands.
    const std::string value = trim_blanks(line.substr(eq + 1));
    if (name == "department_neris_id") {
      if (!is_department_neris_id(value)) {
        return Status::invalid(where + "\"" + value +
                               "\" is not a NERIS department ID (FD and eight digits)");
      }
      settings.department_neris_id = value;
    } else if (name == "time_zone") {
      std::string probe;
      // Only whether the zone is found matters here; the date and the text in `probe` are not
      // used.
      if (!local_timestamp(value, Date{0, 1, 1}, 0, 0, probe)) {
        return Status::invalid(where + "\"" + value +
                               "\" is no time zone of this machine's zoneinfo "
                               "(for example America/Chicago)");
      }
      settings.time_zone = value;
    } else if (name == "state") {
      if (!is_one_of(kStates, value)) {
        return Status::invalid(where + "\"" + value + "\" is no state or territory of NERIS");
      }
      settings.state = value;
    } else {
      return Status::invalid(where + "\"" + name +
                             "\" is no setting (department_neris_id, time_zone, state)");
    }
  }
  for (const auto& [name, value] :
       {std::pair{"department_neris_id", &settings.department_neris_id},
        std::pair{"time_zone", &settings.time_zone}, std::pair{"state", &settings.state}}) {
    if (value->empty()) return Status::invalid(file + ": the setting " + name + " is missing");
  }
  return Status::ok();
}

bool local_timestamp(const std::string& zone, const Date& date, int hours, int minutes,
                     std::string& out) {
  const date::time_zone* tz = nullptr;
  try {
    tz = date::locate_zone(zone);
  } catch (const std::exception&) {
    return false;
  }
  // Hours are added as a duration, so 24 and 0 give midnight of the next day.
  const date::local_seconds local =
      date::local_days{date::year{date.full_year()} / date.month / date.day} +
      std::chrono::hours(hours) + std::chrono::minutes(minutes);
  // The offset before a change: the earlier of a repeated hour, and for a
  // skipped hour the one that moves the time forward.
  const date::local_info info = tz->get_info(local);
  const date::sys_seconds utc{(local - info.first.offset).time_since_epoch()};
  // The offset is looked up again from the UTC time because a skipped hour lands past the change.
  // In Chicago, a skipped 02:30 at -06:00 is 08:30 UTC, where -05:00 is in force, so it is written
  // as 03:30-05:00.
  const date::sys_info in_force = tz->get_info(utc);
  const auto offset = std::chrono::duration_cast<std::chrono::minutes>(in_force.offset).count();
  const date::local_seconds shown{(utc + in_force.offset).time_since_epoch()};
  char sign = offset < 0 ? '-' : '+';
  // The sign is kept apart so that dividing works on a positive number: -210 minutes gives
  // "-03:30".
  const long magnitude = offset < 0 ? -offset : offset;
  char tail[32];
  std::snprintf(tail, sizeof tail, "%c%02ld:%02ld", sign, magnitude / 60, magnitude % 60);
  out = date::format("%Y-%m-%dT%H:%M:%S", shown) + tail;
  return true;
}

}  // namespace firelog
