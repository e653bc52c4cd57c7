#include "diskettes/backup.h"

#include <algorithm>

#include "base/common.h"
#include "diskettes/diskette_copy.h"
#include "program/handover.h"
#include "program/missing_files.h"
#include "program/program_names.h"
#include "records/audit_log.h"
#include "records/journal.h"
#include "records/purge.h"
#include "records/rebuild.h"
#include "records/registry.h"
#include "records/restore_progress.h"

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

// The function chosen on the menu KZS27006: back-up or restore.
constexpr EntryField kFunctionField = number_field(13, 30, 1, 1, 2);

CopiedFile copied(const BackedUpFile& f) {
  return {std::string(f.file->data_name), std::string(f.file->backup_name), f.file->record_length,
          std::string(f.title)};
}

// The drive letter of DRVNAM.$$$: its first line, which must be one letter
// from A to P.
std::optional<char> drive_named(const Directory& data) {
  // One letter and a line end; a file much longer is none.
  constexpr std::uint64_t kLargestDriveName = 4096;
  std::string text;
  if (!data.read_whole(kDriveNameFile, text, kLargestDriveName).is_ok()) return std::nullopt;
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  if (line.size() != 1 || !Drive::valid_letter(line[0])) return std::nullopt;
  return line[0];
}

// Puts the restored records of `file`, waiting in its restore work file, in
// place with everything that goes with them, all together or not at all
// (one journal): the work file takes the data file's name, `progress`
// becomes RESTORE.$$$, and for an indexed file every index is written
// afresh from it, already in order, and the file's counter in the control
// record counts its live records. Records the clerk had
// deleted before the back-up come back marked; for a file that the
// reorganisation purges, its purge is put on the pending purge list with
// them. So at no moment does a data file stand beside an index or a counter
// of another version of it. The live records go to `live`.
Status put_restored_in_place(const Directory& data, const FileDef& file, std::string progress,
                             std::int64_t* live) {
  const std::string work = restore_work_name(file.data_name);
  std::string restored;
  if (Status s = data.read_whole(work, restored); !s.is_ok()) return s;
  if (!file.is_indexed()) {
    Journal journal;
    journal.rename(work, file.data_name);
    journal.replace(kRestoreProgressFile, std::move(progress));
    if (RecordAudit* log = audit_of(data); log && audited(file)) {
      log->hold();
      log->file_written(
          file.data_name, AuditKind::kRestore,
          static_cast<std::int64_t>(restored.size() / static_cast<size_t>(file.record_length)));
      journal.audit(log->take_held());
    }
    return commit_journal(data, journal);
  }
  std::vector<std::string> indexes;
  std::int64_t records = 0;
  if (Status s = index_contents(file, restored, true, indexes, &records); !s.is_ok()) return s;
  const std::int64_t marked = file.marked_records(restored);
  *live = records - marked;

  ControlRecord counters;
  {
    RecordFile control;
    if (Status s = data.open(file.control_name, kControlRecordLength, control); !s.is_ok()) {
      return s;
    }
    if (Status s = read_control_record(control, 1, counters); !s.is_ok()) return s;
  }
  counters.e(file.counter) = static_cast<double>(*live);

  Journal journal;
  journal.rename(work, file.data_name);
  journal.replace(kRestoreProgressFile, std::move(progress));
  for (size_t k = 0; k < file.indexes.size(); ++k) {
    journal.replace(file.indexes[k].name, std::move(indexes[k]));
  }
  journal.write_at(file.control_name, 0, encode_control_record(counters));
  if (marked > 0 && file.purge_flag != 0) {
    PurgeFlags flags;
    // A list that cannot be read arms the purge of every file, which is
    // written back with this one's.
    (void)read_purge_flags(data, flags).is_ok();
    flags[kPurgePending] = 1;
    flags[file.purge_flag] = 1;
    journal.replace(kPurgeListFile, format_purge_flags(flags));
  }
  if (RecordAudit* log = audit_of(data); log && audited(file)) {
    log->hold();
    log->file_written(file.data_name, AuditKind::kRestore, records);
    journal.audit(log->take_held());
  }
  if (Status s = commit_journal(data, journal); !s.is_ok()) return s;
  // Masters deleted before the back-up are purged now, as the utilities
  // purge a master deleted; the rebuild keeps the file and its index in
  // step on its own.
  if (marked > 0 && file.purge_flag == 0) return rebuild_file(data, file, live);
  return Status::ok();
}

// RESTORE.$$$ once file k (1 to 6) of the back-up of `date_number` is
// restored: the files of that back-up restored before (the restore goes on
// across its sorts, and may start again from its first file), and file k.
std::string progress_with(const Directory& data, int k, long date_number) {
  RestoreProgress progress;
  std::optional<RestoreProgress> before =
      parse_restore_progress(data.read_all(kRestoreProgressFile).value_or(""));
  if (before && before->date_number == date_number) progress = *before;
  progress.date_number = date_number;
  std::vector<std::string> restored;
  for (int j = 0; j < kFileCount; ++j) {
    const std::string_view name = kFiles[j].file->data_name;
    if (j == k - 1 || std::find(progress.restored.begin(), progress.restored.end(), name) !=
                          progress.restored.end()) {
      restored.emplace_back(name);
    }
  }
  progress.restored = std::move(restored);
  return format_restore_progress(progress);
}

// What a restore cut off had copied of a file into its work file: of no
// use to any later run, which copies the file afresh.
void remove_leftover_copies(const Directory& data) {
  for (const BackedUpFile& f : kFiles) {
    (void)data.remove(restore_work_name(f.file->data_name)).is_ok();
  }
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
  remove_leftover_copies(machine_.data());
  // A restore whose every file came back but that was cut off before it
  // said so is complete.
  if (std::optional<RestoreProgress> progress =
          parse_restore_progress(machine_.data().read_all(kRestoreProgressFile).value_or(""));
      progress && progress->complete()) {
    (void)machine_.data().remove(kRestoreProgressFile).is_ok();
  }
  std::optional<int> resume = take_return_point(machine_.data());
  if (!resume) {
    // A drive letter left by a restore cut off before its sort carries
    // nothing on: no restore resumes now.
    (void)machine_.data().remove(kDriveNameFile).is_ok();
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
      choice = editors.edit_number(kFunctionField, static_cast<float>(choice_));
      if (editors.exit_code == FieldExit::kF1) return leave();
      if (editors.exit_code == FieldExit::kAccepted) break;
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
      write_entries(console, diskettes::kNoDateLines);
    }
    if (Status s = session_.drive().insert(1); !s.is_ok()) return stopped("THE DRIVE", s);
    if (!session_.wait_for_enter(diskettes::kFootPause, true, true)) return std::nullopt;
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
    if (writer.drive_full()) {
      machine_.set_notice(std::string("BACK-UP GIVEN UP: DRIVE ") + session_.letter() +
                          " ITSELF IS FULL - MAKE ROOM ON ITS DISK");
      return std::nullopt;
    }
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
    session_.wait_for_enter(diskettes::kReadingPause, false);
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
    reader.leave_in_work_file(true);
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
    session_.wait_for_enter(diskettes::kReadingPause, false);
    machine_.console().clear();
    if (file.is_indexed()) show_please_wait(machine_.console());
    std::int64_t live = 0;
    if (Status s =
            put_restored_in_place(data, file, progress_with(data, k, reader.date_number()), &live);
        !s.is_ok()) {
      // Without a journal left nothing has changed and the work file goes;
      // with one, the next start puts the file in place from it.
      const bool pending = data.exists(kJournalFile);
      if (!pending) (void)data.remove(restore_work_name(file.data_name)).is_ok();
      return stopped(file.data_name, s, pending ? std::max(reached, k + 1) : reached);
    }
    if (!file.is_indexed()) {
      ++k;
      continue;
    }
    // From here on, a stop leaves this file restored too.
    const int after_this = std::max(reached, k + 1);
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
  // Every file is the back-up's: the restore is complete.
  (void)data.remove(kRestoreProgressFile).is_ok();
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
