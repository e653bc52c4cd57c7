/*
 * Ties the column names of a report's CSV row to value forms and to the record fields they fill.
 * Two constant tables and thirty generated columns between them are joined once into a single
 * table, which find_report_column searches by name. On first use fields_of turns the name stems of
 * that table into pointers into the two record layouts and keeps them in the same order, so a
 * column's position in the table is the key to its fields. The table must therefore stay unchanged
 * once built. Two small helpers bring stored values into their written form.
 */
#include "app/exchange/report_columns.h"

#include <array>

#include "records/registry.h"

namespace firelog {
namespace {

using F = ColumnForm;

// Each row gives name, form, incident stem, response stem, then the choices, list kind and
// description base where they apply; an empty stem means that record gets nothing from the column.
// The stems of one row may differ: call_date looks for "call" in the incident record, whose date
// is split into parts, and for "call_date" in the response record. A list row needs the {} before
// its list kind to leave the choices empty. The order of the rows is the order of the columns.
constexpr ReportColumn kFirstColumns[] = {
    {"report_number", F::kReportNumber, "report_number", "report_number"},
    {"call_date", F::kDate, "call", "call_date"},
    {"time_of_call", F::kTime, "alarm_time", "time_of_call"},
    {"arrival_time", F::kTime, "arrival_time", ""},
    {"in_service_time", F::kTime, "in_service_time", ""},
    {"time_dismissed", F::kTime, "", "time_dismissed"},
    {"day_of_week", F::kChoice, "day_of_week", "", "1234567"},
    {"activity_type", F::kChoice, "", "activity_type", "123456"},
    {"mutual_aid", F::kChoice, "mutual_aid", "mutual_aid", "RG"},
    {"department_ids", F::kList, "", "department_id", {}, ListOf::kDepartments},
    {"stations", F::kList, "", "station", {}, ListOf::kStations},
    {"units", F::kList, "", "unit", {}, ListOf::kUnits},
    {"battalions", F::kList, "", "battalion", {}, ListOf::kBattalions},
    {"alerted_chief", F::kChoice, "", "alerted_chief", "YN"},
    {"alerted_deputy", F::kChoice, "", "alerted_deputy", "YN"},
    {"alerted_chaplain", F::kChoice, "", "alerted_chaplain", "YN"},
    {"alerted_other", F::kChoice, "", "alerted_other", "YN"},
    {"alerted_other_name", F::kText, "", "alerted_other_name"},
    {"police_code_1", F::kChoice, "", "police_code_1", "0123456"},
    {"police_code_2", F::kChoice, "", "police_code_2", "0123456"},
    {"send_to_chief", F::kChoice, "", "send_to_chief", "YN"},
    {"send_to_dc", F::kChoice, "", "send_to_dc", "YN"},
    {"send_to_fpb", F::kChoice, "", "send_to_fpb", "YN"},
    {"send_to_to", F::kChoice, "", "send_to_to", "YN"},
    {"send_to_co", F::kChoice, "", "send_to_co", "YN"},
    {"send_to_ems", F::kChoice, "", "send_to_ems", "YN"},
    {"send_to_billing", F::kChoice, "", "send_to_billing", "YN"},
    {"send_to_tollway", F::kChoice, "", "send_to_tollway", "YN"},
    {"send_to_special_handling", F::kChoice, "", "send_to_special_handling", "YN"},
};

// equipment_quantity_1 .. equipment_quantity_30 come between these.

constexpr ReportColumn kLastColumns[] = {
    {"value_structure", F::kNumber, "", "value_structure"},
    {"value_contents", F::kNumber, "", "value_contents"},
    {"value_vehicle", F::kNumber, "", "value_vehicle"},
    {"loss_structure", F::kNumber, "", "loss_structure"},
    {"loss_contents", F::kNumber, "", "loss_contents"},
    {"loss_vehicle", F::kNumber, "", "loss_vehicle"},
    {"details", F::kLines, "", "details"},
    {"probable_cause", F::kLines, "", "probable_cause"},
    {"duty_performed", F::kLines, "", "duty_performed"},
    {"remarks", F::kLines, "", "remarks"},
    {"address", F::kText, "address", "address"},
    {"zip", F::kNumber, "zip", "zip_code"},
    {"census_tract", F::kHundredths, "census_tract", ""},
    {"occupant", F::kText, "occupant_name", "occupant"},
    {"occupant_phone", F::kTelephone, "occupant_phone", "occupant_phone"},
    {"room", F::kText, "room", "room"},
    {"owner", F::kText, "owner_name", "owner"},
    {"owner_address", F::kText, "owner_address", "owner_address"},
    {"owner_phone", F::kTelephone, "owner_phone", "owner_phone"},
    {"situation_found", F::kCode, "situation_found", "", {}, ListOf::kNone, "1052100"},
    {"action_taken", F::kCode, "action_taken", "", {}, ListOf::kNone, "1061100"},
    {"fixed_property_use", F::kCode, "fixed_property_use", "", {}, ListOf::kNone, "1091000"},
    {"ignition_factor", F::kCode, "ignition_factor", "", {}, ListOf::kNone, "1123100"},
    {"alarm_method", F::kCode, "alarm_method", "", {}, ListOf::kNone, "1051100"},
    {"inspection_district", F::kText, "inspection_district", ""},
    {"shift", F::kText, "shift", ""},
    {"alarm_count", F::kNumber, "alarm_count", ""},
    {"personnel_responding", F::kNumber, "personnel_responding", ""},
    {"engines_responding", F::kNumber, "engines_responding", ""},
    {"aerial_responding", F::kNumber, "aerial_responding", ""},
    {"other_vehicles", F::kNumber, "other_vehicles", ""},
    {"officer_in_charge", F::kText, "officer_in_charge", ""},
    {"officer_date", F::kDate, "officer", ""},
    {"report_by", F::kText, "report_by", ""},
    {"report_date", F::kDate, "report", ""},
    {"injuries_fire_service", F::kNumber, "injuries_fire_service", "injuries_firefighters"},
    {"injuries_other", F::kNumber, "injuries_other", "injuries_civilians"},
    {"fatalities_fire_service", F::kNumber, "fatalities_fire_service", "fatalities_firefighters"},
    {"fatalities_other", F::kNumber, "fatalities_other", "fatalities_civilians"},
    {"complex", F::kCode, "complex", "", {}, ListOf::kNone, "1085100"},
    {"mobile_property_type", F::kCode, "mobile_property_type", "", {}, ListOf::kNone, "1092100"},
    {"mobile_year", F::kNumber, "mobile_year", "mobile_year"},
    {"mobile_make", F::kText, "mobile_make", "mobile_make"},
    {"mobile_model", F::kText, "mobile_model", "mobile_model"},
    {"mobile_serial", F::kText, "mobile_serial", "mobile_serial_number"},
    {"mobile_license", F::kText, "mobile_license", "mobile_licence_number"},
    {"area_of_origin", F::kCode, "area_of_origin", "", {}, ListOf::kNone, "1101100"},
    {"equipment_involved", F::kCode, "equipment_involved", "", {}, ListOf::kNone, "1111100"},
    {"heat_of_ignition", F::kCode, "heat_of_ignition", "", {}, ListOf::kNone, "1112100"},
    {"material_ignited_type", F::kCode, "material_ignited_type", "", {}, ListOf::kNone, "1121100"},
    {"material_ignited_form", F::kCode, "material_ignited_form", "", {}, ListOf::kNone, "1122100"},
    {"extinguishment_method", F::kCode, "extinguishment_method", "", {}, ListOf::kNone, "1181100"},
    {"level_of_origin", F::kCode, "level_of_origin", "", {}, ListOf::kNone, "1102100"},
    {"dollar_loss", F::kAmountText, "dollar_loss", ""},
    {"equipment_year", F::kNumber, "equipment_year", ""},
    {"equipment_make", F::kText, "equipment_make", ""},
    {"equipment_model", F::kText, "equipment_model", ""},
    {"equipment_serial", F::kText, "equipment_serial", ""},
    {"stories", F::kCode, "stories", "", {}, ListOf::kNone, "1103100"},
    {"construction_type", F::kCode, "construction_type", "", {}, ListOf::kNone, "1132100"},
    {"flame_damage", F::kCode, "flame_damage", "", {}, ListOf::kNone, "1141100"},
    {"smoke_damage", F::kCode, "smoke_damage", "", {}, ListOf::kNone, "1142100"},
    {"detector_performance", F::kCode, "detector_performance", "", {}, ListOf::kNone, "1152100"},
    {"sprinkler_performance", F::kCode, "sprinkler_performance", "", {}, ListOf::kNone, "1153100"},
    {"smoke_material", F::kCode, "smoke_material", "", {}, ListOf::kNone, "1171100"},
    {"smoke_avenue", F::kCode, "smoke_avenue", "", {}, ListOf::kNone, "1172100"},
};

// Sizes the array of generated names and so sets how many equipment columns the table gets,
// numbered from 1 to this value.
constexpr int kEquipmentItems = 30;

std::vector<ReportColumn> make_columns() {
  // ReportColumn holds string_views, so the generated names need an owner that outlives the table.
  // A static array does that and never moves its strings; with a local array the names of the
  // equipment columns would dangle after the return.
  static const std::array<std::string, kEquipmentItems> names = [] {
    std::array<std::string, kEquipmentItems> n;
    // The numbers start at 1: index 0 gives equipment_quantity_1 and index 29 gives
    // equipment_quantity_30.
    for (int k = 0; k < kEquipmentItems; ++k) n[k] = "equipment_quantity_" + std::to_string(k + 1);
    return n;
  }();
  std::vector<ReportColumn> columns(std::begin(kFirstColumns), std::end(kFirstColumns));
  for (const std::string& name : names) {
    // The one string serves as both column name and response stem, and the incident stem is empty.
    // Each quantity is a single digit.
    columns.push_back({name, F::kChoice, "", name, "0123456789"});
  }
  // Appended after the equipment columns, since the sequence built here is the one
  // report_columns() hands out.
  columns.insert(columns.end(), std::begin(kLastColumns), std::end(kLastColumns));
  return columns;
}

// Exact match, the first one winning, or nullptr when the layout has no such field. The pointer
// goes into the layout's own storage and holds only as long as that does.
const FieldDef* field_named(std::span<const FieldDef> layout, std::string_view name) {
  for (const FieldDef& f : layout) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// The fields of `layout` a column fills; empty when `stem` is empty.
std::vector<const FieldDef*> column_fields(std::span<const FieldDef> layout, const ReportColumn& c,
                                           std::string_view stem) {
  std::vector<const FieldDef*> fields;
  if (stem.empty()) return fields;
  const std::string s(stem);
  // A name the layout lacks is skipped without a sign, so the result can be shorter than the list
  // of parts tried.
  auto add = [&](const std::string& name) {
    if (const FieldDef* f = field_named(layout, name)) fields.push_back(f);
  };
  // A field with the stem's exact name wins over split parts, whatever the form. This lets one
  // date form serve a record that keeps the date whole and one that keeps month, day and year
  // apart.
  if (const FieldDef* f = field_named(layout, s)) {
    fields.push_back(f);
  } else if (c.form == ColumnForm::kDate) {
    // The parts come out as month, day, year, not in the year-first order of the written date;
    // code that uses the fields by position depends on this.
    for (const char* part : {"_month", "_day", "_year"}) add(s + part);
  } else if (c.form == ColumnForm::kTelephone) {
    add(s + "_area");
    add(s + "_exchange");
    // The last part of a telephone is named _number in some fields and _line in others, so both
    // are tried; where just one exists the result is area, exchange and that one.
    add(s + "_number");
    add(s + "_line");
  } else {
    // Counts up from stem_1 and stops at the first number missing: with _1, _2 and _4 in the
    // layout, two fields are found. A stem that matches nothing ends at once with an empty result.
    for (int k = 1; const FieldDef* f = field_named(layout, s + "_" + std::to_string(k)); ++k) {
      fields.push_back(f);
    }
  }
  return fields;
}

}  // namespace

std::span<const ReportColumn> report_columns() {
  // Built on the first call and kept to the end of the program, so spans and pointers into it stay
  // good and fields_of can work out positions from addresses.
  static const std::vector<ReportColumn> columns = make_columns();
  return columns;
}

// The name must match exactly, case and blanks included; an unknown one gives nullptr. The result
// points into the table itself and so can be passed to fields_of.
const ReportColumn* find_report_column(std::string_view name) {
  for (const ReportColumn& c : report_columns()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Finds the entry by the address of `c`, not by its name: the distance from the table's start is
// the index. A copy of a column will not do; pass a reference obtained from report_columns() or
// find_report_column.
const ColumnFields& fields_of(const ReportColumn& c) {
  static const std::vector<ColumnFields> all = [] {
    std::vector<ColumnFields> fields;
    for (const ReportColumn& column : report_columns()) {
      // One entry is pushed for each column, even when both field lists are empty, because
      // skipping one would shift the index of those after it.
      fields.push_back({column_fields(incident_layout(), column, column.incident),
                        column_fields(kResponseFile.layout(), column, column.response)});
    }
    return fields;
  }();
  // The third column of the table, for example, lies at distance 2 and gets all[2].
  return all.at(static_cast<size_t>(&c - report_columns().data()));
}

std::string trim_blanks(std::string_view s) {
  // A loop of its own: the import and the export trim every value they take.
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  // `end` is one past the last character kept. "  12 A " ends with first 2 and end 6, giving "12
  // A" with its inner blank; for a text of blanks alone `first` runs up to `end` and the result is
  // empty.
  size_t first = 0, end = s.size();
  while (first < end && blank(s[first])) ++first;
  while (end > first && blank(s[end - 1])) --end;
  return std::string(s.substr(first, end - first));
}

// The stored form is six characters of call number, padded with blanks, then two of suffix: "57
// 01" becomes "57-01". Characters after the eighth are ignored.
std::string report_number_text(std::string_view stored) {
  // Too short to hold a whole suffix, so it is returned trimmed, without a hyphen. The check also
  // keeps the second substr below from starting past the end, which would throw.
  if (stored.size() < 8) return trim_blanks(stored);
  return trim_blanks(stored.substr(0, 6)) + "-" + std::string(stored.substr(6, 2));
}

}  // namespace firelog
