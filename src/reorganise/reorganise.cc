#include "reorganise/reorganise.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/notices.h"
#include "shared/records/rebuild.h"
#include "shared/records/registry.h"
#include "shared/screen.h"

namespace firelog {
namespace {

struct Step {
  const FileDef* kind;  // the data file, its index, its purge flag and its rewrite
  int resume_code;      // where the run after the sort goes on
};

constexpr int kSteps = 7;
constexpr Step kStepTable[kSteps] = {
    {&kIncidentFile, 2},   {&kIncident2File, 3}, {&kIncidentNarrativeFile, 4}, {&kIncident4File, 5},
    {&kAttendanceFile, 6}, {&kResponseFile, 7},  {&kEmsPatientFile, 0},
};

// The step a start goes on with: the one its resume code names, else 1.
int first_step(std::optional<int> resume_code) {
  if (resume_code && *resume_code >= 2 && *resume_code <= kSteps) return *resume_code;
  return 1;
}

}  // namespace

Chain Reorganise::run() {
  Console& console = machine_.console();
  program_function_keys(console);
  const Directory& data = machine_.data();
  show_please_wait(console);

  // DELREC.DAT and the sort request are read once and gone: a flag that
  // must outlive this run is written again before the hand-over.
  take_purge_flags(data, flags_);
  int step = first_step(take_return_point(data));

  for (; step <= kSteps; ++step) {
    const Step& s = kStepTable[step - 1];
    const FileDef& kind = *s.kind;
    if (flags_[kind.purge_flag] == 0) continue;

    std::int64_t kept = 0;
    if (Status rebuilt = rebuild_file(data, kind, &kept); !rebuilt.is_ok()) {
      // The rebuild leaves the old records or the new ones in the data
      // file, never only in the work file. The flags still set are kept
      // for the next sign-off from the entry program.
      write_purge_flags(data, flags_);
      machine_.set_notice(notice_text(
          machine_, "FILE REORGANISATION STOPPED AT " + std::string(kind.data_name) + ":",
          rebuilt));
      return chain_to(machine_, kHomeMenuProgram);
    }
    show_please_wait(console);

    flags_[kind.purge_flag] = 0;
    if (step == kSteps) flags_[kPurgePending] = 0;
    if (Status written = write_purge_flags(data, flags_); !written.is_ok()) {
      // The index just written must still be sorted; the files after this
      // one keep their marked records until the next reorganisation.
      machine_.set_notice("CANNOT WRITE " + std::string(kPurgeListFile) + ": FILES AFTER " +
                          std::string(kind.data_name) + " NOT REORGANISED");
    }
    const IndexDef& index = kind.primary();
    return request_sort(machine_, kReorganiseProgram, s.resume_code, index.name, index.entry_length,
                        true);
  }
  return finish();
}

Chain Reorganise::finish() {
  flags_[kPurgePending] = 0;
  if (Status removed = machine_.data().remove(kPurgeListFile); !removed.is_ok()) {
    machine_.set_notice(
        notice_text(machine_, "CANNOT DELETE " + std::string(kPurgeListFile) + ":", removed));
  }
  return chain_to(machine_, kHomeMenuProgram);
}

}  // namespace firelog
