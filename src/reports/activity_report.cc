/*
 * Prints the activity report of a call at fixed columns, followed by its attendance lines and EMS
 * patients when the caller asks for them. The report_of functions first bring a response or an
 * incident record into one ActivityReport, and the print functions work from that. The response
 * pointer in it may be null: the form then keeps its labels and line positions down to the
 * remarks, with the values left blank. Attendance and patients come from index walks that the
 * caller has placed on the report's first entry, and these sections keep the writer's line count
 * themselves and set a heading for the sheets they run on to.
 */
#include "reports/activity_report.h"

#include <array>
#include <numeric>
#include <vector>

#include "base/common.h"
#include "records/attendance_record.h"
#include "records/ems_record.h"
#include "records/report_number.h"

namespace firelog {
namespace {

// The label of a code of the master information's names: codes 1-5 give
// names 1-5, code 6 gives `sixth`, any other code nothing.
std::string label_of(const std::array<std::string, 5>& names, float code, std::string_view sixth) {
  // Code 3 gives names[2]. A fraction is cut off, so 2.5 gives names[1], while 5.5 passes neither
  // test and gives nothing.
  if (code >= 1 && code <= 5) return names[static_cast<size_t>(code) - 1];
  if (code == 6) return std::string(sixth);
  return {};
}

// The alarm type (call titles, 6 the ambulance), the police department
// present and the hospital a patient was taken to (6 another).
std::string alarm_label(const MasterInfoRecord& master, float code) {
  return label_of(master.call_titles, code, "AMBULANCE");
}
std::string police_label(const MasterInfoRecord& master, float code) {
  return label_of(master.pd_names, code, "OTHER");
}
std::string hospital_label(const MasterInfoRecord& master, float code) {
  return label_of(master.hospital_names, code, "OTHER");
}

// Codes 1 to 4 pick an entry, so 3 gives CRITICAL; 0 and the rest give an empty text, which leaves
// the column blank.
std::string condition_label(float code) {
  static constexpr std::string_view kConditions[] = {"GOOD    ", "FAIR    ", "CRITICAL",
                                                     "OTHER   "};
  if (code >= 1 && code <= 4) return std::string(kConditions[static_cast<size_t>(code) - 1]);
  return {};
}

// An answer not filled in prints as nothing, so it can be told from a NO.
std::string yes_no(char answer) {
  if (answer == 'Y') return "YES";
  if (answer == 'N') return "NO ";
  return {};
}

// A flag of the response record set: "Y".
bool set(char flag) { return flag == 'Y'; }

// The special equipment of the entry screen's two columns row by row:
// items 1, 16, 2, 17, ..., 15, 30.
constexpr std::array<int, 30> kEquipmentOrder = [] {
  std::array<int, 30> order{};
  for (int row = 0; row < 15; ++row) {
    // Row 0 fills places 0 and 1 with items 1 and 16, and row 14 fills places 28 and 29 with 15
    // and 30. The items count from 1, so users of the table subtract 1 for an array index.
    order[static_cast<size_t>(2 * row)] = row + 1;
    order[static_cast<size_t>(2 * row + 1)] = row + 16;
  }
  return order;
}();

// The lines of a text block of the response record at column 9, or as many
// blank lines without one.
template <size_t N>
void text_block(ReportWriter& writer, const ActivityReport& report,
                const std::array<std::string, N> ResponseRecord::*block) {
  // The member pointer lets one template serve blocks of different sizes. N lines go out either
  // way, so what follows stays at the same height on the sheet.
  for (size_t k = 0; k < N; ++k) {
    PrintLine l;
    if (report.response) l.at(9, (report.response->*block)[k]);
    writer.print(l);
  }
}

// The top of each sheet of a report: a new document, a blank line and line
// 2 of the report.
void report_sheet_top(ReportWriter& writer, const ReportLabels& labels,
                      const std::string& report_number) {
  // The page headings of the later sections call this too, so their sheets begin with the same
  // title line.
  writer.start_document();
  writer.blank();
  writer.print(report_title_line(labels, report_number));
}

// The lines are built with their labels first and filled in where there is a response record, then
// printed outside that test, so that the section has the same height with and without one.
void print_identification(ReportWriter& writer, const ReportLabels& labels,
                          const ActivityReport& report) {
  const ResponseRecord* r = report.response;
  report_sheet_top(writer, labels, report.report_number);
  writer.blank();

  PrintLine date;
  date.at(6, "DATE:").at(12, report.call_date);
  date.at(22, "TIME OF CALL:").at(36, report.time_of_call.text());
  date.at(43, "TIME DISMISSED:");
  // The time of call comes from the report itself, but the time dismissed is known to the response
  // record alone.
  if (r) date.at(59, ClockTime::from_hhmm(r->time_dismissed).text());
  writer.print(date);

  PrintLine alarm;
  alarm.at(6, "TYPE OF ALARM:");
  PrintLine battalions;
  battalions.at(6, "BATTALIONS TONED:");
  PrintLine stations;
  stations.at(6, "RESPONDING STATIONS:");
  if (r) {
    alarm.at(21, alarm_label(labels.master, r->activity_type));
    // R and G choose the label; with another value the columns stay blank, though the department
    // numbers after it still print.
    if (r->mutual_aid == 'R') alarm.at(35, "MUT AID REC'D:");
    if (r->mutual_aid == 'G') alarm.at(35, "MUT AID GIVEN:");
    // The twelve department ids are split over two lines: the first five stand here at columns 50,
    // 56, 62, 68 and 74.
    for (int k = 0; k < 5; ++k) alarm.at(50 + 6 * k, r->department_ids[static_cast<size_t>(k)]);
    for (int k = 0; k < 3; ++k) battalions.at(24 + 3 * k, r->battalions[static_cast<size_t>(k)]);
    // Ids 6 to 12 go on the next line at columns 38 to 74 in steps of 6, so the last five of them
    // stand under the five of the alarm line.
    for (int k = 5; k < 12; ++k) {
      battalions.at(38 + 6 * (k - 5), r->department_ids[static_cast<size_t>(k)]);
    }
    for (int k = 0; k < 10; ++k) stations.at(27 + 3 * k, r->stations[static_cast<size_t>(k)]);
  }
  writer.print(alarm);
  writer.print(battalions);
  writer.print(stations);
  writer.blank(2);
}

void print_location(ReportWriter& writer, const ActivityReport& report) {
  PrintLine address;
  // Cut to 27 characters, the address fills columns 16 to 42 at most and leaves a blank before ZIP
  // at 44.
  address.at(6, "ADDRESS:").at(16, report.address.substr(0, 27));
  address.at(44, "ZIP:").number(49, "#####", report.zip);
  address.at(57, "ROOM/APT:").at(67, report.room);
  writer.print(address);
  PrintLine occupant;
  occupant.at(6, "OCCUPANT:").at(16, report.occupant);
  occupant.at(42, "PHONE:").at(49, report.occupant_phone);
  writer.print(occupant);
  PrintLine owner;
  owner.at(6, "OWNER:").at(16, report.owner).at(42, "PHONE:").at(49, report.owner_phone);
  writer.print(owner);
  PrintLine owner_address;
  owner_address.at(6, "ADDRESS:").at(16, report.owner_address);
  writer.print(owner_address);
  writer.blank();
}

// Three lines are filled side by side and printed at the end, because their values come from the
// same record and the labels must appear without it as well.
void print_alerted(ReportWriter& writer, const ReportLabels& labels, const ActivityReport& report) {
  const ResponseRecord* r = report.response;
  PrintLine alerted;
  alerted.at(6, "ALERTED:");
  PrintLine refer;
  refer.at(6, "REFER TO:");
  PrintLine billing;
  billing.at(6, "EMS BILL:");
  if (r) {
    if (set(r->alerted_chief)) alerted.at(16, "CHIEF");
    if (set(r->alerted_deputy)) alerted.at(24, "DEPUTY");
    if (set(r->alerted_chaplain)) alerted.at(33, "CHAPLAIN");
    if (set(r->alerted_other)) alerted.at(44, r->alerted_other_name);
  }
  alerted.at(57, "P.D. PRESENT:");
  if (r) {
    // The first police code names the department present at the call, the second the one the
    // report is referred to on the next line.
    alerted.at(71, police_label(labels.master, r->police_code_1));
    static constexpr std::pair<int, std::string_view> kReferTo[] = {
        {16, "CHIEF"}, {24, "DEPUTY"}, {33, "FPB"}, {41, "T/O"}, {49, "C&O"}, {57, "EMS"}};
    // Flags 1 to 6 of send_reports_to, in the order of this table; a flag that is not set leaves
    // its place blank, so the others keep their columns.
    for (size_t k = 0; k < std::size(kReferTo); ++k) {
      if (set(r->send_reports_to[k])) refer.at(kReferTo[k].first, kReferTo[k].second);
    }
    refer.at(71, police_label(labels.master, r->police_code_2));
    // Send-reports-to flags 7-9 say whom the call is billed to.
    static constexpr std::pair<int, std::string_view> kBilling[] = {
        {16, "TOLLWAY"}, {33, "OUT OF DISTRICT"}, {57, "OTHER"}};
    for (size_t k = 0; k < std::size(kBilling); ++k) {
      // The billing flags follow the six above in the same array: k = 0 reads element 6, k = 2
      // element 8.
      if (set(r->send_reports_to[std::size(kReferTo) + k])) {
        billing.at(kBilling[k].first, kBilling[k].second);
      }
    }
  }
  writer.print(alerted);
  writer.print(refer);
  writer.print(billing);
  writer.blank();
}

// Prints two lines of the same shape, values first and losses second, with the amounts in whole
// numbers.
void print_amounts(ReportWriter& writer, const ActivityReport& report) {
  const ResponseRecord* r = report.response;
  static constexpr std::string_view kTitles[] = {"EST. VALUE: STRUCTURE", "EST. LOSS:  STRUCTURE"};
  for (int line = 0; line < 2; ++line) {
    // Stays null without a response record, and the labels then print with no amounts after them.
    const std::array<double, 3>* amounts = nullptr;
    if (r) amounts = line == 0 ? &r->estimated_values : &r->estimated_losses;
    // Structure, content and vehicle, each amount after its label.
    static constexpr std::pair<int, std::string_view> kLabels[] = {
        {6, ""}, {41, "CONTENT"}, {62, "VEHICLE"}};
    static constexpr int kColumns[] = {28, 49, 70};
    PrintLine l;
    for (size_t k = 0; k < 3; ++k) {
      // The first label differs between the two lines and comes from kTitles; CONTENT and VEHICLE
      // are common to both.
      l.at(kLabels[k].first, k == 0 ? kTitles[line] : kLabels[k].second);
      // The mask is 11 characters wide: the amount at column 28 ends at 38, before CONTENT at 41,
      // and the last one runs from 70 to 80.
      if (amounts) l.number(kColumns[k], "###,###,###", (*amounts)[k]);
    }
    writer.print(l);
  }
  writer.blank(2);
}

// Works from the report's own fields and not from the response record, so it prints real values
// for a report that has an incident record alone.
void print_property_and_casualties(ReportWriter& writer, const ActivityReport& report) {
  PrintLine title;
  title.at(6, "MOBILE PROPERTY:");
  writer.print(title);
  PrintLine columns;
  // The titles are one text whose inner blanks set their places, so a change to the columns of the
  // values below has to be made here as well.
  columns.at(9, "YR  MAKE             MODEL           SERIAL NO             LICENSE NO");
  writer.print(columns);
  PrintLine property;
  property.at(9, number_text(report.mobile_year)).at(13, report.mobile_make);
  property.at(30, report.mobile_model).at(47, report.mobile_serial).at(69, report.mobile_license);
  writer.print(property);
  writer.blank();

  static constexpr std::string_view kTitles[] = {"FATALITIES:", "INJURIES:"};
  // First index the line (fatalities, injuries), second the group (firefighters, civilians).
  const double counts[2][2] = {{report.fatalities_firefighters, report.fatalities_civilians},
                               {report.injuries_firefighters, report.injuries_civilians}};
  for (int line = 0; line < 2; ++line) {
    PrintLine l;
    l.at(6, kTitles[line]).number(18, "###", counts[line][0]).at(22, "FIREFIGHTERS");
    l.number(36, "###", counts[line][1]).at(40, "CIVILIANS");
    writer.print(l);
  }
  writer.blank();
}

void print_texts(ReportWriter& writer, const ActivityReport& report) {
  // A heading prints even when its block is blank, which keeps the form complete.
  auto heading = [&writer](std::string_view title) {
    PrintLine l;
    l.at(6, title);
    writer.print(l);
  };
  heading("DETAILS OF INCIDENT:");
  text_block(writer, report, &ResponseRecord::details);
  heading("PROBABLE CAUSE:");
  text_block(writer, report, &ResponseRecord::probable_cause);
  heading("DUTY PERFORMED:");
  text_block(writer, report, &ResponseRecord::duty_performed);
  heading("REMARKS:");
  text_block(writer, report, &ResponseRecord::remarks);
  writer.blank();
}

// The one section of the form whose height depends on the data: a single line with NONE, or the
// title and a line for every two items used.
void print_equipment(ReportWriter& writer, const ReportLabels& labels,
                     const ActivityReport& report) {
  const ResponseRecord* r = report.response;
  PrintLine title;
  title.at(6, "SPECIAL EQUIPMENT USED:");
  // The quantities are added up to find out whether there is anything to list; no response record
  // counts as nothing used.
  const float used =
      r ? std::accumulate(r->equipment_quantities.begin(), r->equipment_quantities.end(), 0.0f)
        : 0.0f;
  // Also the guard for the code below: without a record the sum is 0 and the function returns
  // here, so r is not null further down.
  if (used == 0) {
    title.at(30, "NONE");
    writer.print(title);
    return;
  }
  writer.print(title);
  // The used items are gathered first and then set in pairs, so gaps close up and an item can
  // change sides. With 1, 3 and 17 in use the list is 1, 17, 3: the first line shows 1 and 17, the
  // second 3 on the left.
  std::vector<int> items;
  for (int item : kEquipmentOrder) {
    if (r->equipment_quantities[static_cast<size_t>(item - 1)] > 0) items.push_back(item);
  }
  for (size_t k = 0; k < items.size(); k += 2) {
    PrintLine l;
    // The second test ends an odd list with the left column alone.
    for (size_t side = 0; side < 2 && k + side < items.size(); ++side) {
      const size_t item = static_cast<size_t>(items[k + side] - 1);
      const int column = side == 0 ? 9 : 45;
      // The quantity has a mask of one digit, and the description starts two columns on, at 11 or
      // 47.
      l.number(column, "#", r->equipment_quantities[item]);
      l.at(column + 2, labels.master.equipment_descriptions[item]);
    }
    writer.print(l);
  }
}

// The section heading of the EMS patients; the line count starts again.
void ems_heading(ReportWriter& writer) {
  writer.blank();
  PrintLine l;
  l.at(6, "EMS PATIENT DETAIL INFORMATION:");
  writer.print(l);
  writer.set_line_count(4);
}

// Personal details stand on the left and the answers about service and transport on the right,
// from column 52.
void print_patient(ReportWriter& writer, const ReportLabels& labels, const EmsRecord& p) {
  writer.blank();
  PrintLine name;
  name.at(6, "PATIENT NAME:").at(20, p.patient_name);
  name.at(52, "REFUSED SERVICE:").at(69, yes_no(p.refused_service));
  writer.print(name);
  PrintLine address;
  address.at(7, "ADDRESS:").at(20, p.patient_address);
  address.at(52, "SIGNED REFUSAL FORM:").at(73, yes_no(p.signed_refusal));
  writer.print(address);
  PrintLine city;
  city.at(7, "CITY-ST-ZIP:").at(20, p.city_state_zip);
  // Code 0 means no hospital was entered, so the label is left out as well and not printed with
  // nothing after it.
  if (p.transported_to != 0) {
    city.at(52, "TRANSP TO:").at(64, hospital_label(labels.master, p.transported_to));
  }
  writer.print(city);
  PrintLine telephone;
  telephone.at(7, "TELEPHONE:");
  telephone.at(20, telephone_text(p.telephone_area, p.telephone_exchange, p.telephone_line));
  telephone.at(38, "AGE:").number(43, "##", p.age);
  // As with the hospital, 0 drops both label and value.
  if (p.patient_condition != 0) {
    telephone.at(52, "PATIENT CONDITION:").at(71, condition_label(p.patient_condition));
  }
  writer.print(telephone);
}

// The values of a report without a response record: those its incident
// record keeps.
ActivityReport incident_values(const IncidentRecord& incident) {
  // The response pointer is left unset, which is how the print functions know to leave their
  // fields blank. The date and time of the call are not filled in here; report_of sets them for
  // both kinds of report.
  ActivityReport report;
  report.report_number = incident.report_number;
  report.address = incident.address;
  report.zip = incident.zip;
  report.occupant = incident.occupant_name;
  const Telephone& o = incident.occupant_phone;
  report.occupant_phone = telephone_text(o.area, o.exchange, o.number);
  report.room = incident.room;
  report.owner = incident.owner_name;
  report.owner_address = incident.owner_address;
  const Telephone& w = incident.owner_phone;
  report.owner_phone = telephone_text(w.area, w.exchange, w.number);
  report.injuries_firefighters = incident.injuries_fire_service;
  report.injuries_civilians = incident.injuries_other;
  report.fatalities_firefighters = incident.fatalities_fire_service;
  report.fatalities_civilians = incident.fatalities_other;
  report.mobile_year = incident.mobile_year;
  report.mobile_make = incident.mobile_make;
  report.mobile_model = incident.mobile_model;
  report.mobile_serial = incident.mobile_serial;
  report.mobile_license = incident.mobile_license;
  return report;
}

}  // namespace

ActivityReport report_of(const IncidentRecord& incident, const ResponseRecord* response) {
  // With a response record its values are taken for everything else, even where the incident
  // record has its own.
  ActivityReport report = response ? report_of(*response) : incident_values(incident);
  // The date and time of the call are the incident record's either way.
  report.call_date =
      date_fields_text(incident.call_date.month, incident.call_date.day, incident.call_date.year);
  report.time_of_call = ClockTime::from_hhmm(incident.alarm_time);
  return report;
}

ActivityReport report_of(const ResponseRecord& r) {
  ActivityReport report;
  report.report_number = r.report_number;
  report.call_date = Date::from_yymmdd(r.call_date).text();
  report.time_of_call = ClockTime::from_hhmm(r.time_of_call);
  // The report points to r and does not copy it, so r has to outlive the report and all printing
  // from it.
  report.response = &r;
  report.address = r.address;
  report.zip = r.zip_code;
  report.occupant = r.occupant;
  report.occupant_phone =
      telephone_text(r.occupant_phone_area, r.occupant_phone_exchange, r.occupant_phone_line);
  report.room = r.room;
  report.owner = r.owner;
  report.owner_address = r.owner_address;
  report.owner_phone =
      telephone_text(r.owner_phone_area, r.owner_phone_exchange, r.owner_phone_line);
  report.injuries_firefighters = r.injuries_firefighters;
  report.injuries_civilians = r.injuries_civilians;
  report.fatalities_firefighters = r.fatalities_firefighters;
  report.fatalities_civilians = r.fatalities_civilians;
  report.mobile_year = r.mobile_year;
  report.mobile_make = r.mobile_make;
  report.mobile_model = r.mobile_model;
  report.mobile_serial = r.mobile_serial_number;
  report.mobile_license = r.mobile_licence_number;
  return report;
}

// The fixed words take 20 columns from 6, so the department name starts at 26 and has 36 columns
// before REPORT NO at 62.
std::string report_title_line(const ReportLabels& labels, const std::string& report_number) {
  PrintLine l;
  l.at(6, "ACTIVITY REPORT FOR " + labels.department_name);
  l.at(62, "REPORT NO").at(72, show_report_number(report_number));
  return l.take();
}

// Prints the sections from the top of the form downwards; they write straight to the printer page,
// so the order of the calls is the order on paper. Attendance and patients are separate calls for
// the caller to make.
void print_activity_report(ReportWriter& writer, const ReportLabels& labels,
                           const ActivityReport& report) {
  print_identification(writer, labels, report);
  print_location(writer, report);
  print_alerted(writer, labels, report);
  print_amounts(writer, report);
  print_property_and_casualties(writer, report);
  print_texts(writer, report);
  print_equipment(writer, labels, report);
}

// Prints one line per person, with a heading where the unit changes. It relies on the index
// keeping the lines of a unit together; a unit that came up again later would get a second
// heading.
void print_attendance(ReportWriter& writer, const ReportLabels& labels,
                      const std::string& report_number, IndexWalk& unit_index,
                      bool patients_follow) {
  // Set before new_page, so that the first sheet gets the same top as those after it.
  writer.set_heading([&labels, &report_number](ReportWriter& w) {
    report_sheet_top(w, labels, report_number);
    w.blank();
    PrintLine title;
    title.at(6, "RESPONDING UNITS AND PERSONNEL:");
    w.print(title);
    w.set_line_count(4);
  });
  writer.new_page();
  std::string unit;
  bool first = true;
  // The walk stops on the first entry of another report and is left there, so the caller can go on
  // from that place.
  for (; !unit_index.done() && unit_index.report_number() == report_number; unit_index.next()) {
    writer.count(0);  // the page the last line filled is followed by the next
    AttendanceRecord line = AttendanceCodec::decode(unit_index.record());
    // The flag is needed for a first line whose unit is empty: it would equal the starting value
    // of unit and get no heading.
    if (first || line.unit != unit) {
      writer.blank();
      PrintLine heading;
      heading.at(19, "UNIT").at(24, line.unit).at(45, "POS  STATUS");
      writer.print(heading);
      writer.blank();
      // Counts the three lines just printed: blank, heading, blank.
      writer.set_line_count(writer.line_count() + 3);
      unit = line.unit;
      first = false;
    }
    PrintLine person;
    person.at(22, line.name).at(45, line.position).at(51, line.status);
    writer.print(person);
    writer.set_line_count(writer.line_count() + 1);
  }
  // Tests for a full sheet once more after the last person, while this section's heading is still
  // set, so that the patients' heading does not start on a full page.
  if (patients_follow) writer.count(0);
  // The heading holds references to this function's arguments, so it is taken off before they can
  // go out of scope.
  writer.set_heading(nullptr);
}

// Prints the patients of one report as blocks, with a test for a full sheet before each block so
// that the page changes between patients.
void print_ems_details(ReportWriter& writer, const ReportLabels& labels,
                       const std::string& report_number, IndexWalk& patients) {
  writer.set_heading([&labels, &report_number](ReportWriter& w) {
    report_sheet_top(w, labels, report_number);
    ems_heading(w);
  });
  // Printed directly and without a new page, so the patients go on below what the sheet already
  // holds; the heading set above serves the sheets that follow.
  ems_heading(writer);
  // Ends like the attendance walk, at the end of the index or on the next report's first entry.
  for (; !patients.done() && patients.report_number() == report_number; patients.next()) {
    writer.count(0);  // a continuation page when the last patient filled this one
    print_patient(writer, labels, EmsCodec::decode(patients.record()));
    writer.set_line_count(writer.line_count() + 4);
  }
  writer.set_heading(nullptr);
}

}  // namespace firelog
