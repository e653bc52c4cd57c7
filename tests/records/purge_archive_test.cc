/*
 * Runs purges on an in-memory file system and compares the data file, the archive under purged/
 * and its journal byte for byte. A rebuild notes a PURGE line with the first archive record number
 * and the count, appends the dropped records, changes the data file and then notes DONE; the tests
 * cut this off at different points and rebuild again to see it settled. The later tests remove old
 * purges from such an archive, which renumbers the records that stay. Fixed clock readings make
 * the journal text predictable.
 */
#include "records/purge_archive.h"

#include <gtest/gtest.h>

#include "platform/mem_file_system.h"
#include "records/journal.h"
#include "records/rebuild.h"
#include "records/record_audit.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using std::literals::operator""sv;
using testing::records;

// KZR25002.DAT records (60 bytes), copied as they stand by the rebuild:
// report number 1-8, ID number 9-13, the
// deletion mark at 56, 57-60 never written. Line 2 and line 4 are marked;
// their unwritten bytes are not blanks, and the archive keeps them so.
constexpr std::string_view kLine1 =
    "12    0000042AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA     "sv;
// The sv suffix is needed here: the line holds two zero bytes at 57-58, and a view made from a
// plain C string would end at the first of them.
constexpr std::string_view kLine2 =
    "205   0000007BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBD\0\0XX"sv;
constexpr std::string_view kLine3 =
    "3     0100005CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC     "sv;
// The filler of this line is the letter D itself, so the D at position 56 is the mark and the
// others are plain data.
constexpr std::string_view kLine4 =
    "3     0100009DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDYYYY"sv;

// Accounts for nothing but the time of the purge: it keeps no lines.
class ClockOnly : public RecordAudit {
 public:
  explicit ClockOnly(ClockReading when) : when_(when) {}
  ClockReading now() const override { return when_; }
  void set(ClockReading when) { when_ = when; }

  void set_program(std::string) override {}
  void record_written(const FileDef&, AuditKind, std::int64_t, std::string_view,
                      std::string_view) override {}
  void whole_record_written(const FileDef&, AuditKind, std::int64_t, std::string_view) override {}
  void records_purged(const FileDef&, std::span<const std::int64_t>, std::string_view) override {}
  std::string purge_lines(const FileDef&, std::span<const std::int64_t>,
                          std::string_view) const override {
    // An empty text means that there are no audit lines to go with the purge, so the tests need to
    // expect only the purge's own files.
    return {};
  }
  void lines_purged(std::string) override {}
  void file_written(std::string_view, AuditKind, std::int64_t) override {}
  void viewed(std::string_view, std::string_view) override {}
  void hold() override {}
  void release() override {}
  std::string take_held() override { return {}; }
  void confirm_appended(std::string) override {}
  void sync() override {}
  void report_unwritten(const Status&) const override {}
  bool behind() const override { return false; }
  void on_failure(std::function<void(const Status&)>) override {}

 private:
  ClockReading when_;
};

class PurgeArchive : public ::testing::Test {
 protected:
  // EXPECT, not ASSERT, because a failed ASSERT returns from the function with a value, which a
  // constructor does not allow.
  PurgeArchive() { EXPECT_TRUE(files_.create_directories("/data").is_ok()); }

  void put(std::string_view name, std::string_view bytes) {
    // A failed ASSERT leaves only this helper; the test that called it is marked as failed but
    // runs on.
    ASSERT_TRUE(dir_.write_all(name, bytes).is_ok());
  }
  std::string get(std::string_view name) const { return dir_.read_all(name).value_or("<none>"); }
  // The count of live records is of no interest to these tests, but rebuild_file is given a place
  // for it. The default RecordNormaliser leaves the records as they stand, which the byte
  // comparisons depend on.
  Status rebuild() {
    std::int64_t live = 0;
    return rebuild_file(dir_, kAttendanceFile, RecordNormaliser(), &live);
  }

  // The order of these members matters: dir_ is built from files_ and from the address of clock_,
  // so both must be declared before it. As dir_ refers to clock_ itself, a later clock_.set()
  // changes the date of the next purge.
  MemFileSystem files_;
  ClockOnly clock_{{2026, 12, 24, 6, 39, 12}};
  Directory dir_ = Directory(files_, "/data").accounted_by(&clock_);
};

// The two numbers after the file name are the first record number in the archive, counted from 1,
// and the count of records. The first purge notes "1 1"; the second appends after it, so its
// record is number 2.
TEST_F(PurgeArchive, DroppedRecordsAreAppendedWholeWithTheDateInTheJournal) {
  put("KZR25002.DAT", records({kLine1, kLine2, kLine3}, 60));
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(get("KZR25002.DAT"), records({kLine1, kLine3}, 60));
  EXPECT_EQ(get("purged/KZR25002.DAT"), kLine2);
  EXPECT_EQ(get("purged/JOURNAL.TXT"),
            "2026-12-24 06:39:12 PURGE KZR25002.DAT 1 1\n"
            "2026-12-24 06:39:12 DONE KZR25002.DAT 1 1\n");

  // A second purge appends after the first, and each record keeps the date
  // of its own purge.
  std::string line4(kLine4);
  put("KZR25002.DAT", records({kLine1, line4, kLine3}, 60));
  clock_.set({2027, 1, 2, 17, 5, 0});
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(get("purged/KZR25002.DAT"), records({kLine2, kLine4}, 60));
  std::vector<JournalLine> lines;
  ASSERT_TRUE(read_journal(dir_, lines).is_ok());
  // Each purge that ran to its end leaves two lines, PURGE and DONE.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(purged_when(lines, "KZR25002.DAT", 1), "2026-12-24 06:39:12");
  EXPECT_EQ(purged_when(lines, "KZR25002.DAT", 2), "2027-01-02 17:05:00");
  // The archive holds two records, so no purge covers number 3 and the answer is empty.
  EXPECT_EQ(purged_when(lines, "KZR25002.DAT", 3), "");
  EXPECT_TRUE(cut_off_purges(lines).empty());
}

TEST_F(PurgeArchive, ARebuildThatDropsNothingLeavesNoArchive) {
  put("KZR25002.DAT", records({kLine1, kLine3}, 60));
  ASSERT_TRUE(rebuild().is_ok());
  // Not even the directory may be made when there is nothing to archive.
  EXPECT_FALSE(files_.is_directory("/data/purged"));
  EXPECT_FALSE(dir_.exists("purged/JOURNAL.TXT"));
}

// A purge cut off after its records were archived, before the data file
// changed: the next rebuild drops them again and must not archive them
// twice; a record marked since is archived once.
TEST_F(PurgeArchive, ACutOffPurgeIsSettledWithoutArchivingItsRecordsTwice) {
  put("KZR25002.DAT", records({kLine1, kLine2, kLine3, kLine4}, 60));
  ASSERT_TRUE(files_.create_directories("/data/purged").is_ok());
  put("purged/KZR25002.DAT", kLine2);
  put("purged/JOURNAL.TXT", "2026-12-23 18:00:00 PURGE KZR25002.DAT 1 1\n");
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(get("purged/KZR25002.DAT"), records({kLine2, kLine4}, 60));
  EXPECT_EQ(get("purged/JOURNAL.TXT"),
            "2026-12-23 18:00:00 PURGE KZR25002.DAT 1 1\n"
            "2026-12-24 06:39:12 DONE KZR25002.DAT 1 1\n"
            "2026-12-24 06:39:12 PURGE KZR25002.DAT 2 1\n"
            "2026-12-24 06:39:12 DONE KZR25002.DAT 2 1\n");
}

// Cut off after the data file changed: nothing of the purge is dropped
// again, and the journal closes it.
TEST_F(PurgeArchive, ACutOffPurgeWhoseDataFileChangedIsClosed) {
  put("KZR25002.DAT", records({kLine1, kLine3}, 60));
  ASSERT_TRUE(files_.create_directories("/data/purged").is_ok());
  put("purged/KZR25002.DAT", kLine2);
  put("purged/JOURNAL.TXT", "2026-12-23 18:00:00 PURGE KZR25002.DAT 1 1\n");
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(get("purged/KZR25002.DAT"), kLine2);
  std::vector<JournalLine> lines;
  ASSERT_TRUE(read_journal(dir_, lines).is_ok());
  EXPECT_TRUE(cut_off_purges(lines).empty());
}

// An append cut off part way leaves part of the records; they are still in
// the data file, so the part is taken back and the records archived whole.
TEST_F(PurgeArchive, PartOfAnAppendIsTakenBackFirst) {
  put("KZR25002.DAT", records({kLine1, kLine2, kLine3}, 60));
  ASSERT_TRUE(files_.create_directories("/data/purged").is_ok());
  // The archive is 60 + 25 = 85 bytes long: record 1 from a finished purge and the start of record
  // 2. It has to be cut back to 60 before the append, or the new record would begin in the middle
  // of a 60-byte slot and the numbers in the journal would no longer lead to it.
  put("purged/KZR25002.DAT", std::string(kLine4) + std::string(kLine2.substr(0, 25)));
  put("purged/JOURNAL.TXT",
      "2026-12-20 10:00:00 PURGE KZR25002.DAT 1 1\n"
      "2026-12-20 10:00:00 DONE KZR25002.DAT 1 1\n"
      "2026-12-23 18:00:00 PURGE KZR25002.DAT 2 1\n");
  ASSERT_TRUE(rebuild().is_ok());
  EXPECT_EQ(get("purged/KZR25002.DAT"), records({kLine4, kLine2}, 60));
  std::vector<JournalLine> lines;
  ASSERT_TRUE(read_journal(dir_, lines).is_ok());
  EXPECT_TRUE(cut_off_purges(lines).empty());
  // Record 2 takes the date of the purge that archived it whole, not that of the one cut off the
  // day before.
  EXPECT_EQ(purged_when(lines, "KZR25002.DAT", 2), "2026-12-24 06:39:12");
}

TEST(PurgeJournal, ALineThatIsNoJournalLineIsNamed) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data/purged").is_ok());
  Directory dir(files, "/data");
  const char* bad[] = {
      "2026-12-24 06:39:12 PURGE KZR25002.DAT 1\n",  "2026-12-24 06:39:12 ERASE KZR25002.DAT 1 1\n",
      "2026-12-24 PURGE KZR25002.DAT 1 1\n",         "2026-12-24 06:39:12 PURGE KZR25002.DAT 0 1\n",
      "2026-12-24 06:39:12 DONE KZR25002.DAT 1 x\n", "2026-12-24 06:39:12 UNDELETE\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(dir.write_all("purged/JOURNAL.TXT",
                              std::string("2026-12-24 06:39:12 UNDELETE 12-00\n") + text)
                    .is_ok());
    std::vector<JournalLine> lines;
    Status read = read_journal(dir, lines);
    EXPECT_EQ(read.code(), Status::Code::kCorruption);
    EXPECT_NE(read.message().find("line 2"), std::string::npos) << read.message();
    EXPECT_EQ(lines.size(), 1u);
  }
}

// A DONE closes a purge only if file, first number and count all agree: "1 1" leaves "1 2" open. A
// later PURGE of the same file closes an earlier one too, even with another count, since a rebuild
// settles what was cut off before it starts its own. A purge of another file closes nothing.
TEST(PurgeJournal, APurgeIsOpenUntilItsDoneOrALaterPurgeOfItsFile) {
  struct Case {
    const char* name;
    std::string journal;
    std::vector<std::string> open;  // "FILE FIRST COUNT"
  };
  const std::string t = "2026-12-24 06:39:12 ";
  const Case cases[] = {
      {"no done", t + "PURGE KZR25002.DAT 1 2\n", {"KZR25002.DAT 1 2"}},
      {"done", t + "PURGE KZR25002.DAT 1 2\n" + t + "DONE KZR25002.DAT 1 2\n", {}},
      {"a done of another purge",
       t + "PURGE KZR25002.DAT 1 2\n" + t + "DONE KZR25002.DAT 1 1\n",
       {"KZR25002.DAT 1 2"}},
      {"settled by the next purge of the file",
       t + "PURGE KZR25002.DAT 1 3\n" + t + "PURGE KZR25002.DAT 1 2\n" + t +
           "DONE KZR25002.DAT 1 2\n",
       {}},
      {"files apart",
       t + "PURGE KZR25002.DAT 1 2\n" + t + "PURGE KZR25004.DAT 1 1\n",
       {"KZR25002.DAT 1 2", "KZR25004.DAT 1 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data/purged").is_ok());
    Directory dir(files, "/data");
    ASSERT_TRUE(dir.write_all("purged/JOURNAL.TXT", c.journal).is_ok());
    std::vector<JournalLine> lines;
    ASSERT_TRUE(read_journal(dir, lines).is_ok());
    std::vector<std::string> open;
    for (const JournalLine& line : cut_off_purges(lines)) {
      open.push_back(line.file + " " + std::to_string(line.first) + " " +
                     std::to_string(line.count));
    }
    EXPECT_EQ(open, c.open);
  }
}

// Stopped after any write of the purge, a purge run again leaves every
// dropped record in the archive exactly once and every live record in the
// data file.
TEST(PurgeArchiveStopped, EveryDroppedRecordIsArchivedExactlyOnce) {
  // The clock is shared by the run that is stopped and the one that follows, and must outlive
  // both, as the directories hold only its address.
  ClockOnly clock({2026, 12, 24, 6, 39, 12});
  const std::string old_data = records({kLine1, kLine2, kLine3, kLine4}, 60);
  std::int64_t live = 0;
  // The three functions set up the data file, run the purge that is stopped, and examine what it
  // left. The status of the stopped run is dropped on purpose: what counts is the state of the
  // files.
  const std::uint64_t stops = testing::for_each_stop(
      [&](const Directory& dir) { ASSERT_TRUE(dir.write_all("KZR25002.DAT", old_data).is_ok()); },
      [&](const Directory& dir) {
        (void)rebuild_file(dir.accounted_by(&clock), kAttendanceFile, RecordNormaliser(), &live);
      },
      [&](const Directory& plain) {
        // The directory passed in has no clock attached, so it is given one before the purge is
        // run again.
        const Directory dir = plain.accounted_by(&clock);
        const std::string archive = dir.read_all("purged/KZR25002.DAT").value_or("");
        const std::string data = dir.read_all("KZR25002.DAT").value_or("");
        // The marked records are always in the data file or the archive.
        EXPECT_TRUE(data == old_data || archive == records({kLine2, kLine4}, 60)) << archive;

        ASSERT_TRUE(rebuild_file(dir, kAttendanceFile, RecordNormaliser(), &live).is_ok());
        EXPECT_EQ(dir.read_all("KZR25002.DAT"), records({kLine1, kLine3}, 60));
        EXPECT_EQ(dir.read_all("purged/KZR25002.DAT"), records({kLine2, kLine4}, 60));
        std::vector<JournalLine> lines;
        ASSERT_TRUE(read_journal(dir, lines).is_ok());
        EXPECT_TRUE(cut_off_purges(lines).empty());
      });
  // Guards against a test that passes because hardly any stops were tried.
  EXPECT_GE(stops, 6u);
}

}  // namespace
}  // namespace firelog

namespace firelog {
namespace {

using testing::record_of;

// An archive of three purges written out by hand: attendance lines 2 and 4
// purged in 2024, line 3 in 2025, and response records (1145 bytes, report
// number 1-8, mark at 930) of reports 7-00 in 2024 and 8-00 in 2025; one
// report brought back in between.
class ArchiveRetention : public ::testing::Test {
 protected:
  // The journal numbers fit the bytes written here: attendance records 1-2 belong to the purge of
  // 2024 and record 3 to that of 2025, while the response file has one record for each. Changing
  // one without the other breaks the fixture.
  ArchiveRetention() {
    EXPECT_TRUE(files_.create_directories("/data/purged").is_ok());
    put("purged/KZR25002.DAT", std::string(kLine2) + std::string(kLine4) + marked(kLine3));
    put("purged/KZR25003.DAT", response_7_ + response_8_);
    put("purged/JOURNAL.TXT",
        "2024-03-01 10:00:00 PURGE KZR25002.DAT 1 2\n"
        "2024-03-01 10:00:00 DONE KZR25002.DAT 1 2\n"
        "2024-03-01 10:00:01 PURGE KZR25003.DAT 1 1\n"
        "2024-03-01 10:00:01 DONE KZR25003.DAT 1 1\n"
        "2024-06-01 09:00:00 UNDELETE 5-00\n"
        "2025-02-01 10:00:00 PURGE KZR25002.DAT 3 1\n"
        "2025-02-01 10:00:00 DONE KZR25002.DAT 3 1\n"
        "2025-02-01 10:00:01 PURGE KZR25003.DAT 2 1\n"
        "2025-02-01 10:00:01 DONE KZR25003.DAT 2 1\n");
  }
  static std::string marked(std::string_view line) {
    std::string record(line);
    record[55] = 'D';
    return record;
  }
  void put(std::string_view name, std::string_view bytes) {
    ASSERT_TRUE(dir_.write_all(name, bytes).is_ok());
  }
  std::string get(std::string_view name) const { return dir_.read_all(name).value_or("<none>"); }

  MemFileSystem files_;
  Directory dir_{files_, "/data"};
  const std::string response_7_ = record_of(1145, {{1, "7     00"}, {930, "D"}});
  const std::string response_8_ = record_of(1145, {{1, "8     00"}, {930, "D"}});
  // This directory has no clock attached; the time for the REMOVED lines is passed to
  // remove_purged_before instead.
  const ClockReading now_{2026, 12, 24, 7, 0, 0};
};

// Two attendance records leave, so the purge noted as "3 1" becomes "1 1", and the response purge
// "2 1" becomes "1 1" likewise. The UNDELETE line stays although it is older than the day. The
// attendance lines removed belong to other reports, yet only 7-00, whose response record went,
// gets a REMOVED line.
TEST_F(ArchiveRetention, RemovesWhatWasPurgedBeforeTheDayAndRenumbersTheRest) {
  Retention done;
  ASSERT_TRUE(remove_purged_before(dir_, "2025-01-01", now_, done).is_ok());
  EXPECT_EQ(get("purged/KZR25002.DAT"), marked(kLine3));
  EXPECT_EQ(get("purged/KZR25003.DAT"), response_8_);
  EXPECT_EQ(get("purged/JOURNAL.TXT"),
            "2024-06-01 09:00:00 UNDELETE 5-00\n"
            "2025-02-01 10:00:00 PURGE KZR25002.DAT 1 1\n"
            "2025-02-01 10:00:00 DONE KZR25002.DAT 1 1\n"
            "2025-02-01 10:00:01 PURGE KZR25003.DAT 1 1\n"
            "2025-02-01 10:00:01 DONE KZR25003.DAT 1 1\n"
            "2026-12-24 07:00:00 REMOVED 7-00 2025-01-01\n");
  ASSERT_EQ(done.files.size(), 2u);
  EXPECT_EQ(done.files[0].name, "purged/KZR25002.DAT");
  EXPECT_EQ(done.files[0].removed, 2);
  EXPECT_EQ(done.files[0].left, 1);
  EXPECT_EQ(done.reports, std::vector<std::string>{"7-00"});
  // The changes went through the journal, which is gone.
  EXPECT_FALSE(dir_.exists("FIRELOG.JNL"));

  std::vector<JournalLine> lines;
  ASSERT_TRUE(read_journal(dir_, lines).is_ok());
  EXPECT_EQ(oldest_purge(lines), "2025-02-01 10:00:00");
  ASSERT_NE(removed_line(lines, "7-00"), nullptr);
  EXPECT_EQ(removed_line(lines, "8-00"), nullptr);
  // Record 1 is now report 8-00, formerly record 2, and its purge date has moved with it.
  EXPECT_EQ(purged_when(lines, "KZR25003.DAT", 1), "2025-02-01 10:00:01");
}

TEST_F(ArchiveRetention, ADayBeforeEveryPurgeChangesNothingAndOneAfterAllEmptiesTheArchive) {
  const std::string journal = get("purged/JOURNAL.TXT");
  Retention done;
  // The day itself is not included: the purges made at 10:00 on 2024-03-01 are not before it and
  // stay.
  ASSERT_TRUE(remove_purged_before(dir_, "2024-03-01", now_, done).is_ok());
  EXPECT_TRUE(done.files.empty());
  EXPECT_EQ(get("purged/JOURNAL.TXT"), journal);

  ASSERT_TRUE(remove_purged_before(dir_, "2026-01-01", now_, done).is_ok());
  EXPECT_EQ(get("purged/KZR25002.DAT"), "");
  EXPECT_EQ(get("purged/KZR25003.DAT"), "");
  EXPECT_EQ(get("purged/JOURNAL.TXT"),
            "2024-06-01 09:00:00 UNDELETE 5-00\n"
            "2026-12-24 07:00:00 REMOVED 7-00 2026-01-01\n"
            "2026-12-24 07:00:00 REMOVED 8-00 2026-01-01\n");
}

TEST_F(ArchiveRetention, IsRefusedWhileAPurgeIsCutOff) {
  ASSERT_TRUE(
      dir_.append("purged/JOURNAL.TXT", "2026-12-01 10:00:00 PURGE KZR25002.DAT 4 1\n").is_ok());
  const std::string archive = get("purged/KZR25002.DAT");
  Retention done;
  // An open purge still has to be settled by its numbers, and renumbering the archive under it
  // would make them point to the wrong records.
  EXPECT_EQ(remove_purged_before(dir_, "2025-01-01", now_, done).code(), Status::Code::kInvalid);
  EXPECT_EQ(get("purged/KZR25002.DAT"), archive);
}

// Stopped after any of its writes, the removal is finished from its journal
// by the next start, or has not begun: the archive never stands half
// written.
TEST_F(ArchiveRetention, StoppedAtAnyWriteItIsWholeOrNotBegun) {
  // These copies are taken before the first removal alters the files; every round below puts them
  // back.
  const std::string lines = get("purged/KZR25002.DAT");
  const std::string responses = get("purged/KZR25003.DAT");
  const std::string journal = get("purged/JOURNAL.TXT");
  Retention done;
  files_.restart();
  ASSERT_TRUE(remove_purged_before(dir_, "2025-01-01", now_, done).is_ok());
  // One complete removal gives the number of writes, and so the last point at which a stop is
  // tried.
  const std::uint64_t writes = files_.writes();
  ASSERT_GT(writes, 2u);
  for (std::uint64_t n = 1; n <= writes; ++n) {
    for (StopKind stop : testing::kStops) {
      SCOPED_TRACE(testing::stop_text(stop) + " after write " + std::to_string(n));
      put("purged/KZR25002.DAT", lines);
      put("purged/KZR25003.DAT", responses);
      put("purged/JOURNAL.TXT", journal);
      files_.restart();
      files_.stop_after_write(n, stop);
      try {
        Status ignored = remove_purged_before(dir_, "2025-01-01", now_, done);
        (void)ignored;
      } catch (const ProcessStopped&) {
      }
      files_.restart();
      bool finished = false;
      // This must succeed whether or not the stopped run got as far as leaving a journal to
      // finish.
      ASSERT_TRUE(finish_journal(dir_, &finished).is_ok());
      // The attendance archive decides which of the two outcomes this round had, and the other two
      // files must agree with it. In the old journal its purges read "1 2" and "3 1", so "1 1"
      // appears only after renumbering.
      const bool removed = get("purged/KZR25002.DAT") == marked(kLine3);
      EXPECT_EQ(get("purged/KZR25002.DAT"), removed ? marked(kLine3) : lines);
      EXPECT_EQ(get("purged/KZR25003.DAT"), removed ? response_8_ : responses);
      EXPECT_EQ(get("purged/JOURNAL.TXT").find("PURGE KZR25002.DAT 1 1") != std::string::npos,
                removed);
    }
  }
}

}  // namespace
}  // namespace firelog
