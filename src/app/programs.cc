/*
 * Maps program names to factories that build the programs, so that a launcher can start one by
 * name. A constant table pairs each name with a function that makes the program on a given
 * Machine, a flag for menu programs and a few words of description. Lookups walk a table from its
 * start and hand back a pointer into it, or null for an unknown name.
 */
#include "app/programs.h"

#include "detail/attendance.h"
#include "detail/ems_patients.h"
#include "diskettes/backup.h"
#include "diskettes/history.h"
#include "diskettes/history_restore.h"
#include "entry/logpost.h"
#include "incident/incident_report.h"
#include "monthly/monthly_processing.h"
#include "outside/kzsort.h"
#include "outside/loghome.h"
#include "outside/monthly_detail_printer.h"
#include "outside/monthly_summary_printer.h"
#include "reorganise/reorganise.h"
#include "reports/activity_reports.h"
#include "utilities/logtools.h"

namespace firelog {
namespace {

// One instance per program class, each with the signature of ProgramFactory, so its address can
// stand in the table. Nothing is built until that pointer is called.
template <typename P>
std::unique_ptr<Program> make(Machine& machine) {
  return std::make_unique<P>(machine);
}

// Constant for the whole run, so spans and entry pointers into it stay valid.
constexpr ProgramEntry kPrograms[] = {
    {kHomeMenuProgram, make<LogHome>, true, "the menu the suite starts at"},
    {kSortProgram, make<KzSort>, false, "sort the file a sort request names"},
    {kEntryProgram, make<LogPost>, false, "correct, delete and refresh reports"},
    {kReorganiseProgram, make<Reorganise>, false, "purge deleted records, rebuild the indexes"},
    {kIncidentReportProgram, make<IncidentReport>, false, "print the deleted incident report"},
    {kAttendanceProgram, make<Attendance>, false, "attendance lines of a report"},
    {kEmsPatientProgram, make<EmsPatients>, false, "EMS patients of a report"},
    {kReportsProgram, make<LogPrint>, false, "print activity reports"},
    {kUtilitiesProgram, make<LogTools>, true, "utilities: masters, diskettes, monthly"},
    {kBackupProgram, make<BackupRestore>, false, "back up and restore to diskettes"},
    {kMonthlyProgram, make<MonthlyProcessing>, false, "monthly report summaries"},
    {kCreateHistoryProgram, make<CreateHistory>, false, "move a month onto history diskettes"},
    {kRestoreHistoryProgram, make<HistoryRestore>, false, "copy history diskettes back"},
    {kHistoryReportsProgram, make<HistoryReports>, false, "print reports from history"},
    {kMonthlyReportPrinter, make<MonthlyDetailPrinter>, false, "print the monthly values"},
    {kMonthlySortedPrinter, make<MonthlySummaryPrinter>, false, "print the monthly summaries"},
};

}  // namespace

std::span<const ProgramEntry> all_programs() { return kPrograms; }

const ProgramEntry* find_program(std::string_view name) { return find_program(kPrograms, name); }

const ProgramEntry* find_program(std::span<const ProgramEntry> programs, std::string_view name) {
  for (const ProgramEntry& entry : programs) {
    // Names must match exactly, case included, and the first match wins. The pointer lives as long
    // as the table passed in.
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace firelog
