#include "diskettes/history.h"

#include <optional>
#include <string>
#include <unordered_set>

#include "base/common.h"
#include "diskettes/diskette_copy.h"
#include "diskettes/history_files.h"
#include "diskettes/history_split.h"
#include "program/handover.h"
#include "program/missing_files.h"
#include "program/program_names.h"
#include "screen/notices.h"

namespace firelog {
namespace {

using diskettes::Answer;

// The three files of one record, as the diskettes-needed message counts
// them.
std::uint64_t single_record_bytes() {
  std::uint64_t total = 0;
  for (const diskettes::SingleRecordFile& f : diskettes::single_record_files()) {
    total += static_cast<std::uint64_t>(f.record_length);
  }
  return total;
}

// The report numbers of the live response file, marked records included.
std::unordered_set<std::string> live_report_numbers(const Directory& data) {
  std::unordered_set<std::string> numbers;
  FileView responses;
  if (!data.view_whole(kResponseFile.data_name, responses).is_ok()) return numbers;
  const std::string_view bytes = responses.view();
  const auto length = static_cast<size_t>(kResponseFile.record_length);
  for (size_t at = 0; at + length <= bytes.size(); at += length) {
    numbers.insert(report_number_of(kResponseFile, bytes.substr(at, length)));
  }
  return numbers;
}

}  // namespace

Chain CreateHistory::run() {
  Console& console = machine_.console();
  program_function_keys(console);
  // The month is split by walking the live indexes, and the history takes
  // the master information and the department master with it.
  static constexpr IndexNeed kWalked[] = {{&kAttendanceFile}, {&kResponseFile}, {&kEmsPatientFile}};
  static constexpr RecordNeed kCopied[] = {
      kMasterInfoNeed,
      {kDepartmentMasterFile.data_name, kDepartmentMasterFile.record_length,
       "HISTORY WITHOUT DEPARTMENT NAME"},
  };
  // Asked before the control record is read, which creates it when missing.
  std::string notice = first_screen_notice(machine_, {kWalked, kCopied});
  if (Status s = load_control_record(machine_.data(), kActivityControlFile, counters_);
      !s.is_ok()) {
    machine_.set_notice(notice_text(machine_, {}, s));
    return leave();
  }
  // Files that would lose a record in the split are mended first; the
  // utilities menu says which.
  if (Status whole = diskettes::live_files_whole(machine_.data()); !whole.is_ok()) {
    // A damaged file is named as check names it; a file that cannot be
    // read, with the reason.
    machine_.set_notice(whole.code() == Status::Code::kCorruption
                            ? whole.message()
                            : notice_text(machine_, {}, whole));
    return leave();
  }
  if (!notice.empty() && machine_.notice().empty()) machine_.set_notice(std::move(notice));
  console.clear();
  const Directory& data = machine_.data();
  const diskettes::DriveScreen drive_screen{
      .title = "CREATE HISTORY DISKETTE",
      .capacity = true,
      .help = true,
      // The history work files as the last run left them.
      .bytes_to_write =
          [&data] {
            std::uint64_t total = single_record_bytes();
            for (const diskettes::HistoryFile& f : diskettes::history_files()) {
              total += data.length(f.history_work);
            }
            return total;
          },
      .needed_for = "TO DO THIS HISTORY TRANSFER",
  };
  for (;;) {
    if (session_.take_drive_screen(drive_screen) != Answer::kGoOn) return leave();
    session_.paint(diskettes::kMonthEndScreen);
    Date entered;
    if (session_.take_date(diskettes::kMonthEndScreen, &entered) != Answer::kGoOn) continue;
    if (Status s = session_.drive().insert(1); !s.is_ok()) return stopped("THE DRIVE", s);
    if (!session_.wait_for_enter(diskettes::kFootPause, true, true)) continue;
    Date month_end = entered;
    month_end.day = last_day_of_month(entered.month, entered.year);
    return transfer(month_end);
  }
}

Chain CreateHistory::transfer(const Date& month_end) {
  const Directory& data = machine_.data();
  show_please_wait(machine_.console());
  diskettes::SplitCounts counts;
  if (Status s = diskettes::split_month(data, month_end, counters_, &counts); !s.is_ok()) {
    return stopped("THE MONTH-END SPLIT", s);
  }
  diskettes::DisketteWriter writer(session_, "FILE CREATION FOR",
                                   diskettes::date_number(month_end));
  const std::vector<diskettes::HistoryFile> files = diskettes::history_files();
  // A history set of another month is the only copy of its reports once
  // the live files were reset: its diskettes are never written over.
  std::vector<diskettes::CopiedFile> sets;
  for (const diskettes::HistoryFile& f : files) sets.push_back(f.from_work());
  writer.keep_other_dates(std::move(sets));
  // A set of this same month whose reset has been made holds reports the
  // live files no longer do: its diskettes are the only copy of them.
  std::optional<std::unordered_set<std::string>> live;
  writer.keep_only_copies([&data, &live](std::string_view report) {
    if (!live) live = live_report_numbers(data);
    return live->contains(std::string(report));
  });
  for (const diskettes::HistoryFile& f : files) {
    if (Status s = writer.write(f.from_work()); !s.is_ok()) return stopped(f.history, s);
    if (writer.given_up()) return given_up(writer.drive_full());
  }
  for (const diskettes::SingleRecordFile& f : diskettes::single_record_files()) {
    RecordFile source;
    std::string record(static_cast<size_t>(f.record_length), ' ');
    if (data.exists(f.live->data_name)) {
      if (Status s = data.open(f.live->data_name, f.record_length, source); !s.is_ok()) {
        return stopped(f.live->data_name, s);
      }
      if (Status s = source.read(f.record, record); !s.is_ok()) {
        if (!s.is_not_found()) return stopped(f.live->data_name, s);
        record.assign(static_cast<size_t>(f.record_length), ' ');
      }
    }
    if (Status s = writer.write_single(f.copied(), record, files.back().record_length);
        !s.is_ok()) {
      return stopped(f.history, s);
    }
    if (writer.given_up()) return given_up(writer.drive_full());
  }
  session_.all_done("ALL FILES SUCCESSFULLY TRANSFERRED.  THANK YOU.");
  reset_question();
  return leave();
}

void CreateHistory::reset_question() {
  static constexpr ScreenEntry kResetQuestion = {15, 31, "RESET FILES? (Y/N) _"};
  static constexpr EntryField kAnswer = code_field(15, 50, 1);
  session_.show({kResetQuestion});
  FieldEditors& editors = session_.editors();
  for (;;) {
    std::string answer = editors.edit_text(kAnswer, "");
    if (editors.exit_code == FieldExit::kF1) return;
    if (editors.exit_code != FieldExit::kAccepted) continue;
    if (answer == "N") return;
    if (answer == "Y") break;
  }
  write_at(machine_.console(), 18, 36, "PLEASE WAIT");
  machine_.console().flush();
  if (Status s = diskettes::reset_live_files(machine_.data()); !s.is_ok()) {
    session_.report_stop("THE RESET", s);
  }
}

Chain CreateHistory::given_up(bool drive_full) {
  machine_.set_notice(drive_full ? std::string("HISTORY GIVEN UP: DRIVE ") + session_.letter() +
                                       " ITSELF IS FULL; THE LIVE FILES AS THEY WERE"
                                 : "HISTORY GIVEN UP: NO WHOLE SET WRITTEN, THE LIVE FILES AS "
                                   "THEY WERE");
  return leave();
}

Chain CreateHistory::stopped(std::string_view what, const Status& status) {
  session_.report_stop(what, status);
  return leave();
}

Chain CreateHistory::leave() { return session_.leave(true); }

}  // namespace firelog
