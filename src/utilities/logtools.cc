#include "utilities/logtools.h"

#include "shared/handover.h"
#include "shared/missing_files.h"
#include "shared/notices.h"
#include "shared/records/master_info.h"
#include "shared/records/sort.h"
#include "utilities/logtools_screens.h"
#include "utilities/master_info_screens.h"
#include "utilities/masters.h"

namespace firelog {
namespace {

enum Function { kMasterInfoFunction = 1, kMutualAidFunction = 2, kPersonnelFunction = 8 };

constexpr MenuChoice kChoices[] = {
    {},                        // 1: master information
    {},                        // 2: mutual aid masters
    {kBackupProgram},          // 3
    {kMonthlyProgram},         // 4
    {kCreateHistoryProgram},   // 5
    {kRestoreHistoryProgram},  // 6
    {kHistoryReportsProgram},  // 7
    {},                        // 8: personnel masters
};

const MenuDefinition kMenu{logtools_screens(), 23, 29, kChoices, kHomeMenuProgram};

// The return point the sort of the personnel ID index comes back with.
constexpr int kNameIndexNext = 1;
constexpr int kNameIndexSorted = 2;

// A run cut off in the master maintenance after an addition (the terminal
// closed, the machine stopped) leaves the new master's index entries after
// the sorted ones, out of order, while the counter, written with each
// transaction, already counts it: the binary search over them would then
// miss masters that are on file. The indexes are put in order before the
// masters are opened, as leaving the function would have had them sorted.
// An index that cannot be sorted is left to the opening, which names it.
void sort_cut_off_additions(const Directory& data) {
  for (const FileDef* kind : {&kMutualAidFile, &kPersonnelFile}) {
    (void)sort_indexes(data, *kind);
  }
}

}  // namespace

LogTools::LogTools(Machine& machine) : MenuProgram(machine, kMenu), writer_(machine.printer()) {}

Status LogTools::open_files() {
  const Directory& data = machine().data();
  sort_cut_off_additions(data);
  Status status = data.open(kMasterInfoFile, kMasterInfoLength, master_info_);
  ControlRecord counters;
  if (status.is_ok()) status = load_control_record(data, kActivityControlFile, counters);
  if (status.is_ok()) status = mutual_aid_.open(data, counters.e(kMutualAidFile.counter));
  if (status.is_ok()) status = personnel_.open(data, counters.e(kPersonnelFile.counter));
  return status;
}

std::string LogTools::missing_files_notice() {
  std::vector<IndexNeed> indexes = every_index(kMutualAidFile);
  for (const IndexNeed& need : every_index(kPersonnelFile)) indexes.push_back(need);
  static constexpr RecordNeed kMasterInfo[] = {
      {kMasterInfoFile, kMasterInfoLength, "ENTER THE MASTER INFORMATION WITH FUNCTION 1"},
  };
  return first_screen_notice(machine(), {indexes, kMasterInfo});
}

std::optional<Chain> LogTools::start() {
  // Asked before opening creates what is missing; what the program before
  // left to say goes first.
  std::string notice = machine().notice().empty() ? missing_files_notice() : "";
  if (Status status = open_files(); !status.is_ok()) {
    machine().set_notice(notice_text(machine(), kUtilitiesProgram, status));
    return chain_to(machine(), kHomeMenuProgram);
  }
  if (!notice.empty()) machine().set_notice(std::move(notice));
  if (take_return_point(machine().data()) == kNameIndexNext) {
    const IndexDef& names = kPersonnelNameIndex;
    return request_sort(machine(), kUtilitiesProgram, kNameIndexSorted, names.name,
                        names.entry_length);
  }
  return std::nullopt;
}

std::optional<Chain> LogTools::run_function(int n) {
  if (n == kMasterInfoFunction) {
    Status status = MasterInfoScreens(machine(), screens(), editors(), master_info_).run();
    if (!status.is_ok()) {
      machine().set_notice(
          notice_text(machine(), "CANNOT WRITE " + std::string(kMasterInfoFile) + ":", status));
    }
    return std::nullopt;
  }
  if (n == kMutualAidFunction) {
    return MastersVisit(machine(), screens(), editors(), mutual_aid_, writer_, kMutualAidMasters)
        .run();
  }
  if (n == kPersonnelFunction) {
    return MastersVisit(machine(), screens(), editors(), personnel_, writer_, kPersonnelMasters)
        .run();
  }
  return std::nullopt;
}

}  // namespace firelog
