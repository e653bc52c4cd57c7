#include "records/rebuild.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

#include "records/indexed_file.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using std::literals::operator""sv;
using testing::records;
using testing::TempDir;

// KZR25002.DAT records (60 bytes): report number 1-8, ID number 9-13, other
// fields, deletion mark at 56, 57-60 never written. Line 1 holds its ID with
// blanks in front, as an older program may have stored it.
constexpr std::string_view kLine1 =
    "12    00   42AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA \0\0\0\0"sv;
constexpr std::string_view kLine2 =
    "205   0000007BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBDXXXX"sv;
constexpr std::string_view kLine3 =
    "3     0100005CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC XXXX"sv;

// Line 1 and line 3 as the rebuild writes them: ID zero-filled, 57-60 blank.
constexpr std::string_view kLine1Rebuilt =
    "12    0000042AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA     "sv;
constexpr std::string_view kLine3Rebuilt =
    "3     0100005CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC     "sv;

// Stands in for the attendance codec: decoding and encoding again turns the
// ID number into five zero-filled digits and keeps positions 1-56 only.
std::string attendance_again(std::string_view record) {
  std::string out(record.substr(0, 56));
  std::string digits;
  for (char c : out.substr(8, 5)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  out.replace(8, 5, std::string(5 - digits.size(), '0') + digits);
  return out;
}

constexpr std::string_view kOldIndex =
    "12    0000042000001  205   0000007000002  3     0100005000003  ";

class Rebuild : public ::testing::Test {
 protected:
  void put_attendance(std::initializer_list<std::string_view> lines) {
    scratch_.write("KZR25002.DAT", records(lines, 60));
    scratch_.write("KZR25002.IDX", kOldIndex);
  }
  Status rebuild(const RecordNormaliser& normalise = attendance_again) {
    return rebuild_file(scratch_.dir(), kAttendanceFile, normalise, &live_);
  }

  TempDir scratch_;
  std::int64_t live_ = -1;
};

TEST_F(Rebuild, DropsMarkedRecordsAndNumbersTheRestWithoutGaps) {
  put_attendance({kLine1, kLine2, kLine3});
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(live_, 2);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1Rebuilt, kLine3Rebuilt}, 60));
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), "12    0000042000001  3     0100005000002  ");
  EXPECT_FALSE(scratch_.exists("KZR25002.TMP"));
}

TEST_F(Rebuild, AllMarkedLeavesAnEmptyFileAndAnEmptyIndex) {
  std::string line1(kLine1), line3(kLine3);
  line1[55] = line3[55] = 'D';
  put_attendance({line1, kLine2, line3});
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(live_, 0);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), "");
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), "");
}

TEST_F(Rebuild, NoneMarkedKeepsEveryRecordInItsPlace) {
  put_attendance({kLine1, kLine3});
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(live_, 2);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1Rebuilt, kLine3Rebuilt}, 60));
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), "12    0000042000001  3     0100005000002  ");
}

TEST_F(Rebuild, MissingDataFileGivesAnEmptyFileAndIndex) {
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(live_, 0);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), "");
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), "");
}

TEST_F(Rebuild, IncompleteLastRecordIsCarriedToTheEndOfTheNewFile) {
  scratch_.write("KZR25002.DAT", records({kLine1, kLine2}, 60) + "205   01");
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(live_, 1);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), std::string(kLine1Rebuilt) + "205   01");
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), "12    0000042000001  ");
}

// The registry's rewrite of the attendance lines: records whose digits
// fields hold digits are kept as they are, the others come out with their
// numbers zero-filled; positions 57-60 come out blank either way.
TEST(RebuildFile, AttendanceLinesComeOutAsTheirCodecWritesThem) {
  const struct {
    const char* what;
    std::string_view stored;
    std::string_view rebuilt;
  } cases[] = {
      {"digits as written, unwritten positions blank",
       "1234  0000042JONES MARY          OD E10930ENG8709151235     ",
       "1234  0000042JONES MARY          OD E10930ENG8709151235     "},
      {"odd bytes in the unwritten positions",
       "1234  0000042JONES MARY          OD E10930ENG8709151235 \0\x01X~"sv,
       "1234  0000042JONES MARY          OD E10930ENG8709151235     "},
      {"blank ID number and blank time",
       "1234  00     JONES MARY          OD E1    ENG8709151235     ",
       "1234  0000000JONES MARY          OD E10000ENG8709151235     "},
      {"blanks inside a date, a sign in a time",
       "1234  00   42JONES MARY          OD E1-930ENG8709 11235     ",
       "1234  0000042JONES MARY          OD E1-930ENG0870911235     "},
  };
  for (const auto& c : cases) {
    TempDir scratch;
    ASSERT_EQ(c.stored.size(), 60u) << c.what;
    scratch.write("KZR25002.DAT", c.stored);
    std::int64_t live = 0;
    ASSERT_TRUE(rebuild_file(scratch.dir(), kAttendanceFile, &live).is_ok()) << c.what;
    EXPECT_EQ(live, 1) << c.what;
    EXPECT_EQ(scratch.read("KZR25002.DAT"), c.rebuilt) << c.what;
    EXPECT_EQ(scratch.read("KZR25002.IDX"), std::string(c.rebuilt.substr(0, 13)) + "000001  ")
        << c.what;
  }
}

// Random bytes for each field of `kind`'s layout: digits fields now digits,
// now blanks, now digits behind blanks or a sign, a letter or more digits
// than a number type holds; random bytes in the positions never written,
// some records marked, and part of a record at the end.
std::string random_file(const FileDef& kind, std::mt19937& random, int count) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto digit = [&] { return static_cast<char>('0' + pick(10)); };
  std::string file;
  for (int r = 0; r < count; ++r) {
    std::string record;
    for (const FieldDef& f : kind.layout()) {
      std::string field;
      for (int i = 0; i < f.width; ++i) field += static_cast<char>(' ' + pick(95));
      if (f.kind == FieldKind::kDigits) {
        const int form = pick(8);
        for (int i = 0; i < f.width; ++i) {
          field[i] = form == 1                      ? ' '
                     : form == 6                    ? '9'
                     : form == 7 && i < f.width - 7 ? '0'
                                                    : digit();
        }
        if (form == 2) field[0] = ' ';
        if (form == 3) field[0] = '-';
        if (form == 4) field[static_cast<size_t>(pick(f.width))] = 'A';
      }
      record += field;
    }
    if (kind.mark_position > 0)
      record[kind.mark_position - 1] = pick(4) == 0 ? kind.mark_value : ' ';
    for (int p = kind.written_length; p < kind.record_length; ++p) {
      record += pick(2) ? ' ' : static_cast<char>(pick(256));
    }
    file += record;
  }
  return file + std::string(static_cast<size_t>(kind.record_length / 3), '7');
}

// Every indexed file of the registry rebuilt through its rewrite: records
// kept as they stand where the rewrite would give them back unchanged, the
// codec everywhere else, and the files exactly those of the codec run on
// every record.
TEST(RebuildFile, KeepingRecordsAsTheyStandGivesTheFilesOfTheCodec) {
  std::mt19937 random(25);
  for (const FileDef* kind : kIndexedFiles) {
    SCOPED_TRACE(std::string(kind->data_name));
    ASSERT_NE(kind->layout, nullptr);
    const std::string file = random_file(*kind, random, 400);
    TempDir fast, codec;
    fast.write(kind->data_name, file);
    codec.write(kind->data_name, file);
    RecordNormaliser normalise;
    if (kind->normalise) normalise = kind->normalise;
    std::int64_t live_fast = 0, live_codec = 0;
    ASSERT_TRUE(rebuild_file(fast.dir(), *kind, &live_fast).is_ok());
    ASSERT_TRUE(rebuild_file(codec.dir(), *kind, normalise, &live_codec).is_ok());
    EXPECT_EQ(live_fast, live_codec);
    EXPECT_GT(live_fast, 200);
    EXPECT_TRUE(fast.read(kind->data_name) == codec.read(kind->data_name));
    for (const IndexDef& index : kind->indexes) {
      EXPECT_TRUE(fast.read(index.name) == codec.read(index.name)) << index.name;
    }
  }
}

// A file large enough to be rebuilt on several threads and a part at a
// time: the same files as the codec run record by record on one.
TEST(RebuildFile, AFileSharedAmongThreadsGivesTheFilesOfTheCodec) {
  std::mt19937 random(26);
  for (const FileDef* kind : {&kAttendanceFile, &kPersonnelFile}) {
    SCOPED_TRACE(std::string(kind->data_name));
    // Over 9 MB: several threads, and more than two parts of the file.
    const std::string file = random_file(*kind, random, (9 << 20) / kind->record_length);
    TempDir fast, codec;
    fast.write(kind->data_name, file);
    codec.write(kind->data_name, file);
    std::int64_t live_fast = 0, live_codec = 0;
    ASSERT_TRUE(rebuild_file(fast.dir(), *kind, &live_fast).is_ok());
    ASSERT_TRUE(
        rebuild_file(codec.dir(), *kind, RecordNormaliser(kind->normalise), &live_codec).is_ok());
    EXPECT_EQ(live_fast, live_codec);
    EXPECT_TRUE(fast.read(kind->data_name) == codec.read(kind->data_name));
    for (const IndexDef& index : kind->indexes) {
      EXPECT_TRUE(fast.read(index.name) == codec.read(index.name)) << index.name;
    }
    // The file is made a part at a time: put together here in one piece
    // from the unmarked records through the codec, it is the same, and so
    // are the indexes built from that.
    std::string expected;
    const auto length = static_cast<size_t>(kind->record_length);
    const size_t whole = file.size() / length * length;
    for (size_t at = 0; at < whole; at += length) {
      const std::string_view record = std::string_view(file).substr(at, length);
      if (kind->is_marked(record)) continue;
      std::string again =
          kind->normalise(record).substr(0, static_cast<size_t>(kind->written_length));
      again.resize(length, ' ');
      expected += again;
    }
    expected += file.substr(whole);
    EXPECT_TRUE(fast.read(kind->data_name) == expected);
    TempDir whole_file;
    std::int64_t entries = 0;
    ASSERT_TRUE(write_indexes(whole_file.dir(), *kind, expected, true, &entries).is_ok());
    EXPECT_EQ(entries, live_fast);
    for (const IndexDef& index : kind->indexes) {
      EXPECT_TRUE(fast.read(index.name) == whole_file.read(index.name)) << index.name;
    }
  }
}

TEST(RebuildFile, Incident4RecordsAreCopiedByteForByte) {
  TempDir scratch;
  std::string kept = "0001234567812    00" + std::string(78, '~') + std::string(" \0\0"sv);
  std::string marked = "0001234567912    00" + std::string(78, '#') + std::string("D\0\0"sv);
  ASSERT_EQ(kept.size(), 100u);
  scratch.write("KZR04004.DAT", marked + kept);
  std::int64_t live = 0;
  ASSERT_TRUE(rebuild_file(scratch.dir(), kIncident4File, &live).is_ok());
  EXPECT_EQ(live, 1);
  EXPECT_EQ(scratch.read("KZR04004.DAT"), kept.substr(0, 98) + "  ");
  EXPECT_EQ(scratch.read("KZR04004.IDX"), "00012345678000001  ");
}

TEST(RebuildFile, PersonnelGetsBothItsIndexes) {
  TempDir scratch;
  // ID number 1-5, name 6-25, deletion mark 26, 27-30 never written.
  scratch.write("KZR25028.DAT", records({"   12"
                                         "SMITH JOHN          "
                                         " "
                                         "XXXX",
                                         "   15"
                                         "GONE AWAY           "
                                         "D"
                                         "XXXX",
                                         "    7"
                                         "ADAMS MARY          "
                                         " "
                                         "XXXX"},
                                        30));
  std::int64_t live = 0;
  ASSERT_TRUE(rebuild_file(scratch.dir(), kPersonnelFile, &live).is_ok());
  EXPECT_EQ(live, 2);
  EXPECT_EQ(scratch.read("KZR25028.DAT"),
            records({"   12SMITH JOHN               ", "    7ADAMS MARY               "}, 30));
  // Both written in order of their entries: blank before digits.
  EXPECT_EQ(scratch.read("KZR25028.IDX"), "    7000002     12000001  ");
  EXPECT_EQ(scratch.read("KZR28001.ADX"),
            "ADAMS MARY              7000002  SMITH JOHN             12000001  ");
}

TEST_F(Rebuild, BuildIndexesIndexesMarkedRecordsToo) {
  put_attendance({kLine3, kLine2});
  std::int64_t indexed = 0;
  ASSERT_TRUE(build_indexes(scratch_.dir(), kAttendanceFile, &indexed).is_ok());
  EXPECT_EQ(indexed, 2);
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), "3     0100005000001  205   0000007000002  ");
}

TEST_F(Rebuild, WorkFileLeftInPlaceOfAMissingDataFileTakesItsName) {
  // A rebuild interrupted after the data file was deleted: the live records
  // are only in the work file.
  scratch_.write("KZR25002.TMP", records({kLine1, kLine3}, 60));
  IndexedFile file;
  ASSERT_TRUE(file.open(scratch_.dir(), kAttendanceFile, 2).is_ok());
  EXPECT_EQ(file.data().record_count(), 2);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1, kLine3}, 60));
  EXPECT_FALSE(scratch_.exists("KZR25002.TMP"));
}

TEST_F(Rebuild, RebuildStartsFromALeftOverWorkFileWhenTheDataFileIsMissing) {
  scratch_.write("KZR25002.TMP", records({kLine1, kLine2, kLine3}, 60));
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(live_, 2);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1Rebuilt, kLine3Rebuilt}, 60));
  EXPECT_FALSE(scratch_.exists("KZR25002.TMP"));
}

TEST_F(Rebuild, StaleWorkFileBesideTheDataFileIsNeitherUsedNorKept) {
  put_attendance({kLine1, kLine3});
  scratch_.write("KZR25002.TMP", records({kLine2, kLine2, kLine2}, 60));
  IndexedFile file;
  ASSERT_TRUE(file.open(scratch_.dir(), kAttendanceFile, 2).is_ok());
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1, kLine3}, 60));
  file.close();
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1Rebuilt, kLine3Rebuilt}, 60));
  EXPECT_FALSE(scratch_.exists("KZR25002.TMP"));
}

TEST_F(Rebuild, FailureWhileCopyingLeavesDataFileAndIndexAsTheyWere) {
  put_attendance({kLine1, kLine2, kLine3});
  const std::string data = scratch_.read("KZR25002.DAT");
  int calls = 0;
  auto failing = [&](std::string_view record) {
    if (++calls == 2) throw std::runtime_error("disk gone");
    return attendance_again(record);
  };
  EXPECT_THROW(rebuild(failing).is_ok(), std::runtime_error);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), data);
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), kOldIndex);

  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1Rebuilt, kLine3Rebuilt}, 60));
}

TEST_F(Rebuild, ProcessEndingMidwayLosesNoLiveRecord) {
  put_attendance({kLine1, kLine2, kLine3});
  const std::string data = scratch_.read("KZR25002.DAT");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int calls = 0;
    auto dying = [&](std::string_view record) {
      if (++calls == 2) ::_exit(3);  // power cut while copying the second record
      return attendance_again(record);
    };
    std::int64_t live = 0;
    // The child never comes back from the rebuild with a status.
    static_cast<void>(rebuild_file(scratch_.dir(), kAttendanceFile, dying, &live));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), data);
  EXPECT_EQ(scratch_.read("KZR25002.IDX"), kOldIndex);

  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(live_, 2);
  EXPECT_EQ(scratch_.read("KZR25002.DAT"), records({kLine1Rebuilt, kLine3Rebuilt}, 60));
}

// The process stopped after each write of a rebuild in turn, and the family
// opened again as the next program would: the data file holds every live
// record exactly once (the old file or the rebuilt one, never a mixture and
// never only the work file), and a rebuild run again ends clean.
TEST(RebuildStopped, AfterAnyWriteTheNextStartFindsEveryLiveRecordOnce) {
  const std::string old_data = records({kLine1, kLine2, kLine3}, 60);
  const std::string rebuilt = records({kLine1Rebuilt, kLine3Rebuilt}, 60);
  std::int64_t live = 0;
  const std::uint64_t stops = testing::for_each_stop(
      [&](const Directory& dir) {
        ASSERT_TRUE(dir.write_all("KZR25002.DAT", old_data).is_ok());
        ASSERT_TRUE(dir.write_all("KZR25002.IDX", kOldIndex).is_ok());
      },
      [&](const Directory& dir) {
        (void)rebuild_file(dir, kAttendanceFile, attendance_again, &live);
      },
      [&](const Directory& dir) {
        IndexedFile family;
        ASSERT_TRUE(family.open(dir, kAttendanceFile, 2).is_ok());
        family.close();
        const std::string data = dir.read_all("KZR25002.DAT").value_or("<none>");
        EXPECT_TRUE(data == old_data || data == rebuilt) << data;

        ASSERT_TRUE(rebuild_file(dir, kAttendanceFile, attendance_again, &live).is_ok());
        EXPECT_EQ(live, 2);
        EXPECT_EQ(dir.read_all("KZR25002.DAT"), rebuilt);
        EXPECT_EQ(dir.read_all("KZR25002.IDX"), "12    0000042000001  3     0100005000002  ");
        EXPECT_FALSE(dir.exists("KZR25002.TMP"));
      });
  // The work file made, its records written, the index emptied, the rename
  // and the index written again: every one of them was a place to stop.
  EXPECT_GE(stops, 5u);
}

}  // namespace
}  // namespace firelog
