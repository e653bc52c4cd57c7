/*
 * Converts the 26 written bytes of a mutual aid or personnel master to fields and back, and fits
 * typed IDs to each file's stored form. One field table and one transfer routine serve both
 * directions, so decoding and encoding agree on positions. Index keys are built from an ID already
 * fitted, or straight from a record.
 */
#include "records/master_records.h"

#include "base/common.h"
#include "records/field_cursor.h"
#include "records/registry.h"

namespace firelog {
namespace {

constexpr FieldDef kLayout[] = {
    {"id_number", 1, 5, FieldKind::kText},
    {"name", 6, 20, FieldKind::kText},
    {"deletion_mark", 26, 1, FieldKind::kText},
};
static_assert(covers_exactly(kLayout, MasterRecord::kWrittenLength));
// MasterRecord takes its constants from the mutual aid row, so changing one of these in the
// personnel row alone stops the build.
static_assert(kPersonnelFile.record_length == MasterRecord::kLength &&
              kPersonnelFile.written_length == MasterRecord::kWrittenLength &&
              kPersonnelFile.mark_position == MasterRecord::kMarkPosition &&
              kPersonnelFile.mark_value == MasterRecord::kDeletedMark &&
              kPersonnelFile.primary().entry_length == MasterRecord::kIndexEntryLength);

// No field is named here: the calls must keep the order of kLayout, or values land in each other's
// positions.
template <typename Io, typename Record>
void transfer(Io& io, Record& r) {
  io.text(r.id_number);
  io.text(r.name);
  io.character(r.deletion_mark);
}

}  // namespace

std::span<const FieldDef> master_layout() { return kLayout; }

std::string normalise_master(std::string_view record) {
  return encode_master(decode_master(record));
}

MasterRecord decode_master(std::string_view record) {
  return decode_fields<MasterRecord>(kLayout, record, [](auto& io, auto& r) { transfer(io, r); });
}

std::string encode_master(const MasterRecord& record) {
  return encode_fields(kLayout, std::string(MasterRecord::kWrittenLength, ' '), record,
                       [](auto& io, auto& r) { transfer(io, r); });
}

std::string fit_mutual_aid_id(std::string_view typed) {
  return blank_fill(typed, MasterRecord::kKeyWidth);
}

std::string fit_personnel_id(std::string_view typed) {
  return right_justify(typed, MasterRecord::kKeyWidth);
}

// Fills on the right only: an unfitted "12" gives "12   ", which misses a personnel master stored
// as "   12".
std::string master_key(std::string_view id_number) {
  return blank_fill(id_number, MasterRecord::kKeyWidth);
}

std::string master_key_of(std::string_view record) {
  return build_key(kMutualAidFile.primary(), record);
}

}  // namespace firelog
