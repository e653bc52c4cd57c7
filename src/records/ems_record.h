// One EMS patient record of KZR25004.DAT: a patient of a report, with name,
// address, telephone, age, refusal of service, where the patient was taken
// and the condition on arrival. 120 bytes, positions 1-118 written, 119-120
// never written nor read. Index KZR25004.IDX: entries of 19 bytes, key =
// report number (8) + patient number as three zero-filled digits.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/record_codec.h"
#include "records/registry.h"

namespace firelog {

struct EmsRecord {
  static constexpr int kLength = kEmsPatientFile.record_length;
  static constexpr int kWrittenLength = kEmsPatientFile.written_length;
  static constexpr int kMarkPosition = kEmsPatientFile.mark_position;
  static constexpr char kDeletedMark = kEmsPatientFile.mark_value;
  static constexpr int kKeyWidth = kEmsPatientFile.primary().key_width();
  static constexpr int kIndexEntryLength = kEmsPatientFile.primary().entry_length;

  std::string report_number;    // 1-8
  float patient_number = 0;     // 9-11, 1-999 ("ID NO" on the screen)
  std::string patient_name;     // 12-41
  std::string patient_address;  // 42-71
  std::string city_state_zip;   // 72-101
  // The telephone, 102-111, is stored as its three parts side by side.
  float telephone_area = 0;      // 102-104
  float telephone_exchange = 0;  // 105-107
  float telephone_line = 0;      // 108-111
  float age = 0;                 // 112-113
  char refused_service = ' ';    // 114, "Y"/"N"
  char signed_refusal = ' ';     // 115, "Y"/"N"
  float transported_to = 0;      // 116: 1-5 hospitals, 6 other, 0 not transported
  float patient_condition = 0;   // 117: 1 good, 2 fair, 3 critical, 4 other, 0 none
  char deletion_mark = ' ';      // 118

  bool deleted() const { return deletion_mark == kDeletedMark; }
};

// decode, encode (the 118 written bytes; positions 119-120 stay as the file
// holds them), normalise, key_of and the layout of positions 1-118.
using EmsCodec = RecordCodec<EmsRecord>;

// The 11-byte index key: report number blank-filled to 8, patient number
// as three zero-filled digits.
std::string ems_key(std::string_view report_number, float patient_number);
std::string ems_key(const EmsRecord& record);

}  // namespace firelog
