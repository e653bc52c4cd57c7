// The record layouts of the activity files against the table of indexed
// files: record length, positions written, deletion mark and key.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "records/attendance_record.h"
#include "records/ems_record.h"
#include "records/master_records.h"
#include "records/name_index.h"
#include "records/response_record.h"

namespace firelog {
namespace {

// Pairs a file's field table with the figures it has to meet. Positions count from 1, as in the
// field definitions, so a field's end is its last position and not one past it.
struct LayoutCase {
  const char* file;
  std::span<const FieldDef> layout;
  int length;
  // May be less than length: the first file uses 1143 of 1145 positions.
  int written;       // positions holding fields
  int mark;          // deletion mark position, 0 for none
  int key_width;     // key = positions 1..key_width
  int entry_length;  // index entry: key + six-digit record number + 2
};

// The rows must keep the order of the expected table in the second test, which is matched to them
// by index alone.
const LayoutCase kCases[] = {
    {"KZR25003.DAT", ResponseCodec::layout(), ResponseRecord::kLength, 1143, 930,
     ResponseRecord::kKeyWidth, ResponseRecord::kIndexEntryLength},
    {"KZR25002.DAT", AttendanceCodec::layout(), AttendanceRecord::kLength, 56, 56,
     AttendanceRecord::kKeyWidth, AttendanceRecord::kIndexEntryLength},
    {"KZR25004.DAT", EmsCodec::layout(), EmsRecord::kLength, 118, 118, EmsRecord::kKeyWidth,
     EmsRecord::kIndexEntryLength},
    {"KZR25001.DAT", master_layout(), MasterRecord::kLength, 26, 26, MasterRecord::kKeyWidth,
     MasterRecord::kIndexEntryLength},
    {"KZR28001.ADX", name_index_layout(), NameIndexEntry::kLength, 25, 0, NameIndexEntry::kKeyWidth,
     NameIndexEntry::kLength},
};

// Walks each layout with the next free position. A gap, an overlap or a field out of order makes
// some field start elsewhere than expected.
TEST(ActivityLayouts, FieldsLieEndToEndFromPositionOne) {
  for (const LayoutCase& c : kCases) {
    int next = 1;
    std::set<std::string> names;
    for (const FieldDef& f : c.layout) {
      EXPECT_EQ(f.position, next) << c.file << " " << f.name;
      EXPECT_GT(f.width, 0) << c.file << " " << f.name;
      // insert reports false for a name already in the set, so a repeated field name fails here.
      EXPECT_TRUE(names.insert(std::string(f.name)).second) << c.file << " " << f.name;
      next = f.end() + 1;
    }
    // The name index entry also holds the record number, 26-31.
    int written = c.mark == 0 ? c.written + 6 : c.written;
    // For the name index this is 25 + 6 = 31, which leaves 2 of its 33 bytes unused.
    EXPECT_EQ(next - 1, written) << c.file;
    EXPECT_LE(written, c.length) << c.file;
  }
}

TEST(ActivityLayouts, DeletionMarkAndKeyAreWhereTheFileTableSays) {
  static const struct {
    int length, written, mark, key_width, entry_length;
  } expected[] = {
      {1145, 1143, 930, 8, 16}, {60, 56, 56, 13, 21}, {120, 118, 118, 11, 19},
      {30, 26, 26, 5, 13},      {33, 25, 0, 25, 33},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const LayoutCase& c = kCases[i];
    EXPECT_EQ(c.length, expected[i].length) << c.file;
    EXPECT_EQ(c.written, expected[i].written) << c.file;
    EXPECT_EQ(c.key_width, expected[i].key_width) << c.file;
    EXPECT_EQ(c.entry_length, expected[i].entry_length) << c.file;
    // Six digits of record number and two more bytes follow the key, for example 13 + 8 = 21.
    EXPECT_EQ(c.key_width + 8, c.entry_length) << c.file;
    // The name index has no deletion mark, so there is no field to look for.
    if (c.mark == 0) continue;
    const FieldDef* mark = nullptr;
    for (const FieldDef& f : c.layout) {
      if (f.name == "deletion_mark") mark = &f;
    }
    // Has to stop the test here, since the next lines read through the pointer.
    ASSERT_NE(mark, nullptr) << c.file;
    EXPECT_EQ(mark->position, expected[i].mark) << c.file;
    EXPECT_EQ(mark->width, 1) << c.file;
  }
  // The constants are declared apart from the field tables, so moving the mark in one without the
  // other shows up here.
  EXPECT_EQ(ResponseRecord::kMarkPosition, 930);
  EXPECT_EQ(AttendanceRecord::kMarkPosition, 56);
  EXPECT_EQ(EmsRecord::kMarkPosition, 118);
  EXPECT_EQ(MasterRecord::kMarkPosition, 26);
}

}  // namespace
}  // namespace firelog
