// One attendance line of KZR25002.DAT: who attended a report, in which
// status, unit and position, and when. 60 bytes, positions 1-56 written,
// 57-60 never written nor read. Index KZR25002.IDX: entries of 21 bytes,
// key = report number (8) + ID number as five zero-filled digits.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/record_codec.h"
#include "records/registry.h"

namespace firelog {

struct AttendanceRecord {
  static constexpr int kLength = kAttendanceFile.record_length;
  static constexpr int kWrittenLength = kAttendanceFile.written_length;
  static constexpr int kMarkPosition = kAttendanceFile.mark_position;
  static constexpr char kDeletedMark = kAttendanceFile.mark_value;
  static constexpr int kKeyWidth = kAttendanceFile.primary().key_width();
  static constexpr int kIndexEntryLength = kAttendanceFile.primary().entry_length;
  // The ID number of a person without one, whose name is typed in.
  static constexpr float kNoIdNumber = 99999;

  std::string report_number;  // 1-8
  float id_number = 0;        // 9-13, 1-99999
  std::string name;           // 14-33
  std::string status;         // 34-35: "OD", "CB", "IQ", "PC", "OS"
  std::string unit;           // 36-38
  float td_time = 0;          // 39-42, hhmm
  std::string position;       // 43-45: "OFF", "ENG", "F/F", "CHF", "OTH", "F/M"
  float attendance_date = 0;  // 46-51, yymmdd
  float attendance_time = 0;  // 52-55, hhmm
  char deletion_mark = ' ';   // 56

  bool deleted() const { return deletion_mark == kDeletedMark; }
};

// decode, encode (the 56 written bytes; positions 57-60 stay as the file
// holds them), normalise, key_of and the layout of positions 1-56.
using AttendanceCodec = RecordCodec<AttendanceRecord>;

// The 13-byte index key: report number blank-filled to 8, ID number as
// five zero-filled digits.
std::string attendance_key(std::string_view report_number, float id_number);
std::string attendance_key(const AttendanceRecord& record);

}  // namespace firelog
