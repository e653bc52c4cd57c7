// The indexed files of the suite: for every data file its record length,
// the bytes its records are written with, its deletion mark, its indexes
// with their key fields, and the control counter that counts its live
// records. The record machinery (search, scan, add, delete, rebuild) reads
// this table; no program repeats these numbers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shared/records/control_record.h"
#include "shared/records/fields.h"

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

struct FileDef {
  std::string_view data_name;
  int record_length;
  int written_length;  // positions 1..written_length are written; the rest never
  int mark_position;   // the one-character deletion mark; 0 when records carry none
  char mark_value;
  // Every index kept over the data file; the first is the one searched by
  // key. A rebuild writes them all afresh.
  std::span<const IndexDef> indexes;
  std::string_view control_name;  // the control file holding the counter; empty for none
  int counter;                    // E(counter) counts the live records; 0 for none
  int purge_flag;                 // the purge_flags entry naming this file; 0 for none

  constexpr const IndexDef& primary() const { return indexes.front(); }
  // The work file of a rebuild: the data file's name with ".TMP".
  std::string work_name() const;
  // Whether `record` carries the deletion mark.
  bool is_marked(std::string_view record) const;
};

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

inline constexpr IndexDef kIncidentIndexes[] = {{"KZR04001.IDX", 16, kReportNumberKey}};
inline constexpr IndexDef kIncident2Indexes[] = {{"KZR04002.IDX", 19, kIncidentModuleKey}};
inline constexpr IndexDef kIncident3Indexes[] = {{"KZR04003.IDX", 19, kIncidentModuleKey}};
inline constexpr IndexDef kIncident4Indexes[] = {{"KZR04004.IDX", 19, kIncidentModuleKey}};
inline constexpr IndexDef kMutualAidIndexes[] = {{"KZR25001.IDX", 13, kMasterIdKey}};
inline constexpr IndexDef kAttendanceIndexes[] = {{"KZR25002.IDX", 21, kAttendanceKey}};
inline constexpr IndexDef kResponseIndexes[] = {{"KZR25003.IDX", 16, kReportNumberKey}};
inline constexpr IndexDef kEmsPatientIndexes[] = {{"KZR25004.IDX", 19, kEmsPatientKey}};
inline constexpr IndexDef kPersonnelIndexes[] = {{"KZR25028.IDX", 13, kMasterIdKey},
                                                 {"KZR28001.ADX", 33, kPersonnelNameKey}};
inline constexpr IndexDef kCodeDescriptionIndexes[] = {{"KZR06001.IDX", 15, kCodeGroupKey}};
inline constexpr IndexDef kHistoryAttendanceIndexes[] = {{"HST25002.IDX", 21, kAttendanceKey}};
inline constexpr IndexDef kHistoryResponseIndexes[] = {{"HST25003.IDX", 16, kReportNumberKey}};
inline constexpr IndexDef kHistoryEmsPatientIndexes[] = {{"HST25004.IDX", 19, kEmsPatientKey}};

// clang-format off
inline constexpr FileDef kIncidentFile{
    "KZR04001.DAT", 450, 439, 439, 'X', kIncidentIndexes, kIncidentControlFile, 1, 3};
inline constexpr FileDef kIncident2File{
    "KZR04002.DAT", 110, 104, 104, 'D', kIncident2Indexes, kIncidentControlFile, 2, 4};
inline constexpr FileDef kIncidentNarrativeFile{
    "KZR04003.DAT", 1430, 1423, 1423, 'D', kIncident3Indexes, kIncidentControlFile, 3, 5};
inline constexpr FileDef kIncident4File{
    "KZR04004.DAT", 100, 98, 98, 'D', kIncident4Indexes, kIncidentControlFile, 4, 6};
inline constexpr FileDef kMutualAidFile{
    "KZR25001.DAT", 30, 26, 26, 'D', kMutualAidIndexes, kActivityControlFile, 1, 0};
inline constexpr FileDef kAttendanceFile{
    "KZR25002.DAT", 60, 56, 56, 'D', kAttendanceIndexes, kActivityControlFile, 2, 8};
inline constexpr FileDef kResponseFile{
    "KZR25003.DAT", 1145, 1143, 930, 'D', kResponseIndexes, kActivityControlFile, 3, 9};
inline constexpr FileDef kEmsPatientFile{
    "KZR25004.DAT", 120, 118, 118, 'D', kEmsPatientIndexes, kActivityControlFile, 4, 10};
inline constexpr FileDef kPersonnelFile{
    "KZR25028.DAT", 30, 26, 26, 'D', kPersonnelIndexes, kActivityControlFile, 8, 0};
// The code descriptions of the incident reporting: searched, never deleted from.
inline constexpr FileDef kCodeDescriptionFile{
    "KZR06001.DAT", 400, 388, 0, ' ', kCodeDescriptionIndexes, kIncidentControlFile, 6, 0};
// The history copies of the activity files, brought back from history diskettes.
inline constexpr FileDef kHistoryAttendanceFile{
    "HST25002.DAT", 60, 56, 56, 'D', kHistoryAttendanceIndexes, kHistoryControlFile, 2, 0};
inline constexpr FileDef kHistoryResponseFile{
    "HST25003.DAT", 1145, 1143, 930, 'D', kHistoryResponseIndexes, kHistoryControlFile, 3, 0};
inline constexpr FileDef kHistoryEmsPatientFile{
    "HST25004.DAT", 120, 118, 118, 'D', kHistoryEmsPatientIndexes, kHistoryControlFile, 4, 0};
// clang-format on

inline constexpr FileDef kIndexedFiles[] = {
    kIncidentFile,          kIncident2File,       kIncidentNarrativeFile, kIncident4File,
    kMutualAidFile,         kAttendanceFile,      kResponseFile,          kEmsPatientFile,
    kPersonnelFile,         kCodeDescriptionFile, kHistoryAttendanceFile, kHistoryResponseFile,
    kHistoryEmsPatientFile,
};

// The row of the table for data file `data_name`; nullptr for a file that
// is not an indexed data file.
const FileDef* find_indexed_file(std::string_view data_name);

// The key of `record` for `index`: its key fields in order, text as stored
// (blank-filled to the width), digits zero-filled. Exactly key_width() long.
std::string build_key(const IndexDef& index, std::string_view record);

}  // namespace firelog
