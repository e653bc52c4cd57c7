// LOGPOST, activity entry: the clerk selects a report by number and
// corrects its response information, the special equipment used and the
// incident analysis, deletes a whole report, refreshes the
// response records from the incident records, or goes on to the attendance
// and EMS patient detail programs. When the clerk signs off with a purge
// pending, the file reorganisation KZA25000 runs instead of LOGHOME.
//
// Files held open for the run (a file that is not there is created empty):
// KZR28001.ADX, the incident files KZR04001.DAT/.IDX and KZR04002-KZR04004
// .DAT, the mutual aid masters KZR25001.DAT/.IDX, attendance KZR25002.DAT
// /.IDX, response records KZR25003.DAT/.IDX, EMS patients KZR25004.DAT/.IDX
// and the control file EOD25.DAT. EOD04.DAT and the master information KZR25000.DAT are read at
// start-up and closed again.
//
// The program holds one object per screen, each with what that screen
// keeps between its showings; they share the console's screen tables and
// field editors, the files of the run and the report in hand.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "entry/analysis_screen.h"
#include "entry/equipment_screen.h"
#include "entry/logpost_screens.h"
#include "entry/report_selection.h"
#include "entry/response_screen.h"
#include "platform/files.h"
#include "program/program.h"
#include "records/control_record.h"
#include "records/indexed_file.h"
#include "records/master_info.h"
#include "records/purge.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog {
namespace logpost {

// The files LOGPOST holds open for its run; opening creates a file that is
// not there empty.
struct RunFiles {
  // Opens every file and loads the searchable counts and the master
  // information. On failure every file is closed again and the status
  // names the file.
  Status open(const Directory& dir);
  void close();

  RecordFile name_index;  // KZR28001.ADX: opened, not read
  IndexedFile incidents;
  // KZR04002.DAT .. KZR04004.DAT, opened without their indexes.
  static constexpr std::array<const FileDef*, 3> kIncidentModuleKinds = {
      &kIncident2File, &kIncidentNarrativeFile, &kIncident4File};
  std::array<RecordFile, 3> incident_modules;
  IndexedFile mutual_aid;
  IndexedFile attendance;
  IndexedFile responses;
  IndexedFile ems_patients;
  RecordFile activity_control;  // EOD25.DAT
  MasterInfoRecord master;
};

// Menu KZS25001.
class FunctionMenu {
 public:
  // The functions of the menu; 0 when the clerk signed off.
  enum Function {
    kSignOff = 0,
    kSpecialInformation = 1,
    kAttendanceDetail = 2,
    kEmsPatientDetail = 3,
    kUpdateIncidentInfo = 4,
  };

  // `message` is the program's message line, which the menu shows.
  FunctionMenu(Machine& machine, ScreenSet& screens, FieldEditors& editors, std::string& message)
      : machine_(machine), screens_(screens), editors_(editors), message_(message) {}

  // The menu painted with the message line shown (and then cleared): the
  // function chosen, kSignOff on F1.
  Function menu();

 private:
  FieldStep menu_field(float& function);

  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  std::string& message_;
};

}  // namespace logpost

class LogPost : public Program {
 public:
  explicit LogPost(Machine& machine);
  Chain run() override;

 private:
  // Start-up (logpost.cc). Reads the pending purge list, which stays on disk
  // until the purge is done, and deletes any sort request left there. A
  // list that cannot be read as ten numbers is written again as the purge
  // of every file.
  void take_hand_offs();
  // What the menu says first about the files the run opens: an index or
  // control file missing or empty while its data file holds records, or
  // the master information missing; empty when there is nothing to say.
  std::string missing_files_notice();
  // Leaves for the menu program with `notice` on its message line, the
  // pending purge list written back first so that no purge is forgotten.
  Chain give_up(std::string notice);
  // Hands over to `program` (a detail program, the reorganisation or the
  // menu program), writing DELREC.DAT again first while a purge is pending.
  // When the purge list cannot be written nothing is handed over: nullopt,
  // and the menu shows why.
  std::optional<Chain> leave_for(std::string_view program);

  // Deleting the selected report and refreshing from the incident records
  // (deletion.cc). delete_report gives the chain to the incident report
  // program when it marked an incident record; otherwise the files are
  // opened again and the menu follows (nullopt), unless they cannot be.
  std::optional<Chain> delete_report();
  void refresh_from_incidents();

  Machine& machine_;
  ScreenSet screens_;
  FieldEditors editors_;
  // Shown on the message line of the next menu.
  std::string message_;

  // The pending purge list, held for the whole run.
  PendingPurge purge_;

  logpost::RunFiles files_;

  // The report in hand.
  logpost::SelectedReport selected_;

  logpost::FunctionMenu menu_{machine_, screens_, editors_, message_};
  logpost::ReportSelection selection_{machine_,         screens_,         editors_,
                                      files_.responses, files_.incidents, selected_};
  logpost::ResponseScreen response_screen_{
      machine_, screens_, editors_, selected_, files_.responses, files_.master, files_.mutual_aid};
  logpost::EquipmentScreen equipment_screen_{machine_,  screens_,         editors_,
                                             selected_, files_.responses, files_.master};
  logpost::AnalysisScreen analysis_screen_{machine_, screens_, editors_, selected_,
                                           files_.responses};
};

}  // namespace firelog
