// The personnel name index KZR28001.ADX: one entry per personnel master,
// in order of name, then ID number, once sorted. Entries of 33 bytes, of
// which 1-31 are written: name (20), ID number (5, as the master stores
// it), record number of the master (6 zero-filled digits); 32-33 are never
// written. The key is the name and the ID number (positions 1-25).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/registry.h"

namespace firelog {

struct NameIndexEntry {
  static constexpr int kLength = kPersonnelNameIndex.entry_length;
  static constexpr int kWrittenLength = 31;
  static constexpr int kKeyWidth = kPersonnelNameIndex.key_width();

  std::string name;                // 1-20
  std::string id_number;           // 21-25
  std::int64_t record_number = 0;  // 26-31

  // The ID number read as a number, the way the attendance program compares
  // it with the number typed: blanks are passed over and reading stops at
  // the first other character that is not a digit ("   12" is 12).
  float id_value() const;
};

// Every field in position order, positions 1-31.
std::span<const FieldDef> name_index_layout();

// Decodes `entry`; positions a shorter entry lacks read as blanks.
NameIndexEntry decode_name_index_entry(std::string_view entry);
// The 31 written bytes; positions 32-33 stay as the file holds them.
std::string encode_name_index_entry(const NameIndexEntry& entry);

// The 25-byte key: name blank-filled to 20, ID number blank-filled to 5.
std::string name_index_key(std::string_view name, std::string_view id_number);
// The name index key of the personnel master in `master_record`.
std::string name_index_key_of(std::string_view master_record);
// The entry that points to personnel master `master_record`, record number
// `record_number`.
NameIndexEntry name_index_entry_for(std::string_view master_record, std::int64_t record_number);

}  // namespace firelog
