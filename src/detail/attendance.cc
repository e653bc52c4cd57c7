#include "detail/attendance.h"

#include <cstdint>

#include "base/common.h"
#include "records/control_record.h"
#include "records/incident_records.h"
#include "records/name_index.h"
#include "records/registry.h"
#include "screen/entry_fields.h"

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

constexpr std::string_view kStatuses[] = {"OD", "CB", "IQ", "PC", "OS"};
constexpr std::string_view kPositions[] = {"OFF", "ENG", "F/F", "CHF", "OTH", "F/M"};

// By field number; entry 0 is no field.
constexpr EntryField kFields[] = {
    {},
    text_field(7, 25, 1, kActionLetters),
    number_field(9, 41, 6, 1, 999999),
    number_field(9, 48, 2, 0, 99),
    number_field(9, 57, 5, 1, 99999),
    number_field(14, 11, 2, 1, 12),
    number_field(14, 14, 2, 1, 31),
    number_field(14, 17, 2, 0, 99),
    number_field(14, 22, 2, 0, 24),
    number_field(14, 25, 2, 0, 59),
    text_field(14, 53, 2, kStatuses),
    code_field(14, 58, 3),  // the unit
    number_field(14, 64, 2, 0, 24),
    number_field(14, 67, 2, 0, 59),
    text_field(14, 72, 3, kPositions),
    text_field(17, 50, 1, kYesNo),
};
static_assert(std::size(kFields) == Attendance::kFieldCount + 1);

// The name of a person without an ID, typed in where the name stands.
constexpr EntryField kNameField = text_field(14, 30, 20);

// Times are hours x 100 + minutes; later than midnight is refused.
constexpr int kLatestTime = 2400;

constexpr std::string_view kInvalidId = "INVALID I.D. NO";

// The incident records give a new line its date and time; the personnel
// name index gives the name of an ID number.
constexpr IndexNeed kReadIndexes[] = {{&kIncidentFile}, {&kPersonnelFile, &kPersonnelNameIndex}};

constexpr DetailProgram::Definition kAttendance = {
    kAttendanceProgram, kScreens,           kFields,        &kAttendanceFile,
    attendance_key,     {kReadIndexes, {}}, kScreenColumns,
};

}  // namespace

Attendance::Attendance(Machine& machine) : DetailProgram(machine, kAttendance) {}

Status Attendance::open_own_files() {
  const Directory& data = machine().data();
  const IndexDef& names = kPersonnelNameIndex;
  Status status = data.open(names.name, names.entry_length, names_);
  ControlRecord incident_counters;
  if (status.is_ok()) status = load_control_record(data, kIncidentControlFile, incident_counters);
  if (status.is_ok()) {
    status = incidents_.open(data, kIncidentFile, incident_counters.e(kIncidentFile.counter));
  }
  return status;
}

void Attendance::clear_detail() {
  line_ = AttendanceRecord();
  date_entered_ = true;
}

FieldStep Attendance::take_field(int n) {
  switch (n) {
    case kAction:
      return action_field();
    case kCall:
    case kSuffix:
      return report_field(n);
    default:
      if (n <= kMinutes && !date_entered_) return show_incident_time();
      return line_field(n);
  }
}

FieldStep Attendance::action_field() {
  std::string& action = text(kAction);
  switch (take_text(editors(), kFields[kAction], action)) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kAccepted:
      if (accepts(kFields[kAction], action)) return FieldStep::kNext;
      return go_to(kAction);
    case Leave::kBackOut:  // field 1 backs out to itself
      return FieldStep::kNext;
    default:
      return go_to(kAction);
  }
}

FieldStep Attendance::report_field(int n) {
  if (std::optional<FieldStep> step = take_key_part(n)) return *step;
  if (n == kCall) {
    show_call();
    return FieldStep::kNext;
  }
  if (!look_up_report()) return go_to(kCall);
  if (adding()) take_incident_defaults();
  return FieldStep::kNext;
}

void Attendance::take_incident_defaults() {
  std::string record;
  date_entered_ = !incidents_.find(report_number(), record).found();
  IncidentRecord incident = date_entered_ ? IncidentRecord() : decode_incident(record);
  const DateParts& call = incident.call_date;
  set_date(Date::from_fields(call.month, call.day, call.year));
  set_time(kHours, ClockTime::from_hhmm(incident.alarm_time));
}

FieldStep Attendance::new_detail() {
  line_ = AttendanceRecord();
  line_.report_number = report_number();
  line_.id_number = number(kId);
  for (int n : {kStatus, kUnit, kPosition}) text(n).clear();
  number(kTdHours) = 0;
  number(kTdMinutes) = 0;
  show_line();
  if (line_.id_number == AttendanceRecord::kNoIdNumber) {
    ask_name(line_.name);
  } else if (!find_name(line_.id_number, line_.name)) {
    show_message(console(), kInvalidId);
    return go_to(kId);
  }
  show_at(console(), kNameField, blank_fill(line_.name, kNameField.width));
  return FieldStep::kNext;
}

bool Attendance::find_name(float id, std::string& name) const {
  std::string bytes;
  for (std::int64_t k = 1; read_record(names_, k, bytes).is_ok(); ++k) {
    NameIndexEntry entry = decode_name_index_entry(bytes);
    if (entry.id_value() == id) {
      name = entry.name;
      return true;
    }
  }
  return false;
}

// Only Enter (or a full field) takes the name; any other key, F1 included,
// shows the underscores again and asks once more.
void Attendance::ask_name(std::string& name) {
  name.clear();
  const int here = editors().field_index;
  for (;;) {
    show_prompt(console(), kNameField);
    Leave leave = take_text(editors(), kNameField, name);
    editors().field_index = here;  // backing out of the name leaves the loop where it is
    if (leave == Leave::kAccepted) return;
  }
}

void Attendance::show_stored(const std::string& record) {
  line_ = AttendanceCodec::decode(record);
  set_date(Date::from_yymmdd(line_.attendance_date));
  set_time(kHours, ClockTime::from_hhmm(line_.attendance_time));
  set_time(kTdHours, ClockTime::from_hhmm(line_.td_time));
  text(kStatus) = trimmed(line_.status);
  text(kUnit) = trimmed(line_.unit);
  text(kPosition) = trimmed(line_.position);
  date_entered_ = true;
  show_line();
  show_at(console(), kNameField, blank_fill(line_.name, kNameField.width));
}

FieldStep Attendance::line_field(int n) {
  const EntryField& field = kFields[n];
  switch (take(editors(), field, number(n), text(n))) {
    case Leave::kMenu:
      // The position keeps the clerk until it holds one of its codes,
      // whatever key ended it.
      if (n == kPosition && !accepts(field, text(n))) return go_to(n);
      return FieldStep::kStop;
    case Leave::kSkip:
      return skip_from(n);
    case Leave::kOther:
      return go_to(n);
    case Leave::kBackOut:
      // The status field keeps the clerk; the position field does so until
      // it holds one of its codes.
      if (n == kStatus) return go_to(n);
      if (n == kPosition && !accepts(field, text(n))) return go_to(n);
      return FieldStep::kNext;
    case Leave::kAccepted:
      if (!accepts(field, number(n), text(n))) return go_to(n);
      return after(n);
  }
  return FieldStep::kNext;
}

// F2 moves on only from a field that holds a value it accepts. On an
// addition it goes to the next field; otherwise to the answer, the times
// still checked as Enter would have checked them.
FieldStep Attendance::skip_from(int n) {
  if (!accepts(kFields[n], number(n), text(n))) return go_to(n);
  if (adding()) return after(n);
  if (n <= kMinutes && time().hhmm() > kLatestTime) return go_to(kCall);
  if (n <= kTdMinutes && td_time().hhmm() > kLatestTime) return go_to(kStatus);
  return go_to(kAnswer);
}

FieldStep Attendance::after(int n) {
  if (n == kMinutes && time().hhmm() > kLatestTime) return go_to(kCall);
  if (n == kTdMinutes && td_time().hhmm() > kLatestTime) return go_to(kStatus);
  return FieldStep::kNext;
}

// A new line with the incident's date and time: fields 5-9 are only shown.
FieldStep Attendance::show_incident_time() {
  show_date_time();
  if (time().hhmm() > kLatestTime) return go_to(kCall);
  return go_to(kStatus);
}

std::string Attendance::encode_work() {
  AttendanceRecord line = line_;
  line.attendance_date = static_cast<float>(date().yymmdd());
  line.attendance_time = static_cast<float>(time().hhmm());
  line.status = text(kStatus);
  line.unit = text(kUnit);
  line.td_time = static_cast<float>(td_time().hhmm());
  line.position = text(kPosition);
  return AttendanceCodec::encode(line);
}

Date Attendance::date() const {
  return Date::from_parts(number(kMonth), number(kDay), number(kYear));
}

ClockTime Attendance::time() const {
  return ClockTime::from_parts(number(kHours), number(kMinutes));
}

ClockTime Attendance::td_time() const {
  return ClockTime::from_parts(number(kTdHours), number(kTdMinutes));
}

void Attendance::set_date(const Date& date) {
  number(kMonth) = static_cast<float>(date.month);
  number(kDay) = static_cast<float>(date.day);
  number(kYear) = static_cast<float>(date.year);
}

void Attendance::set_time(int hours_field, const ClockTime& time) {
  number(hours_field) = static_cast<float>(time.hours);
  number(hours_field + 1) = static_cast<float>(time.minutes);
}

void Attendance::show_date_time() {
  if (date_entered_ && adding()) {
    show_at(console(), kFields[kMonth], "__/__/__");
    show_at(console(), kFields[kHours], "__:__");
    return;
  }
  show_at(console(), kFields[kMonth], date().text());
  show_at(console(), kFields[kHours], time().text());
}

// Everything of the line but its name, in the fields where it is entered.
void Attendance::show_line() {
  show_date_time();
  show_text(console(), kFields[kStatus], text(kStatus));
  show_text(console(), kFields[kUnit], text(kUnit));
  if (adding()) {
    show_at(console(), kFields[kTdHours], "__:__");
  } else {
    show_at(console(), kFields[kTdHours], td_time().text());
  }
  show_text(console(), kFields[kPosition], text(kPosition));
}

}  // namespace firelog
