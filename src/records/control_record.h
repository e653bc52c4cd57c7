// Control records: one record of ten counters per family of data files.
// Record 1 holds the counters every program uses (the live records of each
// data file, and so the searchable count of its index); EOD25.DAT also has
// records 2 and 3, written only when a month is moved to history.
//
// Record layout (75 bytes):
//   1-40   E(1)..E(10), ten 4-byte reals
//   41-75  never read or set; a write puts back what the last read of
//          record 1 brought
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/fields.h"
#include "records/file_names.h"

namespace firelog {

inline constexpr int kControlCounters = 10;
inline constexpr int kControlReservedPosition = 41;
inline constexpr int kControlReservedWidth = 35;

// The highest record number a six-digit index entry can name.
inline constexpr std::int64_t kRecordNumberLimit = 999999;

struct ControlRecord {
  std::array<double, kControlCounters> counters{};  // E(1)..E(10)
  // Positions 41-75 as the last read of record 1 brought them (blanks until
  // a record 1 has been read).
  std::string reserved = std::string(kControlReservedWidth, ' ');

  // E(n), n = 1..10.
  double& e(int n) { return counters.at(static_cast<size_t>(n - 1)); }
  double e(int n) const { return counters.at(static_cast<size_t>(n - 1)); }
};

// The fields of a control record in record order (E(1)..E(10), then the
// reserved positions), for tools that show records.
std::span<const FieldDef> control_record_layout();

// A record's 75 bytes as counters and reserved positions, and back. A record
// shorter than 75 bytes (a file without record 1) reads as ten zero counters
// and blanks.
ControlRecord decode_control_record(std::string_view record);
std::string encode_control_record(const ControlRecord& control);

// Sets the ten counters from record r (1, or 2 and 3 of EOD25.DAT). A record
// the file does not hold yet (a new, empty file) gives ten zero counters.
// Reading record 1 also takes its positions 41-75 into `control.reserved`
// (blanks when the file holds no record 1). A read that fails is the answer,
// the counters then as for a record not there; nothing may be written back
// on them.
Status read_control_record(const RecordFile& file, std::int64_t r, ControlRecord& control);

// Writes the ten counters into positions 1-40 of record r and positions
// 41-75 from `control.reserved`.
Status write_control_record(RecordFile& file, std::int64_t r, const ControlRecord& control);

// Opens control file `name` in `dir`, reads record 1 and closes it again:
// how a program loads its counters at start-up.
Status load_control_record(const Directory& dir, std::string_view name, ControlRecord& control);

// A counter as a record count: the nearest whole number, 0 for a negative
// one, at most the six-digit record limit. Never overflows or wraps.
std::int64_t counter_count(double counter);

}  // namespace firelog
