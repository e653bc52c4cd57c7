/*
 * Maps four kinds of fixed-length record between their stored bytes and their structs. Each kind
 * has one table of fields, and its decode and encode functions walk that table from the first
 * field to the last through a LayoutReader or LayoutWriter. The calls carry no field names, so
 * their order must match the table exactly; a field added, removed or moved has to change in the
 * table, the decoder and the encoder together. Static asserts tie the tables to the lengths and
 * mark positions used elsewhere, and run-time asserts check that each walk ends at the table's
 * end.
 */
#include "incident/incident_records.h"

#include <cassert>
#include <iterator>

#include "incident/layout_cursor.h"

namespace firelog {
namespace {

// Short names keep the tables readable. A table row gives the field's name, its first position
// counted from 1, its width and its kind. Fields of kind kD are read and written with digits(),
// those of kind kT with text() or, for some one-character fields such as the deletion mark, with
// character().
constexpr FieldKind kT = FieldKind::kText;
constexpr FieldKind kD = FieldKind::kDigits;

// KZR04001.DAT / WRK04001.DAT.
constexpr FieldSpec kIncident[] = {
    // Block 1.
    {"report_number", 1, 8, kT},
    {"reserved_9", 9, 2, kD},
    {"call_month", 11, 2, kT},
    {"call_day", 13, 2, kT},
    {"call_year", 15, 2, kT},
    {"day_of_week", 17, 1, kD},
    {"alarm_time", 18, 4, kD},
    {"arrival_time", 22, 4, kD},
    {"in_service_time", 26, 4, kD},
    {"situation_found_1", 30, 1, kD},
    {"situation_found_2", 31, 1, kD},
    {"action_taken", 32, 1, kD},
    {"mutual_aid", 33, 1, kT},
    {"fixed_property_use_1", 34, 1, kD},
    {"fixed_property_use_2", 35, 1, kD},
    {"fixed_property_use_3", 36, 1, kD},
    {"ignition_factor_1", 37, 1, kD},
    {"ignition_factor_2", 38, 1, kD},
    {"address", 39, 40, kT},
    {"zip", 79, 5, kD},
    {"census_tract", 84, 6, kD},
    {"occupant_name", 90, 20, kT},
    {"occupant_phone_area", 110, 3, kD},
    {"occupant_phone_exchange", 113, 3, kD},
    {"occupant_phone_number", 116, 4, kD},
    {"room", 120, 5, kT},
    {"owner_name", 125, 20, kT},
    {"owner_address", 145, 25, kT},
    {"owner_phone_area", 170, 3, kD},
    {"owner_phone_exchange", 173, 3, kD},
    {"owner_phone_number", 176, 4, kD},
    {"alarm_method", 180, 1, kD},
    {"inspection_district", 181, 3, kT},
    {"shift", 184, 5, kT},
    {"alarm_count", 189, 1, kD},
    {"personnel_responding", 190, 3, kD},
    {"engines_responding", 193, 3, kD},
    {"aerial_responding", 196, 3, kD},
    {"other_vehicles", 199, 3, kD},
    // Block 2.
    {"officer_in_charge", 202, 30, kT},
    {"officer_month", 232, 2, kT},
    {"officer_day", 234, 2, kT},
    {"officer_year", 236, 2, kT},
    {"report_by", 238, 30, kT},
    {"report_month", 268, 2, kT},
    {"report_day", 270, 2, kT},
    {"report_year", 272, 2, kT},
    {"injuries_fire_service", 274, 3, kD},
    {"injuries_other", 277, 3, kD},
    {"fatalities_fire_service", 280, 3, kD},
    {"fatalities_other", 283, 3, kD},
    {"complex_1", 286, 1, kD},
    {"complex_2", 287, 1, kD},
    {"mobile_property_type_1", 288, 1, kD},
    {"mobile_property_type_2", 289, 1, kD},
    {"mobile_year", 290, 2, kD},
    {"mobile_make", 292, 15, kT},
    {"mobile_model", 307, 15, kT},
    {"mobile_serial", 322, 20, kT},
    {"mobile_license", 342, 10, kT},
    {"area_of_origin_1", 352, 1, kD},
    {"area_of_origin_2", 353, 1, kD},
    {"equipment_involved_1", 354, 1, kD},
    {"equipment_involved_2", 355, 1, kD},
    {"heat_of_ignition_1", 356, 1, kD},
    {"heat_of_ignition_2", 357, 1, kD},
    {"material_ignited_type_1", 358, 1, kD},
    {"material_ignited_type_2", 359, 1, kD},
    {"material_ignited_form_1", 360, 1, kD},
    {"material_ignited_form_2", 361, 1, kD},
    {"extinguishment_method", 362, 1, kD},
    {"level_of_origin", 363, 1, kD},
    {"dollar_loss", 364, 9, kT},
    {"equipment_year", 373, 2, kD},
    {"equipment_make", 375, 15, kT},
    {"equipment_model", 390, 15, kT},
    {"equipment_serial", 405, 20, kT},
    {"stories", 425, 1, kD},
    {"construction_type", 426, 1, kD},
    {"flame_damage", 427, 1, kD},
    {"smoke_damage", 428, 1, kD},
    {"detector_performance", 429, 1, kD},
    {"sprinkler_performance", 430, 1, kD},
    {"smoke_material_1", 431, 1, kD},
    {"smoke_material_2", 432, 1, kD},
    {"smoke_avenue", 433, 1, kD},
    {"reserved_434_1", 434, 1, kD},
    {"reserved_434_2", 435, 1, kD},
    {"reserved_434_3", 436, 1, kD},
    {"reserved_434_4", 437, 1, kD},
    {"reserved_434_5", 438, 1, kD},
    {"deletion_mark", 439, 1, kT},
};
// Each field starts where the one before it ends: report_number takes 1 to 8, so reserved_9 starts
// at 9, and the mark at 439 ends the record. Widening one field therefore means moving the
// position of every later one.
static_assert(covers_exactly(kIncident, kIncidentWrittenLength));
// The record is stored as two blocks, and the second must begin on a field boundary, here
// officer_in_charge at 202, so that no field is split between blocks.
static_assert(starts_field(kIncident, kIncidentBlocks[0] + 1));
// The two blocks together make up the whole written record: 201 bytes in the first and 238 in the
// second give 439.
static_assert(kIncidentBlocks[0] + kIncidentBlocks[1] == kIncidentWrittenLength);
// The mark's position is also kept as a constant of its own; this ties it to the last row, so that
// the mark must stay the final field.
static_assert(kIncident[std::size(kIncident) - 1].position == kIncidentMarkPosition);

// KZR04002.DAT.
constexpr FieldSpec kIncidentModule[] = {
    {"key", 1, 11, kT},         {"report_number", 12, 8, kT}, {"digits_20", 20, 3, kD},
    {"text_23", 23, 10, kT},    {"text_33", 33, 9, kT},       {"text_42", 42, 1, kT},
    {"text_43", 43, 2, kT},     {"text_45", 45, 2, kT},       {"text_47", 47, 2, kT},
    {"digits_49", 49, 2, kD},   {"digits_51", 51, 4, kD},     {"text_55", 55, 25, kT},
    {"digits_80", 80, 3, kD},   {"digits_83", 83, 3, kD},     {"digits_86", 86, 4, kD},
    {"text_90", 90, 1, kT},     {"digits_91", 91, 1, kD},     {"digits_92", 92, 1, kD},
    {"digits_93", 93, 1, kD},   {"digits_94", 94, 1, kD},     {"digits_95", 95, 1, kD},
    {"digits_96", 96, 1, kD},   {"digits_97", 97, 1, kD},     {"digits_98", 98, 1, kD},
    {"digits_99", 99, 1, kD},   {"digits_100", 100, 1, kD},   {"digits_101", 101, 1, kD},
    {"digits_102", 102, 1, kD}, {"text_103", 103, 1, kT},     {"deletion_mark", 104, 1, kT},
};
// The last row starts at 104 and is one wide, so the written length is 104.
static_assert(covers_exactly(kIncidentModule, kIncidentModuleWrittenLength));
// As with the incident table, the deletion mark has to remain the last row, at the position the
// separate constant gives.
static_assert(kIncidentModule[std::size(kIncidentModule) - 1].position ==
              kIncidentModuleMarkPosition);

// KZR04003.DAT.
constexpr FieldSpec kNarrative[] = {
    // Block 1.
    {"key", 1, 11, kT},
    {"report_number", 12, 8, kT},
    {"digits_20", 20, 3, kD},
    // Blocks 2 to 7, three lines each.
    {"line_1", 23, 70, kT},
    {"line_2", 93, 70, kT},
    {"line_3", 163, 70, kT},
    {"line_4", 233, 70, kT},
    {"line_5", 303, 70, kT},
    {"line_6", 373, 70, kT},
    {"line_7", 443, 70, kT},
    {"line_8", 513, 70, kT},
    {"line_9", 583, 70, kT},
    {"line_10", 653, 70, kT},
    {"line_11", 723, 70, kT},
    {"line_12", 793, 70, kT},
    {"line_13", 863, 70, kT},
    {"line_14", 933, 70, kT},
    {"line_15", 1003, 70, kT},
    {"line_16", 1073, 70, kT},
    {"line_17", 1143, 70, kT},
    {"line_18", 1213, 70, kT},
    // Block 8.
    {"line_19", 1283, 70, kT},
    {"line_20", 1353, 70, kT},
    {"deletion_mark", 1423, 1, kT},
};
static_assert(covers_exactly(kNarrative, kNarrativeWrittenLength));
// Three leading fields, the narrative lines and the mark make up the table. Changing the number of
// lines without adding or removing rows stops the build here.
static_assert(std::size(kNarrative) == 3 + kNarrativeLines + 1);
static_assert(kNarrative[std::size(kNarrative) - 1].position == kNarrativeMarkPosition);
// Adds up the block lengths and checks after each one that the next position starts a field. Block
// 1 ends at 22, so line_1 must start at 23; a block of three lines adds 210, so line_4 must start
// at 233. The last pass asks about 1424, one past the mark, so starts_field has to accept the end
// of the table too. The final comparison makes the blocks add up to the full 1423.
constexpr bool narrative_blocks_fall_between_fields() {
  int end = 0;
  for (int length : kNarrativeBlocks) {
    end += length;
    if (!starts_field(kNarrative, end + 1)) return false;
  }
  return end == kNarrativeWrittenLength;
}
static_assert(narrative_blocks_fall_between_fields());

// KZR04004.DAT.
constexpr FieldSpec kIncidentBlock[] = {
    {"key", 1, 11, kT},
    {"report_number", 12, 8, kT},
    {"contents", 20, 78, kT},
    {"deletion_mark", 98, 1, kT},
};
// The contents run from 20 to 97, which leaves the mark at 98 as the last byte.
static_assert(covers_exactly(kIncidentBlock, kIncidentBlockWrittenLength));
static_assert(kIncidentBlock[std::size(kIncidentBlock) - 1].position == kIncidentBlockMarkPosition);

// Takes the next three fields, which must be month, day and year in that order. Separate
// statements fix the order of the reads; as arguments of a single function call they could be
// evaluated in another order.
void read_date(LayoutReader& in, DateParts& date) {
  date.month = in.text();
  date.day = in.text();
  date.year = in.text();
}

// Mirrors read_date. In a chain each call works on the result of the one before it, so the fields
// are written from left to right.
void write_date(LayoutWriter& out, const DateParts& date) {
  out.text(date.month).text(date.day).text(date.year);
}

// Takes the next three digits fields. The occupant's and the owner's telephone both have this
// shape in the table, area, exchange, number, so one helper serves both.
void read_phone(LayoutReader& in, Telephone& phone) {
  phone.area = in.digits();
  phone.exchange = in.digits();
  phone.number = in.digits();
}

void write_phone(LayoutWriter& out, const Telephone& phone) {
  out.digits(phone.area).digits(phone.exchange).digits(phone.number);
}

}  // namespace

// The spans point at tables with static storage, so callers may keep them for the life of the
// program.
std::span<const FieldSpec> incident_layout() { return kIncident; }
std::span<const FieldSpec> incident_module_layout() { return kIncidentModule; }
std::span<const FieldSpec> narrative_layout() { return kNarrative; }
std::span<const FieldSpec> incident_block_layout() { return kIncidentBlock; }

// Each read moves the reader on to the next row of kIncident, so every statement depends on those
// before it. Neighbours of the same kind, such as alarm_time and arrival_time, are told apart by
// order alone, and the asserts look only at how far the walk has come.
IncidentRecord decode_incident(std::string_view record) {
  LayoutReader in(kIncident, record);
  IncidentRecord r;
  r.report_number = in.text();
  r.reserved_9 = in.digits();
  read_date(in, r.call_date);
  r.day_of_week = in.digits();
  r.alarm_time = in.digits();
  r.arrival_time = in.digits();
  r.in_service_time = in.digits();
  // Passing an array reads one field for each element: situation_found takes the two rows at 30
  // and 31, and fixed_property_use below takes the three from 34 to 36. The array's size must
  // equal the number of rows.
  in.digits(r.situation_found);
  r.action_taken = in.digits();
  r.mutual_aid = in.character();
  in.digits(r.fixed_property_use);
  in.digits(r.ignition_factor);
  r.address = in.text();
  r.zip = in.digits();
  r.census_tract = in.digits();
  r.occupant_name = in.text();
  read_phone(in, r.occupant_phone);
  r.room = in.text();
  r.owner_name = in.text();
  r.owner_address = in.text();
  read_phone(in, r.owner_phone);
  r.alarm_method = in.digits();
  r.inspection_district = in.text();
  r.shift = in.text();
  r.alarm_count = in.digits();
  r.personnel_responding = in.digits();
  r.engines_responding = in.digits();
  r.aerial_responding = in.digits();
  r.other_vehicles = in.digits();
  // After other_vehicles, three wide at 199, the reader must stand at 202, the start of the second
  // block. A miscount in the first half shows up here and not only at the end of the record.
  assert(in.position() == kIncidentBlocks[0] + 1);

  r.officer_in_charge = in.text();
  read_date(in, r.officer_date);
  r.report_by = in.text();
  read_date(in, r.report_date);
  r.injuries_fire_service = in.digits();
  r.injuries_other = in.digits();
  r.fatalities_fire_service = in.digits();
  r.fatalities_other = in.digits();
  in.digits(r.complex);
  in.digits(r.mobile_property_type);
  r.mobile_year = in.digits();
  r.mobile_make = in.text();
  r.mobile_model = in.text();
  r.mobile_serial = in.text();
  r.mobile_license = in.text();
  in.digits(r.area_of_origin);
  in.digits(r.equipment_involved);
  in.digits(r.heat_of_ignition);
  in.digits(r.material_ignited_type);
  in.digits(r.material_ignited_form);
  r.extinguishment_method = in.digits();
  r.level_of_origin = in.digits();
  r.dollar_loss = in.text();
  r.equipment_year = in.digits();
  r.equipment_make = in.text();
  r.equipment_model = in.text();
  r.equipment_serial = in.text();
  r.stories = in.digits();
  r.construction_type = in.digits();
  r.flame_damage = in.digits();
  r.smoke_damage = in.digits();
  r.detector_performance = in.digits();
  r.sprinkler_performance = in.digits();
  in.digits(r.smoke_material);
  r.smoke_avenue = in.digits();
  in.digits(r.reserved_434);
  r.deletion_mark = in.character();
  // Reading the mark has to use up the last row; a row left over means the calls and the table
  // disagree.
  assert(in.done());
  return r;
}

// Writes the members in the same order as decode_incident reads them, so a record can go through
// both functions and keep each value in its own field. The writer supplies positions and widths
// from the table, and none are given here.
std::string encode_incident(const IncidentRecord& r) {
  LayoutWriter out(kIncident);
  out.text(r.report_number).digits(r.reserved_9);
  write_date(out, r.call_date);
  out.digits(r.day_of_week).digits(r.alarm_time).digits(r.arrival_time).digits(r.in_service_time);
  out.digits(r.situation_found).digits(r.action_taken).character(r.mutual_aid);
  out.digits(r.fixed_property_use).digits(r.ignition_factor);
  out.text(r.address).digits(r.zip).digits(r.census_tract);
  out.text(r.occupant_name);
  write_phone(out, r.occupant_phone);
  out.text(r.room).text(r.owner_name).text(r.owner_address);
  write_phone(out, r.owner_phone);
  out.digits(r.alarm_method).text(r.inspection_district).text(r.shift).digits(r.alarm_count);
  out.digits(r.personnel_responding).digits(r.engines_responding).digits(r.aerial_responding);
  out.digits(r.other_vehicles);
  // The same halfway check as in decode_incident: 202 is the next position to be written.
  assert(out.position() == kIncidentBlocks[0] + 1);

  out.text(r.officer_in_charge);
  write_date(out, r.officer_date);
  out.text(r.report_by);
  write_date(out, r.report_date);
  out.digits(r.injuries_fire_service).digits(r.injuries_other);
  out.digits(r.fatalities_fire_service).digits(r.fatalities_other);
  out.digits(r.complex).digits(r.mobile_property_type).digits(r.mobile_year);
  out.text(r.mobile_make).text(r.mobile_model).text(r.mobile_serial).text(r.mobile_license);
  out.digits(r.area_of_origin).digits(r.equipment_involved).digits(r.heat_of_ignition);
  out.digits(r.material_ignited_type).digits(r.material_ignited_form);
  out.digits(r.extinguishment_method).digits(r.level_of_origin).text(r.dollar_loss);
  out.digits(r.equipment_year).text(r.equipment_make).text(r.equipment_model);
  out.text(r.equipment_serial);
  out.digits(r.stories).digits(r.construction_type).digits(r.flame_damage);
  out.digits(r.smoke_damage).digits(r.detector_performance).digits(r.sprinkler_performance);
  out.digits(r.smoke_material).digits(r.smoke_avenue).digits(r.reserved_434);
  out.character(r.deletion_mark);
  assert(out.done());
  std::string bytes = out.take();
  // Checks the bytes themselves, where done() above checks only that the rows are used up.
  assert(bytes.size() == static_cast<size_t>(kIncidentWrittenLength));
  return bytes;
}

// Reads just the first row, the eight-character report number, without decoding the rest. The row
// is picked by index, so the key field must stay first in the table.
std::string incident_key(std::string_view record) { return FieldReader(record).text(kIncident[0]); }

IncidentModuleRecord decode_incident_module(std::string_view record) {
  LayoutReader in(kIncidentModule, record);
  IncidentModuleRecord r;
  r.key = in.text();
  r.report_number = in.text();
  r.digits_20 = in.digits();
  r.text_23 = in.text();
  r.text_33 = in.text();
  r.text_42 = in.text();
  // Fills three elements from the two-character fields at 43, 45 and 47.
  in.text(r.text_43);
  r.digits_49 = in.digits();
  r.digits_51 = in.digits();
  r.text_55 = in.text();
  r.digits_80 = in.digits();
  r.digits_83 = in.digits();
  r.digits_86 = in.digits();
  r.text_90 = in.text();
  // Takes the twelve one-digit fields from 91 to 102 in one call, which brings the reader to
  // text_103.
  in.digits(r.digits_91);
  r.text_103 = in.text();
  r.deletion_mark = in.character();
  assert(in.done());
  return r;
}

// Follows the order of decode_incident_module; text_43 and digits_91 are arrays here as well and
// write three and twelve fields.
std::string encode_incident_module(const IncidentModuleRecord& r) {
  LayoutWriter out(kIncidentModule);
  out.text(r.key).text(r.report_number).digits(r.digits_20);
  out.text(r.text_23).text(r.text_33).text(r.text_42).text(r.text_43);
  out.digits(r.digits_49).digits(r.digits_51).text(r.text_55);
  out.digits(r.digits_80).digits(r.digits_83).digits(r.digits_86);
  out.text(r.text_90).digits(r.digits_91).text(r.text_103).character(r.deletion_mark);
  assert(out.done());
  std::string bytes = out.take();
  assert(bytes.size() == static_cast<size_t>(kIncidentModuleWrittenLength));
  return bytes;
}

// The key is the first row, eleven characters wide, and is separate from the report number that
// follows it.
std::string incident_module_key(std::string_view record) {
  return FieldReader(record).text(kIncidentModule[0]);
}

NarrativeRecord decode_narrative(std::string_view record) {
  LayoutReader in(kNarrative, record);
  NarrativeRecord r;
  r.key = in.text();
  r.report_number = in.text();
  r.digits_20 = in.digits();
  // Reads all twenty narrative lines, one array element for each row, so that the mark is the next
  // field.
  in.text(r.lines);
  r.deletion_mark = in.character();
  assert(in.done());
  return r;
}

// Writes the lines as one array, in step with decode_narrative. The result is a single string of
// 1423 bytes; splitting it into blocks is not done here.
std::string encode_narrative(const NarrativeRecord& r) {
  LayoutWriter out(kNarrative);
  out.text(r.key).text(r.report_number).digits(r.digits_20);
  out.text(r.lines).character(r.deletion_mark);
  assert(out.done());
  std::string bytes = out.take();
  assert(bytes.size() == static_cast<size_t>(kNarrativeWrittenLength));
  return bytes;
}

// The 78 characters of contents are carried as one text and are not taken apart here.
IncidentBlockRecord decode_incident_block(std::string_view record) {
  LayoutReader in(kIncidentBlock, record);
  IncidentBlockRecord r;
  r.key = in.text();
  r.report_number = in.text();
  r.contents = in.text();
  r.deletion_mark = in.character();
  assert(in.done());
  return r;
}

std::string encode_incident_block(const IncidentBlockRecord& r) {
  LayoutWriter out(kIncidentBlock);
  out.text(r.key).text(r.report_number).text(r.contents).character(r.deletion_mark);
  assert(out.done());
  std::string bytes = out.take();
  assert(bytes.size() == static_cast<size_t>(kIncidentBlockWrittenLength));
  return bytes;
}

}  // namespace firelog
