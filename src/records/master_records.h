// The mutual aid masters (KZR25001.DAT) and the personnel masters
// (KZR25028.DAT): one record per department or member, by a five-character
// ID number and a name. Both files share one layout: 30 bytes, positions
// 1-26 written, 27-30 never written by field. Their ID indexes
// (KZR25001.IDX, KZR25028.IDX) have entries of 13 bytes, key = the ID
// number as stored (positions 1-5).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "records/fields.h"
#include "records/registry.h"

namespace firelog {

struct MasterRecord {
  // The two files' rows of the registry agree (checked where the
  // layout is written); these are the mutual aid row's.
  static constexpr int kLength = kMutualAidFile.record_length;
  static constexpr int kWrittenLength = kMutualAidFile.written_length;
  static constexpr int kMarkPosition = kMutualAidFile.mark_position;
  static constexpr char kDeletedMark = kMutualAidFile.mark_value;
  static constexpr int kKeyWidth = kMutualAidFile.primary().key_width();
  static constexpr int kIndexEntryLength = kMutualAidFile.primary().entry_length;

  std::string id_number;     // 1-5, text, fitted as its file wants
  std::string name;          // 6-25
  char deletion_mark = ' ';  // 26

  bool deleted() const { return deletion_mark == kDeletedMark; }
};

// Every field in position order, positions 1-26: master_layout() of the
// registry; normalise_master() is the rebuild's rewrite.

// Decodes `record`; positions a shorter record lacks read as blanks.
MasterRecord decode_master(std::string_view record);
// The 26 written bytes; positions 27-30 stay as the file holds them.
std::string encode_master(const MasterRecord& record);

// The ID as a mutual aid master stores it: left-justified, blank-filled to
// five ("12" is "12   ").
std::string fit_mutual_aid_id(std::string_view typed);
// The ID as a personnel master stores it: its trailing blanks dropped,
// right-justified, blank-filled on the left to five ("12" is "   12"); a
// longer entry keeps its last five characters.
std::string fit_personnel_id(std::string_view typed);

// The 5-byte ID index key of a fitted ID number.
std::string master_key(std::string_view id_number);
// The ID index key of the master in `record`.
std::string master_key_of(std::string_view record);

}  // namespace firelog
