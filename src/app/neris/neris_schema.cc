// What the NERIS API takes for an incident, as its request models say: for
// each model the export writes, every field the model names, which are
// required, and what a value must be. A field the models do not name is a
// fault (the models forbid extra fields).
#include <regex>
#include <string_view>
#include <vector>

#include "app/neris/neris_payload.h"
#include "app/neris/neris_values.h"

namespace firelog {
namespace {

using Json = nlohmann::ordered_json;

// Picks the branch of check_value that judges a field, and with it which other members of Rule
// count: `model` for kModel, `model` or `values` for kList, `values` and `pattern` for kText.
enum class Kind {
  kAny,   // named by the model; the export never writes it
  kText,  // a string of at least one character
  kInteger,
  kBoolean,
  kTimestamp,  // a date and time with its offset
  kModel,      // an object of the model `model`
  kList,       // a list of objects of `model`, or of `values`
  // An object whose own "type" says which of two models, ActionPayload or NoactionPayload, it is
  // held to.
  kActionOrNoaction,
};

using Pattern = bool (*)(std::string_view);

// One field of a model. The tables below fill the members by position, so their order matters: in
// {"state", false, Kind::kText, {}, &kStates} the {} stands for an empty `model`, and leaving it
// out would put the list in the wrong member.
struct Rule {
  std::string_view name;
  bool required;
  Kind kind;
  // Looked up by name when a value is checked. For a kList, an empty name means the elements are
  // strings.
  std::string_view model = {};
  // Null when the values are not limited. Only the address is kept, so the list pointed to must
  // live as long as the tables, as the namespace-level lists do.
  const std::vector<std::string_view>* values = nullptr;
  Pattern pattern = nullptr;
};

// A closed list of fields: check_model reports a name that has no rule here, so a field the export
// starts to write needs its rule first.
struct Model {
  std::string_view name;
  std::vector<Rule> rules;
};

// A Pattern takes one argument, and a default argument is no part of a function's type, so the ID
// check with its second parameter needs a wrapper to fit.
bool department_id(std::string_view s) { return is_department_neris_id(s); }
// Passes true for marshal_too, so an aid department may have an "FM" ID where the reporting
// department in IncidentBasePayload may not.
bool aid_department_id(std::string_view s) { return is_department_neris_id(s, true); }
bool unit_id(std::string_view s) { return is_unit_neris_id(s); }
bool incident_number(std::string_view s) { return is_incident_number(s); }

// Lists of a single value, so that "type" in the two action models goes through the same test as
// the larger value sets.
const std::vector<std::string_view> kAction = {"ACTION"};
const std::vector<std::string_view> kNoaction = {"NOACTION"};

// Shared by the unit responses under "dispatch" and those at the top of the payload, so a change
// here alters both. No field is required, so an empty object passes.
std::vector<Rule> unit_response_rules() {
  return {{"unit_neris_id", false, Kind::kText, {}, nullptr, unit_id},
          {"reported_unit_id", false, Kind::kText},
          {"staffing", false, Kind::kInteger},
          {"unable_to_dispatch", false, Kind::kBoolean},
          {"dispatch", false, Kind::kTimestamp},
          {"enroute_to_scene", false, Kind::kTimestamp},
          {"on_scene", false, Kind::kTimestamp},
          {"canceled_enroute", false, Kind::kTimestamp},
          {"staging", false, Kind::kTimestamp},
          {"unit_clear", false, Kind::kTimestamp},
          {"med_responses", false, Kind::kAny},
          {"point", false, Kind::kAny},
          {"response_mode", false, Kind::kAny},
          {"transport_mode", false, Kind::kAny}};
}

// Built at the first call and unchanged afterwards, which keeps the pointers model_named gives out
// valid. Each model name used in a rule needs an entry here, because check_value dereferences the
// result of the lookup without testing it.
const std::vector<Model>& models() {
  static const std::vector<Model> all = {
      {"IncidentPayload",
       {{"base", true, Kind::kModel, "IncidentBasePayload"},
        {"incident_types", true, Kind::kList, "IncidentTypePayload"},
        {"special_modifiers", false, Kind::kAny},
        {"aids", false, Kind::kList, "AidPayload"},
        {"nonfd_aids", false, Kind::kAny},
        {"actions_tactics", false, Kind::kModel, "ActionTacticPayload"},
        {"dispatch", true, Kind::kModel, "DispatchPayload"},
        {"tactic_timestamps", false, Kind::kAny},
        {"unit_responses", false, Kind::kList, "IncidentUnitResponsePayload"},
        {"exposures", false, Kind::kAny},
        {"casualty_rescues", false, Kind::kAny},
        {"fire_detail", false, Kind::kAny},
        {"hazsit_detail", false, Kind::kAny},
        {"medical_details", false, Kind::kList, "MedicalPayload"},
        {"smoke_alarm", false, Kind::kAny},
        {"fire_alarm", false, Kind::kAny},
        {"other_alarm", false, Kind::kAny},
        {"fire_suppression", false, Kind::kAny},
        {"cooking_fire_suppression", false, Kind::kAny},
        {"electric_hazards", false, Kind::kAny},
        {"powergen_hazards", false, Kind::kAny},
        {"csst_hazard", false, Kind::kAny},
        {"medical_oxygen_hazard", false, Kind::kAny}}},
      {"IncidentBasePayload",
       {{"people_present", false, Kind::kBoolean},
        {"animals_rescued", false, Kind::kInteger},
        {"displacement_count", false, Kind::kInteger},
        {"department_neris_id", true, Kind::kText, {}, nullptr, department_id},
        {"incident_number", true, Kind::kText, {}, nullptr, incident_number},
        {"displacement_causes", false, Kind::kAny},
        {"impediment_narrative", false, Kind::kText},
        {"outcome_narrative", false, Kind::kText},
        {"point", false, Kind::kAny},
        {"polygon", false, Kind::kAny},
        {"location", true, Kind::kModel, "LocationPayload"},
        {"location_use", false, Kind::kModel, "LocationUsePayload"}}},
      {"LocationPayload",
       {{"additional_attributes", false, Kind::kAny},
        {"place_type", false, Kind::kAny},
        {"postal_community", false, Kind::kText},
        {"neighborhood_community", false, Kind::kText},
        {"unincorporated_community", false, Kind::kText},
        {"incorporated_municipality", false, Kind::kText},
        {"county", false, Kind::kText},
        {"state", false, Kind::kText, {}, &kStates},
        {"postal_code", false, Kind::kText},
        {"postal_code_extension", false, Kind::kText},
        {"country", false, Kind::kAny},
        {"street_prefix_modifier", false, Kind::kText},
        {"street_prefix_direction", false, Kind::kText},
        {"street", false, Kind::kText},
        {"street_postfix_direction", false, Kind::kText},
        {"street_postfix_modifier", false, Kind::kText},
        {"street_prefix", false, Kind::kAny},
        {"street_preposition_type_separator", false, Kind::kAny},
        {"street_postfix", false, Kind::kAny},
        {"direction_of_travel", false, Kind::kAny},
        {"number_prefix", false, Kind::kText},
        {"number", false, Kind::kInteger},
        {"number_suffix", false, Kind::kText},
        {"complete_number", false, Kind::kText},
        {"distance_marker", false, Kind::kText},
        {"structure", false, Kind::kText},
        {"subsite", false, Kind::kText},
        {"site", false, Kind::kText},
        {"wing", false, Kind::kText},
        {"floor", false, Kind::kText},
        {"unit_prefix", false, Kind::kText},
        {"unit_value", false, Kind::kText},
        {"room", false, Kind::kText},
        {"section", false, Kind::kText},
        {"row", false, Kind::kText},
        {"seat", false, Kind::kText},
        {"additional_info", false, Kind::kText},
        {"marker", false, Kind::kText},
        {"cross_streets", false, Kind::kAny},
        {"location_aliases", false, Kind::kAny}}},
      {"LocationUsePayload",
       {{"in_use", false, Kind::kAny},
        {"use_type", false, Kind::kText, {}, &kLocationUses},
        {"vacancy_cause", false, Kind::kAny},
        {"secondary_use", false, Kind::kText, {}, &kLocationUses}}},
      {"IncidentTypePayload",
       {{"primary", false, Kind::kBoolean}, {"type", true, Kind::kText, {}, &kIncidentTypes}}},
      {"AidPayload",
       {{"department_neris_id", true, Kind::kText, {}, nullptr, aid_department_id},
        {"aid_type", true, Kind::kText, {}, &kAidTypes},
        {"aid_direction", true, Kind::kText, {}, &kAidDirections}}},
      {"ActionTacticPayload", {{"action_noaction", true, Kind::kActionOrNoaction}}},
      {"ActionPayload",
       {{"type", false, Kind::kText, {}, &kAction},
        {"actions", false, Kind::kList, {}, &kActionTactics}}},
      {"NoactionPayload",
       {{"type", false, Kind::kText, {}, &kNoaction},
        {"noaction_type", true, Kind::kText, {}, &kNoactionTypes}}},
      {"DispatchPayload",
       {{"center_id", false, Kind::kText},
        {"incident_number", true, Kind::kText, {}, nullptr, incident_number},
        {"determinant_code", false, Kind::kText},
        {"incident_code", false, Kind::kText},
        {"automatic_alarm", false, Kind::kBoolean},
        {"incident_clear", false, Kind::kTimestamp},
        {"call_arrival", true, Kind::kTimestamp},
        {"call_answered", true, Kind::kTimestamp},
        {"call_create", true, Kind::kTimestamp},
        {"disposition", false, Kind::kText},
        {"location", true, Kind::kModel, "LocationPayload"},
        {"point", false, Kind::kAny},
        {"comments", false, Kind::kAny},
        {"unit_responses", true, Kind::kList, "DispatchUnitResponsePayload"},
        {"tactic_timestamps", false, Kind::kAny}}},
      {"DispatchUnitResponsePayload", unit_response_rules()},
      {"IncidentUnitResponsePayload", unit_response_rules()},
      {"MedicalPayload",
       {{"patient_care_evaluation", true, Kind::kText, {}, &kPatientCareEvaluations},
        {"patient_status", false, Kind::kAny},
        {"transport_disposition", false, Kind::kText, {}, &kTransportDispositions},
        {"patient_care_report_id", false, Kind::kText}}},
  };
  return all;
}

// Matches the exact name and gives null when there is no such model.
const Model* model_named(std::string_view name) {
  for (const Model& m : models()) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// Judges the form of the whole string, not whether the day or hour exists.
// "1999-12-31T23:50-06:00" passes, since seconds may be left out; "1999-12-31T23:50:00" does not,
// since the offset may not.
bool is_timestamp(const std::string& s) {
  // Static so that the expression is compiled once and not for each timestamp of each report.
  static const std::regex form(
      R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:\d{2}))");
  return std::regex_match(s, form);
}

// Declared ahead because check_value and check_model call each other, one level deeper for each
// nested object.
void check_model(const Json& value, const Model& model, const std::string& path,
                 std::vector<std::string>& faults);

// Adds a line to `faults` for what is wrong with one value and carries on, so a single run lists
// the faults of the whole payload. check_model has already dealt with absent and null fields, but
// list elements come here unfiltered: a null element is a fault even where a null field would
// pass.
void check_value(const Json& value, const Rule& rule, const std::string& path,
                 std::vector<std::string>& faults) {
  auto fault = [&](const std::string& why) { faults.push_back(path + ": " + why); };
  // Takes its own path because it also serves the elements of a list. It returns early on a value
  // that is no string, since get<std::string> would throw; the tests after that are independent,
  // so one string can add several lines.
  auto check_text = [&](const Json& v, const std::string& at) {
    if (!v.is_string()) {
      faults.push_back(at + ": a string wanted");
      return;
    }
    const std::string s = v.get<std::string>();
    if (s.empty()) faults.push_back(at + ": empty");
    if (rule.values && !is_one_of(*rule.values, s)) {
      faults.push_back(at + ": \"" + s + "\" is none of the values NERIS takes");
    }
    if (rule.pattern && !rule.pattern(s)) {
      faults.push_back(at + ": \"" + s + "\" is not of the form NERIS takes");
    }
  };
  // There is no default, so a Kind added without a case here would be accepted unchecked.
  switch (rule.kind) {
    case Kind::kAny:
      return;
    case Kind::kText:
      check_text(value, path);
      return;
    case Kind::kInteger:
      // Goes by how the number is stored: 3 passes, 3.0 is a floating-point value and does not.
      // Negative numbers pass.
      if (!value.is_number_integer()) fault("a whole number wanted");
      return;
    case Kind::kBoolean:
      if (!value.is_boolean()) fault("true or false wanted");
      return;
    case Kind::kTimestamp:
      // The type test must come first, as get<std::string> throws on anything but a string.
      if (!value.is_string() || !is_timestamp(value.get<std::string>())) {
        fault("a date and time with its offset wanted");
      }
      return;
    case Kind::kModel:
      check_model(value, *model_named(rule.model), path, faults);
      return;
    case Kind::kList:
      if (!value.is_array()) {
        fault("a list wanted");
        return;
      }
      // Each element gets its index in the path: the second of "aids" is checked as "aids[1]", and
      // its fields as "aids[1].aid_type" and so on. An empty list adds no fault here, even for a
      // required field.
      for (size_t k = 0; k < value.size(); ++k) {
        const std::string at = path + "[" + std::to_string(k) + "]";
        // In these tables only "actions" is a list of plain strings.
        if (rule.model.empty()) {
          check_text(value[k], at);
        } else {
          check_model(value[k], *model_named(rule.model), at, faults);
        }
      }
      return;
    case Kind::kActionOrNoaction: {
      // A type that is absent or not a string counts as ACTION. With {"type": 5} the ActionPayload
      // rules then report that a string is wanted at "type".
      const std::string type =
          value.is_object() && value.contains("type") && value["type"].is_string()
              ? value["type"].get<std::string>()
              : std::string("ACTION");
      // With an unknown type there is no model to hold the object to, so this one line stands for
      // the whole object.
      if (type != "ACTION" && type != "NOACTION") {
        fault("type ACTION or NOACTION wanted");
        return;
      }
      check_model(value, *model_named(type == "ACTION" ? "ActionPayload" : "NoactionPayload"), path,
                  faults);
      return;
    }
  }
}

// Works in two passes: the rules find what is absent or wrong, then the members find what has no
// rule. A value that is no object gets one line and neither pass.
void check_model(const Json& value, const Model& model, const std::string& path,
                 std::vector<std::string>& faults) {
  // The outermost object has an empty path, so its fields read "base" and not ".base"; under
  // "base.location" the state reads "base.location.state".
  const std::string prefix = path.empty() ? "" : path + ".";
  if (!value.is_object()) {
    faults.push_back((path.empty() ? std::string(model.name) : path) + ": an object wanted");
    return;
  }
  for (const Rule& rule : model.rules) {
    const std::string at = prefix + std::string(rule.name);
    // Must come before value[rule.name], since a const object may not be indexed by a key it
    // lacks.
    if (!value.contains(rule.name)) {
      if (rule.required) faults.push_back(at + ": required, missing");
      continue;
    }
    // Null counts as absent: it passes for an optional field, whatever its kind, and is a fault
    // for a required one.
    if (value[rule.name].is_null()) {
      if (rule.required) faults.push_back(at + ": required, null");
      continue;
    }
    check_value(value[rule.name], rule, at, faults);
  }
  // Looks at names alone, so an unknown field is a fault even when null: "aids[0].aid_kind: not a
  // field of AidPayload".
  for (const auto& [name, member] : value.items()) {
    bool named = false;
    for (const Rule& rule : model.rules) named = named || rule.name == name;
    if (!named) faults.push_back(prefix + name + ": not a field of " + std::string(model.name));
  }
}

}  // namespace

// Starts the descent at the root with an empty path. An empty result means no fault was found.
std::vector<std::string> incident_payload_faults(const nlohmann::ordered_json& payload) {
  std::vector<std::string> faults;
  check_model(payload, *model_named("IncidentPayload"), "", faults);
  // The list check lets an empty list through, so this rule for incident types stands apart. The
  // guards skip an absent or mistyped list, which check_model has already reported.
  if (payload.is_object() && payload.contains("incident_types") &&
      payload["incident_types"].is_array() && payload["incident_types"].empty()) {
    faults.push_back("incident_types: no incident type");
  }
  return faults;
}

}  // namespace firelog
