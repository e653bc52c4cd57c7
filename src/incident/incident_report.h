// KZA25001, the incident report: prints every incident record handed over
// in the work file WRK04001.DAT (a deleted incident, copied there by the
// entry program) on the line printer, without any dialogue, then runs the
// entry program again.
//
// Each report is 55 lines: identification, times, the coded
// classifications each with its description from the code description
// file, location, occupant and owner, response, casualties, fire details,
// mobile property and equipment, and the officer in charge and the person
// reporting. Reports follow one another; one form feed ends the run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "program/program.h"
#include "records/incident_masters.h"
#include "records/incident_records.h"

namespace firelog {

// The program the incident report returns to.
inline constexpr std::string_view kIncidentReportReturn = kEntryProgram;

// The group record filed under a group key in the code description file;
// nullopt when no group is filed under it.
using FindCodeGroup =
    std::function<std::optional<CodeDescriptionRecord>(std::string_view group_key)>;

// The lines of one incident report, from its leading empty line to the
// "REPORT BY:" line, each without trailing blanks. A gated line whose gate
// does not hold (the fire lines, the structure-fire lines) carries only its
// label, and the empty line after "LEVEL OF ORIGIN", "SPRINKLER
// PERFORMANCE" and "FORM OF MATERIAL" is printed only when that line's gate
// held, so a report is 52 to 55 lines long.
std::vector<std::string> incident_report_lines(const IncidentRecord& incident,
                                               const DepartmentMaster& department,
                                               const FindCodeGroup& find_group);

class IncidentReport : public Program {
 public:
  explicit IncidentReport(Machine& machine) : machine_(machine) {}

  // Prints one report per record of WRK04001.DAT, a form feed, removes the
  // work file and chains to LOGPOST. A printer that cannot be written stops
  // the printing; the reason goes on the next menu's message line and the
  // work file stays as it is, for the next start to print.
  Chain run() override;

 private:
  Machine& machine_;
};

}  // namespace firelog
