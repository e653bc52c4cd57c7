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
  if (Status s = files_.open(machine_.data()); !s.is_ok()) {
    return give_up(notice_text(machine_, kEntryProgram, s));
  }
  for (;;) {
    std::optional<Chain> chain;
    switch (menu_.menu()) {
      case logpost::FunctionMenu::kSignOff:
        chain = leave_for(purge_.flags[kPurgePending] == 1 ? kReorganiseProgram : kHomeMenuProgram);
        break;
      case logpost::FunctionMenu::kSpecialInformation:
        selection_.forget();
        while (!chain && selection_.select_report()) {
          using logpost::ReportSelection;
          const int function = selection_.function();
          if (function == ReportSelection::kResponseInformation) {
            response_screen_.response_information();
          } else if (function == ReportSelection::kSpecialEquipment) {
            equipment_screen_.special_equipment();
          } else if (function == ReportSelection::kIncidentAnalysis) {
            analysis_screen_.incident_analysis();
          } else if (function == ReportSelection::kDeleteReport) {
            // Back to the menu, or on to the incident report.
            chain = delete_report();
            break;
          }
        }
        break;
      case logpost::FunctionMenu::kAttendanceDetail:
        chain = leave_for(kAttendanceProgram);
        break;
      case logpost::FunctionMenu::kEmsPatientDetail:
        chain = leave_for(kEmsPatientProgram);
        break;
      case logpost::FunctionMenu::kUpdateIncidentInfo:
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

Chain LogPost::give_up(std::string notice) {
  files_.close();
  if (purge_.flags[kPurgePending] == 1 &&
      !write_purge_flags(machine_.data(), purge_.flags).is_ok()) {
    notice += " - DELREC.DAT LOST";
  }
  machine_.set_notice(std::move(notice));
  return chain_to(machine_, kHomeMenuProgram);
}

namespace logpost {

Status RunFiles::open(const Directory& dir) {
  ControlRecord incident_counts;
  ControlRecord activity_counts;
  Status s = dir.open(kPersonnelNameIndex.name, kPersonnelNameIndex.entry_length, name_index);
  if (s.is_ok()) s = load_control_record(dir, kIncidentControlFile, incident_counts);
  if (s.is_ok()) s = incidents.open(dir, kIncidentFile, incident_counts.e(kIncidentFile.counter));
  for (size_t k = 0; s.is_ok() && k < incident_modules.size(); ++k) {
    const FileDef& kind = *kIncidentModuleKinds[k];
    s = open_data_file(dir, kind, incident_modules[k]);
  }
  if (s.is_ok()) s = dir.open(kActivityControlFile, kControlRecordLength, activity_control);
  if (s.is_ok()) {
    s = read_control_record(activity_control, 1, activity_counts);
  }
  if (s.is_ok()) {
    s = mutual_aid.open(dir, kMutualAidFile, activity_counts.e(kMutualAidFile.counter));
  }
  if (s.is_ok()) {
    s = attendance.open(dir, kAttendanceFile, activity_counts.e(kAttendanceFile.counter));
  }
  if (s.is_ok()) s = responses.open(dir, kResponseFile, activity_counts.e(kResponseFile.counter));
  if (s.is_ok()) {
    s = ems_patients.open(dir, kEmsPatientFile, activity_counts.e(kEmsPatientFile.counter));
  }
  if (s.is_ok()) {
    // A missing master information record leaves every label blank; the
    // clerk can still correct reports, and LOGTOOLS fills the record in.
    RecordFile master_file;
    s = dir.open(kMasterInfoFile, kMasterInfoLength, master_file);
    if (s.is_ok()) read_master_info(master_file, master);
  }
  if (!s.is_ok()) close();
  return s;
}

void RunFiles::close() {
  name_index.close();
  incidents.close();
  for (RecordFile& file : incident_modules) file.close();
  mutual_aid.close();
  attendance.close();
  responses.close();
  ems_patients.close();
  activity_control.close();
}

FunctionMenu::Function FunctionMenu::menu() {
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
  return static_cast<Function>(function);
}

FieldStep FunctionMenu::menu_field(float& function) {
  float chosen = editors_.edit_number(kMenuFunction, function);
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kAccepted) {
    function = chosen;
  } else if (editors_.exit_code != FieldExit::kBackOut) {
    --editors_.field_index;  // no meaning here: the field runs again
  }
  return FieldStep::kNext;
}

}  // namespace logpost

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
  files_.close();
  return chain_to(machine_, program);
}

}  // namespace firelog
