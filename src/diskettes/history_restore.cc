#include "diskettes/history_restore.h"

#include "diskettes/diskette_copy.h"
#include "diskettes/history_files.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/program_names.h"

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
        machine_.console().clear();
        ++k;
    }
  }
  // The three files of one record are on the diskette that holds the end
  // of the last file; one that is not there is asked for.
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
    if (Status s = machine_.data().write_all(f.history, record); !s.is_ok()) {
      return stopped(f.history, s);
    }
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
