#include "detail/attendance.h"

#include "detail/detail_fields.h"
#include "incident/incident_records.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/records/control_record.h"
#include "shared/records/name_index.h"
#include "shared/records/report_number.h"

namespace firelog {
namespace {

constexpr ScreenEntry kLineEntries[] = {
    {1, 1, "KZS25006"},
    {1, 34, "DAILY ACTIVITY"},
    {1, 71, "F1=MENU"},
    {3, 31, "CORRECT DETAIL ITEMS"},
    {5, 32, "ATTENDANCE DETAIL"},
    {7, 25, "_ (A=ADD, C=CHANGE, D=DELETE)"},
    {9, 25, "ENTER REPORT NO ______-__ ID NO _____"},
    {12, 13, "DATE      TIME           NAME        STATUS  UNIT   T/D    POS"},
    {14, 11, "__/__/__   __:__"},
    {14, 53, "__   ___   __:__   ___"},
    {17, 31, "DATA CORRECT (Y/N) _"},
};

constexpr ScreenTable kScreens[] = {
    {Attendance::kFieldCount, kLineEntries},
};

constexpr std::string_view kActions[] = {"A", "C", "D"};
constexpr std::string_view kStatuses[] = {"OD", "CB", "IQ", "PC", "OS"};
constexpr std::string_view kPositions[] = {"OFF", "ENG", "F/F", "CHF", "OTH", "F/M"};
constexpr std::string_view kAnswers[] = {"Y", "N"};

// By field number; entry 0 is no field.
constexpr EntryField kFields[] = {
    {},
    text_field(7, 25, 1, kActions),
    number_field(9, 41, 6, 1, 999999),
    number_field(9, 48, 2, 0, 99),
    number_field(9, 57, 5, 1, 99999),
    number_field(14, 11, 2, 1, 12),
    number_field(14, 14, 2, 1, 31),
    number_field(14, 17, 2, 0, 99),
    number_field(14, 22, 2, 0, 24),
    number_field(14, 25, 2, 0, 59),
    text_field(14, 53, 2, kStatuses),
    text_field(14, 58, 3),
    number_field(14, 64, 2, 0, 24),
    number_field(14, 67, 2, 0, 59),
    text_field(14, 72, 3, kPositions),
    text_field(17, 50, 1, kAnswers),
};
static_assert(std::size(kFields) == Attendance::kFieldCount + 1);

// The name of a person without an ID, typed in where the name stands.
constexpr EntryField kNameField = text_field(14, 30, 20);
constexpr int kNameWidth = 20;

// Times are hours x 100 + minutes; later than midnight is refused.
constexpr float kLatestTime = 2400;

constexpr std::string_view kReportNotOnFile = "REPORT NOT ON FILE";
constexpr std::string_view kAlreadyOnFile = "DETAIL ALREADY ON FILE";
constexpr std::string_view kNotOnFile = "DETAIL NOT ON FILE";
constexpr std::string_view kInvalidId = "INVALID I.D. NO";
// As long as the longest message of the screen ("CANNOT WRITE KZR25002.DAT").
constexpr int kMessageWidth = 25;

std::string normalise_line(std::string_view record) {
  return encode_attendance(decode_attendance(record));
}

}  // namespace

Attendance::Attendance(Machine& machine)
    : machine_(machine),
      screens_(machine.console(), kScreens),
      editors_(machine.console()),
      lines_(machine, kAttendanceFile, normalise_line) {}

Chain Attendance::run() {
  program_function_keys(machine_.console());
  discard_request(machine_.data());
  if (Status status = open_files(); !status.is_ok()) {
    machine_.set_notice(detail_notice("KZA25002", status, machine_.data()));
    return chain_to(machine_, "LOGHOME");
  }
  for (;;) {
    work_ = Work();
    screens_.paint_screen(1);
    if (!run_field_loop(editors_, screens_.field_count(), [this] { return take_field(); })) {
      return lines_.leave();
    }
  }
}

Status Attendance::open_files() {
  const Directory& data = machine_.data();
  Status status = data.open("KZR28001.ADX", NameIndexEntry::kLength, names_);
  ControlRecord incident_counters;
  if (status.is_ok()) status = load_control_record(data, kIncidentControlFile, incident_counters);
  if (status.is_ok()) {
    status = incidents_.open(data, kIncidentFile, incident_counters.e(kIncidentFile.counter));
  }
  ControlRecord activity;
  if (status.is_ok()) status = load_control_record(data, kActivityControlFile, activity);
  if (status.is_ok()) status = lines_.open(activity);
  return status;
}

FieldStep Attendance::take_field() {
  const int n = editors_.field_index;
  switch (n) {
    case kAction:
      return action_field();
    case kCall:
    case kSuffix:
      return report_field(n);
    case kId:
      return id_field();
    case kAnswer:
      return answer_field();
    default:
      if (n <= kMinutes && !work_.date_entered) return show_incident_time();
      return line_field(n);
  }
}

FieldStep Attendance::action_field() {
  std::string& action = work_.texts[kAction];
  switch (take_text(editors_, kFields[kAction], action)) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kAccepted:
      if (accepts(kFields[kAction], action)) return FieldStep::kNext;
      return go_to(editors_, kAction);
    case Leave::kBackOut:  // field 1 backs out to itself
      return FieldStep::kNext;
    default:
      return go_to(editors_, kAction);
  }
}

FieldStep Attendance::report_field(int n) {
  float& part = work_.numbers[n];
  switch (take_number(editors_, kFields[n], part)) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kBackOut:
      return FieldStep::kNext;
    case Leave::kAccepted:
      break;
    default:
      return go_to(editors_, n);
  }
  Console& console = machine_.console();
  if (n == kCall) {
    show_at(console, 9, 41, blank_fill(number_text(part), 6));
    return FieldStep::kNext;
  }
  show_at(console, 9, 48, two_digits(part));
  work_.report_number = make_report_number(work_.numbers[kCall], part);
  clear_message();
  if (!lines_.report_on_file(work_.report_number)) {
    show_message(console, kReportNotOnFile);
    show_key_prompts();
    return go_to(editors_, kCall);
  }
  if (work_.texts[kAction] == "A") take_incident_defaults();
  return FieldStep::kNext;
}

void Attendance::take_incident_defaults() {
  std::string record;
  work_.date_entered = !incidents_.find(work_.report_number, record).found();
  IncidentRecord incident = work_.date_entered ? IncidentRecord() : decode_incident(record);
  work_.numbers[kMonth] = digits_value(incident.call_date.month);
  work_.numbers[kDay] = digits_value(incident.call_date.day);
  work_.numbers[kYear] = digits_value(incident.call_date.year);
  work_.numbers[kHours] = static_cast<float>(incident.alarm_time / 100);
  work_.numbers[kMinutes] = static_cast<float>(incident.alarm_time % 100);
}

FieldStep Attendance::id_field() {
  switch (take_number(editors_, kFields[kId], work_.numbers[kId])) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kBackOut:
      return FieldStep::kNext;
    case Leave::kAccepted:
      break;
    default:  // F2 too: nothing has been looked up, so nothing can be stored yet
      return go_to(editors_, kId);
  }
  std::string record;
  clear_message();
  KeyLookup lookup = lines_.find(attendance_key(work_.report_number, work_.numbers[kId]), record);
  if (work_.texts[kAction] == "A") {
    if (lookup.found()) {
      show_message(machine_.console(), kAlreadyOnFile);
      show_key_prompts();
      return go_to(editors_, kCall);
    }
    return new_line();
  }
  if (!lookup.found()) {
    show_message(machine_.console(), kNotOnFile);
    show_key_prompts();
    return go_to(editors_, kCall);
  }
  work_.record_number = lookup.number;
  return existing_line(record);
}

FieldStep Attendance::new_line() {
  AttendanceRecord& line = work_.line;
  line = AttendanceRecord();
  line.report_number = work_.report_number;
  line.id_number = work_.numbers[kId];
  for (int n : {kStatus, kUnit, kPosition}) work_.texts[n].clear();
  work_.numbers[kTdHours] = 0;
  work_.numbers[kTdMinutes] = 0;
  show_line();
  if (line.id_number == AttendanceRecord::kNoIdNumber) {
    if (!ask_name(line.name)) return FieldStep::kStop;
  } else if (!find_name(line.id_number, line.name)) {
    show_message(machine_.console(), kInvalidId);
    return go_to(editors_, kId);
  }
  show_at(machine_.console(), 14, 30, blank_fill(line.name, kNameWidth));
  return FieldStep::kNext;
}

bool Attendance::find_name(float id, std::string& name) const {
  std::string bytes;
  for (std::int64_t k = 1; read_record(names_, k, bytes) == 0; ++k) {
    NameIndexEntry entry = decode_name_index_entry(bytes);
    if (entry.id_value() == id) {
      name = entry.name;
      return true;
    }
  }
  return false;
}

bool Attendance::ask_name(std::string& name) {
  show_prompt(machine_.console(), kNameField);
  name.clear();
  const int here = editors_.field_index;
  for (;;) {
    Leave leave = take_text(editors_, kNameField, name);
    editors_.field_index = here;  // backing out of the name leaves the loop where it is
    if (leave == Leave::kMenu) return false;
    if (leave == Leave::kAccepted) return true;
  }
}

FieldStep Attendance::existing_line(const std::string& record) {
  AttendanceRecord& line = work_.line;
  line = decode_attendance(record);
  const auto date = static_cast<long>(line.attendance_date);
  const auto time = static_cast<long>(line.attendance_time);
  const auto td = static_cast<long>(line.td_time);
  work_.numbers[kYear] = static_cast<float>(date / 10000);
  work_.numbers[kMonth] = static_cast<float>(date / 100 % 100);
  work_.numbers[kDay] = static_cast<float>(date % 100);
  work_.numbers[kHours] = static_cast<float>(time / 100);
  work_.numbers[kMinutes] = static_cast<float>(time % 100);
  work_.numbers[kTdHours] = static_cast<float>(td / 100);
  work_.numbers[kTdMinutes] = static_cast<float>(td % 100);
  work_.texts[kStatus] = trimmed(line.status);
  work_.texts[kUnit] = trimmed(line.unit);
  work_.texts[kPosition] = trimmed(line.position);
  work_.date_entered = true;
  show_line();
  show_at(machine_.console(), 14, 30, blank_fill(line.name, kNameWidth));
  if (work_.texts[kAction] == "D") return go_to(editors_, kAnswer);
  return FieldStep::kNext;
}

FieldStep Attendance::line_field(int n) {
  const EntryField& field = kFields[n];
  switch (take(editors_, field, work_.numbers[n], work_.texts[n])) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kSkip:
      return skip_from(n);
    case Leave::kOther:
      return go_to(editors_, n);
    case Leave::kBackOut:
      // The status field keeps the clerk; the position field does so until
      // it holds one of its codes.
      if (n == kStatus) return go_to(editors_, n);
      if (n == kPosition && !accepts(field, work_.texts[n])) return go_to(editors_, n);
      return FieldStep::kNext;
    case Leave::kAccepted:
      if (!accepts(field, work_.numbers[n], work_.texts[n])) return go_to(editors_, n);
      return after(n);
  }
  return FieldStep::kNext;
}

// F2 moves on only from a field that holds a value it accepts. On an
// addition it goes to the next field; otherwise to the answer, the times
// still checked as Enter would have checked them.
FieldStep Attendance::skip_from(int n) {
  if (!accepts(kFields[n], work_.numbers[n], work_.texts[n])) return go_to(editors_, n);
  if (work_.texts[kAction] == "A") return after(n);
  if (n <= kMinutes && time() > kLatestTime) return go_to(editors_, kCall);
  if (n <= kTdMinutes && td_time() > kLatestTime) return go_to(editors_, kStatus);
  return go_to(editors_, kAnswer);
}

FieldStep Attendance::after(int n) {
  if (n == kMinutes && time() > kLatestTime) return go_to(editors_, kCall);
  if (n == kTdMinutes && td_time() > kLatestTime) return go_to(editors_, kStatus);
  return FieldStep::kNext;
}

// A new line with the incident's date and time: fields 5-9 are only shown.
FieldStep Attendance::show_incident_time() {
  show_date_time();
  if (time() > kLatestTime) return go_to(editors_, kCall);
  return go_to(editors_, kStatus);
}

FieldStep Attendance::answer_field() {
  std::string& answer = work_.texts[kAnswer];
  if (take_text(editors_, kFields[kAnswer], answer) == Leave::kMenu) return FieldStep::kStop;
  if (!accepts(kFields[kAnswer], answer)) return go_to(editors_, kAnswer);
  if (answer == "N") {
    answer.clear();
    show_prompt(machine_.console(), kFields[kAnswer]);
    return go_to(editors_, kMonth);
  }
  if (Status status = store(); !status.is_ok()) {
    clear_message();
    show_message(machine_.console(), "CANNOT WRITE " + lines_.data_name());
    answer.clear();
    show_prompt(machine_.console(), kFields[kAnswer]);
    return go_to(editors_, kAnswer);
  }
  return FieldStep::kNext;
}

Status Attendance::store() {
  AttendanceRecord line = work_.line;
  const auto& v = work_.numbers;
  line.attendance_date = v[kYear] * 10000 + v[kMonth] * 100 + v[kDay];
  line.attendance_time = time();
  line.status = work_.texts[kStatus];
  line.unit = work_.texts[kUnit];
  line.td_time = td_time();
  line.position = work_.texts[kPosition];
  const std::string record = encode_attendance(line);
  const std::string& action = work_.texts[kAction];
  if (action == "A") return lines_.add(record);
  if (action == "D") return lines_.remove(work_.record_number, record);
  return lines_.change(work_.record_number, record);
}

float Attendance::time() const { return work_.numbers[kHours] * 100 + work_.numbers[kMinutes]; }

float Attendance::td_time() const {
  return work_.numbers[kTdHours] * 100 + work_.numbers[kTdMinutes];
}

void Attendance::clear_message() {
  show_message(machine_.console(), kBlanks80.substr(0, kMessageWidth));
}

void Attendance::show_key_prompts() {
  for (int n : {kCall, kSuffix, kId}) show_prompt(machine_.console(), kFields[n]);
}

void Attendance::show_date_time() {
  Console& console = machine_.console();
  if (work_.date_entered && work_.texts[kAction] == "A") {
    show_at(console, 14, 11, "__/__/__");
    show_at(console, 14, 22, "__:__");
    return;
  }
  const auto& v = work_.numbers;
  show_at(console, 14, 11,
          two_digits(v[kMonth]) + "-" + two_digits(v[kDay]) + "-" + two_digits(v[kYear]));
  show_at(console, 14, 22, two_digits(v[kHours]) + ":" + two_digits(v[kMinutes]));
}

// Everything of the line but its name, in the fields where it is entered.
void Attendance::show_line() {
  Console& console = machine_.console();
  show_date_time();
  show_text(console, kFields[kStatus], work_.texts[kStatus]);
  show_text(console, kFields[kUnit], work_.texts[kUnit]);
  const auto& v = work_.numbers;
  if (work_.texts[kAction] == "A") {
    show_at(console, 14, 64, "__:__");
  } else {
    show_at(console, 14, 64, two_digits(v[kTdHours]) + ":" + two_digits(v[kTdMinutes]));
  }
  show_text(console, kFields[kPosition], work_.texts[kPosition]);
}

}  // namespace firelog
