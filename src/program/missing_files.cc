#include "program/missing_files.h"

#include <algorithm>
#include <cstdint>

#include "records/control_record.h"
#include "records/name_case.h"

namespace firelog {
namespace {

constexpr std::string_view kRunRepair = "RUN firelog check --repair";
constexpr std::string_view kSeparator = " - ";

// Whether `name` holds at least one whole record of `record_length` bytes.
bool holds_a_record(const Directory& dir, std::string_view name, int record_length) {
  return dir.length(name) >= static_cast<std::uint64_t>(record_length);
}

std::string missing_or_empty(const Directory& dir, std::string_view name) {
  if (!dir.exists(name)) return std::string(name) + " IS MISSING";
  return std::string(name) + (dir.length(name) == 0 ? " IS EMPTY" : " HOLDS NO RECORD");
}

// What is wrong with one index of `needs`; empty when nothing is.
std::string index_trouble(const Directory& dir, const IndexNeed& need) {
  const FileDef& kind = *need.file;
  if (!holds_a_record(dir, kind.data_name, kind.record_length)) return "";
  const IndexDef& index = need.index ? *need.index : kind.primary();
  // Only the primary index is searched with the count of the control file.
  if (&index == &kind.primary() && !kind.control_name.empty() &&
      !holds_a_record(dir, kind.control_name, kControlRecordLength)) {
    return missing_or_empty(dir, kind.control_name);
  }
  if (!holds_a_record(dir, index.name, index.entry_length))
    return missing_or_empty(dir, index.name);
  return "";
}

// A file of the suite named in other letters, which the programs do not
// see: one that `needs` reads when there is one, else the first. Empty when
// there is none.
std::string other_case_trouble(const Directory& dir, const FileNeeds& needs) {
  const std::vector<OtherCaseName> names = names_in_other_case(dir);
  if (names.empty()) return "";
  auto needed = [&](const OtherCaseName& name) {
    for (const IndexNeed& need : needs.indexes) {
      const IndexDef& index = need.index ? *need.index : need.file->primary();
      if (name.suite == need.file->data_name || name.suite == index.name ||
          name.suite == need.file->control_name) {
        return true;
      }
    }
    for (const RecordNeed& need : needs.records) {
      if (name.suite == need.name) return true;
    }
    return false;
  };
  auto first = std::find_if(names.begin(), names.end(), needed);
  const OtherCaseName& shown = first != names.end() ? *first : names.front();
  return shown.suite + " IS NAMED " + shown.found;
}

}  // namespace

std::vector<IndexNeed> every_index(const FileDef& kind) {
  std::vector<IndexNeed> needs;
  for (const IndexDef& index : kind.indexes) needs.push_back({&kind, &index});
  return needs;
}

std::string first_screen_notice(Machine& machine, const FileNeeds& needs, int width) {
  const Directory& dir = machine.data();
  std::string trouble = other_case_trouble(dir, needs);
  std::string_view remedy = kRunRepair;
  for (const IndexNeed& need : needs.indexes) {
    if (!trouble.empty()) break;
    trouble = index_trouble(dir, need);
    remedy = kRunRepair;
    if (!trouble.empty()) break;
  }
  for (const RecordNeed& need : needs.records) {
    if (!trouble.empty()) break;
    if (holds_a_record(dir, need.name, need.record_length)) continue;
    trouble = missing_or_empty(dir, need.name);
    remedy = need.consequence;
  }
  if (trouble.empty()) return "";
  std::string notice = trouble + std::string(kSeparator) + std::string(remedy);
  if (notice.size() <= static_cast<size_t>(width)) return notice;
  machine.note(notice);
  return trouble;
}

}  // namespace firelog
