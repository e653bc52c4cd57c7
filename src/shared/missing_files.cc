/*
 * Builds one-line notices about missing or too-short files, judging by existence and length alone,
 * never by contents. Each notice function returns an empty string when there is nothing to tell.
 * The index check takes the files in the caller's order and stops at the first problem; the master
 * information check is the general record check with its own name, length and advice.
 */
#include "shared/missing_files.h"

#include <cstdint>

#include "shared/records/control_record.h"
#include "shared/records/master_info.h"

namespace firelog {
namespace {

constexpr std::string_view kRunRepair = "RUN firelog check --repair";

// Whether `name` holds at least one whole record of `record_length` bytes.
bool holds_a_record(const Directory& dir, std::string_view name, int record_length) {
  return dir.length(name) >= static_cast<std::uint64_t>(record_length);
}

std::string missing_or_empty(const Directory& dir, std::string_view name) {
  // Called once holds_a_record has failed, so a length above zero here means less than one record:
  // 10 bytes where 16 are needed.
  if (!dir.exists(name)) return std::string(name) + " IS MISSING";
  return std::string(name) + (dir.length(name) == 0 ? " IS EMPTY" : " HOLDS NO RECORD");
}

}  // namespace

std::string missing_index_notice(const Directory& dir, std::span<const FileDef* const> files) {
  for (const FileDef* kind : files) {
    if (!holds_a_record(dir, kind->data_name, kind->record_length)) continue;
    // The control file comes before the index, so when both are bad the notice names the control
    // file.
    if (!kind->control_name.empty() &&
        !holds_a_record(dir, kind->control_name, kControlRecordLength)) {
      return missing_or_empty(dir, kind->control_name) + " - " + std::string(kRunRepair);
    }
    const IndexDef& index = kind->primary();
    if (!holds_a_record(dir, index.name, index.entry_length)) {
      return missing_or_empty(dir, index.name) + " - " + std::string(kRunRepair);
    }
  }
  return "";
}

std::string no_record_notice(const Directory& dir, std::string_view name, int record_length,
                             std::string_view consequence) {
  if (holds_a_record(dir, name, record_length)) return "";
  return missing_or_empty(dir, name) + " - " + std::string(consequence);
}

std::string master_info_notice(const Directory& dir) {
  return no_record_notice(dir, kMasterInfoFile, kMasterInfoLength,
                          "ENTER THE MASTER INFORMATION IN LOGTOOLS");
}

}  // namespace firelog
