#include "app/programs.h"

#include "detail/attendance.h"
#include "detail/ems_patients.h"
#include "entry/logpost.h"
#include "incident/incident_report.h"
#include "monthly/monthly_processing.h"
#include "outside/kzsort.h"
#include "outside/loghome.h"
#include "reorganise/reorganise.h"

namespace firelog {
namespace {

template <typename P>
std::unique_ptr<Program> make(Machine& machine) {
  return std::make_unique<P>(machine);
}

constexpr ProgramEntry kPrograms[] = {
    {"LOGHOME", make<LogHome>},
    {"KZSORT", make<KzSort>},
    {"LOGPOST", make<LogPost>},
    {"KZA25000", make<Reorganise>},
    {"KZA25001", make<IncidentReport>},
    {"KZA25002", make<Attendance>},
    {"KZA25003", make<EmsPatients>},
    {"LOGPRINT", nullptr},
    {"LOGTOOLS", nullptr},
    {"KZA27003", nullptr},
    {"KZA27004", make<MonthlyProcessing>},
    {"KZA27005", nullptr},
    {"KZA27006", nullptr},
    {"KZA27007", nullptr},
    {"KZA27008", nullptr},
    {"KZA27009", nullptr},
};

}  // namespace

std::span<const ProgramEntry> all_programs() { return kPrograms; }

const ProgramEntry* find_program(std::string_view name) {
  for (const ProgramEntry& entry : kPrograms) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace firelog
