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

// Flag 1 says that a reorganisation is pending; flags 3 to 6 and 8 to 10
// name the data files holding deleted records, each file's number being the
// purge_flag of its row in the registry; flags 2 and 7 are never set.
inline constexpr int kPurgePending = 1;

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
