#include "diskettes/backup.h"

#include <algorithm>

#include "diskettes/diskette_copy.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/missing_files.h"
#include "shared/program_names.h"
#include "shared/records/purge.h"
#include "shared/records/rebuild.h"
#include "shared/records/registry.h"

namespace firelog {
namespace {

using diskettes::Answer;
using diskettes::CopiedFile;
using diskettes::DisketteReader;
using diskettes::DisketteWriter;
using diskettes::ReadEnd;

struct BackedUpFile {
  const FileDef* file;
  std::string_view title;
};

constexpr BackedUpFile kFiles[] = {
    {&kMasterInformation, "MASTER INFORMATION"}, {&kMutualAidFile, "MUTUAL AID MASTERS"},
    {&kAttendanceFile, "ATTENDANCE RECORD"},     {&kResponseFile, "SPECIAL INFORMATION"},
    {&kEmsPatientFile, "EMS PATIENT DETAIL"},    {&kReportSummariesFile, "REPORT SUMMARIES"},
};
constexpr int kFileCount = static_cast<int>(std::size(kFiles));

// The file that carries the drive letter across the sorts of a restore.
constexpr std::string_view kDriveNameFile = kRestoreDriveFile.data_name;

CopiedFile copied(const BackedUpFile& f) {
  return {std::string(f.file->data_name), std::string(f.file->backup_name), f.file->record_length,
          std::string(f.title)};
}

// The drive letter of DRVNAM.$$$: its first line, which must be one letter
// from A to P.
std::optional<char> drive_named(const Directory& data) {
  std::string text;
  if (!data.read_whole(kDriveNameFile, text).is_ok()) return std::nullopt;
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  if (line.size() != 1 || !Drive::valid_letter(line[0])) return std::nullopt;
  return line[0];
}

// The marked records of a restored data file: the masters among them are
// purged now, as the utilities purge a master deleted; for a file that the
// reorganisation purges, its purge is put on the pending purge list. The
// records left live go to `live`.
Status settle_marked(const Directory& data, const FileDef& file, std::int64_t* live) {
  std::string restored;
  if (Status s = data.read_whole(file.data_name, restored); !s.is_ok()) return s;
  const std::int64_t marked = file.marked_records(restored);
  if (marked == 0) return Status::ok();
  if (file.purge_flag == 0) return rebuild_file(data, file, live);
  PurgeFlags flags;
  // A list that cannot be read arms the purge of every file, which is
  // written back with this one's.
  (void)read_purge_flags(data, flags).is_ok();
  flags[kPurgePending] = 1;
  flags[file.purge_flag] = 1;
  if (Status s = write_purge_flags(data, flags); !s.is_ok()) return s;
  *live -= marked;
  return Status::ok();
}

// What a restore that stopped before file k (from 1) leaves on disk.
std::vector<std::string> outcome_before(int k) {
  if (k < 1) return {};
  std::vector<std::string> names;
  for (const BackedUpFile& f : kFiles) names.emplace_back(f.file->data_name);
  return diskettes::restore_outcome(names, static_cast<size_t>(k - 1), "THE BACK-UP");
}

std::uint64_t backed_up_bytes(const Directory& data) {
  std::uint64_t total = 0;
  for (const BackedUpFile& f : kFiles) total += data.length(f.file->data_name);
  return total;
}

}  // namespace

Chain BackupRestore::run() {
  program_function_keys(machine_.console());
  machine_.console().clear();
  std::optional<int> resume = take_return_point(machine_.data());
  if (!resume) {
    // A back-up without the master information would restore it empty.
    static constexpr RecordNeed kBackedUp[] = {kMasterInfoNeed};
    if (machine_.notice().empty()) {
      machine_.set_notice(first_screen_notice(machine_, {{}, kBackedUp}));
    }
    return menu();
  }
  std::optional<char> letter = drive_named(machine_.data());
  Status gone = machine_.data().remove(kDriveNameFile);
  if (!letter) {
    machine_.set_notice("THE RESTORE CANNOT GO ON: DRVNAM.$$$ NAMES NO DRIVE A-P");
    return menu();
  }
  if (!gone.is_ok()) machine_.set_notice("CANNOT DELETE DRVNAM.$$$");
  session_.set_drive(*letter);
  choice_ = 2;
  if (std::optional<Chain> chain = restore(*resume + 1, false)) return *chain;
  // Given up at a diskette prompt: back to the drive screen, as in the
  // first file of the restore.
  if (std::optional<Chain> chain = drive_screen_on()) return *chain;
  return menu();
}

Chain BackupRestore::menu() {
  Console& console = machine_.console();
  FieldEditors& editors = session_.editors();
  for (;;) {
    session_.paint(diskettes::kMenuScreen);
    if (std::string notice = machine_.take_notice(); !notice.empty()) show_message(console, notice);
    float choice = 0;
    for (;;) {
      choice = editors.edit_number(13, 30, 1, 1, 2, static_cast<float>(choice_));
      if (editors.exit_code == kExitF1) return leave();
      if (editors.exit_code == kExitAccepted) break;
    }
    choice_ = static_cast<int>(choice);
    if (std::optional<Chain> chain = drive_screen_on()) return *chain;
  }
}

std::optional<Chain> BackupRestore::drive_screen_on() {
  Console& console = machine_.console();
  const bool backing_up = choice_ == 1;
  const Directory& data = machine_.data();
  diskettes::DriveScreen drive_screen{
      .title = backing_up ? "BACK-UP" : "RESTORE",
      .capacity = backing_up,
      .help = true,
      .bytes_to_write = [&data] { return backed_up_bytes(data); },
  };
  for (;;) {
    Answer answer = session_.take_drive_screen(drive_screen);
    if (answer == Answer::kMenu) return std::nullopt;
    if (answer == Answer::kAbort) return leave();
    session_.paint(diskettes::kDateScreen);
    Date today;
    if (backing_up) {
      if (session_.take_date(diskettes::kDateScreen, &today) == Answer::kMenu) return std::nullopt;
    } else {
      write_at(console, 4, 32, kBlanks80.substr(0, 18));
      write_at(console, 6, 37, kBlanks80.substr(0, 8));
    }
    if (Status s = session_.drive().insert(1); !s.is_ok()) return stopped("THE DRIVE", s);
    if (!session_.wait_for_enter(23, 2, true, true)) return std::nullopt;
    if (backing_up) {
      if (std::optional<Chain> chain = back_up(today)) return *chain;
      return std::nullopt;
    }
    if (std::optional<Chain> chain = restore(1, true)) return *chain;
  }
}

std::optional<Chain> BackupRestore::back_up(const Date& today) {
  DisketteWriter writer(session_, "FILE BACK-UP FOR", diskettes::date_number(today));
  for (const BackedUpFile& f : kFiles) {
    if (Status s = writer.write(copied(f)); !s.is_ok()) return stopped(f.file->backup_name, s);
    if (writer.given_up()) {
      machine_.set_notice("BACK-UP GIVEN UP: THE DISKETTES DO NOT HOLD A WHOLE BACK-UP");
      return std::nullopt;
    }
    session_.show({{12, 9, "BACK-UP COMPLETE - LOG RECORD COUNT AND PRESS 'ENTER' TO CONTINUE"},
                   {14, 31, diskettes::printed_number(writer.count())}});
    // The bytes of an incomplete last record belong to no record and are
    // not backed up; the clerk is told rather than left to find them gone.
    const auto length = static_cast<std::uint64_t>(f.file->record_length);
    if (const std::uint64_t partial = machine_.data().length(f.file->data_name) % length;
        partial != 0) {
      show_message(machine_.console(),
                   std::string(f.file->data_name) + " ENDS IN " + std::to_string(partial) +
                       " BYTES OF NO RECORD, NOT BACKED UP - RUN firelog check");
    }
    session_.wait_for_enter(23, 1, false);
  }
  session_.all_done("ALL FILES SUCCESSFULLY BACKED UP.  THANK YOU.");
  return leave();
}

std::optional<Chain> BackupRestore::restore(int k, bool ask_date) {
  const Directory& data = machine_.data();
  DisketteReader reader(session_, "FILE RESTORE FOR");
  reader.ask_date(ask_date);
  // The file the restore has got to: a restore started again from the
  // first file (a wrong first diskette) has still brought back the files
  // before it.
  int reached = k;
  while (k <= kFileCount) {
    reached = std::max(reached, k);
    const FileDef& file = *kFiles[k - 1].file;
    switch (reader.read(copied(kFiles[k - 1]))) {
      case ReadEnd::kRestart:
        k = 1;
        reader.ask_date();
        continue;
      case ReadEnd::kGivenUp:
        // Given up at a diskette prompt after files were restored: the
        // clerk is told which files now come from the back-up.
        if (std::vector<std::string> outcome = outcome_before(reached); !outcome.empty()) {
          machine_.set_notice("RESTORE GIVEN UP: " + outcome.front());
        }
        return std::nullopt;
      case ReadEnd::kFailed:
        return stopped(file.data_name, reader.status(), reached);
      case ReadEnd::kDone:
        break;
    }
    session_.show({{12, 8, "RESTORE COMPLETE - CHECK RECORD COUNT AND PRESS 'ENTER' TO CONTINUE"},
                   {14, 31, diskettes::printed_number(reader.count())}});
    session_.wait_for_enter(23, 1, false);
    machine_.console().clear();
    if (!file.is_indexed()) {
      ++k;
      continue;
    }
    // From here on, a stop leaves this file restored too.
    const int after_this = std::max(reached, k + 1);
    // Records the clerk had deleted before the back-up come back marked:
    // the counter counts the live ones, and they are purged as the suite
    // purges them, masters at once, activity records by the reorganisation
    // at the next sign-off.
    std::int64_t live = reader.count();
    if (Status m = settle_marked(data, file, &live); !m.is_ok()) {
      return stopped(file.data_name, m, after_this);
    }
    ControlRecord counters;
    RecordFile control;
    Status s = data.open(file.control_name, kControlRecordLength, control);
    if (s.is_ok()) {
      s = read_control_record(control, 1, counters);
      counters.e(file.counter) = static_cast<double>(live);
      if (s.is_ok()) s = write_control_record(control, 1, counters);
    }
    control.close();
    if (!s.is_ok()) return stopped(file.control_name, s, after_this);
    // The index is written afresh even for an empty file, so no entry of
    // the file as it was is left in it.
    show_please_wait(machine_.console());
    std::int64_t indexed = 0;
    if (Status built = build_indexes(data, file, &indexed); !built.is_ok()) {
      return stopped(file.primary().name, built, after_this);
    }
    if (reader.count() == 0) {
      ++k;
      continue;
    }
    if (Status w = data.write_all(kDriveNameFile, std::string(1, session_.letter()) + "\r\n");
        !w.is_ok()) {
      return stopped(kDriveNameFile, w, after_this);
    }
    return request_sort(machine_, kBackupProgram, k, file.primary().name,
                        file.primary().entry_length, true);
  }
  session_.all_done("ALL FILES SUCCESSFULLY RESTORED.  THANK YOU.");
  return leave();
}

Chain BackupRestore::stopped(std::string_view what, const Status& status, int restoring) {
  const std::vector<std::string> outcome = outcome_before(restoring);
  session_.report_stop(what, status, outcome);
  if (!outcome.empty()) machine_.set_notice("RESTORE STOPPED: " + outcome.front());
  return leave();
}

Chain BackupRestore::leave() { return session_.leave(false); }

}  // namespace firelog
