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

template <typename P>
std::unique_ptr<Program> make(Machine& machine) {
  return std::make_unique<P>(machine);
}

constexpr ProgramEntry kPrograms[] = {
    {kHomeMenuProgram, make<LogHome>, true},
    {kSortProgram, make<KzSort>},
    {kEntryProgram, make<LogPost>},
    {kReorganiseProgram, make<Reorganise>},
    {kIncidentReportProgram, make<IncidentReport>},
    {kAttendanceProgram, make<Attendance>},
    {kEmsPatientProgram, make<EmsPatients>},
    {kReportsProgram, make<LogPrint>},
    {kUtilitiesProgram, make<LogTools>, true},
    {kBackupProgram, make<BackupRestore>},
    {kMonthlyProgram, make<MonthlyProcessing>},
    {kCreateHistoryProgram, make<CreateHistory>},
    {kRestoreHistoryProgram, make<HistoryRestore>},
    {kHistoryReportsProgram, make<HistoryReports>},
    {kMonthlyReportPrinter, make<MonthlyDetailPrinter>},
    {kMonthlySortedPrinter, make<MonthlySummaryPrinter>},
};

}  // namespace

std::span<const ProgramEntry> all_programs() { return kPrograms; }

const ProgramEntry* find_program(std::string_view name) { return find_program(kPrograms, name); }

const ProgramEntry* find_program(std::span<const ProgramEntry> programs, std::string_view name) {
  for (const ProgramEntry& entry : programs) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace firelog
