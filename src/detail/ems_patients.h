// KZA25003, EMS patient detail: the clerk adds, changes and deletes the
// patient records of a report (one per report and patient number) on
// screen KZS25007, which shows the department's five hospitals beside the
// choices of "TRANSPORTED TO". Report numbers are checked against the
// response index. F1 leaves for LOGPOST, through the rebuild of
// KZR25004.DAT and the sort of its index when the run needs them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "detail/detail_file.h"
#include "shared/editors.h"
#include "shared/program.h"
#include "shared/records/ems_record.h"
#include "shared/records/master_info.h"
#include "shared/screen.h"

namespace firelog {

class EmsPatients : public Program {
 public:
  explicit EmsPatients(Machine& machine);
  Chain run() override;

  // The entry fields of KZS25007, numbered as the field loop visits them.
  enum Field {
    kAction = 1,
    kCall,  // the report number: its first part, then its second
    kSuffix,
    kPatient,  // "ID NO": the patient number within the report
    kName,
    kAddress,
    kCity,
    kArea,  // the telephone: area code, exchange, number
    kExchange,
    kLine,
    kAge,
    kRefused,
    kSigned,
    kTransported,
    kCondition,
    kAnswer,
    kFieldCount = kAnswer,
  };

 private:
  // One transaction, cleared when it ends.
  struct Work {
    std::array<float, kFieldCount + 1> numbers{};  // by field number
    std::array<std::string, kFieldCount + 1> texts;
    std::string report_number;
    std::int64_t record_number = 0;  // the record changed or deleted
    EmsRecord patient;               // as read, or as it will be added
  };

  Status open_files();
  void paint();
  FieldStep take_field();
  FieldStep key_field(int n);
  FieldStep look_up_report();
  FieldStep patient_field();
  void new_patient();
  FieldStep existing_patient(const std::string& record);
  FieldStep patient_detail(int n);
  FieldStep transported_field();
  FieldStep answer_field();
  Status store();

  void clear_message();
  void show_key_prompts();
  void show_patient();

  Machine& machine_;
  ScreenSet screens_;
  FieldEditors editors_;
  DetailFile patients_;
  MasterInfoRecord masters_;
  Work work_;
};

}  // namespace firelog
