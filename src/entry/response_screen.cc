// KZS25003: the response information of the selected report, edited in its
// working form and saved by writing the whole record back in place.

#include "entry/response_screen.h"

#include "base/common.h"
#include "base/date_time.h"
#include "entry/logpost_screens.h"

namespace firelog::logpost {
namespace {

// The groups F3 skips the rest of: the field after each group.
constexpr int kAfterDepartments = logpost::kFirstStationField;
// A group ends where the next one begins, so the first field of the next group serves as the place
// to go on from.
constexpr int kAfterStations = logpost::kFirstUnitField;
constexpr int kAfterUnits = logpost::kFirstBattalionField;
constexpr int kAfterBattalions = logpost::kAlertedChiefField;

bool is_blank(std::string_view text) { return last_nonblank(text) == 0; }

// `text` without its leading blanks, blank-filled to `width`.
std::string left_justified(std::string_view text, int width) {
  // An entry of blanks only gives npos, and substr() would throw on that, so the empty text is
  // filled instead. " 4" at width 2 becomes "4 ".
  size_t first = text.find_first_not_of(' ');
  return blank_fill(first == std::string_view::npos ? "" : text.substr(first), width);
}

// Whether `value` equals one of the first `k` of `earlier`.
bool repeats(std::span<const std::string> earlier, int k, const std::string& value) {
  // Entry k itself and the entries after it are not compared. The comparison is exact, so `value`
  // must already have the padding of the stored entries: "3" does not equal " 3".
  for (int j = 0; j < k; ++j) {
    if (earlier[static_cast<size_t>(j)] == value) return true;
  }
  return false;
}

// A one-digit code as its field shows it: the digit, or the underscore of
// a code never set.
std::string code_shown(float code) { return code == 0 ? "_" : zero_fill(code, 1); }

}  // namespace

// The steps change response_ directly as fields are accepted, so the painting must come first: it
// also loads the date and time parts that the steps edit.
void ResponseScreen::response_information() {
  paint_response();
  edit_until_saved(logpost::kResponseFieldCount, [this] { return response_step(); });
}

void ResponseScreen::paint_response() {
  screens_.paint_screen(logpost::kResponseScreen);
  const ResponseRecord& r = response_;
  write_at(logpost::kResponseReportShown, shown_report_number());

  // The record keeps the date as one number, but the fields edit its parts. All three are loaded
  // here because the date is later put together again from month_, day_ and year_, even if only
  // one of them was changed.
  Date date = Date::from_yymmdd(r.call_date);
  year_ = static_cast<float>(date.year);
  month_ = static_cast<float>(date.month);
  day_ = static_cast<float>(date.day);
  // The call date always stands in its place, 00-00-00 when it was never
  // set: the loop starts at the time dismissed, and backing out of the
  // hours opens the date for editing.
  call_date_shown_ = true;
  write_at(response_field(logpost::kMonthField), date.text());
  write_at(logpost::kTimeOfCallShown, ClockTime::from_hhmm(r.time_of_call).text());
  for (size_t k = 0; k < master_.call_titles.size(); ++k) {
    write_at(logpost::call_title_places()[k], master_.call_titles[k]);
  }
  for (size_t k = 0; k < master_.pd_names.size(); ++k) {
    write_at(logpost::pd_name_places()[k], master_.pd_names[k]);
  }

  // Every stored value that is set stands at its field; unset ones keep
  // their underscores.
  auto show = [this](int field, std::string_view text) {
    // Writing a blank value would wipe out the underscores that mark an empty field.
    if (!is_blank(text)) write_at(response_field(field), text);
  };
  // Zero stands for a code never set, so it is not shown as "0".
  auto show_number = [&show](int field, float value) {
    if (value != 0) show(field, zero_fill(value, 1));
  };
  auto show_flag = [&show](int field, char flag) { show(field, std::string(1, flag)); };
  show_number(logpost::kActivityField, r.activity_type);
  show_flag(logpost::kMutualAidField, r.mutual_aid);
  // The fields of a group are numbered consecutively, so entry k of the array belongs to the
  // group's first field plus k. The same holds for the loops below.
  for (size_t k = 0; k < r.department_ids.size(); ++k) {
    show(logpost::kFirstDepartmentField + static_cast<int>(k), r.department_ids[k]);
  }
  for (size_t k = 0; k < r.stations.size(); ++k) {
    show(logpost::kFirstStationField + static_cast<int>(k), r.stations[k]);
  }
  for (size_t k = 0; k < r.units.size(); ++k) {
    show(logpost::kFirstUnitField + static_cast<int>(k), r.units[k]);
  }
  for (size_t k = 0; k < r.battalions.size(); ++k) {
    show(logpost::kFirstBattalionField + static_cast<int>(k), r.battalions[k]);
  }
  show_flag(logpost::kAlertedChiefField, r.alerted_chief);
  show_flag(logpost::kAlertedChiefField + 1, r.alerted_deputy);
  show_flag(logpost::kAlertedChiefField + 2, r.alerted_chaplain);
  show_flag(logpost::kAlertedOtherField, r.alerted_other);
  show(logpost::kOtherNameField, r.alerted_other_name);
  show_number(logpost::kPoliceField1, r.police_code_1);
  show_number(logpost::kPoliceField2, r.police_code_2);
  for (size_t k = 0; k < r.send_reports_to.size(); ++k) {
    show_flag(logpost::kFirstSendField + static_cast<int>(k), r.send_reports_to[k]);
  }

  // Unlike the values above, the time is written even when it is zero. One text holds both parts,
  // so it is placed at the hours field and covers the minutes too.
  ClockTime dismissed = ClockTime::from_hhmm(r.time_dismissed);
  hours_ = static_cast<float>(dismissed.hours);
  minutes_ = static_cast<float>(dismissed.minutes);
  write_at(response_field(logpost::kHoursField), dismissed.text());
}

// The tests run in ascending field order, and each relies on the earlier ones having returned: `n
// < kFirstUnitField` means a station only because the department fields are already ruled out. A
// new field needs its test at the matching place. Group steps receive the entry's index from 0,
// the others the field number.
FieldStep ResponseScreen::response_step() {
  const int n = editors_.field_index;
  if (n <= logpost::kYearField) return call_date_field(n);
  if (n <= logpost::kMinutesField) return dismissed_field(n);
  if (n == logpost::kActivityField) return activity_field();
  if (n == logpost::kMutualAidField) return mutual_aid_field();
  if (n < logpost::kFirstStationField) return department_field(n - logpost::kFirstDepartmentField);
  if (n < logpost::kFirstUnitField) return station_field(n - logpost::kFirstStationField);
  if (n < logpost::kFirstBattalionField) return unit_field(n - logpost::kFirstUnitField);
  if (n < logpost::kAlertedChiefField) return battalion_field(n - logpost::kFirstBattalionField);
  if (n == logpost::kAlertedChiefField) return yes_no_field(n, response_.alerted_chief);
  if (n == logpost::kAlertedChiefField + 1) return yes_no_field(n, response_.alerted_deputy);
  if (n == logpost::kAlertedChiefField + 2) return yes_no_field(n, response_.alerted_chaplain);
  if (n == logpost::kAlertedOtherField) return yes_no_field(n, response_.alerted_other);
  if (n == logpost::kOtherNameField) return other_name_field();
  if (n <= logpost::kPoliceField2) return police_field(n);
  if (n < logpost::kConfirmField) {
    return yes_no_field(
        n, response_.send_reports_to[static_cast<size_t>(n - logpost::kFirstSendField)]);
  }
  // "N" goes back to the time dismissed; F1 leaves the screen from here too.
  FieldStep step = answer_field(response_field(logpost::kConfirmField), logpost::kHoursField);
  // F1 is tested after the answer has been handled and overrides the step answer_field() chose.
  return editors_.exit_code == FieldExit::kF1 ? FieldStep::kStop : step;
}

// The date is normally passed over: while call_date_shown_ is true, the month field jumps to the
// year's index and the loop goes on behind it. Once dismissed_field() has cleared the flag, month,
// day and year are edited one after the other.
FieldStep ResponseScreen::call_date_field(int field) {
  if (field == logpost::kMonthField && call_date_shown_) {
    editors_.field_index = logpost::kYearField;
    return FieldStep::kNext;
  }
  // Fields 1, 2 and 3 are month, day and year, so this order must follow the field numbers.
  float* parts[] = {&month_, &day_, &year_};
  float& part = *parts[field - 1];
  const EntryField at = response_field(field);
  float value = edit_unsigned_number(editors_, at, part, zero_fill(part, at.width));
  FieldStep step;
  // common_key() deals with the keys that do not accept a value; when it returns true, `step` is
  // the answer and the typed value is dropped. Every store therefore comes after this test, here
  // and in the other field steps.
  if (common_key(step)) return step;
  part = value;
  write_at(at, zero_fill(value, at.width));
  // The record's date changes only once the year is accepted, when all parts are known: 3, 7 and
  // 92 give 920307. Six digits are held exactly by a float. Setting the flag makes the month field
  // pass over the date again.
  if (field == logpost::kYearField) {
    response_.call_date = static_cast<float>(Date::from_parts(month_, day_, year_).yymmdd());
    call_date_shown_ = true;
  }
  return FieldStep::kNext;
}

FieldStep ResponseScreen::dismissed_field(int field) {
  const EntryField at = response_field(field);
  const bool hours = field == logpost::kHoursField;
  float& part = hours ? hours_ : minutes_;
  // The hours are offered with the whole time as their text, since both parts are shown as one
  // item; the minutes are offered alone.
  float value = edit_unsigned_number(
      editors_, at, part,
      hours ? ClockTime::from_parts(hours_, minutes_).text() : zero_fill(part, at.width));
  // This must be tested before common_key(), which would otherwise settle the back-out itself.
  // Index 0 leads to the month, and the cleared flag keeps the month field from jumping straight
  // back here.
  if (hours && editors_.exit_code == FieldExit::kBackOut) {
    // Backing out of the time dismissed opens the call date for editing.
    call_date_shown_ = false;
    editors_.field_index = 0;
    return FieldStep::kNext;
  }
  FieldStep step;
  if (common_key(step)) return step;
  part = value;
  write_at(at, zero_fill(value, at.width));
  // The time is checked and stored only after the minutes, when both parts are in: 14 and 5 give
  // 1405. A time that is not valid leaves the record's old value in place.
  if (!hours) {
    ClockTime dismissed = ClockTime::from_parts(hours_, minutes_);
    if (!dismissed.is_valid()) {
      editors_.field_index = logpost::kMinutesField - 1;  // the minutes again
    } else {
      response_.time_dismissed = static_cast<float>(dismissed.hhmm());
    }
  }
  return FieldStep::kNext;
}

FieldStep ResponseScreen::activity_field() {
  const EntryField at = response_field(logpost::kActivityField);
  float value = edit_unsigned_number(editors_, at, response_.activity_type,
                                     code_shown(response_.activity_type));
  FieldStep step;
  // `step` is filled in either way, so it can be returned whether or not the value was taken.
  if (!common_key(step)) response_.activity_type = value;
  return step;
}

FieldStep ResponseScreen::mutual_aid_field() {
  // Not an entry field: the code always comes from the incident record.
  response_.mutual_aid = incident_.mutual_aid;
  write_at(response_field(logpost::kMutualAidField), std::string(1, response_.mutual_aid));
  // Only aid received ('R') or given ('G') involves other departments. For any other code the
  // index is set one short of the first station, and the loop's own advance then lands on it.
  if (response_.mutual_aid != 'R' && response_.mutual_aid != 'G') {
    editors_.field_index = kAfterDepartments - 1;
  }
  return FieldStep::kNext;
}

FieldStep ResponseScreen::department_field(int k) {
  auto& ids = response_.department_ids;
  // The second department is never asked for when aid was given. Entries 1 and up are blanked in
  // the record and on the screen, so IDs entered earlier under another code do not get saved, and
  // the loop goes on to the stations.
  if (k == 1 && response_.mutual_aid == 'G') {
    // Mutual aid given goes to one department only.
    for (size_t j = 1; j < ids.size(); ++j) {
      ids[j] = std::string(5, ' ');
      write_at(response_field(logpost::kFirstDepartmentField + static_cast<int>(j)), "_____");
    }
    editors_.field_index = kAfterDepartments - 1;
    return FieldStep::kNext;
  }
  const EntryField at = response_field(logpost::kFirstDepartmentField + k);
  std::string typed = editors_.edit_text(at, ids[static_cast<size_t>(k)]);
  // Without this jump, backing out would reach the mutual-aid step, which edits nothing and moves
  // forward to the departments again.
  if (k == 0 && editors_.exit_code == FieldExit::kBackOut) {
    // The mutual-aid code is no entry field: back to the type of activity.
    editors_.field_index = logpost::kActivityField - 1;
    return FieldStep::kNext;
  }
  FieldStep step;
  if (common_key(step, kAfterDepartments)) return step;
  // Filled to five columns, the stored width, so that the comparison with earlier entries and the
  // search in the mutual aid index both see the same form.
  return take_group_entry(ids, k, blank_fill(typed, 5),
                          [this](const std::string& id) { return is_mutual_aid_department(id); });
}

FieldStep ResponseScreen::station_field(int k) {
  auto& stations = response_.stations;
  const EntryField at = response_field(logpost::kFirstStationField + k);
  std::string typed = editors_.edit_text(at, stations[static_cast<size_t>(k)]);
  // Aid given asks for one department, so the way back leads to the first ID. With aid received
  // the index is left as the back-out set it.
  if (k == 0 && editors_.exit_code == FieldExit::kBackOut) {
    // Back to the last field that was asked before the stations: the
    // department IDs only when there were any to ask.
    if (response_.activity_type == 6 ||
        (response_.mutual_aid != 'R' && response_.mutual_aid != 'G')) {
      editors_.field_index = logpost::kActivityField - 1;
    } else if (response_.mutual_aid == 'G') {
      editors_.field_index = logpost::kFirstDepartmentField - 1;
    }
    return FieldStep::kNext;
  }
  FieldStep step;
  if (common_key(step, kAfterStations)) return step;
  // A one-digit station is stored with a leading blank, " 3", and must match a station number of
  // the master record character for character.
  return take_group_entry(stations, k, right_justify(typed, 2), [this](const std::string& station) {
    return is_master_station(station);
  });
}

FieldStep ResponseScreen::unit_field(int k) {
  auto& units = response_.units;
  const EntryField at = response_field(logpost::kFirstUnitField + k);
  std::string typed = editors_.edit_text(at, units[static_cast<size_t>(k)]);
  FieldStep step;
  if (common_key(step, kAfterUnits)) return step;
  // The justified form is written back to the screen at once, so the field shows what is compared
  // and stored. Units are not checked against a list; only a repeat is refused.
  std::string unit = right_justify(typed, 3);
  write_at(at, unit);
  return take_group_entry(units, k, unit);
}

FieldStep ResponseScreen::battalion_field(int k) {
  auto& battalions = response_.battalions;
  const EntryField at = response_field(logpost::kFirstBattalionField + k);
  std::string typed = editors_.edit_text(at, battalions[static_cast<size_t>(k)]);
  FieldStep step;
  if (common_key(step, kAfterBattalions)) return step;
  return take_group_entry(battalions, k, left_justified(typed, 2));
}

FieldStep ResponseScreen::take_group_entry(std::span<std::string> group, int k,
                                           const std::string& value,
                                           const std::function<bool(const std::string&)>& known) {
  // Blank is tested first, so several entries of a group may be empty and no look-up is made for
  // them. `known` is tested before it is called because calling an empty std::function throws.
  // With " 1" and " 2" already entered, " 1" as the third station matches entry 0; the field runs
  // again and the old third entry stays.
  if (!is_blank(value) && (repeats(group, k, value) || (known && !known(value)))) {
    --editors_.field_index;
    return FieldStep::kNext;
  }
  group[static_cast<size_t>(k)] = value;
  return FieldStep::kNext;
}

FieldStep ResponseScreen::yes_no_field(int field, char& flag) {
  const EntryField at = response_field(field);
  std::string answer = editors_.edit_text(at, std::string(1, flag));
  FieldStep step;
  if (common_key(step)) return step;
  // Only "Y" and "N" are stored. A flag never set is offered as a blank, and accepting that blank
  // runs the field again.
  if (answer != "Y" && answer != "N") {
    --editors_.field_index;
    return FieldStep::kNext;
  }
  flag = answer[0];
  // With "N" there is no other party to name. The name is blanked in the record too, or the old
  // one would be saved and shown at the next painting. The index is set to the name field itself,
  // so the loop advances past it.
  if (field == logpost::kAlertedOtherField && flag == 'N') {
    response_.alerted_other_name = std::string(10, ' ');
    write_at(response_field(logpost::kOtherNameField), "__________");
    editors_.field_index = logpost::kOtherNameField;  // past the name
  }
  return FieldStep::kNext;
}

FieldStep ResponseScreen::other_name_field() {
  const EntryField at = response_field(logpost::kOtherNameField);
  std::string name = editors_.edit_text(at, response_.alerted_other_name);
  FieldStep step;
  // Filled to ten columns, the same width as the blanks yes_no_field() stores.
  if (!common_key(step)) response_.alerted_other_name = blank_fill(name, 10);
  return step;
}

FieldStep ResponseScreen::police_field(int field) {
  const bool first = field == logpost::kPoliceField1;
  float& code = first ? response_.police_code_1 : response_.police_code_2;
  const EntryField at = response_field(field);
  float value = edit_unsigned_number(editors_, at, code, code_shown(code));
  // Backing out goes to the question before the name, because the name may have been skipped; if
  // the answer is still "Y", the name is asked again on the way forward.
  if (first && editors_.exit_code == FieldExit::kBackOut) {
    editors_.field_index = logpost::kAlertedOtherField - 1;
    return FieldStep::kNext;
  }
  FieldStep step;
  if (common_key(step)) return step;
  // Zero means no code, so both fields may be left unset. The first field is not compared with the
  // second.
  if (!first && value != 0 && value == response_.police_code_1) {
    --editors_.field_index;  // the same police department twice
    return FieldStep::kNext;
  }
  code = value;
  return FieldStep::kNext;
}

bool ResponseScreen::is_mutual_aid_department(const std::string& id) const {
  // Only the presence of the key counts here; the department's record is not needed.
  return find_key(mutual_aid_.index(), mutual_aid_.searchable_count(), id).found();
}

bool ResponseScreen::is_master_station(const std::string& station) const {
  for (const std::string& number : master_.station_numbers) {
    // Unused places in the master's list are blank and must not match anything.
    if (!is_blank(number) && number == station) return true;
  }
  return false;
}

}  // namespace firelog::logpost
