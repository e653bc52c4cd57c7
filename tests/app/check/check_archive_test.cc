// firelog check on the purge archive: what it finds wrong in purged/, and
// the purge cut off that --repair finishes.
#include <gtest/gtest.h>

#include "app/tool_run.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::control_record;
using testing::index_entry;
using testing::record_of;
using testing::run_firelog;
using testing::TempDir;
using testing::ToolRun;

// Report 45-00 live; 77-00 and 78-00 purged, their response records (1145
// bytes) with the deletion mark "D" at 930.
const std::string kResponses = record_of(1145, {{1, "45    00"}});
const std::string kPurged77 = record_of(1145, {{1, "77    00"}, {930, "D"}});
const std::string kPurged78 = record_of(1145, {{1, "78    00"}, {930, "D"}});
const std::string kJournal =
    "2026-12-20 10:00:00 PURGE KZR25003.DAT 1 1\n"
    "2026-12-20 10:00:00 DONE KZR25003.DAT 1 1\n";

class CheckArchive : public ::testing::Test {
 protected:
  CheckArchive() {
    dir_.write("KZR25003.DAT", kResponses);
    dir_.write("KZR25003.IDX", index_entry("45    00", 1));
    dir_.write("EOD25.DAT", control_record({0, 0, 1}));
    std::filesystem::create_directories(dir_ / "purged");
    dir_.write("purged/KZR25003.DAT", kPurged77);
    dir_.write("purged/JOURNAL.TXT", kJournal);
  }
  ToolRun check(bool repair = false) const {
    std::vector<std::string> args{"check", dir_.path().string()};
    if (repair) args.push_back("--repair");
    return run_firelog(args);
  }

  TempDir dir_;
};

TEST_F(CheckArchive, AnArchiveAsThePurgesLeftItIsWell) {
  ToolRun run = check();
  EXPECT_EQ(run.status, 0) << run.out;
}

TEST_F(CheckArchive, WhatIsWrongInTheArchiveIsReportedAndLeftForAPerson) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    const char* reported;
  };
  const Case cases[] = {
      {"part of a record", "purged/KZR25003.DAT", kPurged77 + "78   ",
       "purged/KZR25003.DAT: ends in 5 bytes that are no whole record\n"},
      {"records no purge names", "purged/KZR25003.DAT", kPurged77 + kPurged78,
       "purged/KZR25003.DAT: holds 2 records, but the purges of purged/JOURNAL.TXT name 1\n"},
      {"a record not marked", "purged/KZR25003.DAT", kResponses,
       "purged/KZR25003.DAT: record 1 is not marked deleted: no purge archived it\n"},
      {"a file of no data file", "purged/NOTES.TXT", "notes",
       "purged/NOTES.TXT: is no archive of a data file of the suite\n"},
      {"a journal line garbled", "purged/JOURNAL.TXT", kJournal + "2026-12-21 PURGE\n",
       "purged/JOURNAL.TXT: purged/JOURNAL.TXT line 3 is no line of the journal: "
       "\"2026-12-21 PURGE\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = dir_.read(c.file);
    dir_.write(c.file, c.bytes);
    ToolRun run = check(true);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.reported), std::string::npos) << run.out;
    EXPECT_EQ(dir_.read(c.file), c.bytes);
    if (before.empty()) {
      std::filesystem::remove(dir_ / c.file);
    } else {
      dir_.write(c.file, before);
    }
  }
}

// Cut off after its records were archived and before the data file
// changed: the record is still marked in the data file. The repair
// finishes the purge without archiving the record twice.
TEST_F(CheckArchive, APurgeCutOffIsFinishedByTheRepair) {
  dir_.write("KZR25003.DAT", kResponses + kPurged78);
  dir_.write("KZR25003.IDX", index_entry("45    00", 1) + index_entry("78    00", 2));
  dir_.write("purged/KZR25003.DAT", kPurged77 + kPurged78);
  dir_.write("purged/JOURNAL.TXT", kJournal + "2026-12-22 09:30:00 PURGE KZR25003.DAT 2 1\n");
  ToolRun run = check();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("purged/JOURNAL.TXT: the purge of KZR25003.DAT of 2026-12-22 09:30:00 "
                         "was cut off; --repair rebuilds the file, which finishes it\n"),
            std::string::npos)
      << run.out;

  ToolRun repaired = check(true);
  EXPECT_EQ(repaired.status, 0) << repaired.out;
  EXPECT_NE(repaired.out.find("KZR25003.DAT rebuilt: the purge that was cut off is finished\n"),
            std::string::npos)
      << repaired.out;
  // The live record stays (as the rebuild writes it), the purged one goes.
  const std::string data = dir_.read("KZR25003.DAT");
  EXPECT_EQ(data.size(), 1145u);
  EXPECT_EQ(data.substr(0, 8), "45    00");
  EXPECT_EQ(dir_.read("KZR25003.IDX"), index_entry("45    00", 1));
  EXPECT_EQ(dir_.read("purged/KZR25003.DAT"), kPurged77 + kPurged78);
  ToolRun again = check();
  EXPECT_EQ(again.status, 0) << again.out;
}

}  // namespace
}  // namespace firelog
