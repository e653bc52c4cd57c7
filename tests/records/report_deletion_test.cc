// Deleting a whole report from the seven files of a report, on the entry
// fixture's directory: what is marked and counted, the purge list that
// comes first, what stops the deletion before anything is marked, the
// deletion cut off at any write, the purge after it and the way back.
#include "records/report_deletion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "entry/entry_fixture.h"
#include "platform/mem_file_system.h"
#include "records/journal.h"
#include "records/purge.h"
#include "records/rebuild.h"
#include "records/undelete.h"
#include "support/crash.h"

namespace firelog::testing {
namespace {

// The seven data files of a report, their indexes, the masters and the two
// control files: every file a deletion reads, changes or must leave alone.
const std::vector<std::string> kFiles = {
    "KZR25002.DAT", "KZR25003.DAT", "KZR25004.DAT", "KZR04001.DAT", "KZR04002.DAT", "KZR04003.DAT",
    "KZR04004.DAT", "KZR25002.IDX", "KZR25003.IDX", "KZR25004.IDX", "KZR04001.IDX", "KZR25001.DAT",
    "KZR25001.IDX", "KZR25000.DAT", "EOD04.DAT",    "EOD25.DAT"};

std::map<std::string, std::string> files_of(const Directory& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : kFiles) files[name] = dir.read_all(name).value_or("(none)");
  return files;
}

// Every file of the fixture put into `dir`, as write_entry_files writes it.
void put_entry_files(const Directory& dir) {
  TempDir disk;
  write_entry_files(disk);
  std::vector<std::string> names;
  ASSERT_TRUE(disk.dir().list(names).is_ok());
  for (const std::string& name : names) ASSERT_TRUE(dir.write_all(name, disk.read(name)).is_ok());
}

// The counters of EOD25.DAT and EOD04.DAT after a deletion of report A.
std::string activity_after_a() {
  return control_record({2, 2, 3, 1, 0, 0, 0, 7, 0, 1}, kActivityControlTail);
}
std::string incident_after_a() {
  return control_record({2, 1, 1, 1, 0, 9, 0, 0, 0, 0}, kIncidentControlTail);
}

class ReportDeletion : public ::testing::Test {
 protected:
  void SetUp() override {
    write_entry_files(dir_);
    before_ = files_of(dir_.dir());
  }

  Status delete_report(std::string_view report) {
    return firelog::delete_report(dir_.dir(), report, purge_, done_);
  }
  // The data files with `marks` put in, the indexes and masters as they
  // were, the control files as `activity` (EOD25.DAT) and `incident`
  // (EOD04.DAT) give them.
  void expect_files(const std::vector<Mark>& marks, const std::string& activity,
                    const std::string& incident) {
    std::map<std::string, std::string> expected = with_marks(before_, marks);
    expected["EOD25.DAT"] = activity;
    expected["EOD04.DAT"] = incident;
    for (const auto& [name, bytes] : files_of(dir_.dir())) {
      EXPECT_EQ(bytes, expected.at(name)) << name;
    }
  }
  void expect_nothing_marked() {
    expect_files({}, before_.at("EOD25.DAT"), before_.at("EOD04.DAT"));
  }

  TempDir dir_;
  std::map<std::string, std::string> before_;
  PendingPurge purge_;
  ReportDeleted done_;
};

TEST_F(ReportDeletion, MarksEveryLiveRecordOfTheReportAndLowersItsCounters) {
  const struct {
    std::string_view report;
    std::vector<Mark> marks;
    std::string activity;  // EOD25.DAT afterwards
    std::string incident;  // EOD04.DAT afterwards
    std::string purge_list;
    // Newly marked: attendance, EMS, KZR04002-4, incident, response.
    std::array<std::int64_t, 7> records;
    bool incident_marked;
    std::string work_file;  // WRK04001.DAT afterwards
  } cases[] = {
      // Every file holds a record of A; the incident record goes to the
      // work file as marked, for the incident report to print.
      {kReportA,
       marks_of_a(),
       activity_after_a(),
       incident_after_a(),
       "1,0,1,1,1,1,0,1,1,1\r\n",
       {2, 2, 1, 1, 1, 1, 1},
       true,
       RecordBytes(incident_a()).put(439, "X").str()},
      // C's incident record is marked already: nothing for the incident
      // report, and the work file is left empty.
      {kReportC,
       marks_of_c(),
       control_record({2, 3, 3, 2, 0, 0, 0, 7, 0, 1}, kActivityControlTail),
       control_record({3, 2, 1, 2, 0, 9, 0, 0, 0, 0}, kIncidentControlTail),
       "1,0,0,0,1,0,0,1,1,1\r\n",
       {1, 1, 0, 1, 0, 0, 1},
       false,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    write_entry_files(dir_);
    dir_.write("WRK04001.DAT", std::string(449, 'W'));  // no whole record
    std::filesystem::remove(dir_ / "DELREC.DAT");
    purge_ = PendingPurge();
    ASSERT_TRUE(delete_report(c.report).is_ok());
    expect_files(c.marks, c.activity, c.incident);
    EXPECT_EQ(dir_.read("DELREC.DAT"), c.purge_list);
    EXPECT_EQ(format_purge_flags(purge_.flags), c.purge_list);
    EXPECT_TRUE(purge_.written);
    EXPECT_EQ(done_.records, c.records);
    EXPECT_EQ(done_.incident_marked, c.incident_marked);
    EXPECT_EQ(dir_.get("WRK04001.DAT"), c.work_file);
  }
}

TEST_F(ReportDeletion, DeletingTwiceMarksNothingTheSecondTime) {
  ASSERT_TRUE(delete_report(kReportA).is_ok());
  ASSERT_TRUE(delete_report(kReportA).is_ok());
  expect_files(marks_of_a(), activity_after_a(), incident_after_a());
  EXPECT_EQ(done_.records, (std::array<std::int64_t, 7>{}));
  EXPECT_FALSE(done_.incident_marked);
  EXPECT_EQ(dir_.read("WRK04001.DAT"), "");
  EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,1,1,1,1,0,1,1,1\r\n");
}

TEST_F(ReportDeletion, APurgeListThatCannotBeWrittenMarksNothing) {
  // No purge list would name the marked records.
  std::filesystem::create_directory(dir_ / "DELREC.DAT");
  Status s = delete_report(kReportA);
  EXPECT_FALSE(s.is_ok());
  EXPECT_NE(s.message().find("DELREC.DAT"), std::string::npos) << s.message();
  expect_nothing_marked();
  EXPECT_FALSE(purge_.written);
  EXPECT_FALSE(purge_.flags.any());
}

// An index entry under A's report number changed to name a record of
// another report: the deletion marks nothing, neither A's records nor the
// one named, and says which index to mend.
TEST_F(ReportDeletion, AnIndexEntryNamingAnotherReportsRecordMarksNothing) {
  const struct {
    const char* index;
    int entry;          // the entry replaced, from 1
    std::string bytes;  // the entry as damaged, written byte by byte
    const char* said;
  } cases[] = {
      // A's first attendance entry names C's line.
      {"KZR25002.IDX", 1, index_entry("12    0300101", 4),
       "KZR25002.IDX is damaged at record 4: firelog check --repair"},
      // A's second EMS entry names C's patient.
      {"KZR25004.IDX", 2, index_entry("12    03002", 2),
       "KZR25004.IDX is damaged at record 2: firelog check --repair"},
      // A's response entry names B's response record.
      {"KZR25003.IDX", 1, index_entry(kReportA, 2),
       "KZR25003.IDX is damaged at record 2: firelog check --repair"},
      // A's incident entry names B's incident record.
      {"KZR04001.IDX", 1, index_entry(kReportA, 2),
       "KZR04001.IDX is damaged at record 2: firelog check --repair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    write_entry_files(dir_);
    std::string index = dir_.read(c.index);
    index.replace(static_cast<size_t>(c.entry - 1) * c.bytes.size(), c.bytes.size(), c.bytes);
    dir_.write(c.index, index);
    before_ = files_of(dir_.dir());
    Status s = delete_report(kReportA);
    EXPECT_EQ(s.code(), Status::Code::kCorruption) << s.message();
    EXPECT_EQ(s.message(), c.said);
    expect_nothing_marked();
  }
}

TEST(ReportDeletionFaults, AReadThatFailsMarksNothingAndSaysWhy) {
  auto prepare = [](MemFileSystem& files, const Directory& dir) {
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    put_entry_files(dir);
  };
  MemFileSystem whole_files;
  const Directory whole(whole_files, "/data");
  prepare(whole_files, whole);
  const std::map<std::string, std::string> before = files_of(whole);
  whole_files.restart();
  PendingPurge purge;
  ReportDeleted done;
  ASSERT_TRUE(firelog::delete_report(whole, kReportA, purge, done).is_ok());
  const std::uint64_t reads = whole_files.reads();
  const std::map<std::string, std::string> after = files_of(whole);
  ASSERT_GT(reads, 0u);

  for (std::uint64_t n = 1; n <= reads; ++n) {
    SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads) + " failed");
    MemFileSystem files;
    const Directory dir(files, "/data");
    prepare(files, dir);
    files.restart();
    files.fail_read(n);
    PendingPurge held;
    Status s = firelog::delete_report(dir, kReportA, held, done);
    files.restart();
    if (s.is_ok()) {
      EXPECT_EQ(files_of(dir), after);
    } else {
      EXPECT_EQ(s.code(), Status::Code::kIOError) << s.message();
      EXPECT_EQ(files_of(dir), before);
    }
  }
}

// However the deletion is cut off, once the journal is finished (as the
// next start of the suite finishes it) the report is wholly live or wholly
// marked, and a file holding a mark of it is named in DELREC.DAT.
TEST(ReportDeletionFaults, CutOffAtAnyWriteTheReportIsWhollyLiveOrWhollyMarked) {
  std::map<std::string, std::string> before, after;
  {
    TempDir disk;
    write_entry_files(disk);
    before = files_of(disk.dir());
    PendingPurge purge;
    ReportDeleted done;
    ASSERT_TRUE(firelog::delete_report(disk.dir(), kReportA, purge, done).is_ok());
    after = files_of(disk.dir());
  }
  int cut_live = 0, cut_marked = 0;
  const std::uint64_t stops =
      for_each_stop([](const Directory& dir) { put_entry_files(dir); },
                    [](const Directory& dir) {
                      PendingPurge purge;
                      ReportDeleted done;
                      EXPECT_TRUE(firelog::delete_report(dir, kReportA, purge, done).is_ok());
                    },
                    [&](const Directory& dir) {
                      bool finished = false;
                      ASSERT_TRUE(finish_journal(dir, &finished).is_ok());
                      const std::map<std::string, std::string> files = files_of(dir);
                      if (files == before) {
                        ++cut_live;
                        return;
                      }
                      EXPECT_EQ(files, after);
                      ++cut_marked;
                      PurgeFlags flags;
                      ASSERT_TRUE(read_purge_flags(dir, flags).is_ok());
                      EXPECT_EQ(format_purge_flags(flags), "1,0,1,1,1,1,0,1,1,1\r\n");
                    });
  EXPECT_GT(stops, 0u);
  EXPECT_GT(cut_live, 0);
  EXPECT_GT(cut_marked, 0);
}

TEST(ReportDeletionFaults, InMemoryTheDeletionLeavesTheSameFilesAsOnDisk) {
  TempDir disk;
  write_entry_files(disk);
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory memory(files, "/data");
  put_entry_files(memory);

  PendingPurge on_disk_purge, in_memory_purge;
  ReportDeleted on_disk, in_memory;
  ASSERT_TRUE(firelog::delete_report(disk.dir(), kReportA, on_disk_purge, on_disk).is_ok());
  ASSERT_TRUE(firelog::delete_report(memory, kReportA, in_memory_purge, in_memory).is_ok());
  EXPECT_EQ(in_memory.records, on_disk.records);
  std::vector<std::string> names, held;
  ASSERT_TRUE(disk.dir().list(names).is_ok());
  ASSERT_TRUE(memory.list(held).is_ok());
  EXPECT_EQ(held, names);
  for (const std::string& name : names) EXPECT_EQ(memory.read_all(name), disk.get(name)) << name;
}

// The files the purge list names rebuilt after A's deletion leave A in
// none of them; the marked records of other reports go too, the counters
// lowered by the deletion now count the records there.
TEST_F(ReportDeletion, ThePurgeOfTheFilesItNamesLeavesTheReportInNone) {
  ASSERT_TRUE(delete_report(kReportA).is_ok());
  for (const FileDef* kind : kReportFiles) {
    SCOPED_TRACE(kind->data_name);
    ASSERT_EQ(purge_.flags[kind->purge_flag], 1);
    std::int64_t kept = 0;
    ASSERT_TRUE(rebuild_file(dir_.dir(), *kind, &kept).is_ok());
  }
  expect_only_kept_reports(dir_);
  EXPECT_EQ(dir_.read("EOD04.DAT"), incident_after_a());
  EXPECT_EQ(dir_.read("EOD25.DAT"), activity_after_a());
}

// Report B has no record marked before: brought back, every file is as
// before its deletion, byte for byte.
TEST_F(ReportDeletion, UndeletingTheDeletedReportGivesBackEveryFileAsItWas) {
  ASSERT_TRUE(delete_report(kReportB).is_ok());
  EXPECT_EQ(done_.records, (std::array<std::int64_t, 7>{1, 0, 1, 0, 1, 1, 1}));
  ASSERT_NE(files_of(dir_.dir()), before_);
  Undeleted back;
  ASSERT_TRUE(undelete_report(dir_.dir(), kReportB, back).is_ok());
  EXPECT_FALSE(back.from_archive);
  EXPECT_EQ(back.records, done_.records);
  EXPECT_EQ(files_of(dir_.dir()), before_);
}

}  // namespace
}  // namespace firelog::testing
