/*
 * Builds one NERIS incident payload for each live report of a period and notes what keeps it from
 * being complete. The walk first indexes the incident, attendance and patient files by report
 * number, then tells the caller of deleted reports, then goes through the live ones in order of
 * number. Codes pass through the crosswalks, and a gap adds a line to the missing list without
 * stopping the build, so one pass shows a report's gaps together. The final payload check runs
 * only when that list is still empty. The callbacks decide what becomes of each result, and a bad
 * status from either ends the walk.
 */
#include "app/neris/neris_payload.h"

#include <map>
#include <string_view>
#include <tuple>

#include "app/exchange/report_columns.h"
#include "app/stats/live_files.h"
#include "base/common.h"
#include "records/attendance_record.h"
#include "records/ems_record.h"
#include "records/incident_records.h"
#include "records/registry.h"
#include "records/response_record.h"

namespace firelog {
namespace {

using Json = nlohmann::ordered_json;

// Matched as prefixes, so each covers the more detailed types whose names begin with it.
constexpr std::string_view kStructureFire = "FIRE||STRUCTURE_FIRE";
constexpr std::string_view kMedical = "MEDICAL";
constexpr std::string_view kNoAction = "NOACTION||";

// What the attendance and patient files hold for one report, gathered before the main loop so that
// each report needs one lookup and not another pass over the files.
struct Lines {
  std::map<std::string, int> staff_by_unit;  // attendance lines of each unit
  std::vector<EmsRecord> patients;
};

// Joins the digits of a code into the text used as a crosswalk key, leading zeros kept: {0, 5}
// gives "05". All zeros means the code was never entered and gives an empty string, which callers
// test for.
std::string code_text(std::initializer_list<int> digits) {
  std::string s;
  bool any = false;
  for (int d : digits) {
    s += static_cast<char>('0' + (d % 10));
    any = any || d != 0;
  }
  return any ? s : "";
}

// Years have two digits, so 31 December 99 is followed by 1 January 00.
Date next_day(Date day) {
  if (++day.day > last_day_of_month(day.month, day.year)) {
    day.day = 1;
    if (++day.month > 12) {
      day.month = 1;
      day.year = (day.year + 1) % 100;
    }
  }
  return day;
}

// A time of the call as NERIS takes it: the call date (the next day for a
// time whose hour is before the hour of the call, as the suite reckons a
// call's times; 24:00 is the next day's 00:00) and the time, in the
// department's zone. Nothing for a time never entered.
std::optional<std::string> timestamp(const NerisSettings& settings, const Date& date, int called,
                                     int hhmm) {
  ClockTime t = ClockTime::from_hhmm(hhmm);
  // A 0 counts as never entered, so midnight is recognised only when recorded as 2400.
  if (hhmm <= 0 || !t.is_valid()) return std::nullopt;
  Date day = date;
  // Only the hours are compared. With a call at 2350, an arrival at 0005 has hour 0 < 23 and falls
  // on the next day; a time of 2340 shares the hour 23 and stays on the call date.
  if (t.hours < ClockTime::from_hhmm(called).hours) day = next_day(day);
  // This comes after the hour test and does not add a day twice: hour 24 is not below any hour of
  // a call. A call at 2350 cleared at 2400 thus ends at 00:00 of the next day.
  if (t.hours == 24) {
    day = next_day(day);
    t = ClockTime{0, 0};
  }
  std::string out;
  if (!local_timestamp(settings.time_zone, day, t.hours, t.minutes, out)) return std::nullopt;
  return out;
}

// The address as NERIS's civic location: the house number and the street.
Json location_of(const std::string& address, int zip, const NerisSettings& settings,
                 std::vector<std::string>& missing) {
  Json location = Json::object();
  const std::string a = trim_blanks(address);
  if (a.empty()) {
    missing.push_back("no address");
  } else {
    size_t digits = 0;
    while (digits < a.size() && a[digits] >= '0' && a[digits] <= '9') ++digits;
    // The leading digits are a house number only when a blank follows: "123 MAIN ST" splits into
    // 123 and "MAIN ST", while "12-14 MAIN ST" and "1ST AVE" stay whole as the street. The limit
    // of nine digits keeps the number well within the range of stoll.
    if (digits > 0 && digits <= 9 && digits < a.size() && a[digits] == ' ') {
      location["complete_number"] = a.substr(0, digits);
      location["number"] = std::stoll(a.substr(0, digits));
      location["street"] = trim_blanks(a.substr(digits));
    } else {
      location["street"] = a;
    }
  }
  location["state"] = settings.state;
  if (zip > 0) {
    // The zip code is held as a number, so its leading zeros are put back: 1234 becomes "01234".
    location["postal_code"] = zero_fill(static_cast<double>(zip), 5);
  } else {
    missing.push_back("no zip code");
  }
  return location;
}

}  // namespace

// The maps below hold views into the file contents, so the FileView objects must outlive the loops
// that use them. Both callbacks run inside this call, deleted reports first. An incident is passed
// to the callback even when incomplete, and its missing list tells the two cases apart.
Status for_each_neris_incident(const Directory& dir, const NerisSettings& settings,
                               const Crosswalks& crosswalks, const NerisPeriod& period,
                               const std::function<Status(NerisIncident&)>& each,
                               const std::function<Status(const std::string&)>& deleted) {
  LiveFiles files;
  if (Status s = LiveFiles::open(dir, files); !s.is_ok()) return s;
  FileView responses, incidents, attendance, patients;
  if (Status s = files.view(kResponseFile, responses); !s.is_ok()) return s;
  if (Status s = files.view(kIncidentFile, incidents); !s.is_ok()) return s;
  if (Status s = files.view(kAttendanceFile, attendance); !s.is_ok()) return s;
  if (Status s = files.view(kEmsPatientFile, patients); !s.is_ok()) return s;

  std::map<std::string, std::string_view> incident_of;
  for_each_record(incidents.view(), kIncidentRecordLength, [&](std::string_view r) {
    // Records marked as deleted are left out. emplace keeps the first live record should a number
    // occur twice.
    if (!kIncidentFile.is_marked(r)) incident_of.emplace(std::string(r.substr(0, 8)), r);
  });
  std::map<std::string, Lines> lines;
  for_each_record(attendance.view(), kAttendanceFile.record_length, [&](std::string_view r) {
    const AttendanceRecord a = AttendanceCodec::decode(r);
    // The unit is trimmed here and again where the report's units are read, so that padding does
    // not keep the two from matching.
    if (!a.deleted()) ++lines[a.report_number].staff_by_unit[trim_blanks(a.unit)];
  });
  for_each_record(patients.view(), kEmsPatientFile.record_length, [&](std::string_view r) {
    EmsRecord e = EmsCodec::decode(r);
    if (!e.deleted()) lines[e.report_number].patients.push_back(std::move(e));
  });
  std::map<std::string, std::string_view> reports;
  std::map<std::string, Date> deleted_on;  // the call date of each deleted report
  for_each_record(responses.view(), ResponseRecord::kLength, [&](std::string_view r) {
    if (!kResponseFile.is_marked(r)) {
      reports.emplace(std::string(r.substr(0, 8)), r);
    } else if (deleted) {
      deleted_on[std::string(r.substr(0, 8))] =
          Date::from_yymmdd(ResponseCodec::decode(r).call_date);
    }
  });
  for (const auto& [number, date] : deleted_on) {
    // A number that also has a live record is not treated as deleted; otherwise the handler would
    // be told to drop a report that still stands. Without a valid call date a deleted report
    // cannot be placed in the period and is skipped.
    if (reports.contains(number) || !date.is_valid()) continue;
    // Both ends of the period belong to it: a date equal to from or to is kept. An end that is not
    // given sets no limit.
    if ((period.from && date < *period.from) || (period.to && *period.to < date)) continue;
    if (Status s = deleted(report_number_text(number)); !s.is_ok()) return s;
  }

  for (const auto& [number, record] : reports) {
    const ResponseRecord r = ResponseCodec::decode(record);
    const Date date = Date::from_yymmdd(r.call_date);
    NerisIncident out;
    out.report_number = report_number_text(number);
    if (!date.is_valid()) {
      // No period holds it and nothing can be dated from it: listed in
      // every check until the call date is put right.
      out.missing.push_back(r.call_date <= 0 ? std::string("call date never entered")
                                             : "call date " + zero_fill(r.call_date, 6) +
                                                   " is no day of the calendar (YYMMDD)");
      if (Status s = each(out); !s.is_ok()) return s;
      continue;
    }
    // The period test has to follow the check for a valid date above, as an invalid date could
    // fall outside the period and vanish from the list.
    if ((period.from && date < *period.from) || (period.to && *period.to < date)) continue;
    std::vector<std::string>& missing = out.missing;
    auto found = incident_of.find(number);
    std::optional<IncidentRecord> incident;
    // The build goes on without the incident record, so that gaps in the report's own record are
    // listed in the same run.
    if (found == incident_of.end()) {
      missing.push_back("no incident record (situation found, times, property use)");
    } else {
      incident = decode_incident(found->second);
    }
    // A report with no attendance or patient lines gets an empty entry here, so the code below
    // needs no separate case for it.
    const Lines& own = lines[number];

    // The incident type.
    std::string type;
    // The type stays empty if there is no incident record, no code or no row for it. Each of those
    // has already added its own line to missing, so later steps only need to skip an empty type.
    if (incident) {
      const std::string situation =
          code_text({incident->situation_found[0], incident->situation_found[1]});
      if (situation.empty()) {
        missing.push_back("type of situation found never entered");
      } else if (auto t = crosswalks.situation_found.find(situation);
                 t == crosswalks.situation_found.end()) {
        missing.push_back("situation found " + situation + " has no row in situation_found.csv");
      } else {
        type = t->second;
      }
    }

    // Base: the department, the number, where.
    const std::string address =
        !trim_blanks(r.address).empty() || !incident ? r.address : incident->address;
    const int zip = r.zip_code > 0 || !incident ? static_cast<int>(r.zip_code) : incident->zip;
    Json location = location_of(address, zip, settings, missing);
    Json base = Json::object();
    base["department_neris_id"] = settings.department_neris_id;
    base["incident_number"] = out.report_number;
    base["location"] = location;
    if (incident) {
      const std::string use =
          code_text({incident->fixed_property_use[0], incident->fixed_property_use[1],
                     incident->fixed_property_use[2]});
      // A property use never entered is simply left out and does not make the report incomplete; a
      // code that was entered but has no row does.
      if (!use.empty()) {
        if (auto u = crosswalks.property_use.find(use); u == crosswalks.property_use.end()) {
          missing.push_back("fixed property use " + use + " has no row in property_use.csv");
        } else {
          base["location_use"] = Json{{"use_type", u->second}};
        }
      }
    }
    Json payload = Json::object();
    payload["base"] = base;
    payload["incident_types"] = Json::array();
    if (!type.empty()) payload["incident_types"].push_back(Json{{"primary", true}, {"type", type}});

    // Aid given or received; whether the department only gave support to
    // another, which NERIS asks no fire modules of.
    bool support_given_only = false;
    // Any other value of mutual_aid leaves aid out of the payload, even if department IDs are
    // filled in.
    if (r.mutual_aid == 'G' || r.mutual_aid == 'R') {
      Json aids = Json::array();
      bool named = false;
      for (const std::string& id : r.department_ids) {
        const std::string d = trim_blanks(id);
        if (d.empty()) continue;
        // Set before the crosswalk lookup, so that a department that is named but not mapped gives
        // only its own line and not also "no aid department named".
        named = true;
        auto aid = crosswalks.aid_departments.find(d);
        // A row whose NERIS ID is still empty counts the same as no row.
        if (aid == crosswalks.aid_departments.end() || aid->second.neris_id.empty()) {
          missing.push_back("aid department " + d +
                            " has no NERIS department ID in "
                            "aid_departments.csv");
          continue;
        }
        aids.push_back(Json{{"department_neris_id", aid->second.neris_id},
                            {"aid_type", aid->second.aid_type},
                            {"aid_direction", r.mutual_aid == 'G' ? "GIVEN" : "RECEIVED"}});
      }
      if (!named) {
        missing.push_back(std::string("mutual aid ") +
                          (r.mutual_aid == 'G' ? "given" : "received") +
                          " but no aid department named");
      }
      if (!aids.empty()) payload["aids"] = aids;
      // True only when aid was given, at least one department was mapped and each mapped one has
      // type SUPPORT_AID. Two departments with SUPPORT_AID and IN_LIEU_AID make it false, and the
      // structure fire rule further down then applies.
      support_given_only = r.mutual_aid == 'G' && !aids.empty();
      for (const auto& aid : aids) {
        if (aid["aid_type"] != "SUPPORT_AID") support_given_only = false;
      }
    }

    // Actions taken.
    if (incident && incident->action_taken > 0) {
      const std::string code = std::to_string(incident->action_taken % 10);
      if (auto a = crosswalks.action_taken.find(code); a == crosswalks.action_taken.end()) {
        missing.push_back("action taken " + code + " has no row in action_taken.csv");
      } else if (a->second.starts_with(kNoAction)) {
        // The crosswalk value is split at its prefix: NOACTION||REASON gives type NOACTION with
        // REASON as its noaction_type.
        payload["actions_tactics"] =
            Json{{"action_noaction", Json{{"type", "NOACTION"},
                                          {"noaction_type", a->second.substr(kNoAction.size())}}}};
      } else {
        Json action{{"type", "ACTION"}};
        // An empty crosswalk value still says that action was taken; it only leaves out the list
        // naming it.
        if (!a->second.empty()) action["actions"] = Json::array({a->second});
        payload["actions_tactics"] = Json{{"action_noaction", action}};
      }
    }

    // The dispatch centre's times and the units.
    const int called = incident && incident->alarm_time > 0 ? incident->alarm_time
                                                            : static_cast<int>(r.time_of_call);
    // The call is measured against itself, so its date moves only when it was recorded as 2400.
    const std::optional<std::string> call = timestamp(settings, date, called, called);
    if (!call) missing.push_back("time of call never entered");
    const std::optional<std::string> arrived =
        incident ? timestamp(settings, date, called, incident->arrival_time) : std::nullopt;
    const std::optional<std::string> cleared =
        incident ? timestamp(settings, date, called, incident->in_service_time) : std::nullopt;
    // NERIS asks each unit's times on scene and clear, which are the call's.
    if (incident) {
      // Both times go through the same test, with the raw value kept beside its stamp to word the
      // fault: 0 gives "arrival time never entered", 2575 gives "arrival time 2575 is no time of
      // day".
      for (const auto& [hhmm, stamp, what] :
           {std::tuple{incident->arrival_time, &arrived, "arrival time"},
            std::tuple{incident->in_service_time, &cleared, "time in service"}}) {
        if (stamp->has_value()) continue;
        missing.push_back(hhmm <= 0 ? std::string(what) + " never entered"
                                    : std::string(what) + " " + zero_fill(hhmm, 4) +
                                          " is no time of day");
      }
    }
    Json dispatch_units = Json::array(), unit_responses = Json::array();
    for (const std::string& u : r.units) {
      const std::string unit = trim_blanks(u);
      if (unit.empty()) continue;
      Json response = Json::object();
      auto id = crosswalks.units.find(unit);
      // A unit without an ID is still added under its own name, so the arrays list every unit the
      // report names, and the gap goes into missing.
      if (id == crosswalks.units.end() || id->second.empty()) {
        missing.push_back("unit " + unit + " has no NERIS unit ID in units.csv");
      } else {
        response["unit_neris_id"] = id->second;
      }
      response["reported_unit_id"] = unit;
      // The order matters: push_back copies the response as it stands, with only the unit's
      // identity, into the dispatch list. Staffing and times are added afterwards and reach only
      // the copy in unit_responses.
      dispatch_units.push_back(response);
      // Staffing is the number of live attendance lines for the unit on this report. With none it
      // is left out, which does not make the report incomplete.
      if (auto staff = own.staff_by_unit.find(unit); staff != own.staff_by_unit.end()) {
        response["staffing"] = staff->second;
      }
      if (arrived) response["on_scene"] = *arrived;
      if (cleared) response["unit_clear"] = *cleared;
      unit_responses.push_back(response);
    }
    if (dispatch_units.empty()) missing.push_back("no responding unit");
    Json dispatch = Json::object();
    dispatch["incident_number"] = out.report_number;
    if (call) {
      // The records hold a single time for the call, so the three dispatch times share it.
      dispatch["call_arrival"] = *call;
      dispatch["call_answered"] = *call;
      dispatch["call_create"] = *call;
    }
    dispatch["location"] = location;
    dispatch["unit_responses"] = dispatch_units;
    payload["dispatch"] = dispatch;
    if (!unit_responses.empty()) payload["unit_responses"] = unit_responses;

    // A medical module for each patient, on a medical call only.
    if (!own.patients.empty()) {
      // When the type is empty nothing is said about the patients, because the missing type is
      // already listed and it cannot be told yet whether this is a medical call.
      if (!type.empty() && !type.starts_with(kMedical)) {
        missing.push_back(std::to_string(own.patients.size()) +
                          " EMS patients on a call whose type " + type + " is not MEDICAL");
      } else if (!type.empty()) {
        Json medical = Json::array();
        for (const EmsRecord& p : own.patients) {
          const bool refused = p.refused_service == 'Y';
          const int hospital = static_cast<int>(p.transported_to);
          // A hospital code from 1 to 6 means transport and is tested before refusal, so a patient
          // with code 3 is TRANSPORT_BY_EMS_UNIT whatever refused_service says. With code 0 the
          // disposition is PATIENT_REFUSED_TRANSPORT on a refusal and NO_TRANSPORT otherwise.
          medical.push_back(Json{
              {"patient_care_evaluation",
               refused ? "PATIENT_REFUSED_EVALUATION_CARE" : "PATIENT_EVALUATED_CARE_PROVIDED"},
              {"transport_disposition", hospital >= 1 && hospital <= 6 ? "TRANSPORT_BY_EMS_UNIT"
                                        : refused                      ? "PATIENT_REFUSED_TRANSPORT"
                                                                       : "NO_TRANSPORT"}});
        }
        payload["medical_details"] = medical;
      }
    }

    // What NERIS asks of a structure fire that the records never held,
    // unless the department only gave support to another's.
    if (type.starts_with(kStructureFire) && !support_given_only) {
      missing.push_back(
          "a structure fire needs the smoke alarm, fire alarm, other alarm and fire "
          "suppression modules, which the suite's records do not hold");
    }
    double amounts = 0;
    for (double v : r.estimated_values) amounts += v;
    for (double v : r.estimated_losses) amounts += v;
    // Amounts go into not_carried and not into missing: the report can still be complete, and the
    // summary only mentions that they were left behind.
    if (amounts > 0) {
      out.not_carried.push_back(
          "estimated values and losses (they belong to NERIS's incident analysis)");
    }
    out.payload = std::move(payload);
    // missing refers to out.missing, so a fault found here also makes the incident incomplete for
    // the callback. Only a payload with no known gaps is checked.
    if (missing.empty()) {
      for (const std::string& fault : incident_payload_faults(out.payload)) {
        missing.push_back("the payload: " + fault);
      }
    }
    // The incident lives only for this turn of the loop; a callback that wants to keep anything
    // must copy or move it out.
    if (Status s = each(out); !s.is_ok()) return s;
  }
  return Status::ok();
}

}  // namespace firelog
