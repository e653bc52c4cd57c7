// The diskette file of back-ups and history (BackupFile): record 1 is a
// header, records 2, 3, ... are the records of the data file byte for byte,
// in order (marked records included). The record length is the data file's.
// A data file that does not fit on one diskette continues in a file of the
// same name on the next; the header tells the parts apart.
//
// Header, first 12 bytes of record 1 (the rest of the record is blank):
//   1-4   backup_date  the date as the number MMDDYY (month x 10000 +
//                      day x 100 + two-digit year), a 4-byte real
//   5-8   part_number  1 for the first diskette of the file, 2 for the
//                      second, ..., a 4-byte real
//   9-12  last_part    0 while the file continues on a further diskette,
//                      -1 on the one that holds its end, a 4-byte real
#pragma once

#include <string>
#include <string_view>

#include "records/fields.h"

namespace firelog {

inline constexpr int kBackupHeaderLength = 12;

namespace backup_header {
inline constexpr FieldDef kBackupDate{"backup_date", 1, 4, FieldKind::kReal4};
inline constexpr FieldDef kPartNumber{"part_number", 5, 4, FieldKind::kReal4};
inline constexpr FieldDef kLastPart{"last_part", 9, 4, FieldKind::kReal4};
}  // namespace backup_header

struct BackupHeader {
  long date_number = 0;  // MMDDYY
  int part_number = 1;
  bool last_part = false;

  bool operator==(const BackupHeader&) const = default;
};

// The 12 bytes of the header.
std::string encode_backup_header(const BackupHeader& header);
// Reads the first 12 bytes of `record` (shorter records read as blanks
// beyond their end). A last-part mark other than 0 counts as the end.
BackupHeader decode_backup_header(std::string_view record);

}  // namespace firelog
