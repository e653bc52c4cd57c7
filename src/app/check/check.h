// `firelog check [DIR] [--repair]`: checks the indexed files of a data
// directory against one another and says in plain lines what is wrong.
//
// For every data file of the registry that the directory holds:
// a work file (".TMP") left by an interrupted rebuild; bytes after the last
// whole record; each index missing, with a number of entries other than the
// records of its data file, with entries naming no record or a record
// beyond the data file, with entries whose key is not the key of the record
// they name, or out of order; two records of one key in a file searched by
// key; the control counter differing from the live
// records; records marked deleted while no purge is pending for their
// file. And a pending purge list DELREC.DAT (one that does not hold ten
// numbers is the purge of every file, as the suite reads it), and the
// journal FIRELOG.JNL of an import, undelete or history reset that was cut off.
// And anything that is not a regular file (a link, a FIFO, a device, or a
// directory under a file's name) where the suite keeps its files, which
// the suite refuses to use and a person has to look at.
//
// Files of the suite named in other letters ("kzr25003.dat", as a copy from
// a DOS or Windows disk leaves them) are named first: the suite does not see
// them. A directory that holds no file of the suite at all is said to, and
// is no well-kept directory (exit status 1).
//
// Checking only reads. Repairing does what is safe, and nothing that could
// lose a live record:
//   - a file of the suite named in other letters takes the suite's name,
//     before anything else (the files are then checked afresh), unless a
//     file of the suite's name that holds something is there too, or two
//     files would take one name;
//   - a work file whose data file is missing or empty takes its name; a
//     work file beside a data file that still holds every one of its
//     records is removed; any other work file is left for a person;
//   - an index whose entries do not match its data file is written afresh
//     from the data file and sorted; an index only out of order is sorted;
//   - a counter is set to the live records of its file;
//   - marked records of the activity and incident files are handed to the
//     file reorganisation: DELREC.DAT is written with their files' flags,
//     merged with any flags already pending, so that the next sign-off of
//     LOGPOST (or `firelog run KZA25000`) removes them; marked masters are
//     purged as LOGTOOLS purges them, by rebuilding the master file;
//   - the changes of a cut-off import, undelete or history reset are made
//     from its journal, before anything else (the files are then checked
//     afresh);
//   - the bytes after the last whole record of a data file or an index (a
//     record cut short, to which nothing can be added) are kept in a file
//     of their own in damaged/ and the file is cut back to its whole
//     records, so that nothing is lost and the programs can add to it again.
// The chain of the audit log AUDIT.LOG is followed, and its first line that
// is not intact is a finding; lines written before the log was chained, and
// a data directory that other users of the machine can enter, are warnings
// only, which change nothing of the exit status.
//
// Records repeating a key, a monthly work file cut short, a data file that is missing while its
// index or counter says it held records, and a pending purge are reported and left as they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "records/control_record.h"
#include "records/purge.h"
#include "records/registry.h"

namespace firelog {

// What --repair can do about a finding.
enum class Mend {
  kNone,               // reported only
  kPending,            // a purge is pending: the suite does it, nobody need act
  kRecoverWorkFile,    // the work file takes the data file's name
  kRemoveWorkFile,     // the work file is a copy of records the data file holds
  kRemoveRestoreWork,  // what a restore from diskettes cut off had copied removed
  kRebuildIndexes,     // every index of the file written afresh and sorted
  kSortIndex,          // the index sorted
  kSetCounter,         // the counter set to the live records
  kArmPurge,           // DELREC.DAT armed for the file
  kPurgeMasters,       // the master file rebuilt without its marked masters
  kRemovePurgeList,    // a DELREC.DAT that asks for nothing removed
  kFinishPurge,        // a purge cut off done again: the file rebuilt, its archive settled
  kFinishJournal,      // the changes of an import, undelete or reset that was cut off made
  kKeepPartRecord,     // the bytes after the last whole record kept in damaged/, the file cut back
  kSuiteName,          // a file of the suite named in other letters given the suite's name
};

// The folder of a data directory where --repair keeps the bytes it takes
// out of a file: the bytes after the last whole record of a data file or
// index, each in a file named after the file and the time of the repair
// ("damaged/KZR25002.DAT.20270102-0930").
inline constexpr std::string_view kDamagedFolder = "damaged";

struct Finding {
  std::string file;     // the file the finding is about
  std::string message;  // what is wrong, in plain words
  Mend mend = Mend::kNone;
  const FileDef* kind = nullptr;    // the data file concerned, if any
  const IndexDef* index = nullptr;  // the index concerned, if any
};

class DataCheck {
 public:
  explicit DataCheck(Directory dir) : dir_(std::move(dir)) {}

  // Reads the directory and lists what is wrong; nothing is changed.
  std::vector<Finding> check() const;

  // Does the mends of `findings` in a safe order (work files first, then
  // indexes, counters and the purge list), one line on `out` for each
  // thing done. Stops at the first failure and returns it.
  Status repair(const std::vector<Finding>& findings, std::ostream& out) const;

 private:
  struct FileState;
  // `pending` are the flags of the purge list DELREC.DAT (all 0 without
  // one), read once for the whole check.
  void check_file(const FileDef& kind, const PurgeFlags& pending,
                  std::vector<Finding>& findings) const;
  // Record 1 of the file's control file into `state`, when it is there; a
  // control file that cannot be read is a finding.
  void read_control(FileState& state, std::vector<Finding>& findings) const;
  // Reads the data file (or the work file that is to take its name) into
  // `state`; false when there is nothing further to check.
  bool load_data(FileState& state, std::vector<Finding>& findings) const;
  void check_lost_data(const FileState& state, std::vector<Finding>& findings) const;
  void check_counter(const FileState& state, std::vector<Finding>& findings) const;
  void check_marks(const FileState& state, const PurgeFlags& pending,
                   std::vector<Finding>& findings) const;
  void check_keys(const FileState& state, std::string_view sorted_index,
                  std::vector<Finding>& findings) const;
  bool check_index(const FileState& state, const IndexDef& index, FileView& bytes,
                   std::vector<Finding>& findings) const;
  void check_purge_list(const std::optional<PurgeFlags>& purge_list,
                        std::vector<Finding>& findings) const;
  void check_stray_work_files(std::vector<Finding>& findings) const;
  // RESTORE.$$$ of a restore cut off or given up between files: which files
  // came from the back-up and which not. True when the restore is
  // incomplete.
  bool check_restore_progress(std::vector<Finding>& findings) const;
  // A history left part-way by a restore of history diskettes.
  void check_history_set(std::vector<Finding>& findings) const;
  // The purge archive in purged/ and its journal: archives of files of the
  // suite in whole records, each marked deleted, as many as the journal
  // names; and purges cut off (check_archive.cc).
  void check_purge_archive(std::vector<Finding>& findings) const;
  // The chain of AUDIT.LOG: the first line that is not intact.
  void check_audit_log(std::vector<Finding>& findings) const;
  Status finish_purges(const std::vector<Finding>& findings, std::ostream& out) const;
  // The monthly work files and report summaries: whole records, and the
  // work files in the order the sort leaves them.
  void check_monthly_files(std::vector<Finding>& findings) const;
  void check_journal(std::vector<Finding>& findings) const;
  // Links, FIFOs, devices and sockets among the files of the directory,
  // the purge archive and the spool, and directories under the names of
  // the suite's files: the suite refuses each, and says so here once.
  void check_not_files(std::vector<Finding>& findings) const;
  void check_names_in_other_case(std::vector<Finding>& findings) const;
  Status give_suite_names(const std::vector<Finding>& findings, std::ostream& out) const;

  Status repair_work_files(const std::vector<Finding>& findings, std::ostream& out) const;
  Status keep_part_records(const std::vector<Finding>& findings, std::ostream& out) const;
  Status repair_indexes(const std::vector<Finding>& findings, std::ostream& out) const;
  Status repair_purge_list(const std::vector<Finding>& findings, std::ostream& out) const;
  Status set_counter(const FileDef& kind, std::ostream& out) const;
  Status arm_purge(const std::vector<const FileDef*>& kinds, std::ostream& out) const;

  Directory dir_;
};

// The tool: checks `dir` (and with `repair` mends it and checks again),
// holding the directory's lock meanwhile. Exit status 0 when all is well
// (after --repair: when nothing is left that needs a person), 1 otherwise.
// The warnings of `firelog check` about the privacy of the records: a data
// directory other users can enter, an audit log partly unchained.
std::vector<std::string> privacy_warnings(const Directory& data);

int run_check(const Directory& dir, bool repair, std::ostream& out, std::ostream& err);

}  // namespace firelog
