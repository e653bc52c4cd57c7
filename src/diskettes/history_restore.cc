#include "diskettes/history_restore.h"

#include <algorithm>

#include "base/common.h"
#include "diskettes/diskette_copy.h"
#include "diskettes/history_files.h"
#include "program/handover.h"
#include "program/program_names.h"
#include "records/control_record.h"
#include "records/registry.h"

namespace firelog {
namespace {

using diskettes::Answer;
using diskettes::DisketteReader;
using diskettes::ReadEnd;

}  // namespace

Chain HistoryRestore::run() {
  Console& console = machine_.console();
  program_function_keys(console);
  console.clear();
  // What a restore cut off had copied into a work file is of no use to any
  // later run, which copies the file afresh.
  for (const diskettes::HistoryFile& f : diskettes::history_files()) {
    (void)machine_.data().remove(restore_work_name(f.history)).is_ok();
  }
  const diskettes::DriveScreen drive_screen{
      .title = "RESTORE", .capacity = false, .help = false, .bytes_to_write = {}};
  for (;;) {
    if (session_.take_drive_screen(drive_screen) != Answer::kGoOn) return leave();
    session_.paint(diskettes::kDateScreen);
    write_entries(console, diskettes::kNoDateLines);
    if (Status s = session_.drive().insert(1); !s.is_ok()) return stopped("THE DRIVE", s);
    if (!session_.wait_for_enter(diskettes::kFootPause, true, true)) continue;
    if (std::optional<Chain> chain = restore()) return *chain;
  }
}

std::optional<Chain> HistoryRestore::restore() {
  const std::vector<diskettes::HistoryFile> files = diskettes::history_files();
  // The three files of one record are read from the diskette in their
  // order and written to disk with the control record of the history last:
  // the set on disk is whole once it is there.
  std::vector<diskettes::SingleRecordFile> singles = diskettes::single_record_files();
  std::stable_partition(singles.begin(), singles.end(), [](const diskettes::SingleRecordFile& f) {
    return f.history != kHistoryControlFile;
  });
  std::vector<std::string> names;
  for (const diskettes::HistoryFile& f : files) names.push_back(f.history);
  // The control record of the history is not among them: it is gone from
  // the first file replaced until the whole set is in.
  for (const diskettes::SingleRecordFile& f : singles) {
    if (f.history != kHistoryControlFile) names.push_back(f.history);
  }
  // A restore that stops after `restored` files came back leaves the
  // history on disk part new, part old, and the clerk is told which.
  auto outcome = [&names](size_t restored) {
    return diskettes::restore_outcome(names, restored, "THESE DISKETTES");
  };
  auto given_up = [&](size_t restored) -> std::optional<Chain> {
    if (std::vector<std::string> lines = outcome(restored); !lines.empty()) {
      machine_.set_notice("RESTORE GIVEN UP: " + lines.front());
    }
    return std::nullopt;
  };
  auto stopped_at = [&](std::string_view what, const Status& status, size_t restored) {
    const std::vector<std::string> lines = outcome(restored);
    session_.report_stop(what, status, lines);
    if (!lines.empty()) machine_.set_notice("RESTORE STOPPED: " + lines.front());
    return leave();
  };
  DisketteReader reader(session_, "FILE RESTORE FOR", false);
  reader.leave_in_work_file(true);
  // The files brought back so far: a restore started again from the first
  // file (a wrong first diskette) has still brought back those before.
  size_t reached = 0;
  for (size_t k = 0; k < files.size(); reached = std::max(reached, k)) {
    switch (reader.read(files[k].restored())) {
      case ReadEnd::kRestart:
        k = 0;
        reader.ask_date();
        continue;
      case ReadEnd::kGivenUp:
        return given_up(reached);
      case ReadEnd::kFailed:
        return stopped_at(files[k].history, reader.status(), reached);
      case ReadEnd::kDone:
        // From the first file replaced until the control record of the
        // history is written, last, the files on disk are not one set: the
        // history reports say so while that record is missing.
        if (Status s = machine_.data().remove(kHistoryControlFile); !s.is_ok()) {
          return stopped_at(kHistoryControlFile, s, reached);
        }
        if (Status s = reader.put_in_place(files[k].restored()); !s.is_ok()) {
          (void)machine_.data().remove(restore_work_name(files[k].history)).is_ok();
          return stopped_at(files[k].history, s, reached);
        }
        machine_.console().clear();
        ++k;
    }
  }
  // The three files of one record are on the diskette that holds the end
  // of the last file; one that is not there is asked for.
  std::vector<std::string> records;
  for (const diskettes::SingleRecordFile& f : diskettes::single_record_files()) {
    Drive& drive = session_.drive();
    std::string record;
    for (;;) {
      std::unique_ptr<DriveFile> in;
      if (drive.exists(f.history) && drive.open(f.history, f.record_length, &in).is_ok() &&
          in->read(1, record)) {
        break;
      }
      session_.show({{9, 14, diskettes::kNotOnThisDiskette}, {13, 12, diskettes::kInsertCorrect}});
      // F1 gives the restore up, as at the other diskette prompts.
      if (!session_.wait_for_enter(diskettes::kReadingPause, true, true))
        return given_up(files.size());
    }
    records.push_back(std::move(record));
  }
  size_t restored = files.size();
  for (const diskettes::SingleRecordFile& f : singles) {
    const std::vector<diskettes::SingleRecordFile> in_order = diskettes::single_record_files();
    const auto at = std::find_if(in_order.begin(), in_order.end(),
                                 [&f](const auto& g) { return g.history == f.history; });
    const std::string& record = records[static_cast<size_t>(at - in_order.begin())];
    if (Status s = machine_.data().write_all(f.history, record); !s.is_ok()) {
      return stopped_at(f.history, s, restored);
    }
    ++restored;
  }
  session_.all_done("ALL FILES SUCCESSFULLY RESTORED.  THANK YOU.");
  return leave();
}

Chain HistoryRestore::stopped(std::string_view what, const Status& status) {
  session_.report_stop(what, status);
  return leave();
}

Chain HistoryRestore::leave() { return session_.leave(true); }

}  // namespace firelog
