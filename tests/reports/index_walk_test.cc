/*
 * Builds pairs of a data file and an index, walks the index and compares the keys and records
 * reached with an expected list. Each case of the table is walked twice over the same two open
 * files, once with the files alone and once with the file system as well, and both walks must give
 * the same list. The second test removes the files after opening them. Both tests drain their
 * walks through walked().
 */
#include "reports/index_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mem_file_system.h"
#include "reports/report_fixture.h"

namespace firelog {
namespace {

using testing::patient_record;
using testing::TempDir;

// The keys a walk stands on, with the report number of each record, in
// order.
std::vector<std::string> walked(IndexWalk walk) {
  // The key comes from the index entry and the 11 bytes from the data record, so equal halves show
  // that the entry led to its own record.
  std::vector<std::string> out;
  while (walk.next()) out.push_back(walk.key() + "=" + walk.record().substr(0, 11));
  // A walk that has run out has kEndOfReports as its report number, even when it never stood on an
  // entry.
  EXPECT_EQ(walk.report_number(), kEndOfReports);
  return out;
}

// KZR25004.IDX: 19-byte entries, the 11-byte key (report number and
// patient number), six digits of record number, two blanks.
TEST(IndexWalk, ReadingTheFilesWholeOrRecordByRecordWalksTheSame) {
  const std::string first = patient_record({.report = "1001  00", .number = "001"});
  const std::string deleted = patient_record({.report = "1001  00", .number = "002", .mark = "D"});
  const std::string third = patient_record({.report = "1002  00", .number = "001"});
  // Records 1, 2 and 3 of 120 bytes each. Number 4 lies past the end, number 2 is marked D and is
  // passed over though the index names it, and the third cut to 119 bytes is no record.
  const std::string data = first + deleted + third;
  const struct {
    const char* name;
    std::string index;
    std::string data;
    std::vector<std::string> keys;
  } cases[] = {
      {"in order",
       "1001  00001000001  1001  00002000002  1002  00001000003  ",
       data,
       {"1001  00001=1001  00001", "1002  00001=1002  00001"}},
      {"out of file order",
       "1002  00001000003  1001  00001000001  ",
       data,
       {"1002  00001=1002  00001", "1001  00001=1001  00001"}},
      {"entries naming no record: 0, beyond the file, not digits",
       "1001  00001000000  1001  00001000004  1001  00001 00A01  1002  00001000003  ",
       data,
       {"1002  00001=1002  00001"}},
      {"the index ends in part of an entry",
       "1001  00001000001  1002  00001000",
       data,
       {"1001  00001=1001  00001"}},
      {"the data ends in part of a record",
       "1001  00001000001  1002  00001000003  ",
       first + deleted + third.substr(0, 119),
       {"1001  00001=1001  00001"}},
      {"empty files", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("KZR25004.DAT", c.data);
    dir.write("KZR25004.IDX", c.index);
    RecordFile records, index;
    ASSERT_TRUE(dir.dir().open("KZR25004.DAT", 120, records).is_ok());
    ASSERT_TRUE(dir.dir().open("KZR25004.IDX", 19, index).is_ok());
    EXPECT_EQ(walked(IndexWalk(index, 19, records, kEmsPatientFile)), c.keys);
    EXPECT_EQ(walked(IndexWalk(dir.dir().files(), index, 19, records, kEmsPatientFile)), c.keys);
  }
}

// A file that cannot be viewed (gone since it was opened) is read record by
// record through the file still open.
TEST(IndexWalk, AFileThatCannotBeViewedIsReadRecordByRecord) {
  MemFileSystem files;
  const Directory dir(files, "/fd");
  ASSERT_TRUE(files.create_directories("/fd").is_ok());
  ASSERT_TRUE(files.write_whole("/fd/KZR25004.DAT", patient_record({})).is_ok());
  ASSERT_TRUE(files.write_whole("/fd/KZR25004.IDX", "1001  00001000001  ").is_ok());
  RecordFile records, index;
  // Both files have to be opened before they are removed, or there would be nothing to open.
  ASSERT_TRUE(dir.open("KZR25004.DAT", 120, records).is_ok());
  ASSERT_TRUE(dir.open("KZR25004.IDX", 19, index).is_ok());
  ASSERT_TRUE(files.remove("/fd/KZR25004.IDX").is_ok());
  ASSERT_TRUE(files.remove("/fd/KZR25004.DAT").is_ok());
  EXPECT_EQ(walked(IndexWalk(files, index, 19, records, kEmsPatientFile)),
            std::vector<std::string>{"1001  00001=1001  00001"});
}

}  // namespace
}  // namespace firelog
