#include "records/attendance_record.h"

#include "base/common.h"
#include "records/field_cursor.h"
#include "records/registry.h"

namespace firelog {
namespace {

constexpr FieldKind kText = FieldKind::kText;
constexpr FieldKind kDigits = FieldKind::kDigits;

constexpr FieldDef kLayout[] = {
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
static_assert(covers_exactly(kLayout, AttendanceRecord::kWrittenLength));

template <typename Io, typename Record>
void transfer(Io& io, Record& r) {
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

}  // namespace

std::span<const FieldDef> attendance_layout() { return kLayout; }

std::string normalise_attendance(std::string_view record) {
  return encode_attendance(decode_attendance(record));
}

AttendanceRecord decode_attendance(std::string_view record) {
  return decode_fields<AttendanceRecord>(kLayout, record,
                                         [](auto& io, auto& r) { transfer(io, r); });
}

std::string encode_attendance(const AttendanceRecord& record) {
  return encode_fields(kLayout, std::string(AttendanceRecord::kWrittenLength, ' '), record,
                       [](auto& io, auto& r) { transfer(io, r); });
}

std::string attendance_key(std::string_view report_number, float id_number) {
  return blank_fill(report_number, kLayout[0].width) + zero_fill(id_number, kLayout[1].width);
}

std::string attendance_key(const AttendanceRecord& record) {
  return attendance_key(record.report_number, record.id_number);
}

std::string attendance_key_of(std::string_view record) {
  return build_key(kAttendanceFile.primary(), record);
}

}  // namespace firelog
