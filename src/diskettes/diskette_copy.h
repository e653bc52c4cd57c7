// Copying files to and from diskettes in the back-up file format
// (shared/records/backup_file.h).
//
// Writing: a file goes to the diskettes from where the previous one ended.
// Before each batch of five records the capacity left is checked; a
// diskette that will not take the batch, or that turns out to be full
// although the count said otherwise, is "DISKETTE FULL" and the file goes
// on, as its next part, on the next diskette. A diskette put in at "DISKETTE
// FULL" that cannot take even the first record of its batch ends the copy
// as F1 does: the drive itself is full.
//
// Reading: a file is read back from its first part on the diskette in the
// drive through the parts that follow, each checked for its part number and
// date; the records go into a work file that takes the disk file's name only
// when the last part is in, so an abandoned restore leaves the disk file as
// it was.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diskettes/diskette_session.h"
#include "platform/files.h"
#include "platform/status.h"
#include "records/backup_file.h"
#include "records/registry.h"

namespace firelog::diskettes {

// One file copied: its name on disk (in the data directory) and on the
// diskette, its record length, and what the copying screen shows of it.
struct CopiedFile {
  std::string disk_name;
  std::string diskette_name;
  int record_length = 0;
  std::string title;
};

inline constexpr std::string_view kNotOnThisDiskette =
    "WRONG DISKETTE - REQUESTED FILE IS NOT ON THIS DISKETTE";
inline constexpr std::string_view kInsertCorrect =
    "PLEASE INSERT CORRECT DISKETTE AND PRESS 'ENTER' WHEN READY";

class DisketteWriter {
 public:
  // `heading` is the copying screen's ("FILE BACK-UP FOR"); `date_number`
  // goes into every header. The first diskette is the one in the drive.
  DisketteWriter(DisketteSession& session, std::string_view heading, long date_number);

  // Writes `file` from the disk to the diskettes. A data file that does not
  // exist is written as a header alone. A failure other than a full
  // diskette is returned, naming the file.
  Status write(const CopiedFile& file);
  // Records read from the disk file by the last write.
  long count() const { return count_; }
  // Whether the clerk gave the copy up (F1 at "DISKETTE FULL"); the write
  // then ended with status ok and the diskettes hold an unfinished set.
  bool given_up() const { return given_up_; }
  // Whether the copy was given up because a fresh diskette could not take
  // even its first batch (no record of it): the drive itself is full (the disk a drive
  // folder is on), and no diskette put in would help. given_up() is then
  // true too, as after F1.
  bool drive_full() const { return drive_full_; }

  // Keeps the diskettes of other sets of `files`: a diskette put in that
  // holds one of them with a header of another date is refused, and
  // another asked for. A history set is kept so; a back-up is written over,
  // as a diskette box is reused.
  void keep_other_dates(std::vector<CopiedFile> files) {
    kept_ = std::move(files);
    check_first_ = true;
  }
  // Keeps as well a diskette that holds one of the files of
  // keep_other_dates with this run's own date when a record there belongs
  // to a report that `is_live` (given the report number, positions 1-8 of a
  // record or an index entry) does not know: the live files were reset
  // after that set was written, and the diskette holds the only copy of
  // those reports. A set whose reports are all still live may be written
  // over, as the rerun of a month before its reset is.
  void keep_only_copies(std::function<bool(std::string_view report)> is_live) {
    is_live_ = std::move(is_live);
  }

  // Writes `record` as the one record of `diskette_name`, on the next
  // diskette when the capacity left has no room for it (no header is
  // written there; the capacity left becomes the usable capacity less
  // `next_capacity_less`).
  Status write_single(const CopiedFile& file, std::string_view record, int next_capacity_less);

 private:
  // "DISKETTE FULL": the next diskette goes in once the clerk presses Enter;
  // false when F1 gives the copy up instead, or when the diskette put in
  // last could not take its first batch either (drive_full). With `file`, a diskette that
  // holds an earlier part of it from this back-up than `part` is refused.
  bool diskette_full(const CopiedFile* file = nullptr, int part = 0);
  // The part of `file` that the diskette in the drive took in this run,
  // when it took one before `part`: a numbered volume by its number, a
  // removable one by its file of the same date and a lower part; else 0.
  int earlier_part_on_diskette(const CopiedFile& file, int part);
  // Why the diskette in the drive is not written on: it holds an earlier
  // part of `file` (with `file`), or a file of `kept_` of another date.
  // Empty when it may be.
  std::string refusal(const CopiedFile* file, int part);
  // Whether the diskette file `in` (a header, then records) holds a record
  // of a report that is_live_ does not know.
  bool holds_only_copy(DriveFile& in);
  // The first diskette of the run, refused as long as refusal() says so;
  // false when F1 gives the copy up.
  bool first_diskette_taken(const CopiedFile& file);
  Status start_part(const CopiedFile& file, int part, std::unique_ptr<DriveFile>* out);

  DisketteSession& session_;
  std::string heading_;
  long date_number_;
  double left_;
  long count_ = 0;
  bool given_up_ = false;
  bool drive_full_ = false;
  // A diskette was put in at "DISKETTE FULL" and has taken no record yet.
  bool fresh_volume_ = false;
  // The volumes the parts of the file being written went to, part 1 first.
  std::vector<int> part_volumes_;
  std::vector<CopiedFile> kept_;
  std::function<bool(std::string_view report)> is_live_;
  bool check_first_ = false;  // the first diskette is still to be looked at
};

// How a file read back from the diskettes ended.
enum class ReadEnd {
  kDone,     // every part was copied and the disk file replaced (or, when
             // left in the work file, the work file complete)
  kRestart,  // its first part was wrong or missing: start again from the first file
  kGivenUp,  // "N" to the date question, or F1 at a diskette prompt
  kFailed,   // a write or a rename failed (see status())
};

class DisketteReader {
 public:
  // With `title_first` the copying screen is shown while the first part is
  // checked; otherwise "PLEASE WAIT" alone until it is accepted.
  DisketteReader(DisketteSession& session, std::string_view heading, bool title_first = true)
      : session_(session), heading_(heading), title_first_(title_first) {}

  // Whether the next file read asks "IS THIS THE CORRECT DISKETTE?".
  void ask_date(bool ask = true) { ask_date_ = ask; }
  // With `leave`, a file read whole stays in its work file (made durable,
  // named by restore_work_name) for the caller to put in place together
  // with what goes with it, and is not logged; otherwise it takes the disk
  // file's name at once.
  void leave_in_work_file(bool leave) { leave_in_work_ = leave; }
  ReadEnd read(const CopiedFile& file);
  // Puts `file`, which read() left in its work file, in place: the work
  // file takes the disk file's name in one step, and the restore is
  // logged.
  Status put_in_place(const CopiedFile& file);
  long count() const { return count_; }
  // The date number of the back-up the last file read came from.
  long date_number() const { return date_; }
  const Status& status() const { return status_; }

 private:
  // Reads the header of the file on the diskette in the drive; false when
  // the file is not there, too short to hold one, or its date is no date.
  bool header_of(const CopiedFile& file, BackupHeader* header, std::unique_ptr<DriveFile>* out);
  // A restored file of the department's records is a restore line of the
  // audit log, with the records it now holds.
  void log_restore(const Directory& data, const CopiedFile& file) const;
  // Copies records 2, 3, ... of `from` after what `to` holds.
  bool copy_records(const CopiedFile& file, DriveFile& from, RecordFile& to);
  // The next part, once the clerk has put in a diskette that holds it;
  // false when F1 gives the restore up instead.
  bool next_part(const CopiedFile& file, int part, long date, std::unique_ptr<DriveFile>* out,
                 BackupHeader* header);
  // Shows a refusal until Enter; false for F1.
  bool wrong_diskette(std::initializer_list<ScreenEntry> lines);

  DisketteSession& session_;
  std::string heading_;
  bool title_first_;
  bool ask_date_ = true;
  bool leave_in_work_ = false;
  long count_ = 0;
  long date_ = 0;
  Status status_;
};

}  // namespace firelog::diskettes
