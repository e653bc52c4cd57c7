/*
 * Prints a report for each incident waiting in the work file, then removes that file once all of
 * it has been printed. run() opens the files, reads the department's name and walks the work file
 * from record 1; each record is decoded and turned into text lines by a ReportBuilder, which run()
 * sends to the printer. Most classification lines come from constant tables that tie a label, a
 * condition, columns and a code together. The builder reaches code descriptions only through a
 * callback, so it touches no file itself. Missing descriptions or department data leave gaps in
 * the report, while a work file or printer failure stops the run and keeps the work file.
 */
#include "incident/incident_report.h"

#include <array>
#include <cstdint>
#include <span>

#include "base/common.h"
#include "base/date_time.h"
#include "platform/console.h"
#include "program/missing_files.h"
#include "records/control_record.h"
#include "records/fields.h"
#include "records/indexed_file.h"
#include "records/registry.h"
#include "screen/notices.h"
#include "screen/report_writer.h"
#include "screen/screen.h"

namespace firelog {
namespace {

// Which incidents a gated line prints its code for.
enum class Gate { kAlways, kFire, kStructureFire };

// A new gate needs its own case here: without one it falls through to the last return, and its
// lines would show labels without codes.
bool holds(Gate gate, const IncidentRecord& r) {
  switch (gate) {
    case Gate::kAlways:
      return true;
    case Gate::kFire:
      return r.is_fire();
    case Gate::kStructureFire:
      return r.is_structure_fire();
  }
  return false;
}

// A code as its digits, each written without blanks (4, 1, 9 give "419").
std::string code_text(std::span<const int> digits) {
  std::string out;
  // number_text() is used because the digits must stand side by side; number_item() would put
  // blanks between them.
  for (int d : digits) out += number_text(static_cast<double>(d));
  return out;
}
// The span covers the parameter itself, which lives until the call returns. This lets the tables
// use one name for codes of a single digit and of several.
std::string code_text(int digit) { return code_text(std::span<const int>(&digit, 1)); }

using CodeOf = std::string (*)(const IncidentRecord&);

// A line that shows a coded classification: its label, then (when its
// gate holds) the code and the code's description from the group filed
// for the classification's base key.
struct CodedLine {
  // The columns must leave room for what comes before them: "TYPE OF SITUATION FOUND" has 23
  // characters, fills columns 2 to 24, and its code starts at 26. The same care is needed between
  // the code and its description.
  int label_column;
  std::string_view label;
  // The gate governs the code and the description only; the label is printed for every incident.
  Gate gate;
  int code_column;
  int description_column;
  // Combined with the code by code_group_key() to give the key of the description group.
  std::string_view base;
  // A plain function pointer, so the lambdas in the tables must not capture anything. That is also
  // what lets the tables be constexpr.
  CodeOf code;
};

// clang-format off
constexpr CodedLine kSituationFound{2, "TYPE OF SITUATION FOUND", Gate::kAlways, 26, 29, "1052100",
    [](const IncidentRecord& r) { return code_text(r.situation_found); }};
constexpr CodedLine kActionTaken{2, "TYPE OF ACTION TAKEN", Gate::kAlways, 24, 26, "1061100",
    [](const IncidentRecord& r) { return code_text(r.action_taken); }};
constexpr CodedLine kFixedPropertyUse{2, "FIXED PROPERTY USE", Gate::kAlways, 22, 26, "1091000",
    [](const IncidentRecord& r) { return code_text(r.fixed_property_use); }};
// For an incident that is not a fire, this line shows its label and nothing else.
constexpr CodedLine kIgnitionFactor{2, "IGNITION FACTOR", Gate::kFire, 23, 26, "1123100",
    [](const IncidentRecord& r) { return code_text(r.ignition_factor); }};
constexpr CodedLine kAlarmMethod{2, "METHOD OF ALARM", Gate::kAlways, 24, 26, "1051100",
    [](const IncidentRecord& r) { return code_text(r.alarm_method); }};

// The fire details down to "LEVEL OF ORIGIN" (the method of extinguishment
// among them is a structure-fire line).
constexpr CodedLine kFireDetails[] = {
    {2, "COMPLEX", Gate::kFire, 27, 30, "1085100",
     [](const IncidentRecord& r) { return code_text(r.complex); }},
    {2, "MOBILE PROPERTY TYPE", Gate::kFire, 27, 30, "1092100",
     [](const IncidentRecord& r) { return code_text(r.mobile_property_type); }},
    {2, "AREA OF ORIGIN", Gate::kFire, 27, 30, "1101100",
     [](const IncidentRecord& r) { return code_text(r.area_of_origin); }},
    {2, "EQUIPMENT INVOLVED", Gate::kFire, 27, 30, "1111100",
     [](const IncidentRecord& r) { return code_text(r.equipment_involved); }},
    {2, "FORM OF HEAT IGNITION", Gate::kFire, 27, 30, "1112100",
     [](const IncidentRecord& r) { return code_text(r.heat_of_ignition); }},
    {2, "TYPE OF MATERIAL IGNITED", Gate::kFire, 27, 30, "1121100",
     [](const IncidentRecord& r) { return code_text(r.material_ignited_type); }},
    {2, "FORM OF MATERIAL IGNITED", Gate::kFire, 27, 30, "1122100",
     [](const IncidentRecord& r) { return code_text(r.material_ignited_form); }},
    {2, "METHOD OF EXTINGUISHMENT", Gate::kStructureFire, 28, 30, "1181100",
     [](const IncidentRecord& r) { return code_text(r.extinguishment_method); }},
    {2, "LEVEL OF ORIGIN", Gate::kFire, 28, 30, "1102100",
     [](const IncidentRecord& r) { return code_text(r.level_of_origin); }},
};

// Kept out of the tables because build() prints the dollar loss between the fire details and this
// line.
constexpr CodedLine kStories{2, "NUMBER OF STORIES", Gate::kFire, 28, 30, "1103100",
    [](const IncidentRecord& r) { return code_text(r.stories); }};

// The structure details.
constexpr CodedLine kStructureDetails[] = {
    {2, "CONSTRUCTION TYPE", Gate::kStructureFire, 28, 30, "1132100",
     [](const IncidentRecord& r) { return code_text(r.construction_type); }},
    {2, "EXTENT OF FLAME DAMAGE", Gate::kStructureFire, 28, 30, "1141100",
     [](const IncidentRecord& r) { return code_text(r.flame_damage); }},
    {2, "EXTENT OF SMOKE DAMAGE", Gate::kStructureFire, 28, 30, "1142100",
     [](const IncidentRecord& r) { return code_text(r.smoke_damage); }},
    {2, "DETECTOR PERFORMANCE", Gate::kStructureFire, 28, 30, "1152100",
     [](const IncidentRecord& r) { return code_text(r.detector_performance); }},
    {2, "SPRINKLER PERFORMANCE", Gate::kStructureFire, 28, 30, "1153100",
     [](const IncidentRecord& r) { return code_text(r.sprinkler_performance); }},
};

// Under "IF SMOKE SPREAD:". The record keeps no form of material of its
// own for the smoke, so the form of the material ignited is shown, in the
// columns and under the gate of the two lines above it.
constexpr CodedLine kSmokeSpread[] = {
    {3, "TYPE OF MATERIAL", Gate::kStructureFire, 27, 30, "1171100",
     [](const IncidentRecord& r) { return code_text(r.smoke_material); }},
    {3, "AVENUE OF SMOKE TRAVEL", Gate::kStructureFire, 28, 30, "1172100",
     [](const IncidentRecord& r) { return code_text(r.smoke_avenue); }},
    {2, "FORM OF MATERIAL", Gate::kStructureFire, 27, 30, "1122100",
     [](const IncidentRecord& r) { return code_text(r.material_ignited_form); }},
};
// clang-format on

std::string time_text(int hhmm) { return ClockTime::from_hhmm(hhmm).text(); }

std::string date_text(const DateParts& date) {
  return date_fields_text(date.month, date.day, date.year);
}

std::string phone_text(const Telephone& phone) {
  return telephone_text(phone.area, phone.exchange, phone.number);
}

// A number as the printer shows a bare number: a blank in front of its
// digits and one after them.
std::string number_item(double value) { return " " + number_text(value) + " "; }

// The dollar loss is kept as text; it is read as a number the way the suite
// reads every digits field.
double dollar_loss_value(const std::string& text) {
  // The field is laid over the whole text, from position 1 to its last character, so the text may
  // have any length the record gives it.
  return FieldReader(text).number(FieldDef{"dollar_loss", 1, static_cast<int>(text.size())});
}

// Builds the lines of one report. It keeps references to the record, the department and the
// callback, so these must outlive it, and build() gives the collected lines away, so a builder
// serves for one report.
class ReportBuilder {
 public:
  ReportBuilder(const IncidentRecord& r, const DepartmentMaster& department,
                const FindCodeGroup& find_group)
      : r_(r), department_(department), find_group_(find_group) {}

  std::vector<std::string> build();

 private:
  void empty() { lines_.emplace_back(); }
  void line(PrintLine& l) { lines_.push_back(l.take()); }
  // Puts the label of `c` on `l`, and when its gate holds its code and
  // description. Returns whether the gate held.
  bool coded(PrintLine& l, const CodedLine& c);
  // A coded line on its own; returns whether its gate held.
  bool coded_line(const CodedLine& c) {
    PrintLine l;
    bool held = coded(l, c);
    // The line is added even when the gate did not hold, so the form keeps the same rows for every
    // kind of incident.
    line(l);
    return held;
  }
  std::string description(std::string_view base, const std::string& code) const;

  void heading();
  void identification();
  void location();
  void response();
  void casualties();
  void property_lines(std::string_view heading, int year, const std::string& make,
                      const std::string& model, const std::string& serial,
                      const std::string* license);

  const IncidentRecord& r_;
  const DepartmentMaster& department_;
  const FindCodeGroup& find_group_;
  std::vector<std::string> lines_;
};

std::string ReportBuilder::description(std::string_view base, const std::string& code) const {
  std::string key = code_group_key(base, code);
  // An empty key means there is no group to look for. This case, a group that is not found, and a
  // failed look-up in run()'s callback all end in an empty description, while the code itself is
  // still printed.
  if (key.empty()) return std::string();
  std::optional<CodeDescriptionRecord> group = find_group_(key);
  return group ? group->description_of(code) : std::string();
}

bool ReportBuilder::coded(PrintLine& l, const CodedLine& c) {
  // The label is placed before the gate is tested, which is what keeps it on lines whose code does
  // not apply.
  l.at(c.label_column, c.label);
  if (!holds(c.gate, r_)) return false;
  std::string code = c.code(r_);
  l.at(c.code_column, code).at(c.description_column, description(c.base, code));
  return true;
}

void ReportBuilder::heading() {
  empty();
  PrintLine l;
  l.at(2, "INCIDENT REPORT:").at(19, department_.department_name);
  l.at(51, "FDID:").at(57, department_.department_id);
  // A deleted incident is printed in full like the others and only marked here.
  if (r_.is_deleted()) l.at(64, "DELETE");
  line(l);
  empty();
}

void ReportBuilder::identification() {
  PrintLine l;
  // The stored number holds the call number in its first six characters and the exposure in the
  // next two: "12    03" gives "12    " and "03". The string must have at least six characters,
  // since substr() throws when its start lies beyond the end.
  l.at(2, "INC NO").at(9, r_.report_number.substr(0, 6));
  l.at(16, "EXP NO").at(23, r_.report_number.substr(6, 2));
  l.at(26, "DATE").at(31, date_text(r_.call_date));
  // number_item() brings its own blanks: day 3 at column 43 puts the digit in 44 and a blank in
  // 45, right before "TIME: ALM" at 46.
  l.at(40, "DAY").at(43, number_item(r_.day_of_week));
  l.at(46, "TIME: ALM").at(56, time_text(r_.alarm_time));
  l.at(62, "ARR").at(66, time_text(r_.arrival_time));
  l.at(72, "I/S").at(76, time_text(r_.in_service_time));
  line(l);
  empty();

  coded_line(kSituationFound);
  // Built by hand instead of with coded_line(), because the mutual aid text has to join the same
  // line before it is added.
  PrintLine action;
  coded(action, kActionTaken);
  // Without mutual aid the line ends after the action taken.
  if (r_.mutual_aid == 'G' || r_.mutual_aid == 'R') {
    action.at(62, "MUTUAL AID");
    // The test above admits only 'G' and 'R', so whatever is not 'G' here is aid received.
    action.at(73, r_.mutual_aid == 'G' ? "GIVEN" : "RECEIVED");
  }
  line(action);
  coded_line(kFixedPropertyUse);
  coded_line(kIgnitionFactor);
  empty();
}

void ReportBuilder::location() {
  PrintLine address;
  address.at(2, "ADDRESS").at(10, r_.address).at(51, "ZIP").at(54, number_item(r_.zip));
  // The tract is kept in hundredths: 123456 is printed as 1234.56. Dividing by 100.0 keeps the two
  // decimals.
  address.at(61, "CENSUS TRACT").number(74, "####.##", r_.census_tract / 100.0);
  line(address);
  PrintLine occupant;
  occupant.at(2, "OCC NAME").at(11, r_.occupant_name);
  occupant.at(32, "TEL").at(36, phone_text(r_.occupant_phone));
  occupant.at(51, "ROOM OR APT NO").at(66, r_.room);
  line(occupant);
  PrintLine owner;
  owner.at(2, "OWNER").at(11, r_.owner_name).at(32, "ADDRESS").at(40, r_.owner_address);
  line(owner);
  PrintLine phone;
  phone.at(2, "TELEPHONE").at(12, phone_text(r_.owner_phone));
  line(phone);
  empty();
}

void ReportBuilder::response() {
  coded_line(kAlarmMethod);
  PrintLine l;
  l.at(2, "CO INSP DIST").at(15, r_.inspection_district).at(19, "SHIFT").at(25, r_.shift);
  l.at(31, "NO ALARMS").number(41, "##", r_.alarm_count);
  l.at(44, "PERSONNEL RESP").number(59, "###", r_.personnel_responding);
  l.at(63, "ENGINES RESP").number(76, "###", r_.engines_responding);
  line(l);
  PrintLine vehicles;
  vehicles.at(2, "AER APP RESP").number(15, "###", r_.aerial_responding);
  vehicles.at(19, "OTHER VEHICLES").number(34, "###", r_.other_vehicles);
  line(vehicles);
  empty();
}

void ReportBuilder::casualties() {
  PrintLine injuries;
  // The three blanks after "INJURIES:" make this text 41 characters long, as long as the one for
  // fatalities below, so "FIRE SERVICE" and the counts line up on both lines.
  injuries.at(2, "INCIDENT RELATED INJURIES:   FIRE SERVICE");
  injuries.number(44, "###", r_.injuries_fire_service);
  injuries.at(49, "OTHER").number(55, "###", r_.injuries_other);
  line(injuries);
  PrintLine fatalities;
  fatalities.at(2, "INCIDENT RELATED FATALITIES: FIRE SERVICE");
  fatalities.number(44, "###", r_.fatalities_fire_service);
  fatalities.at(49, "OTHER").number(55, "###", r_.fatalities_other);
  line(fatalities);
  empty();
}

void ReportBuilder::property_lines(std::string_view heading, int year, const std::string& make,
                                   const std::string& model, const std::string& serial,
                                   const std::string* license) {
  PrintLine title;
  title.at(2, heading);
  line(title);
  PrintLine first;
  first.at(3, "YEAR").number(8, "##", year).at(12, "MAKE").at(17, make);
  first.at(38, "MODEL").at(48, model);
  line(first);
  PrintLine second;
  second.at(3, "SERIAL NUMBER").at(17, serial);
  // A null `license` means the item has no licence at all, and the caption is left out as well. An
  // empty string would still print the caption.
  if (license) second.at(38, "LICENSE NO").at(53, *license);
  line(second);
}

// The order of the calls is the order on paper, since each part appends to lines_. The heading,
// identification, location, response and casualty parts each end with their own blank line; the
// sections below add theirs here.
std::vector<std::string> ReportBuilder::build() {
  heading();
  identification();
  location();
  response();
  casualties();

  bool held = false;
  // `held` is overwritten on each pass, so the last line of the table decides about the blank
  // line. "LEVEL OF ORIGIN" is gated on any fire; if the extinguishment line stood last, fires
  // outside structures would lose the blank line.
  for (const CodedLine& c : kFireDetails) held = coded_line(c);
  if (held) empty();
  PrintLine loss;
  loss.at(2, "ESTIMATED DOLLAR LOSS       $");
  // The text above ends with the dollar sign in column 30, so the amount's first position follows
  // it directly.
  loss.number(31, "###,###,###", dollar_loss_value(r_.dollar_loss));
  line(loss);
  coded_line(kStories);
  // All lines of this table share the structure-fire gate, as do those for smoke spread below, so
  // for other incidents the labels follow one another without a blank line after them.
  for (const CodedLine& c : kStructureDetails) held = coded_line(c);
  if (held) empty();

  PrintLine smoke;
  smoke.at(2, "IF SMOKE SPREAD:");
  line(smoke);
  for (const CodedLine& c : kSmokeSpread) held = coded_line(c);
  if (held) empty();

  property_lines("IF MOBILE PROPERTY:", r_.mobile_year, r_.mobile_make, r_.mobile_model,
                 r_.mobile_serial, &r_.mobile_license);
  empty();
  // Equipment has no licence number, hence the null.
  property_lines("IF EQUIPMENT INVOLVED IN IGNITION:", r_.equipment_year, r_.equipment_make,
                 r_.equipment_model, r_.equipment_serial, nullptr);
  empty();

  PrintLine officer;
  officer.at(2, "OFFICER IN CHARGE:").at(21, r_.officer_in_charge);
  officer.at(53, "DATE").at(58, date_text(r_.officer_date));
  line(officer);
  PrintLine reporter;
  reporter.at(2, "REPORT BY:").at(21, r_.report_by);
  reporter.at(53, "DATE").at(58, date_text(r_.report_date));
  line(reporter);
  // lines_ is a member, so without std::move the return would copy it. The builder is not to be
  // used again afterwards.
  return std::move(lines_);
}

}  // namespace

std::vector<std::string> incident_report_lines(const IncidentRecord& incident,
                                               const DepartmentMaster& department,
                                               const FindCodeGroup& find_group) {
  // The builder is a temporary that lives to the end of this statement, well within the life of
  // the three arguments it refers to.
  return ReportBuilder(incident, department, find_group).build();
}

Chain IncidentReport::run() {
  Console& console = machine_.console();
  program_function_keys(console);
  const Directory& data = machine_.data();

  // The code description file is searched as far as EOD04.DAT E(6) says it
  // is sorted. Without it the reports are still printed, with empty
  // descriptions.
  ControlRecord control;
  Status problem = load_control_record(data, kCodeDescriptionFile.control_name, control);
  IndexedFile codes;
  // The file is opened only when the control record could be read, because the count of sorted
  // entries comes from it. `problem` keeps the first failure for the notice at the end, and the
  // run goes on.
  if (problem.is_ok()) {
    problem = codes.open(data, kCodeDescriptionFile, control.e(kCodeDescriptionFile.counter));
  }
  RecordFile work;
  Status work_status = data.open(kIncidentWorkFileName, kIncidentRecordLength, work);
  // Starts as the master decoded from an empty record, which stays in use when the file cannot be
  // opened or its first record cannot be read.
  DepartmentMaster department = decode_department_master("");
  // The department master belongs to the incident reporting; opening it
  // creates it empty when it is missing, so the clerk is told first.
  static constexpr RecordNeed kDepartment[] = {
      {kDepartmentMasterFileName, kDepartmentMasterRecordLength,
       "INCIDENT REPORT WITHOUT DEPARTMENT NAME OR FDID"},
  };
  // The result is kept because the clerk's notice is not set until the end, where more serious
  // problems come first.
  const std::string no_department = first_screen_notice(machine_, {{}, kDepartment});
  {
    // The inner block ends the life of the master file's handle before any printing starts.
    RecordFile master;
    std::string record;
    if (data.open(kDepartmentMasterFileName, kDepartmentMasterRecordLength, master).is_ok() &&
        read_record(master, 1, record).is_ok()) {
      department = decode_department_master(record);
    }
  }
  show_please_wait(console);

  // Captures `codes` by reference, so the callback may be used only while run() is active.
  // is_open() is tested first because the open may have been skipped or have failed; a failed read
  // counts as not found.
  FindCodeGroup find_group =
      [&codes](std::string_view key) -> std::optional<CodeDescriptionRecord> {
    std::string record;
    if (!codes.is_open() || !codes.find(key, record).found()) return std::nullopt;
    return decode_code_description(record);
  };
  ReportWriter writer(machine_.printer());
  std::string record;
  // Record numbers start at 1. A work file that did not open keeps the loop from running at all,
  // and a printer failure ends it before the next record. The printer's status is looked at
  // between reports, not between lines.
  for (std::int64_t r = 1; work_status.is_ok() && writer.status().is_ok(); ++r) {
    if (Status read = read_record(work, r, record); !read.is_ok()) {
      // The walk has no record count, so reaching the end also shows up as a read that is not ok.
      // walk_end() turns that read into the status of the whole walk, which must be ok for the
      // form feed and the removal below.
      work_status = walk_end(read);
      break;
    }
    // The returned lines own their text, so the decoded incident, a temporary, is no longer needed
    // when the loop body runs.
    for (const std::string& text :
         incident_report_lines(decode_incident(record), department, find_group)) {
      writer.print(text);
    }
  }
  // The run ends with a form feed, whether or not a report was printed.
  if (work_status.is_ok()) writer.form_feed();
  // A work file failure takes precedence over the printer's status. The printer is asked only now,
  // after the form feed, so that a failure there counts too.
  const Status& printed = work_status.is_ok() ? writer.status() : work_status;

  // Printed, the records handed over are done with: a work file still
  // holding records at a start is one whose reports were never printed.
  work.close();
  // After any failure the file stays, and all its records are printed from the first one at the
  // next run. The result of the removal itself is deliberately ignored and gives no notice.
  if (printed.is_ok() && work_status.is_ok()) (void)data.remove(kIncidentWorkFileName).is_ok();
  // One notice is set at most, the most serious first: reports not printed, then missing
  // descriptions, then the missing department master. With two problems at once the lesser one is
  // not shown.
  if (!printed.is_ok()) {
    machine_.set_notice(notice_text(machine_, "INCIDENT REPORT NOT PRINTED:", printed));
  } else if (!problem.is_ok()) {
    machine_.set_notice(notice_text(machine_, "NO CODE DESCRIPTIONS:", problem));
  } else if (!no_department.empty()) {
    machine_.set_notice(no_department);
  }
  console.clear();
  console.move(1, 1);
  return chain_to(machine_, kIncidentReportReturn);
}

}  // namespace firelog
