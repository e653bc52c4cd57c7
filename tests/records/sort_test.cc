/*
 * Checks the sorting of fixed-length records, first in memory and then in files, where whole
 * records are ordered as unsigned bytes and a partial record at the end stays where it is. Small
 * cases give their expected bytes outright; larger random data is compared with a simple reference
 * sort, on several thread counts and record lengths. The file tests add what happens to the file
 * itself when it is missing, empty or cannot be written.
 */
#include "records/sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

// The whole record is compared, not just a key. In the index case "1234  00" is shared, so "AA"
// against "AB" decides first, and the record number then puts 000001 before 000002. As text, "10"
// comes before "9", and "1" followed by a blank comes before "10".
TEST(SortRecords, OrdersWholeRecordsByteByByte) {
  const struct {
    const char* what;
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
    // The sort works in place and the table is const, so each case sorts a copy.
    std::string bytes = c.bytes;
    sort_records(bytes, c.length);
    EXPECT_EQ(bytes, c.expected) << c.what;
  }
}

// The records of `bytes` sorted the plain way, the bytes after the last
// whole record left at the end.
std::string sorted_plainly(std::string_view bytes, size_t length) {
  std::vector<std::string> records;
  // Integer division drops the partial record: 7 bytes of length 2 give 7 / 2 * 2 = 6. The length
  // must not be 0 here, although sort_records itself accepts that.
  const size_t whole = bytes.size() / length * length;
  for (size_t at = 0; at < whole; at += length) records.emplace_back(bytes.substr(at, length));
  // Where char is signed, E9h is a negative value and would sort before "A"; the casts give the
  // unsigned order expected of sort_records.
  std::sort(records.begin(), records.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
  std::string out;
  for (const std::string& r : records) out += r;
  return out + std::string(bytes.substr(whole));
}

// `count` records of `length` bytes that agree in their first `shared`
// bytes; the other bytes are drawn from `alphabet`, so a short alphabet
// gives many equal records. `tail` bytes of a part record follow.
std::string random_records(std::mt19937& random, size_t count, size_t length, size_t shared,
                           std::string_view alphabet, size_t tail) {
  // Both ends of the range can be drawn, hence the - 1. The alphabet must not be empty.
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string prefix;
  // The shared bytes are drawn once and repeated in every record. They must not outnumber the
  // record's length, or the records would come out too long.
  for (size_t i = 0; i < shared; ++i) prefix += alphabet[pick(random)];
  std::string bytes;
  for (size_t r = 0; r < count; ++r) {
    bytes += prefix;
    for (size_t i = shared; i < length; ++i) bytes += alphabet[pick(random)];
  }
  for (size_t i = 0; i < tail; ++i) bytes += alphabet[pick(random)];
  return bytes;
}

std::string every_byte() {
  std::string all;
  // The counter is an int because a char could not reach 256 and the loop would not end.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  return all;
}

TEST(SortRecords, GivesThePlainSortOnAnyNumberOfThreads) {
  // The shapes below hold only views of this string, so it has to outlive them.
  const std::string all_bytes = every_byte();
  const struct {
    const char* what;
    size_t shared;  // leading bytes every record has in common (capped at the length - 1)
    std::string_view alphabet;
  } shapes[] = {
      {"any bytes", 0, all_bytes},
      {"digits and blanks, many equal records", 0, "0 1"},
      {"equal first eight bytes", 8, all_bytes},
      {"equal first twelve bytes", 12, "AB"},
      {"equal but for the last byte", 100000, all_bytes},
  };
  // A fixed seed repeats the same data on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(19);
  for (size_t length : {1, 8, 16, 21, 60, 1145}) {
    // Fewer of the long records keep the run short: 700 of 1145 bytes are already about 800,000
    // bytes, sorted anew for each shape and thread count.
    const size_t count = length > 100 ? 700 : 5000;
    for (const auto& shape : shapes) {
      // At least one byte is left to differ: 100000 becomes 1144 for length 1145, and for length 1
      // nothing is shared.
      const size_t shared = std::min(shape.shared, length - 1);
      const std::string bytes = random_records(random, count, length, shared, shape.alphabet,
                                               length > 1 ? length / 2 : 0);
      const std::string expected = sorted_plainly(bytes, length);
      for (unsigned threads : {1u, 2u, 3u, 8u}) {
        // Each thread count starts again from the unsorted bytes; sorting the previous result
        // would prove little.
        std::string sorted = bytes;
        sort_records(sorted, static_cast<int>(length), threads);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both whole buffers.
        EXPECT_TRUE(sorted == expected)
            << shape.what << ", length " << length << ", " << threads << " threads";
      }
    }
  }
}

TEST(SortRecords, LargeFilesSharedAmongTheCoresGiveThePlainSort) {
  std::mt19937 random(1988);
  for (size_t length : {16, 21}) {
    std::string bytes = random_records(random, 300000, length, 0, "0123456789 ", 3);
    const std::string expected = sorted_plainly(bytes, length);
    // The thread count is left to the default here, with 300,000 records, 4.8 million bytes at
    // length 16. The 3 extra bytes check the tail at this size too.
    sort_records(bytes, static_cast<int>(length));
    EXPECT_TRUE(bytes == expected) << "length " << length;
  }
}

TEST(SortFile, SortsInPlaceAndKeepsTheTail) {
  const struct {
    const char* name;
    int length;
    std::string unsorted;
    std::string sorted;
  } cases[] = {
      {"KZR25003.IDX", 16,
       "2       000002  "
       "1       000001  "
       "\r\n",
       "1       000001  "
       "2       000002  "
       "\r\n"},
      {"KZR25002.IDX", 21,
       "2       00042000002  "
       "2       00007000001  "
       "1       00042000003  "
       "2       0",
       "1       00042000003  "
       "2       00007000001  "
       "2       00042000002  "
       "2       0"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write(c.name, c.unsorted);
    ASSERT_TRUE(sort_file(Directory(dir.path()), c.name, c.length).is_ok()) << c.name;
    // In the second case the tail "2       0" begins like a record but has only 9 of 21 bytes, so
    // it takes no part in the sort.
    EXPECT_EQ(dir.get(c.name), c.sorted) << c.name;
    // No ".new" file may be left beside the original after a successful sort.
    EXPECT_FALSE(std::filesystem::exists(dir / (std::string(c.name) + ".new"))) << c.name;
  }
}

// A file large enough to be looked at where it lies, sorted into the copy
// written back: the plain sort, with its tail kept.
TEST(SortFile, ALargeFileGivesThePlainSortAndKeepsTheTail) {
  std::mt19937 random(1989);
  for (size_t length : {16, 21}) {
    const std::string records = random_records(random, 200000, length, 0, "0123456789 ", 3);
    TempDir dir;
    // The 3 random bytes and "12345" make a tail of 8, still shorter than either record length, so
    // the reference result only needs the same five characters added.
    dir.write("KZR25002.IDX", records + "12345");
    ASSERT_TRUE(sort_file(Directory(dir.path()), "KZR25002.IDX", static_cast<int>(length)).is_ok());
    EXPECT_TRUE(dir.get("KZR25002.IDX") == sorted_plainly(records, length) + "12345")
        << "length " << length;
  }
}

TEST(SortFile, MissingFileIsAnEmptyFileAndStaysMissing) {
  TempDir dir;
  Directory data(dir.path());
  // Sorting a missing file succeeds without creating it, while an existing empty file stays in
  // place and empty.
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
  // The two 13-byte records are out of order on purpose: had the sort reached the original, the A
  // record would now come first.
  Status s = sort_file(Directory(dir.path()), "KZR25001.IDX", 13);
  EXPECT_EQ(s.code(), Status::Code::kIOError);
  EXPECT_EQ(dir.get("KZR25001.IDX"), "BBBBBBBBBBBBBAAAAAAAAAAAAA");
}

}  // namespace
}  // namespace firelog
