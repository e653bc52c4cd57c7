#include "records/master_info.h"

#include <cassert>

#include "records/fields.h"
#include "records/indexed_file.h"
#include "records/record_audit.h"

namespace firelog {
namespace {

constexpr FieldDef kReservedField{"reserved", kMasterInfoReservedPosition,
                                  kMasterInfoReservedWidth};

// Field k (from 1) of `group`.
FieldDef group_field(const MasterInfoGroup& group, int k) {
  return {group.name, group.position_of(k), group.width};
}

// Each group of the record with the member that holds it, in record order.
template <typename Info, typename Visit>
void visit_groups(Info& info, Visit visit) {
  visit(kCallTitles, info.call_titles);
  visit(kStationNumbers, info.station_numbers);
  visit(kPdNames, info.pd_names);
  visit(kHospitalNames, info.hospital_names);
  visit(kEquipmentDescriptions, info.equipment_descriptions);
}

void decode_into(std::string_view record, MasterInfoRecord& info) {
  FieldReader reader(record);
  visit_groups(info, [&reader](const MasterInfoGroup& group, auto& values) {
    assert(group.count == static_cast<int>(values.size()));
    for (int k = 1; k <= group.count; ++k) {
      values[static_cast<size_t>(k - 1)] = reader.text(group_field(group, k));
    }
  });
  info.reserved = reader.text(kReservedField);
}

}  // namespace

// Every field read from an empty record: blanks at full width.
MasterInfoRecord::MasterInfoRecord() { decode_into({}, *this); }

MasterInfoRecord decode_master_info(std::string_view record) {
  MasterInfoRecord info;
  decode_into(record, info);
  return info;
}

std::string encode_master_info(const MasterInfoRecord& info) {
  FieldWriter writer(kMasterInfoLength);
  visit_groups(info, [&writer](const MasterInfoGroup& group, const auto& values) {
    for (int k = 1; k <= group.count; ++k) {
      writer.text(group_field(group, k), values[static_cast<size_t>(k - 1)]);
    }
  });
  writer.text(kReservedField, info.reserved);
  std::string record = writer.take();
  assert(record.size() == static_cast<size_t>(kMasterInfoLength));
  return record;
}

int read_master_info(const RecordFile& file, MasterInfoRecord& info) {
  std::string record;
  if (!read_record(file, 1, record).is_ok()) return -1;
  info = decode_master_info(record);
  return 0;
}

Status write_master_info(RecordFile& file, const MasterInfoRecord& info) {
  // The clerk's save is on disk, with its audit line, when the screen
  // moves on. The record lies in the file's first block, so it is never
  // half written.
  Status status = write_record(file, 1, encode_master_info(info));
  if (status.is_ok()) status = file.sync();
  if (RecordAudit* log = audit_of(file); log && status.is_ok()) log->sync();
  return status;
}

std::span<const FieldDef> master_info_layout() {
  // The names of the values live as long as the table.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const MasterInfoGroup& group : kMasterInfoGroups) {
      for (int k = 1; k <= group.count; ++k) {
        out.push_back(std::string(group.name) + "[" + std::to_string(k) + "]");
      }
    }
    return out;
  }();
  static const std::vector<FieldDef> layout = [] {
    std::vector<FieldDef> out;
    size_t n = 0;
    for (const MasterInfoGroup& group : kMasterInfoGroups) {
      for (int k = 1; k <= group.count; ++k) {
        FieldDef f = group_field(group, k);
        f.name = names[n++];
        out.push_back(f);
      }
    }
    out.push_back(kReservedField);
    return out;
  }();
  return layout;
}

}  // namespace firelog
