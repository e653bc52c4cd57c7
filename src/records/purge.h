// The pending purge list DELREC.DAT: one text line of ten integers,
// purge_flags [1..10], telling the file reorganisation which data files hold
// deleted records. It is on disk from the moment a record is about to be
// marked until the purge is done: LOGPOST and KZA25000 read it without
// deleting it, write it whenever their flags change, and only KZA25000
// deletes it, when no file is left to purge.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/file_names.h"

namespace firelog {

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

// The purge of every file that a purge list can name: flag 1 and the flags
// of the seven data files.
PurgeFlags purge_of_every_file();

// Whether `text` holds the ten numbers of a purge list, separated by commas
// or blanks (tabs and line ends too); anything after the tenth is ignored.
bool holds_ten_numbers(std::string_view text);

// The flags of a DELREC.DAT text. A number other than 0 is a set flag (1).
// An empty text asks for nothing (ten zeros). A text that does not hold ten
// numbers (cut short, garbled) arms the purge of every file: a purge of a
// file without marked records only rewrites it, while a purge forgotten
// leaves marked records that the indexes' searchable counts no longer reach.
PurgeFlags parse_purge_flags(std::string_view text);
// The line the writer puts in DELREC.DAT: "1,0,1,0,0,0,0,0,0,0" and CR LF.
std::string format_purge_flags(const PurgeFlags& flags);

// Reads DELREC.DAT and leaves it where it is. A missing or empty file gives
// ten zeros. A file that does not hold ten numbers gives the purge of every
// file and a Corruption; one that cannot be read gives the same and an
// IOError. The caller writes the list again in those cases.
Status read_purge_flags(const Directory& dir, PurgeFlags& flags);
// Writes DELREC.DAT whole with the ten flags (replacing it in one step).
Status write_purge_flags(const Directory& dir, const PurgeFlags& flags);

// The purge list as a program holds it for its run: the flags, and whether
// DELREC.DAT holds them as they stand.
struct PendingPurge {
  PurgeFlags flags;
  bool written = false;
};

// Sets flag 1 and `flag` (a data file's purge_flag) in `pending`, writing
// DELREC.DAT unless it holds them already. On failure the flags stay as
// they were.
Status arm_purge(const Directory& dir, PendingPurge& pending, int flag);

// Sets flag 1 and `flag` (a data file's purge_flag) in DELREC.DAT, keeping
// every flag already pending. A program that purges its own file when it
// ends (the detail programs) calls it before it marks the file's first
// record, so that a run cut off after the mark still leaves the purge to
// the file reorganisation.
Status keep_purge_pending(const Directory& dir, int flag);
// Clears `flag` in DELREC.DAT once its file has been purged by its own
// program; the list goes when it then names no file. A list that cannot
// be read is left as it is.
Status purge_done(const Directory& dir, int flag);

}  // namespace firelog
