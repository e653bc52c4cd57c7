// KZA25003, EMS patient detail: the clerk adds, changes and deletes the
// patient records of a report (one per report and patient number) on
// screen KZS25007, which shows the department's five hospitals beside the
// choices of "TRANSPORTED TO". Report numbers are checked against the
// response index. F1 leaves for LOGPOST, through the rebuild of
// KZR25004.DAT and the sort of its index when the run needs them.
#pragma once

#include <string>

#include "detail/detail_program.h"
#include "records/ems_record.h"
#include "records/master_info.h"

namespace firelog {

class EmsPatients : public DetailProgram {
 public:
  explicit EmsPatients(Machine& machine);

  // The entry fields of KZS25007 after the key, numbered as the field loop
  // visits them.
  enum Field {
    kPatient = kKeyNumber,  // "ID NO": the patient number within the report
    kName = kFirstDetail,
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
  Status open_own_files() override;
  void paint() override;
  void clear_detail() override;
  FieldStep take_field(int n) override;
  FieldStep new_detail() override;
  void show_stored(const std::string& record) override;
  std::string encode_work() override;

  FieldStep key_field(int n);
  FieldStep patient_detail(int n);
  FieldStep transported_field();
  void show_patient();

  MasterInfoRecord masters_;
  EmsRecord patient_;  // as read, or as it will be added; cleared with the transaction
};

}  // namespace firelog
