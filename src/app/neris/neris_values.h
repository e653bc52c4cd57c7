// The values NERIS takes for the fields the suite's export fills, and the
// patterns of its identifiers: what every value a crosswalk gives and every
// payload written is checked against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace firelog {

extern const std::vector<std::string_view> kIncidentTypes;
extern const std::vector<std::string_view> kLocationUses;
extern const std::vector<std::string_view> kActionTactics;
extern const std::vector<std::string_view> kStates;
extern const std::vector<std::string_view> kAidTypes;
extern const std::vector<std::string_view> kAidDirections;
extern const std::vector<std::string_view> kNoactionTypes;
extern const std::vector<std::string_view> kPatientCareEvaluations;
extern const std::vector<std::string_view> kTransportDispositions;

bool is_one_of(const std::vector<std::string_view>& values, std::string_view value);

// A fire department's NERIS ID: "FD" and eight digits ("FM" and eight for
// a fire marshal's office as an aid department).
bool is_department_neris_id(std::string_view id, bool marshal_too = false);
// A unit's NERIS ID: the department's ID, "S", three capitals or digits
// (the station), "U" and three more (the unit).
bool is_unit_neris_id(std::string_view id);
// An incident number as the API takes it: one or more letters, digits,
// "_", "-" or ":".
bool is_incident_number(std::string_view number);

}  // namespace firelog
