/*
 * Builds small data and index files in a scratch directory and checks lookup, scan, append and
 * deletion on them byte for byte. A lookup runs a binary search over the sorted index entries and
 * returns the record number found there, or the position where the key would go. Records added
 * since the last sort lie behind the sorted part, so a scan of the data file finds them by their
 * own key. The fixture tests share two files and a counter record, which have to agree when the
 * files are opened, because the counter says how much of the index is sorted.
 */
#include "records/indexed_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "support/scenario.h"

namespace firelog {
namespace {

using std::literals::operator""sv;
using testing::records;
using testing::TempDir;

// KZR25003.IDX entries (16 bytes): report number, record number, 2 bytes
// never written. In byte order: "100   00" < "205   00" < "31    00" <
// "31    02" < "7     00".
constexpr std::string_view kE1 = "100   00000004  ";
// Record numbers differ from entry positions on purpose: this is the second entry but names record
// 1, so a lookup that returned the position instead of the record number would fail.
constexpr std::string_view kE2 = "205   00000001  ";
constexpr std::string_view kE3 = "31    00000005  ";
// Shares its report number with kE3 and differs only in the last two key digits, which leaves room
// for "31    01" between them.
constexpr std::string_view kE4 = "31    02000002  ";
constexpr std::string_view kE5 = "7     00000003  ";

// `entries` written as KZR25003.IDX in `scratch`, and `file` opened on it.
bool open_response_index(const TempDir& scratch, std::string_view entries, RecordFile& file) {
  scratch.write("KZR25003.IDX", entries);
  return scratch.dir().open("KZR25003.IDX", 16, file).is_ok();
}

TEST(FindKey, FollowsTheBinarySearchOverTheSortedPart) {
  // On a match, status is 0 and number is the record number. Otherwise status is -1 and number is
  // the 1-based position the key would take. With three entries "25    00" gives 3: byte for byte
  // it is larger than "205   00" and smaller than "31    00".
  static const struct {
    int entries;  // the index holds kE1 .. kE<entries>
    std::string_view key;
    int status;
    std::int64_t number;
  } cases[] = {
      {0, "100   00", -1, 1}, {1, "0     00", -1, 1},  // smaller than the only key
      {1, "100   00", 0, 4},  {1, "9     00", -1, 2},  // larger than the only key
      {2, "0     00", -1, 1}, {2, "100   00", 0, 4},   // equal to the first
      {2, "205   00", 0, 1},                           // equal to the last
      {2, "150   00", -1, 2},                          // between the two
      {2, "9     00", -1, 3}, {3, "100   00", 0, 4},  {3, "205   00", 0, 1},
      {3, "31    00", 0, 5},  {3, "150   00", -1, 2}, {3, "25    00", -1, 3},
      {3, "4     00", -1, 4}, {5, "0     00", -1, 1}, {5, "100   00", 0, 4},
      {5, "205   00", 0, 1},  {5, "31    00", 0, 5},  {5, "31    02", 0, 2},
      {5, "7     00", 0, 3},  {5, "31    01", -1, 4},  // between the third and the fourth
      {5, "500   00", -1, 5}, {5, "8     00", -1, 6},
  };
  const std::string_view all[] = {kE1, kE2, kE3, kE4, kE5};
  for (const auto& c : cases) {
    TempDir scratch;
    std::string index;
    // Only the first c.entries keys are written, so the count passed to find_key matches the file.
    // With 0 entries the index is an empty file and the answer is position 1.
    for (int k = 0; k < c.entries; ++k) index += all[k];
    RecordFile file;
    ASSERT_TRUE(open_response_index(scratch, index, file));
    KeyLookup found = find_key(file, c.entries, c.key);
    EXPECT_EQ(found.status, c.status) << c.entries << " [" << c.key << "]";
    EXPECT_EQ(found.number, c.number) << c.entries << " [" << c.key << "]";
  }
}

// A key has to match the full 8 bytes. "100" is a prefix of the first key and "31    00 " merely
// adds a blank, yet neither may count as equal.
TEST(FindKey, KeyShorterOrLongerThanTheKeyWidthNeverMatches) {
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(open_response_index(scratch, records({kE1, kE2, kE3}, 16), file));
  for (std::string_view key : {"100", "100   0", "205", "31    0", "31    00 ", "205   000"}) {
    EXPECT_FALSE(find_key(file, 3, key).found()) << "[" << key << "]";
  }
}

TEST(FindKey, ReadsTheEndEntriesBeforeTheMiddle) {
  TempDir scratch;
  // Out of order on purpose: a search that looked at the middle first would
  // go left of "31    00" and miss "205   00" in the last entry.
  RecordFile file;
  // The last entry is kE2, so a hit has to return its record number 1.
  ASSERT_TRUE(open_response_index(scratch, records({kE1, kE3, kE2}, 16), file));
  KeyLookup found = find_key(file, 3, "205   00");
  EXPECT_TRUE(found.found());
  EXPECT_EQ(found.number, 1);
  // Equal keys: the first entry answers.
  scratch.write("KZR25003.IDX", records({"100   00000004  ", "100   00000009  "}, 16));
  found = find_key(file, 2, "100   00");
  EXPECT_EQ(found.number, 4);
}

// No order can be relied on here, so the test asks only that the search ends and that its number
// stays within bounds, whatever it finds.
TEST(FindKey, EndsOnAnIndexInReverseOrder) {
  std::string index;
  char entry[32];
  for (int k = 0; k < 100; ++k) {
    // 6 + 2 + 6 + 2 = 16 bytes, the entry length. The first entry is "999   00000001  " and the
    // last has report number 900.
    std::snprintf(entry, sizeof entry, "%-6d00%06d  ", 999 - k, k + 1);
    index += entry;
  }
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(open_response_index(scratch, index, file));
  char key[16];
  // The keys run from below the smallest number in the index to above the largest, so hits and
  // misses on both sides occur.
  for (int k = 800; k < 1100; ++k) {
    std::snprintf(key, sizeof key, "%-6d00", k);
    KeyLookup found = find_key(file, 100, key);
    EXPECT_GE(found.number, found.found() ? 1 : 0) << key;
    // 101 is the position just past the 100 entries, the highest a miss can give.
    EXPECT_LE(found.number, 101) << key;
  }
}

// Entries of the form "nnnn  00" + record number, numbers 1000, 1002, ...
// so that the odd numbers fall between two adjacent keys.
std::string even_index(int entries) {
  std::string index;
  char entry[32];
  for (int k = 0; k < entries; ++k) {
    // Numbers start at 100000 and keep six digits up to 40000 entries (179998), so byte order
    // equals numeric order. The record number is scattered but stays within 1 to 999999: k = 1
    // gives 7920, and k = 127 gives 1005713 % 999999 + 1 = 5715.
    std::snprintf(entry, sizeof entry, "%-6d00%06d  ", 100000 + 2 * k, (k * 7919) % 999999 + 1);
    index += entry;
  }
  return index;
}

TEST(FindKey, EveryKeyOfALargeIndexAndEveryGapBetweenThem) {
  constexpr int kEntries = 1000;
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(open_response_index(scratch, even_index(kEntries), file));
  char key[16];
  for (int k = 0; k < kEntries; ++k) {
    std::snprintf(key, sizeof key, "%-6d00", 100000 + 2 * k);
    KeyLookup found = find_key(file, kEntries, key);
    ASSERT_TRUE(found.found()) << key;
    EXPECT_EQ(found.number, (k * 7919) % 999999 + 1) << key;
    std::snprintf(key, sizeof key, "%-6d00", 100000 + 2 * k + 1);
    found = find_key(file, kEntries, key);
    EXPECT_FALSE(found.found()) << key;
    // For k = 0 the key 100001 falls before the second entry, giving 2. For k = 999 no entry is
    // larger and 1001 is one past the end.
    EXPECT_EQ(found.number, k + 2) << key;  // the first entry with a larger key
  }
}

// Positions above 32767 do not fit a signed 16-bit integer, so this fails if the search ever
// narrows its bounds to one.
TEST(FindKey, SearchesPast32767Entries) {
  constexpr int kEntries = 40000;
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(open_response_index(scratch, even_index(kEntries), file));
  std::int64_t count = searchable_count(40000.0, file);
  EXPECT_EQ(count, 40000);
  KeyLookup found = find_key(file, count, "179000  ");
  EXPECT_FALSE(found.found());  // the key is not in report-number form
  found = find_key(file, count, "17900000");
  ASSERT_TRUE(found.found());
  // Report number 179000 belongs to k = (179000 - 100000) / 2 = 39500, which is entry 39501. Its
  // record number works out to 800813.
  EXPECT_EQ(found.number, (39500 * 7919) % 999999 + 1);
}

TEST(FindKey, CountBeyondTheEntriesSearchesOnlyTheEntriesThatExist) {
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(open_response_index(scratch, records({kE1, kE2, kE3}, 16), file));
  // The counter is cut down to the 3 entries in the file. The lookups below pass 10 directly, so
  // find_key has to hold to the same limit by itself.
  EXPECT_EQ(searchable_count(10.0, file), 3);
  KeyLookup found = find_key(file, 10, "31    00");
  EXPECT_TRUE(found.found());
  EXPECT_EQ(found.number, 5);
  found = find_key(file, 10, "9     00");
  EXPECT_FALSE(found.found());
  // One past the 3 existing entries, not one past the 10 asked for.
  EXPECT_EQ(found.number, 4);
}

// The key is the entry length less 8 bytes: six digits of record number follow it, then two bytes
// that are ignored. Blanks around the digits are accepted, while a letter or NUL bytes give 0,
// which is no record because numbering starts at 1.
TEST(IndexEntry, DecodesTheFirstEntryLengthLessTwoBytes) {
  static const struct {
    std::string_view entry;
    std::string_view key;
    std::int64_t number;
  } cases[] = {
      {"12    0300004219", "12    03", 42},  // bytes 15-16 are not read
      {"12    03999999  ", "12    03", 999999},    {"12    03   42   ", "12    03", 42},
      {"12    0300A042  ", "12    03", 0},  // names no record
      {"12    03\0\0\0\0\0\0  "sv, "12    03", 0},
  };
  for (const auto& c : cases) {
    IndexEntry entry = decode_index_entry(c.entry, 16);
    EXPECT_EQ(entry.key, c.key);
    EXPECT_EQ(entry.record_number, c.number) << c.entry;
  }
  // A 21-byte entry has a 13-byte key, so the encoded text is 19 bytes long and leaves out the
  // last two.
  EXPECT_EQ(encode_index_entry("12    0300042", 17, 21), "12    0300042000017");
  // A key shorter than its field is filled with blanks to 8 bytes before the number is added.
  EXPECT_EQ(encode_index_entry("12", 17, 16), "12      000017");
}

// KZR25002.DAT records (60 bytes): report number 1-8, ID number 9-13, the
// other fields (left as letters here), deletion mark at 56, 57-60 never
// written.
constexpr std::string_view kLine1 =
    "12    0000042SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS \0\0\0\0"sv;
// The sv suffix keeps the length from the literal. Built from a plain char pointer, the view would
// end at the first NUL, after 56 bytes.
constexpr std::string_view kLine2 =
    "205   0000007TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT \0\0\0\0"sv;
// Holds only the 56 written positions, the last being a blank deletion mark. Adding it has to fill
// the record to 60 bytes.
constexpr std::string_view kNewLine = "15    0000099NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN ";

// Two records with their index already sorted and a counter that agrees with both. The files are
// written but not opened in SetUp, so a test can first replace one of them with a damaged version.
class AttendanceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.write("KZR25002.DAT", records({kLine1, kLine2}, 60));
    scratch_.write("KZR25002.IDX", records({"12    0000042000001  ", "205   0000007000002  "}, 21));
    counters_.e(2) = 2;
    // A counter that does not belong to this file. Tests compare it afterwards to show that adding
    // and deleting leave it alone.
    counters_.e(7) = 5;
  }

  void open() { ASSERT_TRUE(file_.open(scratch_.dir(), kAttendanceFile, counters_.e(2)).is_ok()); }

  // What KZSORT does to an index: its entries in byte order.
  void sort_index() {
    std::string index = scratch_.read("KZR25002.IDX");
    std::vector<std::string> entries;
    for (size_t at = 0; at < index.size(); at += 21) entries.push_back(index.substr(at, 21));
    // Whole entries are compared, so equal keys would fall in order of record number.
    std::sort(entries.begin(), entries.end());
    index.clear();
    for (const std::string& entry : entries) index += entry;
    scratch_.write("KZR25002.IDX", index);
  }

  TempDir scratch_;
  ControlRecord counters_;
  IndexedFile file_;
};

// The new entry goes to the end of the index, behind "205", where the binary search does not
// reach. The first half shows the index search missing it and the scan finding it; the second half
// shows the index search finding it after a sort.
TEST_F(AttendanceFile, AddedRecordIsFoundByTheScanUntilTheIndexIsSorted) {
  open();
  std::string record;
  ASSERT_FALSE(file_.find_or_scan("15    0000099", record).found());
  std::int64_t number = 0;
  ASSERT_TRUE(file_.add(kNewLine, counters_, &number).is_ok());
  EXPECT_EQ(number, 3);
  EXPECT_EQ(counters_.e(2), 3);
  EXPECT_EQ(counters_.e(7), 5);
  // Offset 120 is past the two old 60-byte records; offset 42 below is past the two old 21-byte
  // entries.
  EXPECT_EQ(scratch_.read("KZR25002.DAT").substr(120), std::string(kNewLine) + "    ");
  EXPECT_EQ(scratch_.read("KZR25002.IDX").substr(42), "15    0000099000003  ");

  EXPECT_FALSE(file_.find("15    0000099", record).found());
  EXPECT_FALSE(find_key(file_.index(), file_.searchable_count(), "15    0000099").found());
  KeyLookup scanned = scan_unindexed(file_.data(), kAttendanceIndexes[0], file_.searchable_count(),
                                     "15    0000099");
  EXPECT_TRUE(scanned.found());
  EXPECT_EQ(scanned.number, 3);
  KeyLookup found = file_.find_or_scan("15    0000099", record);
  ASSERT_TRUE(found.found());
  EXPECT_EQ(found.number, 3);
  EXPECT_EQ(record.substr(0, 56), kNewLine);

  // The next run, after the sort its exit asked for.
  file_.close();
  sort_index();
  // The counter is now 3, so the search covers the new entry too, which the sort has moved between
  // "12" and "205".
  ASSERT_TRUE(file_.open(scratch_.dir(), kAttendanceFile, counters_.e(2)).is_ok());
  found = file_.find("15    0000099", record);
  ASSERT_TRUE(found.found());
  EXPECT_EQ(found.number, 3);
}

TEST_F(AttendanceFile, ScanEndsAtTheNumberANewRecordGets) {
  open();
  // The third argument is the number of leading records the scan passes over. With 0 it reads
  // record 2 and finds it; with 2 nothing is left to read, and the miss returns 3.
  KeyLookup scanned = scan_unindexed(file_.data(), kAttendanceIndexes[0], 0, "205   0000007");
  EXPECT_TRUE(scanned.found());
  EXPECT_EQ(scanned.number, 2);
  scanned = scan_unindexed(file_.data(), kAttendanceIndexes[0], 2, "205   0000007");
  EXPECT_FALSE(scanned.found());
  EXPECT_EQ(scanned.number, 3);
  // A counter larger than the file still gives the next record's number.
  scanned = scan_unindexed(file_.data(), kAttendanceIndexes[0], 9, "205   0000007");
  EXPECT_EQ(scanned.number, 3);
}

TEST_F(AttendanceFile, DeletedRecordIsStillFoundAndDeletingTwiceLowersTheCounterOnce) {
  open();
  bool newly_marked = false;
  ASSERT_TRUE(file_.mark_deleted(2, counters_, &newly_marked).is_ok());
  EXPECT_TRUE(newly_marked);
  EXPECT_EQ(counters_.e(2), 1);
  ASSERT_TRUE(file_.mark_deleted(2, counters_, &newly_marked).is_ok());
  EXPECT_FALSE(newly_marked);
  EXPECT_EQ(counters_.e(2), 1);
  EXPECT_EQ(counters_.e(7), 5);

  std::string line2(kLine2);
  // Position 56 is offset 55. Comparing the whole record shows that the mark is the only byte
  // changed.
  line2[55] = 'D';
  EXPECT_EQ(scratch_.read("KZR25002.DAT").substr(60), line2);
  std::string record;
  // The lookup does not filter on the mark: it returns the record with its 'D', so a caller that
  // wants only live records has to check the mark itself.
  KeyLookup found = file_.find("205   0000007", record);
  ASSERT_TRUE(found.found());
  EXPECT_EQ(record, line2);
}

TEST_F(AttendanceFile, DeletingARecordBeyondTheEndChangesNothing) {
  open();
  // Starts as true so that the check below proves the call sets it to false, even when there is no
  // such record and the status is still ok.
  bool newly_marked = true;
  ASSERT_TRUE(file_.mark_deleted(3, counters_, &newly_marked).is_ok());
  EXPECT_FALSE(newly_marked);
  EXPECT_EQ(counters_.e(2), 2);
  EXPECT_EQ(scratch_.read("KZR25002.DAT").size(), 120u);
}

TEST_F(AttendanceFile, EntryNamingARecordBeyondTheDataFileIsNotOnFile) {
  scratch_.write("KZR25002.IDX", records({"12    0000042000001  ", "205   0000007000009  "}, 21));
  open();
  std::string record;
  EXPECT_FALSE(file_.find("205   0000007", record).found());
  EXPECT_TRUE(file_.find("12    0000042", record).found());
  // The scan still finds the record by its own key.
  KeyLookup found = file_.find_or_scan("205   0000007", record);
  EXPECT_FALSE(found.found());  // record 2 lies in the sorted part, which the scan passes
  EXPECT_EQ(found.number, 3);
}

TEST_F(AttendanceFile, IncompleteLastRecordIsNoRecordAndIsLeftAlone) {
  // 120 + 11 = 131 bytes, which is two whole records and a remainder that does not count as a
  // third.
  std::string data = scratch_.read("KZR25002.DAT") + "12    00000";
  scratch_.write("KZR25002.DAT", data);
  open();
  EXPECT_EQ(file_.data().record_count(), 2);
  std::string record;
  EXPECT_TRUE(read_record(file_.data(), 3, record).is_not_found());
  EXPECT_TRUE(read_record(file_.data(), 2, record).is_ok());
  KeyLookup scanned = scan_unindexed(file_.data(), kAttendanceIndexes[0], 0, "12    0000000");
  EXPECT_FALSE(scanned.found());
  EXPECT_EQ(scanned.number, 3);
  bool newly_marked = false;
  // Marking a whole record is still allowed with a part record behind it, and must not cut off or
  // fill up that tail.
  ASSERT_TRUE(file_.mark_deleted(1, counters_, &newly_marked).is_ok());
  EXPECT_EQ(scratch_.read("KZR25002.DAT").substr(120), "12    00000");
  // No record is added over the part record, and no index entry either.
  const std::string index = scratch_.read("KZR25002.IDX");
  std::int64_t number = 0;
  Status added = file_.add(kNewLine, counters_, &number);
  EXPECT_EQ(added.code(), Status::Code::kCorruption);
  EXPECT_NE(added.message().find("KZR25002.DAT ends in 11 bytes"), std::string::npos)
      << added.message();
  EXPECT_NE(added.message().find("firelog check"), std::string::npos) << added.message();
  EXPECT_EQ(counters_.e(2), 1);  // as the deletion above left it
  EXPECT_EQ(file_.part_record_file(), "KZR25002.DAT");
  EXPECT_EQ(scratch_.read("KZR25002.DAT").substr(120), "12    00000");
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), index);
}

// Data file and index grow together, one entry for each record. Here the new record would be
// number 3 but its entry only the second, so the add is refused with counter and data unchanged.
TEST_F(AttendanceFile, AddIsRefusedWhileTheIndexIsShorterThanTheDataFile) {
  scratch_.write("KZR25002.IDX", "12    0000042000001  ");
  open();
  std::int64_t number = 0;
  Status status = file_.add(kNewLine, counters_, &number);
  EXPECT_FALSE(status.is_ok());
  EXPECT_NE(status.message().find("KZR25002.IDX"), std::string::npos) << status.message();
  EXPECT_EQ(counters_.e(2), 2);
  EXPECT_EQ(scratch_.read("KZR25002.DAT").size(), 120u);
}

TEST(WriteRecord, GrowsByOneRecordAndRefusesAGap) {
  TempDir scratch;
  RecordFile file;
  ASSERT_TRUE(scratch.dir().open("KZR25001.DAT", 30, file).is_ok());
  EXPECT_TRUE(write_record(file, 1, "00012FIRST DEPARTMENT").is_ok());
  // After one record, only numbers 1 and 2 can be written: 3 would leave a hole, and 0 is below
  // the first record.
  EXPECT_FALSE(write_record(file, 3, "00013THIRD").is_ok());
  EXPECT_FALSE(write_record(file, 0, "00013THIRD").is_ok());
  EXPECT_TRUE(write_record(file, 2, "00013SECOND").is_ok());
  // Each text is filled with blanks to 30 bytes, and the two refused writes have left nothing
  // behind.
  EXPECT_EQ(scratch.read("KZR25001.DAT"),
            "00012FIRST DEPARTMENT         00013SECOND                   ");
}

}  // namespace
}  // namespace firelog
