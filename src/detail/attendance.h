// KZA25002, attendance detail: the clerk adds, changes and deletes the
// attendance lines of a report (one line per report and person) on screen
// KZS25006. Report numbers are checked against the response index, a new
// line takes its date and time from the report's incident record, and ID
// numbers are checked against the personnel name index (99999 stands for a
// person without an ID, whose name is typed in). F1 leaves for LOGPOST,
// through the rebuild of KZR25002.DAT and the sort of its index when the run
// needs them.
#pragma once

#include <string>

#include "base/date_time.h"
#include "detail/detail_program.h"
#include "platform/files.h"
#include "records/attendance_record.h"
#include "records/indexed_file.h"

namespace firelog {

class Attendance : public DetailProgram {
 public:
  explicit Attendance(Machine& machine);

  // The entry fields of KZS25006 after the key, numbered as the field loop
  // visits them.
  enum Field {
    kId = kKeyNumber,
    kMonth = kFirstDetail,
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
  Status open_own_files() override;
  void clear_detail() override;
  FieldStep take_field(int n) override;
  FieldStep new_detail() override;
  void show_stored(const std::string& record) override;
  std::string encode_work() override;

  FieldStep action_field();
  FieldStep report_field(int n);
  FieldStep line_field(int n);
  FieldStep skip_from(int n);
  FieldStep after(int n);
  FieldStep show_incident_time();

  // The date and time of a new line from the report's incident record, or
  // blank for the clerk to enter when the report has none.
  void take_incident_defaults();
  // The name of `id` in KZR28001.ADX; false when no entry has that number.
  bool find_name(float id, std::string& name) const;
  // Asks the name of a person without an ID until the clerk ends it with
  // Enter (or fills it).
  void ask_name(std::string& name);

  // The date and times in fields 5-9 and the T/D fields.
  Date date() const;
  ClockTime time() const;
  ClockTime td_time() const;
  void set_date(const Date& date);
  // Puts `time` in the hours field `hours_field` and the minutes after it.
  void set_time(int hours_field, const ClockTime& time);
  void show_date_time();
  void show_line();

  IndexedFile incidents_;
  RecordFile names_;  // KZR28001.ADX
  // The transaction's part kept here, cleared with the rest of it.
  AttendanceRecord line_;     // as read, or as it will be added
  bool date_entered_ = true;  // fields 5-9 are entered, not only shown
};

}  // namespace firelog
