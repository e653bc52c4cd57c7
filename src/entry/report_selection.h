// The report selection KZS25002 of LOGPOST, and the report in hand that it
// gives the three editing screens.
#pragma once

#include <cstdint>
#include <string>

#include "entry/logpost_screens.h"
#include "platform/machine.h"
#include "platform/status.h"
#include "records/incident_records.h"
#include "records/indexed_file.h"
#include "records/response_record.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog::logpost {

// The report selected on KZS25002, which the editing screens show and
// change.
struct SelectedReport {
  std::string number;  // the stored form, "12    03"
  // As the screens show it: the number part right-justified in six
  // columns, "-", the suffix as two digits.
  std::string shown;
  std::int64_t response_record = 0;
  // The working form of the report's response record: changes left with F1
  // stay here until the next save of the same report.
  ResponseRecord response;
  IncidentRecord incident;
};

class ReportSelection {
 public:
  // The functions of the report selection.
  enum Function {
    kResponseInformation = 1,
    kSpecialEquipment = 2,
    kIncidentAnalysis = 3,
    kDeleteReport = 4,
  };

  // The report is looked up in `responses` and `incidents`, held open by
  // the program, and goes to `selected`.
  ReportSelection(Machine& machine, ScreenSet& screens, FieldEditors& editors,
                  const IndexedFile& responses, const IndexedFile& incidents,
                  SelectedReport& selected)
      : machine_(machine),
        screens_(screens),
        editors_(editors),
        responses_(responses),
        incidents_(incidents),
        selected_(selected) {}

  // False when the clerk went back to the menu with F1, true when a
  // function was chosen (function()) for the selected report. The report
  // in hand stays selected from one call to the next, until forget().
  bool select_report();
  int function() const { return function_; }
  // Asks for a report number again on the next select_report().
  void forget() { report_selected_ = false; }
  // No report in hand and no function chosen.
  void clear_selection();

 private:
  FieldStep number_field();
  FieldStep suffix_field();
  FieldStep function_field();
  // Finds the selected report number in both indexes and reads both
  // records; not_found when it is missing from either (or an entry names a
  // record beyond the end of its data file), the failed read when one
  // fails.
  Status look_up_report();
  std::string shown_report_number() const;
  void write_at(const EntryField& at, std::string_view text);

  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  const IndexedFile& responses_;
  const IndexedFile& incidents_;
  SelectedReport& selected_;

  bool report_selected_ = false;
  float number_part_ = 0;  // as last entered, offered again
  float suffix_part_ = 0;
  int function_ = 0;
};

}  // namespace firelog::logpost
