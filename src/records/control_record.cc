/*
 * Moves the ten counters and the reserved bytes of a control record between a RecordFile and a
 * ControlRecord. Reading and writing go through the same layout table, so the positions cannot
 * drift apart. The caller's ControlRecord carries the reserved bytes from a read of record 1 to
 * later writes, so record 1 has to be read before a record is written back.
 */
#include "records/control_record.h"

#include <cmath>

#include "records/field_cursor.h"

namespace firelog {
namespace {

// clang-format off
constexpr FieldDef kControlLayout[] = {
    {"E(1)", 1, 4, FieldKind::kReal4},  {"E(2)", 5, 4, FieldKind::kReal4},
    {"E(3)", 9, 4, FieldKind::kReal4},  {"E(4)", 13, 4, FieldKind::kReal4},
    {"E(5)", 17, 4, FieldKind::kReal4}, {"E(6)", 21, 4, FieldKind::kReal4},
    {"E(7)", 25, 4, FieldKind::kReal4}, {"E(8)", 29, 4, FieldKind::kReal4},
    {"E(9)", 33, 4, FieldKind::kReal4}, {"E(10)", 37, 4, FieldKind::kReal4},
    {"reserved", kControlReservedPosition, kControlReservedWidth},
};
// clang-format on
static_assert(covers_exactly(kControlLayout, kControlRecordLength));
// Index 10, the entry just after the ten counters; a counter added to the table has to raise
// kControlCounters too.
constexpr const FieldDef& kReservedField = kControlLayout[kControlCounters];

}  // namespace

std::span<const FieldDef> control_record_layout() { return kControlLayout; }

ControlRecord decode_control_record(std::string_view record) {
  ControlRecord control;
  if (record.size() < static_cast<size_t>(kControlRecordLength)) return control;
  FieldReader reader(record);
  for (int k = 0; k < kControlCounters; ++k) {
    control.counters[static_cast<size_t>(k)] = reader.real(kControlLayout[k]);
  }
  control.reserved = reader.text(kReservedField);
  return control;
}

std::string encode_control_record(const ControlRecord& control) {
  FieldWriter writer(kControlRecordLength);
  for (int k = 0; k < kControlCounters; ++k) {
    writer.real(kControlLayout[k], control.counters[static_cast<size_t>(k)]);
  }
  writer.text(kReservedField, control.reserved);
  return writer.take();
}

Status read_control_record(const RecordFile& file, std::int64_t r, ControlRecord& control) {
  std::string record;
  if (Status s = file.read(r, record); !s.is_ok()) {
    // Cleared before the status is judged, so that counters of an earlier read do not survive a
    // failed one.
    control.counters.fill(0);
    // Nothing came through this file: a record 1 written to it gets blanks,
    // not what another control file brought.
    if (r == 1) control.reserved.assign(kControlReservedWidth, ' ');
    return s.is_not_found() ? Status::ok() : s;
  }
  // Decoded into a separate object, because decoding straight into control would replace its
  // reserved bytes when r is 2 or 3.
  const ControlRecord read = decode_control_record(record);
  control.counters = read.counters;
  if (r == 1) control.reserved = read.reserved;
  return Status::ok();
}

Status write_control_record(RecordFile& file, std::int64_t r, const ControlRecord& control) {
  // At most one past the end is accepted: with one record in the file, 2 is appended and 3 is
  // refused.
  if (r > file.record_count() + 1) {
    return Status::invalid("control record " + std::to_string(r) + " would leave a gap in " +
                           file.path().string());
  }
  return file.write(r, encode_control_record(control));
}

Status load_control_record(const Directory& dir, std::string_view name, ControlRecord& control) {
  RecordFile file;
  Status status = dir.open(name, kControlRecordLength, file);
  // A failed open leaves control untouched, unlike a failed read, which zeroes the counters.
  if (!status.is_ok()) return status;
  return read_control_record(file, 1, control);
}

std::int64_t counter_count(double counter) {
  if (!(counter > 0)) return 0;  // also NaN
  // Compared before rounding, since llround has no defined result beyond its range. 999998.6
  // passes and rounds to 999999, still within the limit.
  if (counter >= static_cast<double>(kRecordNumberLimit)) return kRecordNumberLimit;
  return static_cast<std::int64_t>(std::llround(counter));
}

}  // namespace firelog
