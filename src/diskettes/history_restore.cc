#include "diskettes/history_restore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "diskettes/diskette_copy.h"
#include "diskettes/history_files.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/program_names.h"
#include "shared/records/control_record.h"
#include "shared/records/registry.h"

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
    write_at(console, 4, 32, kBlanks80.substr(0, 18));
    write_at(console, 6, 37, kBlanks80.substr(0, 8));
    if (Status s = session_.drive().insert(1); !s.is_ok()) return stopped("THE DRIVE", s);
    if (!session_.wait_for_enter(23, 2, true, true)) continue;
    if (std::optional<Chain> chain = restore()) return *chain;
  }
}

std::optional<Chain> HistoryRestore::restore() {
  const std::vector<diskettes::HistoryFile> files = diskettes::history_files();
  // Given up at a diskette prompt after `restored` files came back: the
  // history on disk is part new, part old, and the clerk is told which.
  auto given_up = [&](size_t restored) -> std::optional<Chain> {
    if (restored > 0) {
      machine_.set_notice("RESTORE GIVEN UP: " + files[0].history +
                          (restored == 1 ? " IS" : " TO " + files[restored - 1].history + " ARE") +
                          " FROM THESE DISKETTES");
    }
    return std::nullopt;
  };
  DisketteReader reader(session_, "FILE RESTORE FOR", false);
  reader.leave_in_work_file(true);
  for (size_t k = 0; k < files.size();) {
    switch (reader.read(files[k].restored())) {
      case ReadEnd::kRestart:
        k = 0;
        reader.ask_date();
        continue;
      case ReadEnd::kGivenUp:
        return given_up(k);
      case ReadEnd::kFailed:
        return stopped(files[k].history, reader.status());
      case ReadEnd::kDone:
        // From the first file replaced until the control record of the
        // history is written, last, the files on disk are not one set: the
        // history reports say so while that record is missing.
        if (Status s = machine_.data().remove(kHistoryControlFile); !s.is_ok()) {
          return stopped(kHistoryControlFile, s);
        }
        if (Status s = reader.put_in_place(files[k].restored()); !s.is_ok()) {
          (void)machine_.data().remove(restore_work_name(files[k].history)).is_ok();
          return stopped(files[k].history, s);
        }
        machine_.console().clear();
        ++k;
    }
  }
  // The three files of one record are on the diskette that holds the end
  // of the last file; one that is not there is asked for. They are read
  // from it in their order, and the control record of the history is
  // written to disk last: the set is whole once it is there.
  std::vector<std::pair<std::string, std::string>> singles;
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
      if (!session_.wait_for_enter(23, 1, true, true)) return given_up(files.size());
    }
    singles.emplace_back(f.history, std::move(record));
  }
  std::stable_partition(singles.begin(), singles.end(),
                        [](const auto& single) { return single.first != kHistoryControlFile; });
  for (const auto& [name, record] : singles) {
    if (Status s = machine_.data().write_all(name, record); !s.is_ok()) return stopped(name, s);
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
