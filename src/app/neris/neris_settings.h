// The department's NERIS settings, kept with its data so that every clerk
// exports the same: NERIS.CFG in the data directory, lines "name = value"
// ("#" begins a comment):
//   department_neris_id = FD24027000
//   time_zone = America/Chicago
//   state = IL
#pragma once

#include <string>

#include "base/date_time.h"
#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

inline constexpr std::string_view kNerisSettingsFile = "NERIS.CFG";

struct NerisSettings {
  std::string department_neris_id;
  std::string time_zone;  // a zoneinfo name
  std::string state;      // a state or territory's two letters
};

// Reads and checks the settings; a missing file, a missing setting or a
// bad value is an invalid status that names the file, the line and what
// is wrong.
Status read_neris_settings(const Directory& dir, NerisSettings& settings);

// The local time `hhmm` of `date` in the zone as ISO 8601 with the offset in
// force ("1999-12-31T23:50:00-06:00"): in the hour repeated at the end of
// daylight saving time the earlier offset, and a time in the hour skipped
// at its start moved forward by the hour. False for a zone not known.
bool local_timestamp(const std::string& zone, const Date& date, int hours, int minutes,
                     std::string& out);

}  // namespace firelog
