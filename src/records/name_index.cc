/*
 * Converts personnel name index entries between their written bytes and NameIndexEntry, and builds
 * the keys that order them. One layout table gives the positions for decoding, encoding and the
 * key widths, so a change of field width belongs there alone.
 */
#include "records/name_index.h"

#include "base/common.h"
#include "records/field_cursor.h"
#include "records/master_records.h"
#include "records/registry.h"

namespace firelog {
namespace {

// Positions count from 1 and leave no gap: 1-20, 21-25, 26-31. The assertion below stops the build
// when the table and kWrittenLength disagree.
constexpr FieldDef kLayout[] = {
    {"name", 1, 20, FieldKind::kText},
    {"id_number", 21, 5, FieldKind::kText},
    {"record_number", 26, 6, FieldKind::kDigits},
};
static_assert(covers_exactly(kLayout, NameIndexEntry::kWrittenLength));

// Serves both directions: decoding and encoding each pass their own `io`, so a new field is added
// here once.
template <typename Io, typename Entry>
void transfer(Io& io, Entry& e) {
  io.text(e.name);
  io.text(e.id_number);
  io.number(e.record_number);
}

}  // namespace

// Blanks are skipped wherever they stand, so "1 2" gives 12, while "12A4" stops at the A and gives
// 12. An empty or blank ID number gives 0.
float NameIndexEntry::id_value() const {
  float value = 0;
  for (char c : id_number) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<float>(c - '0');
  }
  return value;
}

std::span<const FieldDef> name_index_layout() { return kLayout; }

NameIndexEntry decode_name_index_entry(std::string_view entry) {
  return decode_fields<NameIndexEntry>(kLayout, entry, [](auto& io, auto& r) { transfer(io, r); });
}

std::string encode_name_index_entry(const NameIndexEntry& entry) {
  return encode_fields(kLayout, std::string(NameIndexEntry::kWrittenLength, ' '), entry,
                       [](auto& io, auto& r) { transfer(io, r); });
}

std::string name_index_key(std::string_view name, std::string_view id_number) {
  return blank_fill(name, kLayout[0].width) + blank_fill(id_number, kLayout[1].width);
}

std::string name_index_key_of(std::string_view master_record) {
  return build_key(kPersonnelNameIndex, master_record);
}

NameIndexEntry name_index_entry_for(std::string_view master_record, std::int64_t record_number) {
  MasterRecord master = decode_master(master_record);
  return NameIndexEntry{master.name, master.id_number, record_number};
}

}  // namespace firelog
