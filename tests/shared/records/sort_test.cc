/*
 * Checks the sorting of fixed-length records, first on bytes in memory and then on a file in a
 * data directory. Records are compared as unsigned bytes over their whole length, and bytes too
 * few to make a record stay at the end. The file tests add what must hold on disk when the file is
 * missing, empty or cannot be replaced.
 */
#include "shared/records/sort.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

TEST(SortRecords, OrdersWholeRecordsByteByByte) {
  const struct {
    const char* what;
    // A literal in the table ends right after \xE9 because the A that follows would otherwise be
    // read as part of the escape.
    std::string bytes;
    int length;
    std::string expected;
  } cases[] = {
      {"short records", "cab", 1, "abc"},
      {"equal records stay together", "BBAABBAA", 2, "AAAABBBB"},
      {"trailing partial record stays at the end", "ccbbaaZ", 2, "aabbccZ"},
      {"a lone record and its tail", "zzzA", 3, "zzzA"},
      {"length 0 sorts nothing", "cba", 0, "cba"},
      {"record longer than the file", "cba", 4, "cba"},
      {"empty", "", 5, ""},
      // Index entries: a key, then the record number; the key decides.
      {"keys that agree in their first eight bytes",
       "1234  00AB000002"
       "1234  00AA000009"
       "1234  00AB000001",
       16,
       "1234  00AA000009"
       "1234  00AB000001"
       "1234  00AB000002"},
      {"report numbers compared as text",
       "10      00"
       "9       00"
       "1       01",
       10,
       "1       01"
       "10      00"
       "9       00"},
      {"bytes above 7Fh sort after the others",
       "\xE9"
       "A"
       "z"
       "\x80",
       1,
       "Az"
       "\x80"
       "\xE9"},
      {"difference in the last byte of a long record",
       "xxxxxxxxxxb"
       "xxxxxxxxxxa",
       11,
       "xxxxxxxxxxa"
       "xxxxxxxxxxb"},
  };
  for (const auto& c : cases) {
    // The sort works in place and the cases are const, so each one is sorted in a copy.
    std::string bytes = c.bytes;
    sort_records(bytes, c.length);
    EXPECT_EQ(bytes, c.expected) << c.what;
  }
}

TEST(SortFile, SortsInPlaceAndKeepsTheTail) {
  TempDir dir;
  dir.write("KZR25003.IDX",
            "2       00000002"
            "1       00000001"
            "\r\n");
  // The file is 34 bytes: two entries of 16, which change places, and a line end of 2 that is no
  // entry and stays last.
  ASSERT_TRUE(sort_file(Directory(dir.path()), "KZR25003.IDX", 16).is_ok());
  EXPECT_EQ(dir.get("KZR25003.IDX"),
            "1       00000001"
            "2       00000002"
            "\r\n");
  // The sorted copy written beside the original must not be left behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "KZR25003.IDX.new"));
}

TEST(SortFile, MissingFileIsAnEmptyFileAndStaysMissing) {
  TempDir dir;
  Directory data(dir.path());
  ASSERT_TRUE(sort_file(data, "KZR25004.IDX", 19).is_ok());
  EXPECT_FALSE(data.exists("KZR25004.IDX"));
  dir.write("KZR25002.IDX", "");
  ASSERT_TRUE(sort_file(data, "KZR25002.IDX", 21).is_ok());
  EXPECT_EQ(dir.get("KZR25002.IDX"), "");
}

TEST(SortFile, FailedWriteKeepsTheOldContent) {
  TempDir dir;
  dir.write("KZR25001.IDX", "BBBBBBBBBBBBBAAAAAAAAAAAAA");
  // A directory where the sorted file would be written beside the original.
  std::filesystem::create_directory(dir / "KZR25001.IDX.new");
  // With entries of 13 bytes the file holds one of Bs and one of As, out of order. A sort that got
  // through would swap them, so finding the Bs still first shows the original was not touched.
  Status s = sort_file(Directory(dir.path()), "KZR25001.IDX", 13);
  EXPECT_EQ(s.code(), Status::Code::kIOError);
  EXPECT_EQ(dir.get("KZR25001.IDX"), "BBBBBBBBBBBBBAAAAAAAAAAAAA");
}

}  // namespace
}  // namespace firelog
