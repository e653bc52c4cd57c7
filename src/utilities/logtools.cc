#include "utilities/logtools.h"

#include <algorithm>
#include <iterator>

#include "program/handover.h"
#include "program/missing_files.h"
#include "records/master_info.h"
#include "records/rebuild.h"
#include "records/sort.h"
#include "screen/notices.h"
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

const MenuDefinition kMenu{logtools_screens(), number_field(23, 29, 1, 1, std::size(kChoices)),
                           kChoices, kHomeMenuProgram};

// The return point the sort of the personnel ID index comes back with.
constexpr int kNameIndexNext = 1;
constexpr int kNameIndexSorted = 2;

// A run cut off in the master maintenance (the terminal closed, the
// machine stopped) leaves undone what leaving the function does. The
// counter is written with each transaction, so the search of every program
// would then miss masters on file: masters marked deleted lower it below
// the sorted entries, hiding the last of them, and the entries of masters
// added lie after the sorted ones, out of order, breaking the binary
// search. Both are finished before the masters are opened: the marked
// masters purged, the indexes sorted. A file that cannot be read or
// rebuilt is left to the opening, which names it.
void finish_cut_off_maintenance(const Directory& data) {
  for (const FileDef* kind : {&kMutualAidFile, &kPersonnelFile}) {
    std::string bytes;
    if (!data.read_whole(kind->data_name, bytes).is_ok()) continue;
    const size_t length = static_cast<size_t>(kind->record_length);
    bool marked = false;
    for (size_t at = 0; at + length <= bytes.size() && !marked; at += length) {
      marked = kind->is_marked(std::string_view(bytes).substr(at, length));
    }
    std::int64_t live = 0;
    if (marked && !rebuild_file(data, *kind, &live).is_ok()) continue;
    // A purge cut off after the rebuilt file took its name and before its
    // indexes were written leaves them empty beside the masters.
    const bool index_lost =
        !marked && bytes.size() >= length &&
        std::any_of(kind->indexes.begin(), kind->indexes.end(),
                    [&](const IndexDef& index) { return data.length(index.name) == 0; });
    if (index_lost && !build_indexes(data, *kind, &live).is_ok()) continue;
    (void)sort_indexes(data, *kind);
  }
}

}  // namespace

LogTools::LogTools(Machine& machine) : MenuProgram(machine, kMenu), writer_(machine.printer()) {}

Status LogTools::open_files() {
  const Directory& data = machine().data();
  finish_cut_off_maintenance(data);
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
  // Asked before opening creates what is missing, and once what a run cut
  // off left undone is finished (an index mended here is not one to
  // repair); what the program before left to say goes first.
  finish_cut_off_maintenance(machine().data());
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
    MasterInfoScreens info_screens(machine(), screens(), editors(), master_info_);
    Status status = info_screens.run();
    if (!status.is_ok()) {
      machine().set_notice(notice_text(machine(),
                                       info_screens.unread()
                                           ? "CANNOT READ:"
                                           : "CANNOT WRITE " + std::string(kMasterInfoFile) + ":",
                                       status));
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
