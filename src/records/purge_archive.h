// The purge archive: every record a rebuild drops from a data file is first
// appended, byte for byte, to the file of the same name in the folder
// "purged" of the data directory, so that a deleted report can be brought
// back after the purge. The data files themselves stay as the suite writes
// them.
//
// Beside the archives, the journal "purged/JOURNAL.TXT" says what each
// archive holds, one text line per event:
//   2026-12-24 06:39:12 PURGE KZR25003.DAT 5 2   records 5-6 appended
//   2026-12-24 06:39:12 DONE KZR25003.DAT 5 2    that purge is complete
//   2026-12-24 07:02:40 UNDELETE 123-00          a report brought back
//   2027-01-02 10:00:00 REMOVED 123-00 2026-06-01
//                    the report's records, purged before 2026-06-01, taken
//                    out of the archive after the time the state keeps them
// A PURGE line is written before its records are appended and a DONE line
// once the data file without them is in place. A PURGE without its DONE is
// a purge cut off: the next rebuild of that file tells from the archive
// which of the records it drops are there already (the records of the cut
// off purge, byte for byte), so no record is archived twice, and a part of
// the append that never finished is taken back first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/date_time.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"
#include "records/registry.h"

namespace firelog {

// The archive of data file `kind` within the data directory.
std::string archive_name(const FileDef& kind);

struct JournalLine {
  enum class Kind { kPurge, kDone, kUndelete, kRemoved };
  Kind kind = Kind::kPurge;
  std::string when;         // "YYYY-MM-DD hh:mm:ss"
  std::string file;         // PURGE, DONE: the data file
  std::int64_t first = 0;   // PURGE, DONE: the first archive record of the purge
  std::int64_t count = 0;   // PURGE, DONE: how many records it archived
  std::string report;       // UNDELETE, REMOVED: the report as shown, "123-00"
  std::string before = {};  // REMOVED: the day before which purged records went, "YYYY-MM-DD"
};

// The lines of the journal in order; none when there is no journal. A line
// that cannot be read is a Corruption naming its number (the lines before
// it are given).
Status read_journal(const Directory& data, std::vector<JournalLine>& lines);
std::string format_journal_line(const JournalLine& line);
// Appends `line` to the journal and makes it durable.
Status append_journal_line(const Directory& data, const JournalLine& line);

// The PURGE lines of `lines` that neither their DONE line nor a later PURGE
// of the same file follows: purges cut off.
std::vector<JournalLine> cut_off_purges(const std::vector<JournalLine>& lines);

// The time of the PURGE line whose records include archive record `r` of
// `file` (the last such line); empty when none does.
std::string purged_when(const std::vector<JournalLine>& lines, std::string_view file,
                        std::int64_t r);

// The time of the oldest purge the archive holds; empty when it holds none.
std::string oldest_purge(const std::vector<JournalLine>& lines);

// The REMOVED line of report `shown` ("123-00"), the last when there are
// several; nullptr when its records were never removed under retention.
const JournalLine* removed_line(const std::vector<JournalLine>& lines, std::string_view shown);

// What remove_purged_before took out.
struct Retention {
  struct File {
    std::string name;  // "purged/KZR25003.DAT"
    std::int64_t removed = 0;
    std::int64_t left = 0;
  };
  std::vector<File> files;           // the archives that lost records
  std::vector<std::string> reports;  // the reports whose response records went
};

// Removes from every archive the records purged before the day `before`
// ("YYYY-MM-DD"): the archives are written afresh without them and the
// journal with its lines renumbered and a REMOVED line for each report,
// all through FIRELOG.JNL (journal.h), so that the archive is changed
// whole or not at all and no file the suite keeps holds the removed bytes
// afterwards. Records of no purge of the journal stay. The audit log
// accounting for `data` gets a retention line for each archive, through the
// same journal. Refused (Invalid) while a purge is cut off.
Status remove_purged_before(const Directory& data, std::string_view before, const ClockReading& now,
                            Retention& done);

// The part of a rebuild that keeps what it drops. `dropped` are the whole
// records, one after another, as they stood in the data file.
class PurgeArchiver {
 public:
  PurgeArchiver(const Directory& data, const FileDef& kind, const ClockReading& when)
      : data_(data), kind_(kind), when_(timestamp_text(when)) {}

  // Before the data file is replaced: settles a purge of the file that was
  // cut off, then appends the records not archived yet in one append after
  // a PURGE line, and makes both durable. Nothing is written for a file
  // that drops nothing and has no purge cut off.
  Status keep(std::string_view dropped);
  // After the data file without the dropped records is in place: the DONE
  // line.
  Status done();

  // The records of `dropped` that keep appended (not those that a purge
  // cut off had archived already).
  std::int64_t archived() const { return count_; }

 private:
  Status append_line(const JournalLine& line) const;
  // Rewrites the archive `name` as its first `size` bytes.
  Status cut_back(const std::string& name, std::uint64_t size) const;

  const Directory& data_;
  const FileDef& kind_;
  std::string when_;
  std::int64_t first_ = 0;
  std::int64_t count_ = 0;
};

}  // namespace firelog
