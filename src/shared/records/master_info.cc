/*
 * Turns the master info record, record 1 of its file, into arrays of blank-filled strings and
 * back. Tables give the positions, width and count of each group, and the helpers apply them,
 * counting positions from 1. The constructor, decode_master_info and encode_master_info each name
 * the groups one by one, so a new group has to be added to all three, while describe_master_info
 * walks kMasterInfoGroups.
 */
#include "shared/records/master_info.h"

#include <cassert>

#include "shared/common.h"
#include "shared/records/indexed_file.h"

namespace firelog {
namespace {

std::string field(std::string_view record, int position, int width) {
  size_t start = static_cast<size_t>(position - 1);
  // A record that ends before the field gives blanks, which is also how the constructor gets its
  // defaults from an empty one. Without the test, substr would throw for a start past the end.
  return blank_fill(start < record.size() ? record.substr(start) : std::string_view(), width);
}

template <size_t N>
void decode_group(std::string_view record, const MasterInfoGroup& group,
                  std::array<std::string, N>& values) {
  static_assert(N > 0);
  // The size of the array and the count in the table are set apart from each other; a count above
  // N would write past the array.
  assert(group.count == static_cast<int>(N));
  for (int k = 1; k <= group.count; ++k) {
    values[static_cast<size_t>(k - 1)] = field(record, group.position_of(k), group.width);
  }
}

template <size_t N>
void encode_group(const MasterInfoGroup& group, const std::array<std::string, N>& values,
                  std::string& record) {
  for (int k = 1; k <= group.count; ++k) {
    record.replace(static_cast<size_t>(group.position_of(k) - 1), static_cast<size_t>(group.width),
                   blank_fill(values[static_cast<size_t>(k - 1)], group.width));
  }
}

}  // namespace

// Every field read from an empty record: blanks at full width.
MasterInfoRecord::MasterInfoRecord() {
  decode_group({}, kCallTitles, call_titles);
  decode_group({}, kStationNumbers, station_numbers);
  decode_group({}, kPdNames, pd_names);
  decode_group({}, kHospitalNames, hospital_names);
  decode_group({}, kEquipmentDescriptions, equipment_descriptions);
  reserved = field({}, kMasterInfoReservedPosition, kMasterInfoReservedWidth);
}

MasterInfoRecord decode_master_info(std::string_view record) {
  MasterInfoRecord info;
  decode_group(record, kCallTitles, info.call_titles);
  decode_group(record, kStationNumbers, info.station_numbers);
  decode_group(record, kPdNames, info.pd_names);
  decode_group(record, kHospitalNames, info.hospital_names);
  decode_group(record, kEquipmentDescriptions, info.equipment_descriptions);
  info.reserved = field(record, kMasterInfoReservedPosition, kMasterInfoReservedWidth);
  return info;
}

std::string encode_master_info(const MasterInfoRecord& info) {
  // Starts as all blanks, so a position that no group covers is written as a blank.
  std::string record(static_cast<size_t>(kMasterInfoLength), ' ');
  encode_group(kCallTitles, info.call_titles, record);
  encode_group(kStationNumbers, info.station_numbers, record);
  encode_group(kPdNames, info.pd_names, record);
  encode_group(kHospitalNames, info.hospital_names, record);
  encode_group(kEquipmentDescriptions, info.equipment_descriptions, record);
  record.replace(kMasterInfoReservedPosition - 1, kMasterInfoReservedWidth,
                 blank_fill(info.reserved, kMasterInfoReservedWidth));
  // Holds only while blank_fill returns exactly the width asked for: each replace then puts in as
  // many characters as it takes out, and later positions do not shift.
  assert(record.size() == static_cast<size_t>(kMasterInfoLength));
  return record;
}

int read_master_info(const RecordFile& file, MasterInfoRecord& info) {
  std::string record;
  // On failure `info` keeps what it held.
  if (read_record(file, 1, record) != 0) return -1;
  info = decode_master_info(record);
  return 0;
}

Status write_master_info(RecordFile& file, const MasterInfoRecord& info) {
  return write_record(file, 1, encode_master_info(info));
}

std::vector<std::pair<std::string, std::string>> describe_master_info(std::string_view record) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const MasterInfoGroup& group : kMasterInfoGroups) {
    for (int k = 1; k <= group.count; ++k) {
      // The quotes make trailing blanks visible.
      out.emplace_back(std::string(group.name) + "[" + std::to_string(k) + "]",
                       "\"" + field(record, group.position_of(k), group.width) + "\"");
    }
  }
  out.emplace_back(
      "reserved",
      "\"" + field(record, kMasterInfoReservedPosition, kMasterInfoReservedWidth) + "\"");
  return out;
}

}  // namespace firelog
