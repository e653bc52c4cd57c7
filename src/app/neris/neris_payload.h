// The department's live reports as NERIS incidents: for each report the
// JSON the NERIS API takes for an incident (its IncidentPayload), built from
// the incident record, the response record, the attendance and EMS lines
// and the masters through the crosswalks, or the list of what keeps it from
// being a complete incident.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/neris/crosswalk.h"
#include "app/neris/neris_settings.h"
#include "base/date_time.h"
#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

struct NerisIncident {
  std::string report_number;       // as the screens show it, "1001-00"
  nlohmann::ordered_json payload;  // complete only when `missing` is empty
  // What keeps the report from being a complete NERIS incident, one line
  // each, for a clerk to work through.
  std::vector<std::string> missing;
  // What the report holds that an incident has no place for.
  std::vector<std::string> not_carried;
};

struct NerisPeriod {
  std::optional<Date> from;
  std::optional<Date> to;
};

// Calls `each` for every live report called in the period, in report
// number order; stops at the first status `each` gives that is not ok.
// `deleted`, when given, hears the report number (as the screens show it)
// of each report of the period that is marked deleted and not live again.
Status for_each_neris_incident(const Directory& dir, const NerisSettings& settings,
                               const Crosswalks& crosswalks, const NerisPeriod& period,
                               const std::function<Status(NerisIncident&)>& each,
                               const std::function<Status(const std::string&)>& deleted = {});

// What in `payload` the NERIS API would refuse, as the API's models say
// for an IncidentPayload: required fields, types, patterns, values of the
// value sets, and no fields the models do not name. One line a fault, each
// naming the field by its path ("dispatch.unit_responses[0].staffing").
std::vector<std::string> incident_payload_faults(const nlohmann::ordered_json& payload);

}  // namespace firelog
