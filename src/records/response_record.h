// The response record of a report, KZR25003.DAT: what the department did on
// the call, the special equipment used, the incident analysis and a copy of
// the incident's date, time and location data. 1145 bytes; positions
// 1-1143 hold fields, read and written as five pieces of 215, 254, 250, 212
// and 212 bytes; positions 1144-1145 belong to no field and are written
// back as the read brought them. Index KZR25003.IDX: entries of 16 bytes,
// key positions 1-8 (the report number).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/record_codec.h"
#include "records/registry.h"

namespace firelog {

struct ResponsePiece {
  int position;  // first position, 1-based
  int length;
};

// The working form. Numbers are single precision except the six amounts;
// texts and one-character codes are kept as read.
struct ResponseRecord {
  static constexpr int kLength = kResponseFile.record_length;
  static constexpr int kFieldLength = kResponseFile.written_length;  // positions holding fields
  static constexpr int kMarkPosition = kResponseFile.mark_position;
  static constexpr char kDeletedMark = kResponseFile.mark_value;
  static constexpr int kKeyWidth = kResponseFile.primary().key_width();
  static constexpr int kIndexEntryLength = kResponseFile.primary().entry_length;
  static constexpr std::array<ResponsePiece, 5> kPieces = {
      {{1, 215}, {216, 254}, {470, 250}, {720, 212}, {932, 212}}};

  // Indexes of estimated_values and estimated_losses.
  enum AmountKind { kStructure = 0, kContents = 1, kVehicle = 2 };
  // Indexes of send_reports_to, in record order (positions 177-185).
  enum SendTo {
    kSendChief = 0,
    kSendDc,   // "D/C"
    kSendFpb,  // "FPB"
    kSendTo,   // "T/O"
    kSendCo,   // "C&O"
    kSendEms,
    kSendBilling,
    kSendTollway,
    kSendSpecialHandling,
  };

  std::string report_number;                   // 1-8
  float time_dismissed = 0;                    // hhmm, 0000-2400
  float activity_type = 0;                     // 1-5 call titles, 6 ambulance call, 0 not set
  char mutual_aid = ' ';                       // "R", "G" or blank, copied from the incident
  std::array<std::string, 12> department_ids;  // mutual aid departments, 5 each
  std::array<std::string, 10> stations;        // 2 each, right-justified
  std::array<std::string, 20> units;           // 3 each, right-justified
  std::array<std::string, 3> battalions;       // 2 each, left-justified
  char alerted_chief = ' ';                    // "Y"/"N", blank when never set
  char alerted_deputy = ' ';
  char alerted_chaplain = ' ';
  char alerted_other = ' ';
  std::string alerted_other_name;  // 10; blank when alerted_other is "N"
  float police_code_1 = 0;         // 1-5 police departments, 6 other, 0 none
  float police_code_2 = 0;
  std::array<char, 9> send_reports_to = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // Quantity k-1 belongs to equipment description k of the master info.
  std::array<float, 30> equipment_quantities = {};
  std::array<double, 3> estimated_values = {};  // by AmountKind, 9 digits
  std::array<double, 3> estimated_losses = {};
  std::array<std::string, 4> details;  // the four text blocks, 50 a line
  std::array<std::string, 2> probable_cause;
  std::array<std::string, 2> duty_performed;
  std::array<std::string, 5> remarks;
  float call_date = 0;     // yymmdd
  float time_of_call = 0;  // hhmm
  char deletion_mark = ' ';
  char reserved_931 = ' ';  // never set; kept as read
  // 932-1143: filled by the program that creates the record, read by the
  // reports, kept by the entry program as read.
  std::string address;  // 40
  float zip_code = 0;
  std::string occupant;  // 20
  float occupant_phone_area = 0;
  float occupant_phone_exchange = 0;
  float occupant_phone_line = 0;
  std::string room;           // room / apartment, 5
  std::string owner;          // 20
  std::string owner_address;  // 25
  float owner_phone_area = 0;
  float owner_phone_exchange = 0;
  float owner_phone_line = 0;
  float injuries_firefighters = 0;
  float injuries_civilians = 0;
  float fatalities_firefighters = 0;
  float fatalities_civilians = 0;
  float mobile_year = 0;                   // 2 digits
  std::string mobile_make;                 // 15
  std::string mobile_model;                // 15
  std::string mobile_serial_number;        // 20
  std::string mobile_licence_number;       // 10
  std::string reserved_1141;               // 3; kept as read
  std::string tail = std::string(2, ' ');  // positions 1144-1145 as read

  bool deleted() const { return deletion_mark == kDeletedMark; }
};

// decode (a shorter record reads as if blank-filled to 1145 bytes, bytes
// beyond 1145 are not looked at), encode (the 1145 bytes: the fields in
// their record forms and `tail` in positions 1144-1145), normalise, key_of
// (positions 1-8) and the layout of positions 1-1143.
using ResponseCodec = RecordCodec<ResponseRecord>;

// The index key of a report number (blank-filled or cut to 8).
std::string response_key(std::string_view report_number);

}  // namespace firelog
