// The incident files kept by the department's incident reporting: the
// incident record of each report (KZR04001.DAT, and the work file
// WRK04001.DAT of the same layout) and the three incident module files
// KZR04002.DAT, KZR04003.DAT (narrative) and KZR04004.DAT.
//
// Each layout is one FieldDef table, used by its decoder, its encoder and
// by `describe_fields` for the dump tool. Decoding a digits field gives its
// value (a field of blanks is 0); encoding writes it zero-filled to its
// width. Text fields keep their bytes.
//
// An encoder returns exactly the written part of the record (439 bytes of
// the 450 of an incident record). The positions after it are never written:
// a record rewritten in place keeps them as they were, and a record added
// at the end of a file gets blanks there.
//
// A record shorter than its layout (a damaged tail) decodes its missing
// positions as blanks: text fields blank, digits fields 0. Bytes beyond the
// layout are ignored.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/registry.h"

namespace firelog {

// The lengths and deletion marks of these files are their rows of the
// registry (registry.h); the constants below name them for the codecs.

inline constexpr std::string_view kIncidentFileName = kIncidentFile.data_name;
inline constexpr std::string_view kIncidentWorkFileName = kIncidentFile.work_copy_name;

// ---------------------------------------------------------------------------
// The incident record, KZR04001.DAT and WRK04001.DAT: 450 bytes, of which
// positions 1-439 are written in two blocks (1-201 and 202-439). The key of
// KZR04001.IDX (16-byte entries) is the report number.

inline constexpr int kIncidentRecordLength = kIncidentFile.record_length;
inline constexpr int kIncidentWrittenLength = kIncidentFile.written_length;
inline constexpr std::array<int, 2> kIncidentBlocks = {201, 238};
inline constexpr int kIncidentMarkPosition = kIncidentFile.mark_position;
inline constexpr char kIncidentDeletedMark = kIncidentFile.mark_value;

// A date kept as three two-character text fields.
struct DateParts {
  std::string month;
  std::string day;
  std::string year;

  // The six characters year, month, day: the form in which reports compare
  // and store call dates.
  std::string yymmdd() const { return year + month + day; }
};

// A telephone number kept as three digits fields (3, 3 and 4 digits).
struct Telephone {
  int area = 0;
  int exchange = 0;
  int number = 0;
};

struct IncidentRecord {
  // Block 1, positions 1-201.
  std::string report_number;  // incident number (1-6) and exposure number (7-8)
  int reserved_9 = 0;         // 9-10, not printed; carried unchanged
  DateParts call_date;        // 11-16: month, day, year
  int day_of_week = 0;
  int alarm_time = 0;  // hhmm; the time of call of the report
  int arrival_time = 0;
  int in_service_time = 0;
  std::array<int, 2> situation_found{};  // type of situation found, two digits
  int action_taken = 0;
  char mutual_aid = ' ';  // "G" given, "R" received
  std::array<int, 3> fixed_property_use{};
  std::array<int, 2> ignition_factor{};
  std::string address;
  int zip = 0;
  int census_tract = 0;  // in hundredths
  std::string occupant_name;
  Telephone occupant_phone;
  std::string room;  // room or apartment number
  std::string owner_name;
  std::string owner_address;
  Telephone owner_phone;
  int alarm_method = 0;
  std::string inspection_district;  // company inspection district
  std::string shift;
  int alarm_count = 0;
  int personnel_responding = 0;
  int engines_responding = 0;
  int aerial_responding = 0;
  int other_vehicles = 0;

  // Block 2, positions 202-439.
  std::string officer_in_charge;
  DateParts officer_date;
  std::string report_by;
  DateParts report_date;
  int injuries_fire_service = 0;
  int injuries_other = 0;
  int fatalities_fire_service = 0;
  int fatalities_other = 0;
  std::array<int, 2> complex{};
  std::array<int, 2> mobile_property_type{};
  int mobile_year = 0;
  std::string mobile_make;
  std::string mobile_model;
  std::string mobile_serial;
  std::string mobile_license;
  std::array<int, 2> area_of_origin{};
  std::array<int, 2> equipment_involved{};
  std::array<int, 2> heat_of_ignition{};  // form of heat of ignition
  std::array<int, 2> material_ignited_type{};
  std::array<int, 2> material_ignited_form{};
  int extinguishment_method = 0;
  int level_of_origin = 0;
  std::string dollar_loss;  // estimated dollar loss: digits kept as text
  int equipment_year = 0;   // equipment involved in ignition
  std::string equipment_make;
  std::string equipment_model;
  std::string equipment_serial;
  int stories = 0;  // number of stories
  int construction_type = 0;
  int flame_damage = 0;  // extent of flame damage
  int smoke_damage = 0;  // extent of smoke damage
  int detector_performance = 0;
  int sprinkler_performance = 0;
  std::array<int, 2> smoke_material{};  // smoke spread: type of material
  int smoke_avenue = 0;                 // smoke spread: avenue of smoke travel
  std::array<int, 5> reserved_434{};    // 434-438, not printed; carried unchanged
  char deletion_mark = ' ';

  bool is_deleted() const { return deletion_mark == kIncidentDeletedMark; }
  // The fire lines of the incident report: situation found starts with 1.
  bool is_fire() const { return situation_found[0] == 1; }
  // The structure-fire lines: situation found reads 11.
  bool is_structure_fire() const { return situation_found[0] * 10 + situation_found[1] == 11; }
  // The key of KZR04001.IDX.
  const std::string& key() const { return report_number; }
};

// The layout table, in field order: incident_layout() of the registry;
// normalise_incident() is the rebuild's rewrite.

IncidentRecord decode_incident(std::string_view record);
// Exactly kIncidentWrittenLength bytes.
std::string encode_incident(const IncidentRecord& incident);

// The key of KZR04001.IDX for a record as stored: positions 1-8.
std::string incident_key(std::string_view record);

// ---------------------------------------------------------------------------
// The incident module file KZR04002.DAT: 110 bytes, positions 1-104
// written. Only the key, the report number and the deletion mark mean
// anything to the suite; the other fields are carried unchanged through a
// rebuild and are named by their position and form.

inline constexpr int kIncidentModuleRecordLength = kIncident2File.record_length;
inline constexpr int kIncidentModuleWrittenLength = kIncident2File.written_length;
inline constexpr int kIncidentModuleMarkPosition = kIncident2File.mark_position;

struct IncidentModuleRecord {
  std::string key;            // 1-11, the key of KZR04002.IDX
  std::string report_number;  // 12-19
  int digits_20 = 0;
  std::string text_23;
  std::string text_33;
  std::string text_42;
  std::array<std::string, 3> text_43;  // 43, 45, 47
  int digits_49 = 0;
  int digits_51 = 0;
  std::string text_55;
  int digits_80 = 0;
  int digits_83 = 0;
  int digits_86 = 0;
  std::string text_90;
  std::array<int, 12> digits_91{};  // 91 to 102, one digit each
  std::string text_103;
  char deletion_mark = ' ';

  bool is_deleted() const { return deletion_mark == kIncident2File.mark_value; }
};

// Layout incident_module_layout(), rewrite normalise_incident_module().

IncidentModuleRecord decode_incident_module(std::string_view record);
// Exactly kIncidentModuleWrittenLength bytes.
std::string encode_incident_module(const IncidentModuleRecord& module);

// The key of KZR04002.IDX, KZR04003.IDX and KZR04004.IDX for a record as
// stored: positions 1-11.
std::string incident_module_key(std::string_view record);

// ---------------------------------------------------------------------------
// The narrative file KZR04003.DAT: 1430 bytes, positions 1-1423 written in
// eight blocks: key, report number and a number (22 bytes), six blocks of
// three narrative lines (210 bytes) and the last two lines with the
// deletion mark (141 bytes).

inline constexpr int kNarrativeRecordLength = kIncidentNarrativeFile.record_length;
inline constexpr int kNarrativeWrittenLength = kIncidentNarrativeFile.written_length;
inline constexpr std::array<int, 8> kNarrativeBlocks = {22, 210, 210, 210, 210, 210, 210, 141};
inline constexpr int kNarrativeMarkPosition = kIncidentNarrativeFile.mark_position;
inline constexpr int kNarrativeLines = 20;

struct NarrativeRecord {
  std::string key;            // 1-11, the key of KZR04003.IDX
  std::string report_number;  // 12-19
  int digits_20 = 0;
  std::array<std::string, kNarrativeLines> lines;  // 70 characters each
  char deletion_mark = ' ';

  bool is_deleted() const { return deletion_mark == kIncidentNarrativeFile.mark_value; }
};

// Layout narrative_layout(), rewrite normalise_narrative().

NarrativeRecord decode_narrative(std::string_view record);
// Exactly kNarrativeWrittenLength bytes.
std::string encode_narrative(const NarrativeRecord& narrative);

// ---------------------------------------------------------------------------
// KZR04004.DAT: 100 bytes, positions 1-98 read and written as one block.
// Everything between the report number and the deletion mark is carried
// byte for byte.

inline constexpr int kIncidentBlockRecordLength = kIncident4File.record_length;
inline constexpr int kIncidentBlockWrittenLength = kIncident4File.written_length;
inline constexpr int kIncidentBlockMarkPosition = kIncident4File.mark_position;

struct IncidentBlockRecord {
  std::string key;            // 1-11, the key of KZR04004.IDX
  std::string report_number;  // 12-19
  std::string contents;       // 20-97, not read by the suite
  char deletion_mark = ' ';

  bool is_deleted() const { return deletion_mark == kIncident4File.mark_value; }
};

// Layout incident_block_layout(); a rebuild copies the records as they stand.

IncidentBlockRecord decode_incident_block(std::string_view record);
// Exactly kIncidentBlockWrittenLength bytes.
std::string encode_incident_block(const IncidentBlockRecord& block);

}  // namespace firelog
