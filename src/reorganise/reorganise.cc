#include "reorganise/reorganise.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "shared/common.h"
#include "shared/handover.h"
#include "shared/notices.h"
#include "shared/records/attendance_record.h"
#include "shared/records/ems_record.h"
#include "shared/records/file_table.h"
#include "shared/records/incident_records.h"
#include "shared/records/rebuild.h"
#include "shared/records/response_record.h"
#include "shared/screen.h"

namespace firelog {
namespace {

// A kept record put together again by its file's codec: numbers come out
// zero-filled and texts blank-filled.
template <auto decode, auto encode>
std::string through_codec(std::string_view record) {
  return encode(decode(record));
}

struct Step {
  const FileDef* kind;                         // the data file, its index and its purge flag
  std::string (*normalise)(std::string_view);  // null: positions copied byte for byte
  int resume_code;                             // where the run after the sort goes on
};

constexpr int kSteps = 7;
constexpr Step kStepTable[kSteps] = {
    {&kIncidentFile, through_codec<decode_incident, encode_incident>, 2},
    {&kIncident2File, through_codec<decode_incident_module, encode_incident_module>, 3},
    {&kIncidentNarrativeFile, through_codec<decode_narrative, encode_narrative>, 4},
    // The suite reads no field of KZR04004.DAT but its key, report number
    // and deletion mark, so its records are copied as they stand.
    {&kIncident4File, nullptr, 5},
    {&kAttendanceFile, through_codec<decode_attendance, encode_attendance>, 6},
    {&kResponseFile, through_codec<decode_response, encode_response>, 7},
    {&kEmsPatientFile, through_codec<decode_ems, encode_ems>, 0},
};

// The step a start goes on with: the one its resume code names, else 1.
int first_step(std::optional<int> resume_code) {
  if (resume_code && *resume_code >= 2 && *resume_code <= kSteps) return *resume_code;
  return 1;
}

// A message for the menu's message line: one row at most.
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
    if (Status rebuilt = rebuild_file(data, kind, s.normalise, &kept); !rebuilt.is_ok()) {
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
