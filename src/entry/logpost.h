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
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entry/block_editor.h"
#include "entry/logpost_screens.h"
#include "platform/files.h"
#include "program/program.h"
#include "records/control_record.h"
#include "records/incident_records.h"
#include "records/indexed_file.h"
#include "records/master_info.h"
#include "records/purge.h"
#include "records/response_record.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog {

class LogPost : public Program {
 public:
  explicit LogPost(Machine& machine);
  Chain run() override;

 private:
  // The functions of the menu KZS25001; 0 when the clerk signed off.
  enum MenuFunction {
    kSignOff = 0,
    kSpecialInformation = 1,
    kAttendanceDetail = 2,
    kEmsPatientDetail = 3,
    kUpdateIncidentInfo = 4,
  };
  // The functions of the report selection KZS25002.
  enum ReportFunction {
    kResponseInformation = 1,
    kSpecialEquipment = 2,
    kIncidentAnalysis = 3,
    kDeleteReport = 4,
  };

  // Start-up (logpost.cc). Reads the pending purge list, which stays on disk
  // until the purge is done, and deletes any sort request left there. A
  // list that cannot be read as ten numbers is written again as the purge
  // of every file.
  void take_hand_offs();
  // What the menu says first about the files the run opens: an index or
  // control file missing or empty while its data file holds records, or
  // the master information missing; empty when there is nothing to say.
  std::string missing_files_notice();
  // Opens the files of the run and loads the searchable counts and the
  // master information. On failure every file is closed again and the
  // status names the file.
  Status open_files();
  void close_files();
  // Leaves for the menu program with `notice` on its message line, the
  // pending purge list written back first so that no purge is forgotten.
  Chain give_up(std::string notice);
  // Menu KZS25001 (logpost.cc).
  MenuFunction menu();
  FieldStep menu_field(float& function);
  // Hands over to `program` (a detail program, the reorganisation or the
  // menu program), writing DELREC.DAT again first while a purge is pending.
  // When the purge list cannot be written nothing is handed over: nullopt,
  // and the menu shows why.
  std::optional<Chain> leave_for(std::string_view program);

  // Report selection KZS25002 (report_selection.cc). Returns false when the
  // clerk went back to the menu with F1, true when a function was chosen
  // for the selected report (in function_).
  bool select_report();
  FieldStep number_field();
  FieldStep suffix_field();
  FieldStep function_field();
  // Finds report_number_ in both indexes and reads both records; not_found
  // when it is missing from either (or an entry names a record beyond the
  // end of its data file), the failed read when one fails.
  Status look_up_report();
  void clear_selection();
  // The selected report as the screens show it: the number part
  // right-justified in six columns, "-", the suffix as two digits.
  std::string shown_report_number() const;

  // Response information KZS25003, and what the three editing screens share
  // (response_screen.cc).
  void response_information();
  void paint_response();
  FieldStep response_step();
  // The keys every field of the three editing screens gives the same
  // meaning (F1 back to KZS25002, F2 to the last field of the screen, any
  // other function key on to the next field, backing out); true when the
  // exit code was one of them and the field is done with. `group_end` is
  // the field F3 skips to (0 where F3 has no meaning of its own).
  bool common_key(FieldStep& step, int group_end = 0);
  // "DATA CORRECT (Y/N)" of the three editing screens at `at`: only "Y" (the
  // loop ends) or "N" (the loop starts again at field `again`) is taken; any
  // other entry or key asks again, so no function key leaves the screen from
  // there unless the caller acts on it. Backing out goes to the field before.
  FieldStep answer_field(logpost::FieldPosition at, int again);
  // The field loop of an editing screen, run until the clerk leaves it with
  // F1 or its record is saved. When the record cannot be written the message
  // line says so and the loop runs again on the clerk's values.
  void edit_until_saved(int field_count, const std::function<FieldStep()>& step);
  // Encodes the working form of the selected report and writes it in place.
  // False, with the message line saying so, when it cannot be written; the
  // working form keeps every change.
  bool save_response();
  FieldStep call_date_field(int field);
  FieldStep dismissed_field(int field);
  FieldStep activity_field();
  FieldStep mutual_aid_field();
  FieldStep department_field(int k);
  FieldStep station_field(int k);
  FieldStep unit_field(int k);
  FieldStep battalion_field(int k);
  // Entry k of a group (department IDs, stations, units, battalions): a
  // blank entry is taken; any other is taken unless it repeats an earlier
  // entry of the group or `known` refuses it, and then the field runs again.
  FieldStep take_group_entry(std::span<std::string> group, int k, const std::string& value,
                             const std::function<bool(const std::string&)>& known = nullptr);
  FieldStep yes_no_field(int field, char& flag);
  FieldStep other_name_field();
  FieldStep police_field(int field);
  bool is_mutual_aid_department(const std::string& id) const;
  bool is_master_station(const std::string& station) const;
  void write_at(logpost::FieldPosition at, std::string_view text);

  // Special equipment used KZS25004 (equipment_screen.cc).
  void special_equipment();
  void paint_equipment();
  FieldStep quantity_field(int k);

  // Incident analysis KZS25005 (analysis_screen.cc).
  void incident_analysis();
  void paint_analysis();
  FieldStep analysis_step();
  FieldStep value_or_loss_field(int n);
  FieldStep text_line_field(int n);
  // The lines of text block b (an index of logpost::text_blocks()) in the
  // working form of the report.
  std::span<std::string> text_block_lines(int b);
  // Copies text block b into the block editor's array, carrying nothing in.
  void load_text_block(int b);

  // Deleting the selected report and refreshing from the incident records
  // (deletion.cc). delete_report gives the chain to the incident report
  // program when it marked an incident record; otherwise the files are
  // opened again and the menu follows (nullopt), unless they cannot be.
  std::optional<Chain> delete_report();
  void refresh_from_incidents();

  Machine& machine_;
  ScreenSet screens_;
  FieldEditors editors_;
  // The line editor of the incident analysis texts, with its block array.
  BlockLineEditor block_editor_{editors_};
  // Shown on the message line of the next menu.
  std::string message_;

  // The pending purge list, held for the whole run.
  PendingPurge purge_;

  RecordFile name_index_;  // KZR28001.ADX: opened, not read
  IndexedFile incidents_;
  // KZR04002.DAT .. KZR04004.DAT, opened without their indexes.
  static constexpr std::array<const FileDef*, 3> kIncidentModuleKinds = {
      &kIncident2File, &kIncidentNarrativeFile, &kIncident4File};
  std::array<RecordFile, 3> incident_modules_;
  IndexedFile mutual_aid_;
  IndexedFile attendance_;
  IndexedFile responses_;
  IndexedFile ems_patients_;
  RecordFile activity_control_;  // EOD25.DAT, open for the run
  MasterInfoRecord master_;

  // The report in hand.
  std::string report_number_;
  bool report_selected_ = false;
  float number_part_ = 0;  // as last entered, offered again
  float suffix_part_ = 0;
  int function_ = 0;
  std::int64_t response_record_number_ = 0;
  // The working form of the selected report's response record: changes left
  // with F1 stay here until the next save of the same report.
  ResponseRecord response_;
  IncidentRecord incident_;
  // Where "DATA CORRECT (Y/N)" of the editing screen took its "Y": a save
  // that fails shows the underscore there again.
  logpost::FieldPosition answer_at_{};

  // The parts of the call date and time dismissed while KZS25003 is up.
  bool call_date_shown_ = false;
  float month_ = 0;
  float day_ = 0;
  float year_ = 0;
  float hours_ = 0;
  float minutes_ = 0;
};

}  // namespace firelog
