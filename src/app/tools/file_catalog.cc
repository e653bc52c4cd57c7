/*
 * Turns a file name into a description of the file: its form, its record length and a function
 * that reads one record field by field. file_kind_of cuts the path off and raises the case,
 * layout_name_of leads a copy or work file back to the file whose layout it shares, and
 * own_kind_of looks that name up among the master information, the record files, the text files
 * and the indexes. The copy's own name and its relation are then written over the kind found. All
 * tables are constant, so lookups share no changing state.
 */
#include "app/tools/file_catalog.h"

#include <algorithm>
#include <span>

#include "shared/common.h"
#include "shared/handover.h"
#include "shared/records/attendance_record.h"
#include "shared/records/control_record.h"
#include "shared/records/ems_record.h"
#include "shared/records/fields.h"
#include "shared/records/file_table.h"
#include "shared/records/incident_masters.h"
#include "shared/records/incident_records.h"
#include "shared/records/master_info.h"
#include "shared/records/master_records.h"
#include "shared/records/response_record.h"

namespace firelog {
namespace {

using LayoutOf = std::span<const FieldDef> (*)();

// The two personnel indexes the activity reports build over the attendance
// lines, by unit and by status.
constexpr FieldDef kUnitIndexKey[] = {
    {"report_number", 1, 8}, {"unit", 36, 3}, {"id_number", 9, 5, FieldKind::kDigits}};
// Each entry gives name, position in the attendance line and width. The order of the fields is
// their order in the index key, not in the line: the status from position 34 comes first.
constexpr FieldDef kStatusIndexKey[] = {
    {"status", 34, 2}, {"id_number", 9, 5, FieldKind::kDigits}, {"report_number", 1, 8}};
// The number after the name is the length of a whole entry, which is more than its fields take: 24
// for KZR25002.RDX, whose key and record number fill 22.
constexpr IndexDef kPersonnelReportIndexes[] = {{"KZR25002.RDX", 24, kUnitIndexKey},
                                                {"KZR25002.NDX", 23, kStatusIndexKey}};

// The layout is a function, called when a name is looked up, so the table of kinds can be constant
// without the field lists being at hand.
struct RecordKind {
  std::string_view name;
  std::string_view description;
  int record_length;
  LayoutOf layout;  // nullptr: shown as bytes
};

constexpr RecordKind kRecordKinds[] = {
    {"KZR04001.DAT", "incident records", kIncidentRecordLength, incident_layout},
    {"KZR04002.DAT", "incident module records", kIncidentModuleRecordLength,
     incident_module_layout},
    {"KZR04003.DAT", "incident narratives", kNarrativeRecordLength, narrative_layout},
    {"KZR04004.DAT", "incident module records", kIncidentBlockRecordLength, incident_block_layout},
    {"KZR06001.DAT", "incident code descriptions", kCodeDescriptionRecordLength,
     code_description_layout},
    {"FDMAST.DAT", "department master", kDepartmentMasterRecordLength, department_master_layout},
    {"KZR25001.DAT", "mutual aid masters", MasterRecord::kLength, master_layout},
    {"KZR25028.DAT", "personnel masters", MasterRecord::kLength, master_layout},
    {"KZR25002.DAT", "attendance lines", AttendanceRecord::kLength, attendance_layout},
    {"KZR25003.DAT", "response records", ResponseRecord::kLength, response_layout},
    {"KZR25004.DAT", "EMS patient records", EmsRecord::kLength, ems_layout},
    {"EOD04.DAT", "control record of the incident files", kControlRecordLength,
     control_record_layout},
    {"EOD25.DAT", "control record of the daily activity files", kControlRecordLength,
     control_record_layout},
    {"KZSORTK.DAT", "sort request", kSortRequestLength, sort_request_layout},
    // Files of the monthly reports; their fields are the monthly programs'.
    {"KZR25006.DAT", "monthly value and loss details", 65, nullptr},
    {"KZR25007.DAT", "monthly summary lines", 75, nullptr},
    {"KZR25008.DAT", "monthly report summaries work file", 128, nullptr},
    {"KZR25010.DAT", "activity report summaries", 128, nullptr},
};

// These files get no record length and no field reader; the form alone tells how they are read.
struct TextKind {
  std::string_view name;
  std::string_view description;
  FileForm form;
};

constexpr TextKind kTextKinds[] = {
    {"DELREC.DAT", "pending purge list", FileForm::kPurgeList},
    {"RPTDAT.DAT", "month-end date of the monthly reports", FileForm::kTextLines},
    {"DRVNAM.$$$", "diskette drive of an interrupted restore", FileForm::kTextLines},
};

// Takes the largest end, not the last field's, so the fields may stand in any order. An empty
// layout covers 0 positions.
int covered_length(std::span<const FieldDef> layout) {
  int end = 0;
  for (const FieldDef& f : layout) end = std::max(end, f.end());
  return end;
}

FileKind from_layout(const RecordKind& k) {
  FileKind kind;
  kind.name = std::string(k.name);
  kind.description = std::string(k.description);
  kind.record_length = k.record_length;
  // Without a layout, describe stays empty and described_length 0, by which callers know to show
  // bytes.
  if (k.layout) {
    std::span<const FieldDef> layout = k.layout();
    // The function keeps a view of the fields, not the fields themselves, so the layout has to
    // outlive every FileKind made from it.
    kind.describe = [layout](std::string_view record) { return describe_fields(layout, record); };
    kind.described_length = covered_length(layout);
  }
  return kind;
}

// Stands apart from kRecordKinds because its record is read by a function of its own and not
// through a list of fields.
FileKind master_info_kind() {
  FileKind kind;
  kind.name = std::string(kMasterInfoFile);
  kind.description = "master information";
  kind.record_length = kMasterInfoLength;
  kind.describe = describe_master_info;
  kind.described_length = kMasterInfoLength;
  return kind;
}

// An index entry: its key fields one after another, then the record number.
FileKind index_kind(const IndexDef& index, std::string_view data_name) {
  std::vector<FieldDef> entry;
  int position = 1;
  for (const FieldDef& f : index.key) {
    // The key field keeps its name, width and kind but gets its position in the entry. For
    // KZR25002.RDX the report number takes 1 to 8, the unit, from 36 in the line, 9 to 11, and the
    // ID number 12 to 16.
    entry.push_back({f.name, position, f.width, f.kind});
    position += f.width;
  }
  entry.push_back({"record_number", position, 6, FieldKind::kDigits});
  FileKind kind;
  kind.name = std::string(index.name);
  kind.description = "index of " + std::string(data_name);
  kind.record_length = index.entry_length;
  // The field list is captured by value, since the local vector is gone when this returns.
  kind.describe = [entry](std::string_view record) { return describe_fields(entry, record); };
  // Position still points at the first of the record number's six digits, so its last is 5
  // further: 17 + 5 = 22 for KZR25002.RDX.
  kind.described_length = position + 5;
  return kind;
}

// Looks through the indexes of the indexed files first, then the two of the activity reports,
// which both belong to the attendance lines.
std::optional<FileKind> index_kind_of(std::string_view name) {
  for (const FileDef& file : kIndexedFiles) {
    for (const IndexDef& index : file.indexes) {
      if (index.name == name) return index_kind(index, file.data_name);
    }
  }
  for (const IndexDef& index : kPersonnelReportIndexes) {
    if (index.name == name) return index_kind(index, kAttendanceFile.data_name);
  }
  return std::nullopt;
}

// The kind of a name as the suite spells it, without aliases.
std::optional<FileKind> own_kind_of(std::string_view name) {
  if (name == kMasterInfoFile) return master_info_kind();
  for (const RecordKind& k : kRecordKinds) {
    if (k.name == name) return from_layout(k);
  }
  for (const TextKind& k : kTextKinds) {
    if (k.name == name) {
      FileKind kind;
      kind.name = std::string(k.name);
      kind.description = std::string(k.description);
      kind.form = k.form;
      return kind;
    }
  }
  // The last place to look, so a name found nowhere ends as nullopt here.
  return index_kind_of(name);
}

// The name whose layout `name` shares, and how the file relates to it; the
// name itself and no relation when it is no copy.
std::pair<std::string, std::string> layout_name_of(const std::string& name) {
  // The name must contain a dot, or substr would throw; file_kind_of turns away names without one.
  const size_t dot = name.rfind('.');
  const std::string stem = name.substr(0, dot);
  const std::string extension = name.substr(dot);
  auto one_of = [](char c, std::string_view set) { return set.find(c) != std::string_view::npos; };
  if (name == "WRK04001.DAT") return {"KZR04001.DAT", "work file"};
  if (name == "FDMASTH.DAT") return {"FDMAST.DAT", "history copy"};
  if (name == "EODH25.DAT") return {"EOD25.DAT", "history copy"};
  // HST25000.DAT, and HST25002..HST25004 with their indexes.
  if (stem.size() == 8 && stem.starts_with("HST2500") && one_of(stem[7], "0234")) {
    // From position 7 on, the digit and extension are kept: HST25002.NDX becomes KZR25002.NDX.
    // Whether such a file exists is left to own_kind_of.
    return {"KZR2500" + name.substr(7), "history copy"};
  }
  // The month-end move: KZR25402.DAT (history) and KZR25502.DAT (remaining),
  // for the files 02, 03 and 04, with their indexes.
  if (stem.size() == 8 && (stem.starts_with("KZR2540") || stem.starts_with("KZR2550")) &&
      one_of(stem[7], "234") && (extension == ".DAT" || extension == ".IDX")) {
    // The sixth character tells the two apart: KZR25402.DAT is history, KZR25502.DAT remaining,
    // and both lead to KZR25002.DAT.
    const char* what = stem[5] == '4' ? "history work file" : "remaining work file";
    return {"KZR2500" + name.substr(7), what};
  }
  // Just the indexed files are rebuilt through a work file, so another .TMP name falls through and
  // is looked up as it stands.
  if (extension == ".TMP" && find_indexed_file(stem + ".DAT")) {
    return {stem + ".DAT", "rebuild work file"};
  }
  if (extension == ".BUP") return {stem + ".DAT", "back-up"};
  return {name, ""};
}

}  // namespace

std::optional<FileKind> file_kind_of(std::string_view file_name) {
  // Both kinds of slash end a folder, whatever the platform.
  size_t slash = file_name.find_last_of("/\\");
  std::string name =
      upper_case(slash == std::string_view::npos ? file_name : file_name.substr(slash + 1));
  if (name.find('.') == std::string::npos) return std::nullopt;
  auto [layout_name, relation] = layout_name_of(name);
  std::optional<FileKind> kind = own_kind_of(layout_name);
  // An empty relation means the name is the file's own, and its kind goes back unchanged.
  if (!kind || relation.empty()) return kind;
  if (relation == "back-up") {
    // A back-up on diskette: a header record, then the data file's records
    // byte for byte, all of the data file's length.
    if (kind->form != FileForm::kRecords) return std::nullopt;
    // The record length is kept, but the fields are dropped: the header record does not follow the
    // layout of the records after it, so the file is shown as bytes.
    kind->describe = nullptr;
    kind->described_length = 0;
  }
  // hst25002.dat thus reads "attendance lines (history copy of KZR25002.DAT)" under the name
  // HST25002.DAT.
  kind->description += " (" + relation + " of " + layout_name + ")";
  kind->name = name;
  return kind;
}

}  // namespace firelog
