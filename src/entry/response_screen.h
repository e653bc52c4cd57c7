// The response information screen KZS25003 of LOGPOST.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "entry/editing_screen.h"
#include "records/master_info.h"

namespace firelog::logpost {

class ResponseScreen : public EditingScreen {
 public:
  // `master` gives the call titles, police department names and station
  // numbers; `mutual_aid` is the mutual aid masters' file, held open by the
  // program, in which department IDs are looked up.
  ResponseScreen(Machine& machine, ScreenSet& screens, FieldEditors& editors,
                 SelectedReport& report, IndexedFile& responses, const MasterInfoRecord& master,
                 const IndexedFile& mutual_aid)
      : EditingScreen(machine, screens, editors, report, responses),
        master_(master),
        incident_(report.incident),
        mutual_aid_(mutual_aid) {}

  // The screen for the report in hand, until it is saved or left with F1.
  void response_information();

 private:
  void paint_response();
  FieldStep response_step();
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

  const MasterInfoRecord& master_;
  const IncidentRecord& incident_;
  const IndexedFile& mutual_aid_;

  // The parts of the call date and time dismissed while the screen is up.
  bool call_date_shown_ = false;
  float month_ = 0;
  float day_ = 0;
  float year_ = 0;
  float hours_ = 0;
  float minutes_ = 0;
};

}  // namespace firelog::logpost
