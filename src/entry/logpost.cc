#include "entry/logpost.h"

#include <cctype>

#include "base/common.h"
#include "entry/logpost_screens.h"
#include "program/handover.h"
#include "program/missing_files.h"
#include "records/registry.h"
#include "screen/notices.h"

namespace firelog {

LogPost::LogPost(Machine& machine)
    : machine_(machine),
      screens_(machine.console(), logpost::screen_tables()),
      editors_(machine.console()) {}

Chain LogPost::run() {
  program_function_keys(machine_.console());
  // What the program before had to tell the clerk (a report not printed,
  // a file not rebuilt) stands on the menu's message line.
  message_ = machine_.take_notice();
  take_hand_offs();
  // A file that should hold something but is missing or empty is named on
  // the menu, before opening creates it empty; what the program before had
  // to say goes first.
  if (message_.empty()) message_ = missing_files_notice();
  if (Status s = open_files(); !s.is_ok()) {
    return give_up(notice_text(machine_, kEntryProgram, s));
  }
  for (;;) {
    std::optional<Chain> chain;
    switch (menu()) {
      case kSignOff:
        chain = leave_for(purge_.flags[kPurgePending] == 1 ? kReorganiseProgram : kHomeMenuProgram);
        break;
      case kSpecialInformation:
        report_selected_ = false;
        while (!chain && select_report()) {
          if (function_ == kResponseInformation) {
            response_information();
          } else if (function_ == kSpecialEquipment) {
            special_equipment();
          } else if (function_ == kIncidentAnalysis) {
            incident_analysis();
          } else if (function_ == kDeleteReport) {
            chain = delete_report();
            break;
          }
        }
        break;
      case kAttendanceDetail:
        chain = leave_for(kAttendanceProgram);
        break;
      case kEmsPatientDetail:
        chain = leave_for(kEmsPatientProgram);
        break;
      case kUpdateIncidentInfo:
        refresh_from_incidents();
        break;
    }
    if (chain) return *chain;
  }
}

std::string LogPost::missing_files_notice() {
  // The files searched by report number first: without them no report can
  // be selected.
  static constexpr IndexNeed kSearched[] = {
      {&kResponseFile}, {&kIncidentFile}, {&kAttendanceFile}, {&kEmsPatientFile}, {&kMutualAidFile},
  };
  static constexpr RecordNeed kLabels[] = {kMasterInfoNeed};
  return first_screen_notice(machine_, {kSearched, kLabels});
}

void LogPost::take_hand_offs() {
  const Directory& dir = machine_.data();
  purge_.written = read_purge_flags(dir, purge_.flags).is_ok();
  if (!purge_.written) {
    // What cannot be read is taken as the purge of every file, and kept so.
    Status s = write_purge_flags(dir, purge_.flags);
    purge_.written = s.is_ok();
    if (!s.is_ok()) message_ = notice_text(machine_, {}, s);
  }
  if (!discard_request(dir).is_ok()) message_ = "CANNOT DELETE " + std::string(kSortRequestFile);
}

Status LogPost::open_files() {
  const Directory& dir = machine_.data();
  ControlRecord incident_counts;
  ControlRecord activity_counts;
  Status s = dir.open(kPersonnelNameIndex.name, kPersonnelNameIndex.entry_length, name_index_);
  if (s.is_ok()) s = load_control_record(dir, kIncidentControlFile, incident_counts);
  if (s.is_ok()) s = incidents_.open(dir, kIncidentFile, incident_counts.e(kIncidentFile.counter));
  for (size_t k = 0; s.is_ok() && k < incident_modules_.size(); ++k) {
    const FileDef& kind = *kIncidentModuleKinds[k];
    s = open_data_file(dir, kind, incident_modules_[k]);
  }
  if (s.is_ok()) s = dir.open(kActivityControlFile, kControlRecordLength, activity_control_);
  if (s.is_ok()) {
    s = read_control_record(activity_control_, 1, activity_counts);
  }
  if (s.is_ok()) {
    s = mutual_aid_.open(dir, kMutualAidFile, activity_counts.e(kMutualAidFile.counter));
  }
  if (s.is_ok()) {
    s = attendance_.open(dir, kAttendanceFile, activity_counts.e(kAttendanceFile.counter));
  }
  if (s.is_ok()) s = responses_.open(dir, kResponseFile, activity_counts.e(kResponseFile.counter));
  if (s.is_ok()) {
    s = ems_patients_.open(dir, kEmsPatientFile, activity_counts.e(kEmsPatientFile.counter));
  }
  if (s.is_ok()) {
    // A missing master information record leaves every label blank; the
    // clerk can still correct reports, and LOGTOOLS fills the record in.
    RecordFile master;
    s = dir.open(kMasterInfoFile, kMasterInfoLength, master);
    if (s.is_ok()) read_master_info(master, master_);
  }
  if (!s.is_ok()) close_files();
  return s;
}

void LogPost::close_files() {
  name_index_.close();
  incidents_.close();
  for (RecordFile& file : incident_modules_) file.close();
  mutual_aid_.close();
  attendance_.close();
  responses_.close();
  ems_patients_.close();
  activity_control_.close();
}

Chain LogPost::give_up(std::string notice) {
  close_files();
  if (purge_.flags[kPurgePending] == 1 &&
      !write_purge_flags(machine_.data(), purge_.flags).is_ok()) {
    notice += " - DELREC.DAT LOST";
  }
  machine_.set_notice(std::move(notice));
  return chain_to(machine_, kHomeMenuProgram);
}

LogPost::MenuFunction LogPost::menu() {
  screens_.paint_screen(logpost::kMenuScreen);
  // A notice raised during the run (the audit log that cannot be written)
  // stands on the menu each time it comes back, and on the home menu.
  if (message_.empty()) message_ = machine_.notice();
  if (!message_.empty()) {
    show_message(machine_.console(), message_);
    message_.clear();
  }
  float function = 0;
  if (!run_field_loop(editors_, screens_.field_count(),
                      [this, &function] { return menu_field(function); })) {
    return kSignOff;
  }
  return static_cast<MenuFunction>(function);
}

FieldStep LogPost::menu_field(float& function) {
  float chosen = editors_.edit_number(19, 31, 1, 1, 4, function);
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kAccepted) {
    function = chosen;
  } else if (editors_.exit_code != FieldExit::kBackOut) {
    --editors_.field_index;  // no meaning here: the field runs again
  }
  return FieldStep::kNext;
}

std::optional<Chain> LogPost::leave_for(std::string_view program) {
  Console& console = machine_.console();
  console.clear();
  console.move(1, 1);
  // The purge list is on disk already; it is written again while a purge is
  // pending so that no hand-over leaves without it.
  if (purge_.flags[kPurgePending] == 1) {
    if (Status s = write_purge_flags(machine_.data(), purge_.flags); !s.is_ok()) {
      message_ = notice_text(machine_, {}, s);
      return std::nullopt;
    }
  }
  close_files();
  return chain_to(machine_, program);
}

}  // namespace firelog
