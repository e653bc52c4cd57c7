/*
 * Converts the incident, module, narrative and block records between their stored bytes and their
 * structs. Four FieldDef tables fix the positions, checked at compile time against the lengths and
 * mark positions of the registry. A transfer function per record names the members in table order,
 * and decode and encode both run through it, so a new field needs a table entry, a member and a
 * call at the same place in the list. The normalise functions chain decode and encode, and the key
 * functions build index keys straight from the stored bytes.
 */
#include "records/incident_records.h"

#include <cassert>
#include <iterator>

#include "records/field_cursor.h"
#include "records/registry.h"

namespace firelog {
namespace {

constexpr FieldKind kT = FieldKind::kText;
constexpr FieldKind kD = FieldKind::kDigits;

// KZR04001.DAT / WRK04001.DAT.
constexpr FieldDef kIncident[] = {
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
static_assert(covers_exactly(kIncident, kIncidentWrittenLength));
// The first block ends at 201, so position 202, officer_in_charge, has to begin a field. Without
// this check a field could lie across the two blocks.
static_assert(starts_field(kIncident, kIncidentBlocks[0] + 1));
static_assert(kIncidentBlocks[0] + kIncidentBlocks[1] == kIncidentWrittenLength);
// The deletion mark has to remain the last entry, since the table's final position is what gets
// compared with the registry's mark position.
static_assert(kIncident[std::size(kIncident) - 1].position == kIncidentMarkPosition);

// KZR04002.DAT.
constexpr FieldDef kIncidentModule[] = {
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
static_assert(covers_exactly(kIncidentModule, kIncidentModuleWrittenLength));
static_assert(kIncidentModule[std::size(kIncidentModule) - 1].position ==
              kIncidentModuleMarkPosition);

// KZR04003.DAT.
constexpr FieldDef kNarrative[] = {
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
// Three leading fields, 20 lines and the mark make 24 entries. transfer_narrative hands over the
// whole lines array in one call, so its size and the number of line entries must agree.
static_assert(std::size(kNarrative) == 3 + kNarrativeLines + 1);
static_assert(kNarrative[std::size(kNarrative) - 1].position == kNarrativeMarkPosition);
// Adds up the block lengths and checks that a field begins right after each block: the running
// ends are 22, 232, 442, 652, 862, 1072, 1282 and 1423. The last step asks about 1424, one past
// the final field, so starts_field has to accept that position too. A block length changed so that
// it ends inside a line fails here.
constexpr bool narrative_blocks_fall_between_fields() {
  int end = 0;
  for (int length : kNarrativeBlocks) {
    end += length;
    if (!starts_field(kNarrative, end + 1)) return false;
  }
  // Blocks that stop early on a field boundary would pass the loop, so the total is checked as
  // well.
  return end == kNarrativeWrittenLength;
}
static_assert(narrative_blocks_fall_between_fields());

// KZR04004.DAT.
constexpr FieldDef kIncidentBlock[] = {
    {"key", 1, 11, kT},
    {"report_number", 12, 8, kT},
    {"contents", 20, 78, kT},
    {"deletion_mark", 98, 1, kT},
};
static_assert(covers_exactly(kIncidentBlock, kIncidentBlockWrittenLength));
static_assert(kIncidentBlock[std::size(kIncidentBlock) - 1].position == kIncidentBlockMarkPosition);

// A date as its three text fields: month, day, year.
template <typename Io, typename Date>
void transfer_date(Io& io, Date& date) {
  // Stored order is month, day, year, unlike the year-first order yymmdd() builds for comparing.
  // The parts stay text, so a blank date is not turned into zeros.
  io.text(date.month);
  io.text(date.day);
  io.text(date.year);
}

// A telephone number as its three digits fields.
template <typename Io, typename Phone>
void transfer_phone(Io& io, Phone& phone) {
  // The parts are numbers in the struct, so an area code left blank decodes to 0 and is written
  // back as "000".
  io.number(phone.area);
  io.number(phone.exchange);
  io.number(phone.number);
}

// The members of each working form in the order of its table, one call per
// field. Decoding and encoding both run through these lists.
template <typename Io, typename Record>
void transfer_incident(Io& io, Record& r) {
  // Block 1, positions 1-201.
  io.text(r.report_number);
  // Not printed, but the call cannot be dropped: it moves past positions 9 and 10, and without it
  // call_date would be matched with the wrong table entry.
  io.number(r.reserved_9);
  transfer_date(io, r.call_date);
  io.number(r.day_of_week);
  io.number(r.alarm_time);
  io.number(r.arrival_time);
  io.number(r.in_service_time);
  // One call on the array covers two table entries, situation_found_1 and situation_found_2, with
  // one digit each. Type 11 is held as {1, 1}, which is_structure_fire() puts together again.
  io.number(r.situation_found);
  io.number(r.action_taken);
  io.character(r.mutual_aid);
  io.number(r.fixed_property_use);
  io.number(r.ignition_factor);
  io.text(r.address);
  io.number(r.zip);
  io.number(r.census_tract);
  io.text(r.occupant_name);
  transfer_phone(io, r.occupant_phone);
  io.text(r.room);
  io.text(r.owner_name);
  io.text(r.owner_address);
  transfer_phone(io, r.owner_phone);
  io.number(r.alarm_method);
  io.text(r.inspection_district);
  io.text(r.shift);
  io.number(r.alarm_count);
  io.number(r.personnel_responding);
  io.number(r.engines_responding);
  io.number(r.aerial_responding);
  io.number(r.other_vehicles);
  // Decoding and encoding must both stand at position 202 here, so a call left out of block 1 or
  // added to it shows up in builds with assertions on. Swapping two calls of equal width and form,
  // such as alarm_time and arrival_time, leaves the position unchanged and is not noticed here.
  assert(io.position() == kIncidentBlocks[0] + 1);
  // Block 2, positions 202-439.
  io.text(r.officer_in_charge);
  transfer_date(io, r.officer_date);
  io.text(r.report_by);
  transfer_date(io, r.report_date);
  io.number(r.injuries_fire_service);
  io.number(r.injuries_other);
  io.number(r.fatalities_fire_service);
  io.number(r.fatalities_other);
  io.number(r.complex);
  io.number(r.mobile_property_type);
  io.number(r.mobile_year);
  io.text(r.mobile_make);
  io.text(r.mobile_model);
  io.text(r.mobile_serial);
  io.text(r.mobile_license);
  io.number(r.area_of_origin);
  io.number(r.equipment_involved);
  io.number(r.heat_of_ignition);
  io.number(r.material_ignited_type);
  io.number(r.material_ignited_form);
  io.number(r.extinguishment_method);
  io.number(r.level_of_origin);
  // Kept as text, so its nine characters come back as read; as a number, leading blanks would be
  // rewritten as zeros.
  io.text(r.dollar_loss);
  io.number(r.equipment_year);
  io.text(r.equipment_make);
  io.text(r.equipment_model);
  io.text(r.equipment_serial);
  io.number(r.stories);
  io.number(r.construction_type);
  io.number(r.flame_damage);
  io.number(r.smoke_damage);
  io.number(r.detector_performance);
  io.number(r.sprinkler_performance);
  io.number(r.smoke_material);
  io.number(r.smoke_avenue);
  // Five one-digit fields, 434 to 438. They are digits fields, so a blank there becomes "0" when
  // the record is encoded again.
  io.number(r.reserved_434);
  io.character(r.deletion_mark);
}

template <typename Io, typename Record>
void transfer_incident_module(Io& io, Record& r) {
  io.text(r.key);
  io.text(r.report_number);
  io.number(r.digits_20);
  io.text(r.text_23);
  io.text(r.text_33);
  io.text(r.text_42);
  io.text(r.text_43);
  io.number(r.digits_49);
  io.number(r.digits_51);
  io.text(r.text_55);
  io.number(r.digits_80);
  io.number(r.digits_83);
  io.number(r.digits_86);
  io.text(r.text_90);
  // Fills twelve one-digit entries, 91 to 102, from one array; text_103 must follow at once, as
  // the next table entry is a text field.
  io.number(r.digits_91);
  io.text(r.text_103);
  io.character(r.deletion_mark);
}

template <typename Io, typename Record>
void transfer_narrative(Io& io, Record& r) {
  io.text(r.key);
  io.text(r.report_number);
  io.number(r.digits_20);
  io.text(r.lines);
  io.character(r.deletion_mark);
}

// The contents are one text field, so they come back exactly as read.
template <typename Io, typename Record>
void transfer_incident_block(Io& io, Record& r) {
  io.text(r.key);
  io.text(r.report_number);
  io.text(r.contents);
  io.character(r.deletion_mark);
}

}  // namespace

// The spans view constant tables with static storage, so callers may keep them for the life of the
// program.
std::span<const FieldDef> incident_layout() { return kIncident; }
std::span<const FieldDef> incident_module_layout() { return kIncidentModule; }
std::span<const FieldDef> narrative_layout() { return kNarrative; }
std::span<const FieldDef> incident_block_layout() { return kIncidentBlock; }

IncidentRecord decode_incident(std::string_view record) {
  return decode_fields<IncidentRecord>(kIncident, record,
                                       [](auto& io, auto& r) { transfer_incident(io, r); });
}

// Starts from 439 blanks, and the table covers all of them. Positions 440 to 450 are not in the
// result, so a caller rewriting a record in place must write just these 439 bytes to keep the
// rest.
std::string encode_incident(const IncidentRecord& incident) {
  return encode_fields(kIncident, std::string(kIncidentWrittenLength, ' '), incident,
                       [](auto& io, auto& r) { transfer_incident(io, r); });
}

// Takes the stored bytes, not a decoded record, and leaves the choice of positions to the
// registry's primary index.
std::string incident_key(std::string_view record) {
  return build_key(kIncidentFile.primary(), record);
}

IncidentModuleRecord decode_incident_module(std::string_view record) {
  return decode_fields<IncidentModuleRecord>(
      kIncidentModule, record, [](auto& io, auto& r) { transfer_incident_module(io, r); });
}

std::string encode_incident_module(const IncidentModuleRecord& module) {
  return encode_fields(kIncidentModule, std::string(kIncidentModuleWrittenLength, ' '), module,
                       [](auto& io, auto& r) { transfer_incident_module(io, r); });
}

// Uses the key definition of KZR04002 for the narrative and block files too, which works because
// all three tables begin with an 11-character key at position 1.
std::string incident_module_key(std::string_view record) {
  return build_key(kIncident2File.primary(), record);
}

NarrativeRecord decode_narrative(std::string_view record) {
  return decode_fields<NarrativeRecord>(kNarrative, record,
                                        [](auto& io, auto& r) { transfer_narrative(io, r); });
}

std::string encode_narrative(const NarrativeRecord& narrative) {
  return encode_fields(kNarrative, std::string(kNarrativeWrittenLength, ' '), narrative,
                       [](auto& io, auto& r) { transfer_narrative(io, r); });
}

IncidentBlockRecord decode_incident_block(std::string_view record) {
  return decode_fields<IncidentBlockRecord>(
      kIncidentBlock, record, [](auto& io, auto& r) { transfer_incident_block(io, r); });
}

std::string encode_incident_block(const IncidentBlockRecord& block) {
  return encode_fields(kIncidentBlock, std::string(kIncidentBlockWrittenLength, ' '), block,
                       [](auto& io, auto& r) { transfer_incident_block(io, r); });
}

// Puts the digits fields into their zero-filled form: an alarm time of "  45" becomes "0045" and a
// blank zip "00000", while text keeps its bytes. A short record comes out at the full 439 bytes,
// and a longer one loses what lies beyond them.
std::string normalise_incident(std::string_view record) {
  return encode_incident(decode_incident(record));
}

std::string normalise_incident_module(std::string_view record) {
  return encode_incident_module(decode_incident_module(record));
}

// The one digits field here is digits_20, so in a record of full length just positions 20 to 22 of
// the written part can change.
std::string normalise_narrative(std::string_view record) {
  return encode_narrative(decode_narrative(record));
}

}  // namespace firelog
