/*
 * Maps each attendance field to its columns in the file record and builds the index key from the
 * widths in that same layout.
 */
#include "records/attendance_record.h"

#include "base/common.h"
#include "records/record_codec_body.h"
#include "records/registry.h"

namespace firelog {

template <>
struct CodecOf<AttendanceRecord> {
  static constexpr const FileDef& kFile = kAttendanceFile;

  static constexpr FieldKind kText = FieldKind::kText;
  static constexpr FieldKind kDigits = FieldKind::kDigits;
  // Positions count from 1 and leave no gaps: name at 14 with width 20 puts status at 34.
  static constexpr FieldDef kLayout[] = {
      {"report_number", 1, 8, kText},
      {"id_number", 9, 5, kDigits},
      {"name", 14, 20, kText},
      {"status", 34, 2, kText},
      {"unit", 36, 3, kText},
      {"td_time", 39, 4, kDigits},
      {"position", 43, 3, kText},
      {"attendance_date", 46, 6, kDigits},
      {"attendance_time", 52, 4, kDigits},
      {"deletion_mark", 56, 1, kText},
  };

  // The calls pass no field names, so their order must match the rows of kLayout.
  template <typename Io, typename Record>
  static void transfer(Io& io, Record& r) {
    io.text(r.report_number);
    io.number(r.id_number);
    io.text(r.name);
    io.text(r.status);
    io.text(r.unit);
    io.number(r.td_time);
    io.text(r.position);
    io.number(r.attendance_date);
    io.number(r.attendance_time);
    io.character(r.deletion_mark);
  }
};

template struct RecordCodec<AttendanceRecord>;

// Rows 0 and 1 of kLayout give the widths, so they must stay first; ID 42 adds 00042 after the
// eight report characters.
std::string attendance_key(std::string_view report_number, float id_number) {
  const auto& layout = CodecOf<AttendanceRecord>::kLayout;
  return blank_fill(report_number, layout[0].width) + zero_fill(id_number, layout[1].width);
}

std::string attendance_key(const AttendanceRecord& record) {
  return attendance_key(record.report_number, record.id_number);
}

}  // namespace firelog
