// The master information record: record 1 of KZR25000.DAT (and of its
// history copy HST25000.DAT), the department's own labels for call types,
// stations, police departments, hospitals and special equipment.
//
// Record layout (1110 bytes, all text):
//   1     5 x 12  call titles 1-5
//   61   10 x 2   station numbers 1-10 (right-justified; two blanks: empty)
//   81    5 x 10  police department names 1-5
//   131   5 x 15  hospital names 1-5
//   206  30 x 30  special equipment descriptions 1-30 (the last ends at 1105)
//   1106      5   reserved: written back exactly as read
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "records/fields.h"
#include "records/file_names.h"

namespace firelog {

inline constexpr int kMasterInfoReservedPosition = 1106;
inline constexpr int kMasterInfoReservedWidth = 5;

// A run of equal text fields laid end to end.
struct MasterInfoGroup {
  std::string_view name;
  int position;  // 1-based, of the first
  int width;
  int count;

  int position_of(int k) const { return position + width * (k - 1); }  // k from 1
};

inline constexpr MasterInfoGroup kCallTitles{"call_titles", 1, 12, 5};
inline constexpr MasterInfoGroup kStationNumbers{"station_numbers", 61, 2, 10};
inline constexpr MasterInfoGroup kPdNames{"pd_names", 81, 10, 5};
inline constexpr MasterInfoGroup kHospitalNames{"hospital_names", 131, 15, 5};
inline constexpr MasterInfoGroup kEquipmentDescriptions{"equipment_descriptions", 206, 30, 30};

inline constexpr MasterInfoGroup kMasterInfoGroups[] = {kCallTitles, kStationNumbers, kPdNames,
                                                        kHospitalNames, kEquipmentDescriptions};

// Decoded form; every value at its full width, trailing blanks kept.
struct MasterInfoRecord {
  std::array<std::string, 5> call_titles;
  std::array<std::string, 10> station_numbers;
  std::array<std::string, 5> pd_names;
  std::array<std::string, 5> hospital_names;
  std::array<std::string, 30> equipment_descriptions;
  std::string reserved;  // positions 1106-1110 as read

  // An all-blank record, as a new file has it.
  MasterInfoRecord();
};

// `record` shorter than 1110 bytes reads as blanks where it ends.
MasterInfoRecord decode_master_info(std::string_view record);
// Exactly 1110 bytes: each value blank-filled and cut to its width,
// positions 1106-1110 from `info.reserved`.
std::string encode_master_info(const MasterInfoRecord& info);

// Reads record 1 of an open KZR25000.DAT (or HST25000.DAT) and decodes it:
// status 0. When the file holds no record 1 (a new, empty file) the status
// is -1 and `info` keeps the values it had: a record not read before is all
// blanks, so the master information can be filled in and written.
int read_master_info(const RecordFile& file, MasterInfoRecord& info);
// Encodes `info` and writes it as record 1.
Status write_master_info(RecordFile& file, const MasterInfoRecord& info);

// Every field in record order, one a value ("call_titles[1]" .. "call_titles[5]",
// ...), then the reserved positions.
std::span<const FieldDef> master_info_layout();

}  // namespace firelog
