// The pending purge list DELREC.DAT: one text line of ten integers,
// purge_flags [1..10], telling the file reorganisation which data files hold
// deleted records. It exists only between two programs: each reader deletes
// it right after reading it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

inline constexpr std::string_view kPurgeListFile = "DELREC.DAT";

// What each flag means when it is 1 (flags 2 and 7 are never set). The data
// files' own entries are also in the indexed-files table (purge_flag).
inline constexpr int kPurgePending = 1;      // a reorganisation is pending
inline constexpr int kPurgeIncident = 3;     // KZR04001.DAT
inline constexpr int kPurgeIncident2 = 4;    // KZR04002.DAT
inline constexpr int kPurgeIncident3 = 5;    // KZR04003.DAT
inline constexpr int kPurgeIncident4 = 6;    // KZR04004.DAT
inline constexpr int kPurgeAttendance = 8;   // KZR25002.DAT
inline constexpr int kPurgeResponse = 9;     // KZR25003.DAT
inline constexpr int kPurgeEmsPatient = 10;  // KZR25004.DAT

struct PurgeFlags {
  std::array<int, 10> flags{};  // purge_flags [1..10], each 0 or 1

  int& operator[](int k) { return flags.at(static_cast<size_t>(k - 1)); }
  int operator[](int k) const { return flags.at(static_cast<size_t>(k - 1)); }
  bool any() const;
};

// The ten numbers of a DELREC.DAT text, separated by commas or blanks (tabs
// and line ends too). A number other than 0 is a set flag (1). A word that
// is not a number reads as 0 and keeps its place; numbers missing at the
// end read as 0; anything after the tenth is ignored.
PurgeFlags parse_purge_flags(std::string_view text);
// The line the writer puts in DELREC.DAT: "1,0,1,0,0,0,0,0,0,0" and CR LF.
std::string format_purge_flags(const PurgeFlags& flags);

// Reads DELREC.DAT and deletes it. A missing or empty file gives ten zeros.
Status take_purge_flags(const Directory& dir, PurgeFlags& flags);
// Writes DELREC.DAT whole with the ten flags.
Status write_purge_flags(const Directory& dir, const PurgeFlags& flags);

}  // namespace firelog
