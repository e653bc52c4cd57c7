/*
 * Holds the registry's table of files to its own rules and its lookups to known answers. Keys are
 * built from sample records, and file names go through three lookups that differ in what they
 * accept: find_file takes the data name of a row, find_indexed_file only that of a row with
 * indexes, and find_named_file also the names of indexes and copies. Rows are compared by address,
 * so an equal copy of a row would not pass for it. The last test sets history rows against their
 * live ones.
 */
#include "records/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace firelog {
namespace {

TEST(Registry, KeysAndWorkFileNames) {
  EXPECT_EQ(build_key(kAttendanceIndexes[0], "12    00   42"), "12    0000042");
  EXPECT_EQ(build_key(kEmsPatientIndexes[0], "3     01  7"), "3     01007");
  // The second personnel index puts the name before the ID number. The name is padded to its 20
  // positions although the record ends early, and the ID keeps its blanks, unlike the attendance
  // and EMS numbers above, which are zero-filled.
  EXPECT_EQ(build_key(kPersonnelIndexes[1], "   12SMITH JOHN"), "SMITH JOHN             12");
  EXPECT_EQ(kResponseFile.work_name(), "KZR25003.TMP");
  EXPECT_EQ(find_indexed_file("KZR04003.DAT"), &kIncidentNarrativeFile);
  EXPECT_EQ(find_indexed_file("KZR25000.DAT"), nullptr);
  for (const FileDef* row : kIndexedFiles) {
    const FileDef& kind = *row;
    for (const IndexDef& index : kind.indexes) {
      // The key's width is added up from its fields, so a field changed without the width that
      // key_width() reports shows up here.
      int width = 0;
      for (const FieldDef& f : index.key) width += f.width;
      EXPECT_EQ(width, index.key_width()) << index.name;
    }
    // A rebuild leaves the positions past the written length blank, so a deletion mark out there
    // would be lost.
    EXPECT_LE(kind.mark_position, kind.written_length) << kind.data_name;
    EXPECT_LE(kind.written_length, kind.record_length) << kind.data_name;
  }
}

// The ID number of an attendance key (positions 9-13) comes out as five
// digits whatever it holds: digits as they stand, anything else read as a
// number and zero-filled.
TEST(Registry, KeyDigitsFieldsAreZeroFilledAsTheyRead) {
  // Blanks are skipped, a sign stays in front and a letter ends the number: " 1 2 " reads as 12
  // and gives 00012, "  -42" gives -0042, 12A45 gives 00012. The last two records end early: 123
  // is filled to 00123, and a report number cut to seven characters gets a blank before an ID of
  // zeros.
  const struct {
    std::string_view record;
    std::string_view key;
  } cases[] = {
      {"12    0012345JONES", "12    0012345"}, {"12    0000000", "12    0000000"},
      {"12    00 1 2 ", "12    0000012"},      {"12    00-0042", "12    00-0042"},
      {"12    00  -42", "12    00-0042"},      {"12    0012A45", "12    0000012"},
      {"12    00123", "12    0000123"},        {"12    0", "12    0 00000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(build_key(kAttendanceIndexes[0], c.record), c.key) << c.record;
  }
}

TEST(Registry, EveryRowIsOneObjectFoundByItsName) {
  std::set<std::string> names;
  for (const FileDef* row : kSuiteFiles) {
    EXPECT_EQ(find_file(row->data_name), row) << row->data_name;
    EXPECT_TRUE(names.insert(std::string(row->data_name)).second) << row->data_name;
  }
  EXPECT_EQ(find_file("KZR25002.DAT"), &kAttendanceFile);
  EXPECT_EQ(find_indexed_file("KZR25002.DAT"), &kAttendanceFile);
  EXPECT_EQ(find_file("KZR25000.DAT"), &kMasterInformation);
  EXPECT_EQ(find_indexed_file("EOD25.DAT"), nullptr);
  EXPECT_EQ(find_file("KZR25099.DAT"), nullptr);
  // The indexed files are exactly the rows with indexes.
  size_t indexed = 0;
  for (const FileDef* row : kSuiteFiles) indexed += row->is_indexed() ? 1 : 0;
  // Equal counts alone would let a row without indexes take the place of one that has them; the
  // loop after this rules that out.
  EXPECT_EQ(kIndexedFiles.size(), indexed);
  for (const FileDef* row : kIndexedFiles) EXPECT_TRUE(row->is_indexed()) << row->data_name;
}

TEST(Registry, NamesOfCopiesAndIndexesLeadToTheirRow) {
  static const struct {
    const char* name;
    const FileDef* file;
    // The index is named as the live file has it, even for a copy: HST25002.NDX leads to
    // KZR25002.NDX, and the role tells that a copy was asked for.
    const char* index;  // nullptr: the data file
    FileRole role;
  } kCases[] = {
      {"KZR25002.DAT", &kAttendanceFile, nullptr, FileRole::kOwn},
      {"KZR25002.RDX", &kAttendanceFile, "KZR25002.RDX", FileRole::kOwn},
      {"KZR28001.ADX", &kPersonnelFile, "KZR28001.ADX", FileRole::kOwn},
      {"HST25002.DAT", &kAttendanceFile, nullptr, FileRole::kHistoryCopy},
      {"HST25002.NDX", &kAttendanceFile, "KZR25002.NDX", FileRole::kHistoryCopy},
      {"HST25003.IDX", &kResponseFile, "KZR25003.IDX", FileRole::kHistoryCopy},
      {"HST25000.DAT", &kMasterInformation, nullptr, FileRole::kHistoryCopy},
      {"EODH25.DAT", &kActivityCounters, nullptr, FileRole::kHistoryCopy},
      {"KZR25403.IDX", &kResponseFile, "KZR25003.IDX", FileRole::kHistoryWork},
      {"KZR25504.DAT", &kEmsPatientFile, nullptr, FileRole::kRemainingWork},
      {"KZR04003.TMP", &kIncidentNarrativeFile, nullptr, FileRole::kRebuildWork},
      {"WRK04001.DAT", &kIncidentFile, nullptr, FileRole::kWorkCopy},
      {"KZR25010.BUP", &kReportSummariesFile, nullptr, FileRole::kBackUp},
      {"RST25003.DAT", &kResponseFile, nullptr, FileRole::kRestoreWork},
      {"RST25000.DAT", &kMasterInformation, nullptr, FileRole::kRestoreWork},
      {"RST25004.IDX", &kEmsPatientFile, "KZR25004.IDX", FileRole::kRestoreWork},
  };
  for (const auto& c : kCases) {
    std::optional<NamedFile> named = find_named_file(c.name);
    ASSERT_TRUE(named) << c.name;
    EXPECT_EQ(named->file, c.file) << c.name;
    EXPECT_EQ(named->role, c.role) << c.name;
    if (c.index) {
      ASSERT_NE(named->index, nullptr) << c.name;
      EXPECT_EQ(named->index->name, c.index) << c.name;
    } else {
      EXPECT_EQ(named->index, nullptr) << c.name;
    }
  }
  // Copies that the suite never makes: no history of the masters, no
  // report index beside the work files of the month-end move, no back-up of
  // the personnel masters, no rebuild of a control file, no restore of the
  // personnel masters or of a report index.
  for (const char* name : {"HST25001.DAT", "KZR25402.RDX", "KZR25028.BUP", "EOD25.TMP",
                           "kzr25002.dat", "RST25028.DAT", "RST25002.RDX"}) {
    // The lower-case name is refused because names match by exact case.
    EXPECT_FALSE(find_named_file(name)) << name;
  }
}

TEST(Registry, HistoryCopiesHaveTheLayoutOfTheirLiveFile) {
  for (const FileDef* live : kSuiteFiles) {
    const FileDef* history = find_file(live->history_name);
    // Rows without a history name, or whose history name has no row of its own, have nothing to
    // compare.
    if (live->history_name.empty() || !history) continue;
    EXPECT_EQ(history->record_length, live->record_length) << history->data_name;
    EXPECT_EQ(history->layout, live->layout) << history->data_name;
    EXPECT_EQ(history->mark_position, live->mark_position) << history->data_name;
    EXPECT_EQ(history->control_name, kHistoryControlFile) << history->data_name;
    EXPECT_EQ(history->counter, live->counter) << history->data_name;
    // The purge list has no number for a history file, so the live file's flag must not be carried
    // over with the rest of the row.
    EXPECT_EQ(history->purge_flag, 0) << history->data_name;
    // Stops the test on a mismatch, since the loop below uses the live file's count to step
    // through the history file's indexes.
    ASSERT_EQ(history->indexes.size(), live->indexes.size()) << history->data_name;
    for (size_t k = 0; k < live->indexes.size(); ++k) {
      EXPECT_EQ(history->indexes[k].name, index_name_beside(live->history_name, live->indexes[k]));
      EXPECT_EQ(history->indexes[k].entry_length, live->indexes[k].entry_length);
    }
  }
}

}  // namespace
}  // namespace firelog
