// KZA25002, attendance detail: the clerk adds, changes and deletes the
// attendance lines of a report (one line per report and person) on screen
// KZS25006. Report numbers are checked against the response index, a new
// line takes its date and time from the report's incident record, and ID
// numbers are checked against the personnel name index (99999 stands for a
// person without an ID, whose name is typed in). F1 leaves for LOGPOST,
// through the rebuild of KZR25002.DAT and the sort of its index when the run
// needs them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "detail/detail_file.h"
#include "platform/files.h"
#include "shared/editors.h"
#include "shared/program.h"
#include "shared/records/attendance_record.h"
#include "shared/records/indexed_file.h"
#include "shared/screen.h"

namespace firelog {

class Attendance : public Program {
 public:
  explicit Attendance(Machine& machine);
  Chain run() override;

  // The entry fields of KZS25006, numbered as the field loop visits them.
  enum Field {
    kAction = 1,
    kCall,  // the report number: its first part, then its second
    kSuffix,
    kId,
    kMonth,
    kDay,
    kYear,
    kHours,
    kMinutes,
    kStatus,
    kUnit,
    kTdHours,
    kTdMinutes,
    kPosition,
    kAnswer,
    kFieldCount = kAnswer,
  };

 private:
  // One transaction, cleared when it ends.
  struct Work {
    std::array<float, kFieldCount + 1> numbers{};  // by field number
    std::array<std::string, kFieldCount + 1> texts;
    std::string report_number;
    std::int64_t record_number = 0;  // the line changed or deleted
    AttendanceRecord line;           // as read, or as it will be added
    bool date_entered = true;        // fields 5-9 are entered, not only shown
  };

  Status open_files();
  FieldStep take_field();
  FieldStep action_field();
  FieldStep report_field(int n);
  FieldStep id_field();
  FieldStep new_line();
  FieldStep existing_line(const std::string& record);
  FieldStep line_field(int n);
  FieldStep skip_from(int n);
  FieldStep after(int n);
  FieldStep show_incident_time();
  FieldStep answer_field();

  // The date and time of a new line from the report's incident record, or
  // blank for the clerk to enter when the report has none.
  void take_incident_defaults();
  // The name of `id` in KZR28001.ADX; false when no entry has that number.
  bool find_name(float id, std::string& name) const;
  // Asks the name of a person without an ID; false on F1.
  bool ask_name(std::string& name);
  Status store();

  float time() const;
  float td_time() const;
  void clear_message();
  void show_key_prompts();
  void show_date_time();
  void show_line();

  Machine& machine_;
  ScreenSet screens_;
  FieldEditors editors_;
  DetailFile lines_;
  IndexedFile incidents_;
  RecordFile names_;  // KZR28001.ADX
  Work work_;
};

}  // namespace firelog
