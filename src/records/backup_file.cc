/*
 * Turns the header of a back-up part into its 12 leading bytes and back through the same three
 * FieldDefs, so both directions agree on every position.
 */
#include "records/backup_file.h"

#include <cassert>
#include <cmath>

namespace firelog {
std::string encode_backup_header(const BackupHeader& header) {
  FieldWriter writer(kBackupHeaderLength);
  writer.real(backup_header::kBackupDate, static_cast<double>(header.date_number))
      .real(backup_header::kPartNumber, header.part_number)
      .real(backup_header::kLastPart, header.last_part ? -1 : 0);
  std::string bytes = writer.take();
  assert(bytes.size() == static_cast<size_t>(kBackupHeaderLength));
  return bytes;
}

BackupHeader decode_backup_header(std::string_view record) {
  std::string bytes(record.substr(0, kBackupHeaderLength));
  bytes.resize(kBackupHeaderLength, ' ');
  FieldReader reader(bytes);
  BackupHeader header;
  // A 4-byte real holds whole numbers of this size exactly, so 122426 comes back as 122426;
  // rounding replaces the truncation of a plain cast.
  header.date_number = std::lround(reader.real(backup_header::kBackupDate));
  header.part_number = static_cast<int>(std::lround(reader.real(backup_header::kPartNumber)));
  header.last_part = reader.real(backup_header::kLastPart) != 0;
  return header;
}

}  // namespace firelog
