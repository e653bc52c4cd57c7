// The registry of the suite's files: one row for every file the suite
// keeps, with what every program and tool needs to know of it: its name,
// its record length and the positions its records are written with, its
// field layout and the rewrite that normalises a record, its deletion mark,
// every index over it with the key fields and entry length, the control
// counter that counts its live records, its entry in the pending purge
// list, whether it is searched by key, and the names of its copies (history
// copy, work files of the month-end move, back-up on diskette).
//
// Each row is one object: programs and tools hold pointers to the rows and
// compare those, never names. A new program asks the registry instead of
// keeping a table of its own.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/control_record.h"
#include "records/fields.h"
#include "records/file_names.h"
#include "records/record_codec.h"

namespace firelog {

// An index file: entries of `entry_length` bytes, the key (the key fields of
// the data record, concatenated, text fields as stored, digits fields
// zero-filled) followed by the record number as six digits; the last two
// bytes are never written.
inline constexpr int kRecordNumberWidth = 6;
inline constexpr int kUnwrittenEntryBytes = 2;

// The key width of an index whose entries are `entry_length` bytes.
constexpr int index_key_width(int entry_length) {
  return entry_length - kRecordNumberWidth - kUnwrittenEntryBytes;
}

struct IndexDef {
  std::string_view name;
  int entry_length;
  std::span<const FieldDef> key;  // positions in the data record

  constexpr int key_width() const { return index_key_width(entry_length); }
};

// A file's fields in record order.
using LayoutOf = std::span<const FieldDef> (*)();
// The normalising rewrite of a record: given the whole record as read, its
// bytes as the file's codec decodes and encodes them, so numbers come out
// zero-filled and text blank-filled (the written positions only).
using Normaliser = std::string (*)(std::string_view record);

enum class FileForm {
  kRecords,    // fixed-length records from record 1
  kTextLines,  // a sequential text file
  kPurgeList,  // DELREC.DAT: one line of ten numbers
};

struct FileDef {
  std::string_view data_name;
  std::string_view description;  // what the file holds, for people ("attendance lines")
  FileForm form = FileForm::kRecords;
  int record_length = 0;
  int written_length = 0;  // positions 1..written_length are written; the rest never
  int mark_position = 0;   // the one-character deletion mark; 0 when records carry none
  char mark_value = ' ';
  // The fields of a record; nullptr for a file whose fields belong to
  // programs outside the suite, shown as bytes.
  LayoutOf layout = nullptr;
  // The rebuild's rewrite of a kept record; nullptr: copied as it stands.
  Normaliser normalise = nullptr;
  // Every index kept over the data file; the first is the one searched by
  // key. A rebuild writes them all afresh.
  std::span<const IndexDef> indexes = {};
  // Indexes the activity reports build over the file for themselves; the
  // record machinery neither writes nor checks them.
  std::span<const IndexDef> report_indexes = {};
  std::string_view control_name = {};  // the control file holding the counter; empty for none
  int counter = 0;                     // E(counter) counts the live records; 0 for none
  int purge_flag = 0;                  // the purge_flags entry naming this file; 0 for none
  // Whether programs look records up by key, so that two records of one key
  // hide one of them.
  bool searched_by_key = false;
  // Whether the file itself is put in order by KZSORT (a work file whose
  // records begin with their key), as indexes are.
  bool sorted_whole = false;
  // Copies of the file with its layout; empty for none.
  std::string_view history_name = {};         // on the history diskettes and back from them
  std::string_view history_work_name = {};    // the month-end move: the reports moved to history
  std::string_view remaining_work_name = {};  // the month-end move: the reports that stay
  std::string_view backup_name = {};          // the back-up on diskette
  std::string_view work_copy_name = {};       // a record handed from one program to the next

  constexpr bool is_indexed() const { return !indexes.empty(); }
  constexpr const IndexDef& primary() const { return indexes.front(); }
  // The work file of a rebuild: the data file's name with ".TMP".
  std::string work_name() const;
  // Whether `record` carries the deletion mark.
  bool is_marked(std::string_view record) const;
  // How many of the whole records of `data`, bytes of this file, carry it.
  std::int64_t marked_records(std::string_view data) const;
};

// The name of the index `index` (of this row) beside a copy of the data file
// named `copy_name`: the copy's name with the index's extension
// (HST25002.DAT and KZR25002.RDX give HST25002.RDX).
std::string index_name_beside(std::string_view copy_name, const IndexDef& index);

// The layouts and normalising rewrites of the record files, each defined
// with its file's codec; the files read through a RecordCodec give theirs
// as its members.
struct AttendanceRecord;  // attendance_record.h
struct EmsRecord;         // ems_record.h
struct ResponseRecord;    // response_record.h
extern template struct RecordCodec<AttendanceRecord>;
extern template struct RecordCodec<EmsRecord>;
extern template struct RecordCodec<ResponseRecord>;
std::span<const FieldDef> incident_layout();          // incident_records.cc
std::span<const FieldDef> incident_module_layout();   // incident_records.cc
std::span<const FieldDef> narrative_layout();         // incident_records.cc
std::span<const FieldDef> incident_block_layout();    // incident_records.cc
std::span<const FieldDef> code_description_layout();  // incident_masters.cc
std::span<const FieldDef> department_master_layout();
std::span<const FieldDef> master_layout();          // master_records.cc
std::span<const FieldDef> summary_line_layout();    // monthly_records.cc
std::span<const FieldDef> value_loss_layout();      // monthly_records.cc
std::span<const FieldDef> summary_record_layout();  // monthly_records.cc
std::span<const FieldDef> master_info_layout();     // master_info.cc
std::span<const FieldDef> sort_request_layout();    // sort_request.cc
std::string normalise_incident(std::string_view record);
std::string normalise_incident_module(std::string_view record);
std::string normalise_narrative(std::string_view record);
std::string normalise_master(std::string_view record);

// Key fields shared by several files.
inline constexpr FieldDef kReportNumberKey[] = {{"report_number", 1, 8}};
inline constexpr FieldDef kIncidentModuleKey[] = {{"key", 1, 11}};
inline constexpr FieldDef kMasterIdKey[] = {{"id_number", 1, 5}};
inline constexpr FieldDef kAttendanceKey[] = {{"report_number", 1, 8},
                                              {"id_number", 9, 5, FieldKind::kDigits}};
inline constexpr FieldDef kEmsPatientKey[] = {{"report_number", 1, 8},
                                              {"patient_number", 9, 3, FieldKind::kDigits}};
inline constexpr FieldDef kPersonnelNameKey[] = {{"name", 6, 20}, {"id_number", 1, 5}};
inline constexpr FieldDef kCodeGroupKey[] = {{"group_key", 1, 7}};
// The personnel indexes of the activity reports over the attendance lines:
// by report, unit and ID number, and by status, ID number and report.
inline constexpr FieldDef kUnitIndexKey[] = {
    {"report_number", 1, 8}, {"unit", 36, 3}, {"id_number", 9, 5, FieldKind::kDigits}};
inline constexpr FieldDef kStatusIndexKey[] = {
    {"status", 34, 2}, {"id_number", 9, 5, FieldKind::kDigits}, {"report_number", 1, 8}};

inline constexpr IndexDef kIncidentIndexes[] = {{"KZR04001.IDX", 16, kReportNumberKey}};
inline constexpr IndexDef kIncident2Indexes[] = {{"KZR04002.IDX", 19, kIncidentModuleKey}};
inline constexpr IndexDef kIncident3Indexes[] = {{"KZR04003.IDX", 19, kIncidentModuleKey}};
inline constexpr IndexDef kIncident4Indexes[] = {{"KZR04004.IDX", 19, kIncidentModuleKey}};
inline constexpr IndexDef kMutualAidIndexes[] = {{"KZR25001.IDX", 13, kMasterIdKey}};
inline constexpr IndexDef kAttendanceIndexes[] = {{"KZR25002.IDX", 21, kAttendanceKey}};
inline constexpr IndexDef kAttendanceReportIndexes[] = {{"KZR25002.RDX", 24, kUnitIndexKey},
                                                        {"KZR25002.NDX", 23, kStatusIndexKey}};
inline constexpr IndexDef kResponseIndexes[] = {{"KZR25003.IDX", 16, kReportNumberKey}};
inline constexpr IndexDef kEmsPatientIndexes[] = {{"KZR25004.IDX", 19, kEmsPatientKey}};
inline constexpr IndexDef kPersonnelIndexes[] = {{"KZR25028.IDX", 13, kMasterIdKey},
                                                 {"KZR28001.ADX", 33, kPersonnelNameKey}};
// The personnel name index, the second index of the personnel masters.
inline constexpr const IndexDef& kPersonnelNameIndex = kPersonnelIndexes[1];
inline constexpr IndexDef kCodeDescriptionIndexes[] = {{"KZR06001.IDX", 15, kCodeGroupKey}};
inline constexpr IndexDef kHistoryAttendanceIndexes[] = {{"HST25002.IDX", 21, kAttendanceKey}};
inline constexpr IndexDef kHistoryAttendanceReportIndexes[] = {
    {"HST25002.RDX", 24, kUnitIndexKey}, {"HST25002.NDX", 23, kStatusIndexKey}};
inline constexpr IndexDef kHistoryResponseIndexes[] = {{"HST25003.IDX", 16, kReportNumberKey}};
inline constexpr IndexDef kHistoryEmsPatientIndexes[] = {{"HST25004.IDX", 19, kEmsPatientKey}};

// ---------------------------------------------------------------------------
// The incident files of the department's incident reporting.

inline constexpr FileDef kIncidentFile{
    .data_name = "KZR04001.DAT",
    .description = "incident records",
    .record_length = 450,
    .written_length = 439,
    .mark_position = 439,
    .mark_value = 'X',
    .layout = incident_layout,
    .normalise = normalise_incident,
    .indexes = kIncidentIndexes,
    .control_name = kIncidentControlFile,
    .counter = 1,
    .purge_flag = 3,
    .searched_by_key = true,
    // The deleted incident record, from LOGPOST to the incident report.
    .work_copy_name = "WRK04001.DAT",
};
// The incident module files: indexed, never searched by key.
inline constexpr FileDef kIncident2File{
    .data_name = "KZR04002.DAT",
    .description = "incident module records",
    .record_length = 110,
    .written_length = 104,
    .mark_position = 104,
    .mark_value = 'D',
    .layout = incident_module_layout,
    .normalise = normalise_incident_module,
    .indexes = kIncident2Indexes,
    .control_name = kIncidentControlFile,
    .counter = 2,
    .purge_flag = 4,
};
inline constexpr FileDef kIncidentNarrativeFile{
    .data_name = "KZR04003.DAT",
    .description = "incident narratives",
    .record_length = 1430,
    .written_length = 1423,
    .mark_position = 1423,
    .mark_value = 'D',
    .layout = narrative_layout,
    .normalise = normalise_narrative,
    .indexes = kIncident3Indexes,
    .control_name = kIncidentControlFile,
    .counter = 3,
    .purge_flag = 5,
};
// The suite reads no field of KZR04004.DAT but its key, report number and
// deletion mark, so a rebuild copies its records as they stand.
inline constexpr FileDef kIncident4File{
    .data_name = "KZR04004.DAT",
    .description = "incident module records",
    .record_length = 100,
    .written_length = 98,
    .mark_position = 98,
    .mark_value = 'D',
    .layout = incident_block_layout,
    .indexes = kIncident4Indexes,
    .control_name = kIncidentControlFile,
    .counter = 4,
    .purge_flag = 6,
};

// ---------------------------------------------------------------------------
// The daily activity files and the masters.

// Purged by LOGTOOLS when the clerk leaves the masters, not through the
// pending purge list.
inline constexpr FileDef kMutualAidFile{
    .data_name = "KZR25001.DAT",
    .description = "mutual aid masters",
    .record_length = 30,
    .written_length = 26,
    .mark_position = 26,
    .mark_value = 'D',
    .layout = master_layout,
    .normalise = normalise_master,
    .indexes = kMutualAidIndexes,
    .control_name = kActivityControlFile,
    .counter = 1,
    .searched_by_key = true,
    .backup_name = "KZR25001.BUP",
};
inline constexpr FileDef kAttendanceFile{
    .data_name = "KZR25002.DAT",
    .description = "attendance lines",
    .record_length = 60,
    .written_length = 56,
    .mark_position = 56,
    .mark_value = 'D',
    .layout = RecordCodec<AttendanceRecord>::layout,
    .normalise = RecordCodec<AttendanceRecord>::normalise,
    .indexes = kAttendanceIndexes,
    .report_indexes = kAttendanceReportIndexes,
    .control_name = kActivityControlFile,
    .counter = 2,
    .purge_flag = 8,
    .searched_by_key = true,
    .history_name = "HST25002.DAT",
    .history_work_name = "KZR25402.DAT",
    .remaining_work_name = "KZR25502.DAT",
    .backup_name = "KZR25002.BUP",
};
inline constexpr FileDef kResponseFile{
    .data_name = "KZR25003.DAT",
    .description = "response records",
    .record_length = 1145,
    .written_length = 1143,
    .mark_position = 930,
    .mark_value = 'D',
    .layout = RecordCodec<ResponseRecord>::layout,
    .normalise = RecordCodec<ResponseRecord>::normalise,
    .indexes = kResponseIndexes,
    .control_name = kActivityControlFile,
    .counter = 3,
    .purge_flag = 9,
    .searched_by_key = true,
    .history_name = "HST25003.DAT",
    .history_work_name = "KZR25403.DAT",
    .remaining_work_name = "KZR25503.DAT",
    .backup_name = "KZR25003.BUP",
};
inline constexpr FileDef kEmsPatientFile{
    .data_name = "KZR25004.DAT",
    .description = "EMS patient records",
    .record_length = 120,
    .written_length = 118,
    .mark_position = 118,
    .mark_value = 'D',
    .layout = RecordCodec<EmsRecord>::layout,
    .normalise = RecordCodec<EmsRecord>::normalise,
    .indexes = kEmsPatientIndexes,
    .control_name = kActivityControlFile,
    .counter = 4,
    .purge_flag = 10,
    .searched_by_key = true,
    .history_name = "HST25004.DAT",
    .history_work_name = "KZR25404.DAT",
    .remaining_work_name = "KZR25504.DAT",
    .backup_name = "KZR25004.BUP",
};
// Purged by LOGTOOLS when the clerk leaves the masters.
inline constexpr FileDef kPersonnelFile{
    .data_name = "KZR25028.DAT",
    .description = "personnel masters",
    .record_length = 30,
    .written_length = 26,
    .mark_position = 26,
    .mark_value = 'D',
    .layout = master_layout,
    .normalise = normalise_master,
    .indexes = kPersonnelIndexes,
    .control_name = kActivityControlFile,
    .counter = 8,
    .searched_by_key = true,
};
// The code descriptions of the incident reporting: searched, never deleted
// from.
inline constexpr FileDef kCodeDescriptionFile{
    .data_name = "KZR06001.DAT",
    .description = "incident code descriptions",
    .record_length = 400,
    .written_length = 388,
    .layout = code_description_layout,
    .indexes = kCodeDescriptionIndexes,
    .control_name = kIncidentControlFile,
    .counter = 6,
    .searched_by_key = true,
};

// ---------------------------------------------------------------------------
// The history copies of the activity files, brought back from history
// diskettes: the layouts of the live files, their own indexes, counted in
// EODH25.DAT, never deleted from.

constexpr FileDef history_copy(const FileDef& live, std::span<const IndexDef> indexes,
                               std::span<const IndexDef> report_indexes = {}) {
  return {
      .data_name = live.history_name,
      .description = live.description,
      .record_length = live.record_length,
      .written_length = live.written_length,
      .mark_position = live.mark_position,
      .mark_value = live.mark_value,
      .layout = live.layout,
      .normalise = live.normalise,
      .indexes = indexes,
      .report_indexes = report_indexes,
      .control_name = kHistoryControlFile,
      .counter = live.counter,
      .searched_by_key = live.searched_by_key,
  };
}

inline constexpr FileDef kHistoryAttendanceFile =
    history_copy(kAttendanceFile, kHistoryAttendanceIndexes, kHistoryAttendanceReportIndexes);
inline constexpr FileDef kHistoryResponseFile =
    history_copy(kResponseFile, kHistoryResponseIndexes);
inline constexpr FileDef kHistoryEmsPatientFile =
    history_copy(kEmsPatientFile, kHistoryEmsPatientIndexes);

// ---------------------------------------------------------------------------
// Files of one record, and the files of other programs.

inline constexpr FileDef kMasterInformation{
    .data_name = kMasterInfoFile,
    .description = "master information",
    .record_length = kMasterInfoLength,
    .written_length = kMasterInfoLength,
    .layout = master_info_layout,
    .history_name = kHistoryMasterInfoFile,
    .backup_name = "KZR25000.BUP",
};
inline constexpr FileDef kDepartmentMasterFile{
    .data_name = "FDMAST.DAT",
    .description = "department master",
    .record_length = 120,
    .written_length = 87,
    .layout = department_master_layout,
    .history_name = "FDMASTH.DAT",
};
inline constexpr FileDef kIncidentCounters{
    .data_name = kIncidentControlFile,
    .description = "control record of the incident files",
    .record_length = kControlRecordLength,
    .written_length = kControlRecordLength,
    .layout = control_record_layout,
};
inline constexpr FileDef kActivityCounters{
    .data_name = kActivityControlFile,
    .description = "control record of the daily activity files",
    .record_length = kControlRecordLength,
    .written_length = kControlRecordLength,
    .layout = control_record_layout,
    .history_name = kHistoryControlFile,
};
inline constexpr FileDef kSortRequestRecord{
    .data_name = kSortRequestFile,
    .description = "sort request",
    .record_length = kSortRequestLength,
    .written_length = kSortRequestLength,
    .layout = sort_request_layout,
};
// The work files of the monthly processing (monthly_records.h) and the
// report summaries the monthly report printers make.
inline constexpr FileDef kMonthlyDetailsFile{
    .data_name = "KZR25006.DAT",
    .description = "monthly value and loss details",
    .record_length = 65,
    .written_length = 60,
    .layout = value_loss_layout,
    .sorted_whole = true,
};
inline constexpr FileDef kMonthlySummaryFile{
    .data_name = "KZR25007.DAT",
    .description = "monthly summary lines",
    .record_length = 75,
    .written_length = 61,
    .layout = summary_line_layout,
    .sorted_whole = true,
};
inline constexpr FileDef kMonthlyWorkFile{
    .data_name = "KZR25008.DAT",
    .description = "monthly report summaries work file",
    .record_length = 128,
    .written_length = 67,
    .layout = summary_record_layout,
};
inline constexpr FileDef kReportSummariesFile{
    .data_name = "KZR25010.DAT",
    .description = "activity report summaries",
    .record_length = 128,
    .written_length = 67,
    .layout = summary_record_layout,
    .backup_name = "KZR25010.BUP",
};
// Text files that carry something from one program to the next.
inline constexpr FileDef kPurgeList{
    .data_name = kPurgeListFile,
    .description = "pending purge list",
    .form = FileForm::kPurgeList,
};
inline constexpr FileDef kMonthEndDateFile{
    .data_name = "RPTDAT.DAT",
    .description = "month-end date of the monthly reports",
    .form = FileForm::kTextLines,
};
// The changes of an import, made all together: there only while they are
// being made, or left by a run cut off in the middle (journal.h).
inline constexpr FileDef kJournalRecord{
    .data_name = kJournalFile,
    .description = "changes of an import still to be made",
    .form = FileForm::kTextLines,
};
inline constexpr FileDef kRestoreDriveFile{
    .data_name = "DRVNAM.$$$",
    .description = "diskette drive of an interrupted restore",
    .form = FileForm::kTextLines,
};
inline constexpr FileDef kRestoreProgressRecord{
    .data_name = "RESTORE.$$$",
    .description = "files a restore not yet complete has brought back",
    .form = FileForm::kTextLines,
};

// Every row, the indexed files first (in the order in which the tools go
// through them).
inline constexpr const FileDef* kSuiteFiles[] = {
    &kIncidentFile,
    &kIncident2File,
    &kIncidentNarrativeFile,
    &kIncident4File,
    &kMutualAidFile,
    &kAttendanceFile,
    &kResponseFile,
    &kEmsPatientFile,
    &kPersonnelFile,
    &kCodeDescriptionFile,
    &kHistoryAttendanceFile,
    &kHistoryResponseFile,
    &kHistoryEmsPatientFile,
    &kMasterInformation,
    &kDepartmentMasterFile,
    &kIncidentCounters,
    &kActivityCounters,
    &kSortRequestRecord,
    &kMonthlyDetailsFile,
    &kMonthlySummaryFile,
    &kMonthlyWorkFile,
    &kReportSummariesFile,
    &kPurgeList,
    &kMonthEndDateFile,
    &kRestoreDriveFile,
    &kRestoreProgressRecord,
    &kJournalRecord,
};

constexpr size_t indexed_rows() {
  size_t n = 0;
  while (n < std::size(kSuiteFiles) && kSuiteFiles[n]->is_indexed()) ++n;
  return n;
}
// The indexed data files: the record machinery's files.
inline constexpr std::span<const FileDef* const> kIndexedFiles{kSuiteFiles, indexed_rows()};

// The row of data file `data_name` (as the suite spells it); nullptr for a
// name that is no row.
const FileDef* find_file(std::string_view data_name);
// The row of indexed data file `data_name`; nullptr for any other name.
const FileDef* find_indexed_file(std::string_view data_name);

// How a name of the suite relates to the row whose layout it has.
enum class FileRole {
  kOwn,            // the row's own file or one of its indexes
  kHistoryCopy,    // history_name, or an index beside it
  kHistoryWork,    // history_work_name, or its primary index beside it
  kRemainingWork,  // remaining_work_name, or its primary index beside it
  kRebuildWork,    // work_name(): the ".TMP" of a rebuild
  kWorkCopy,       // work_copy_name
  kBackUp,         // backup_name: a header record, then the records byte for byte
  kRestoreWork,    // restore_work_name() of the file or of its history copy
};

// The work file into which a restore from diskettes copies `name` (a data
// file, a history copy or an index of one) before it takes that name: "RST"
// and the name without its first three characters (KZR25003.DAT and
// HST25003.DAT give RST25003.DAT).
std::string restore_work_name(std::string_view name);

struct NamedFile {
  const FileDef* file = nullptr;    // the row whose layout the named file has
  const IndexDef* index = nullptr;  // the row's index the name stands for (or is beside)
  FileRole role = FileRole::kOwn;
};

// What `name` (in capitals, without a path) stands for; nullopt for a name
// that is no file of the suite.
std::optional<NamedFile> find_named_file(std::string_view name);

// The record length with which KZSORT sorts `name`: the entry length of an
// index of the suite (of a data file or of its history copy), or the record
// length of a file sorted whole; nullopt for any other file, which a sort
// request may not name.
std::optional<int> sort_record_length(std::string_view name);

// The report number of `record` of `kind` (the "report_number" field of its
// layout, as stored); empty for a file whose records carry none.
std::string report_number_of(const FileDef& kind, std::string_view record);

// The key of `record` for `index`: its key fields in order, text as stored
// (blank-filled to the width), digits zero-filled. Exactly key_width() long.
std::string build_key(const IndexDef& index, std::string_view record);
// The same key added at the end of `out`.
void append_key(const IndexDef& index, std::string_view record, std::string& out);

// Whether `name` ("purged/KZR25003.DAT") is a file of the archive folder:
// its journal, or the archive of a data file of the suite.
bool is_archive_file(std::string_view name);

}  // namespace firelog
