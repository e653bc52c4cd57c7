#include "reorganise/reorganise.h"

#include <cstdint>
#include <optional>
#include <string>

#include "base/common.h"
#include "platform/console.h"
#include "program/handover.h"
#include "records/rebuild.h"
#include "records/registry.h"
#include "records/sort.h"
#include "screen/notices.h"
#include "screen/screen.h"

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

// The step whose sort a resume code says is done (the code is the step
// after it, "0" after step 7); 0 for a code that names none.
int sorted_step(std::optional<int> resume_code) {
  if (!resume_code) return 0;
  if (*resume_code == 0) return kSteps;
  if (*resume_code >= 2 && *resume_code <= kSteps) return *resume_code - 1;
  return 0;
}

// The first step from `from` on, going round to step 1 after step 7, whose
// flag is set; 0 when none is.
int next_flagged_step(const PurgeFlags& flags, int from) {
  for (int k = 0; k < kSteps; ++k) {
    int step = (from - 1 + k) % kSteps + 1;
    if (flags[kStepTable[step - 1].kind->purge_flag] != 0) return step;
  }
  return 0;
}

}  // namespace

Chain Reorganise::run() {
  Console& console = machine_.console();
  program_function_keys(console);
  const Directory& data = machine_.data();
  show_please_wait(console);

  // DELREC.DAT stays where it is; one that cannot be read as ten numbers is
  // the purge of every file, written so at once. One that cannot be read
  // at all (something else under its name) stops the reorganisation: each
  // return from the sort would find the same list again and go round for
  // ever.
  Status read = read_purge_flags(data, flags_);
  bool changed = !read.is_ok();
  std::optional<int> resume_code = take_return_point(data);
  if (!read.is_ok() && read.code() != Status::Code::kCorruption) return stop(read);

  // The sort the resume code reports is done: that file is rebuilt and its
  // index in order, so its flag goes. The index is put in order here too,
  // should the request have been left by a sort that never ran (an
  // index already in order is not written).
  if (int done = sorted_step(resume_code); done > 0) {
    const FileDef& kind = *kStepTable[done - 1].kind;
    const IndexDef& index = kind.primary();
    if (flags_[kind.purge_flag] != 0 && sort_file(data, index.name, index.entry_length).is_ok()) {
      flags_[kind.purge_flag] = 0;
      changed = true;
    }
  }

  const int step = next_flagged_step(flags_, sorted_step(resume_code) % kSteps + 1);
  if (step == 0) return finish();
  if (changed) {
    // The list on disk still names the files it named, so the purge stays
    // pending for the next sign-off; going on would bring the sort back to
    // the same list each time.
    if (Status written = write_purge_flags(data, flags_); !written.is_ok()) return stop(written);
  }

  const Step& s = kStepTable[step - 1];
  const FileDef& kind = *s.kind;
  std::int64_t kept = 0;
  if (Status rebuilt = rebuild_file(data, kind, &kept); !rebuilt.is_ok()) {
    // The rebuild leaves the old records or the new ones in the data file,
    // never only in the work file. The flags still set are kept for the
    // next sign-off from the entry program.
    machine_.set_notice(notice_text(
        machine_, "FILE REORGANISATION STOPPED AT " + std::string(kind.data_name) + ":", rebuilt));
    return chain_to(machine_, kHomeMenuProgram);
  }
  show_please_wait(console);
  const IndexDef& index = kind.primary();
  return request_sort(machine_, kReorganiseProgram, s.resume_code, index.name, index.entry_length,
                      true);
}

Chain Reorganise::stop(const Status& failure) {
  machine_.set_notice(notice_text(machine_, "FILE REORGANISATION STOPPED:", failure));
  return chain_to(machine_, kHomeMenuProgram);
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
