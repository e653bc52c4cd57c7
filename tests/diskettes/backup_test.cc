#include "diskettes/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "diskettes/diskette_fixture.h"
#include "platform/mem_file_system.h"
#include "platform/memory_drive.h"
#include "records/audit_log.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::attendance_record;
using testing::backup_header;
using testing::concat;
using testing::control_record;
using testing::ems_record;
using testing::index_entries;
using testing::kContinues;
using testing::kDec3185;
using testing::kJan1586;
using testing::kLastPart;
using testing::kPart1;
using testing::kPart2;
using testing::kPart3;
using testing::mutual_aid_record;
using testing::on_volume;
using testing::record_of;
using testing::response_record;
using testing::run_keys;
using testing::RunResult;
using testing::screen_row;
using testing::snap_row;
using testing::TempDir;

const std::string kMasterInfo = record_of(1110, {{1, "TOWN OF RIVERTON"}, {1106, "TAIL5"}});
const std::vector<std::string> kMutualAid = {mutual_aid_record("   17", "RIVER FD"),
                                             mutual_aid_record("    4", "HILL FD", "D")};
// Exactly five: one batch.
const std::vector<std::string> kAttendance = {
    attendance_record("7     00", "00042"), attendance_record("3     00", "  101"),
    attendance_record("7     00", "00007", "D"), attendance_record("12    00", "00300"),
    attendance_record("1     00", "00042")};
// In record order, not in report-number order.
const std::vector<std::string> kResponses = {
    response_record("7     00", "851201"), response_record("3     00", "851115"),
    response_record("12    00", "851203"), response_record("1     00", "851101", "D"),
    response_record("5     00", "851120"), response_record("9     00", "851202"),
    response_record("2     00", "851105")};
const std::vector<std::string> kEms = {ems_record("7     00", "002"), ems_record("3     00", "  1"),
                                       ems_record("7     00", "001")};
const std::string kCounters = control_record({2, 5, 7, 3, 1, 0, 0, 48, 0, 9}, "CONTROL-TAIL");

// The six files as the fixture holds them; KZR25010.DAT is not there.
void write_data(const TempDir& data) {
  data.write("KZR25000.DAT", kMasterInfo);
  data.write("KZR25001.DAT", concat(kMutualAid));
  data.write("KZR25002.DAT", concat(kAttendance));
  data.write("KZR25003.DAT", concat(kResponses));
  data.write("KZR25004.DAT", concat(kEms));
  data.write("EOD25.DAT", kCounters);
}

// Back-up on drive A, capacity 8 thousand bytes (7920 usable), dated
// 12/31/85: Enter after every message. KZR25003.DAT does not fit after the
// first three files: its header stays on volume 1, five records go to
// volume 2 and two to volume 3, where the last two files follow.
constexpr std::string_view kBackUpKeys =
    "1A8{ENTER}{ENTER}123185Y{ENTER}"
    "{SNAP}{ENTER}{ENTER}{SNAP}{ENTER}"        // master information, mutual aid, attendance
    "{SNAP}{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}"  // two diskettes full, responses complete
    "{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}";       // EMS, summaries, all done

// Restore from drive A with Enter everywhere: the set in order.
constexpr std::string_view kRestoreKeys =
    "2A{ENTER}{ENTER}Y"
    "{ENTER}{ENTER}{ENTER}"              // master information, mutual aid, attendance
    "{SNAP}{ENTER}{SNAP}{ENTER}{ENTER}"  // two ends of diskette, responses complete
    "{ENTER}{ENTER}{SNAP}{ENTER}";       // EMS, summaries, all restored

// The responses of the back-up of kBackUpKeys: the header alone on volume
// 1, five records on volume 2, the last two on volume 3.
void expect_responses_split(const TempDir& data) {
  EXPECT_EQ(data.read(on_volume(1, "KZR25003.BUP")),
            backup_header(kDec3185, kPart1, kContinues, 1145));
  EXPECT_EQ(data.read(on_volume(2, "KZR25003.BUP")),
            backup_header(kDec3185, kPart2, kContinues, 1145) +
                concat({kResponses.begin(), kResponses.begin() + 5}));
  EXPECT_EQ(data.read(on_volume(3, "KZR25003.BUP")),
            backup_header(kDec3185, kPart3, kLastPart, 1145) + kResponses[5] + kResponses[6]);
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override { write_data(data_); }

  RunResult back_up() { return run_keys(data_, "KZA27003", kBackUpKeys); }
  TempDir data_;
};

TEST_F(BackupTest, SplitsOverThreeVolumesWithPartsAndMarks) {
  RunResult r = back_up();
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27003", "LOGTOOLS"}));

  // Volume 1: the first three files whole and the header of the responses.
  EXPECT_EQ(data_.read(on_volume(1, "KZR25000.BUP")),
            backup_header(kDec3185, kPart1, kLastPart, 1110) + kMasterInfo);
  EXPECT_EQ(data_.read(on_volume(1, "KZR25001.BUP")),
            backup_header(kDec3185, kPart1, kLastPart, 30) + concat(kMutualAid));
  EXPECT_EQ(data_.read(on_volume(1, "KZR25002.BUP")),
            backup_header(kDec3185, kPart1, kLastPart, 60) + concat(kAttendance));
  // Volume 2: five responses; volume 3: the last two and the other files.
  expect_responses_split(data_);
  EXPECT_EQ(data_.read(on_volume(3, "KZR25004.BUP")),
            backup_header(kDec3185, kPart1, kLastPart, 120) + concat(kEms));
  // A data file that is not there: a header alone.
  EXPECT_EQ(data_.read(on_volume(3, "KZR25010.BUP")),
            backup_header(kDec3185, kPart1, kLastPart, 128));
  EXPECT_FALSE(data_.exists(on_volume(2, "KZR25004.BUP")));
  EXPECT_FALSE(data_.exists("KZR25010.DAT"));

  // The screens: the count of each file, the full diskettes, the end.
  ASSERT_EQ(r.snaps.size(), 8u);
  EXPECT_EQ(snap_row(r.snaps[0], 12),
            screen_row({{9, "BACK-UP COMPLETE - LOG RECORD COUNT AND PRESS 'ENTER' TO CONTINUE"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 14), screen_row({{31, " 1 "}}));
  EXPECT_EQ(snap_row(r.snaps[1], 14), screen_row({{31, " 5 "}}));
  for (int s : {2, 3}) {
    EXPECT_EQ(
        snap_row(r.snaps[s], 12),
        screen_row({{9, "DISKETTE FULL.  INSERT NEXT DISKETTE AND PRESS 'ENTER' WHEN READY"}}));
    EXPECT_EQ(
        snap_row(r.snaps[s], 25),
        screen_row({{1, "DRIVE A: VOLUME " + std::to_string(s) + " - SAME DISK AS THE DATA"}}));
  }
  EXPECT_EQ(snap_row(r.snaps[4], 14), screen_row({{31, " 7 "}}));
  EXPECT_EQ(snap_row(r.snaps[5], 14), screen_row({{31, " 0 "}}));
  EXPECT_EQ(snap_row(r.snaps[6], 12),
            screen_row({{18, "ALL FILES SUCCESSFULLY BACKED UP.  THANK YOU."}}));
}

// The diskette before put in again at "DISKETTE FULL" holds an earlier
// part of the file: it is kept and another diskette is asked for, so the
// set still restores.
TEST_F(BackupTest, AnEarlierPartIsNeverWrittenOver) {
  RunResult r = run_keys(data_, "KZA27003",
                         "1A8{ENTER}{ENTER}123185Y{ENTER}{ENTER*3}"
                         "{PGUP}{ENTER}{SNAP}"  // volume 1 again at the first full diskette
                         "{PGDN}{ENTER}{ENTER}{ENTER*4}");
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_EQ(snap_row(r.snaps[0], 12),
            screen_row({{9, "DISKETTE FULL.  INSERT NEXT DISKETTE AND PRESS 'ENTER' WHEN READY"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 14),
            screen_row({{9, "THIS DISKETTE HOLDS PART 1 OF KZR25003.BUP - IT IS KEPT"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 25),
            screen_row({{1, "DRIVE A: VOLUME 1 - SAME DISK AS THE DATA"}}));
  expect_responses_split(data_);
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27003", "LOGTOOLS"}));

  // A removable drive whose diskette was not changed: its file tells.
  TempDir stick;
  RunResult same =
      run_keys(data_, "KZA27003", "1A8{ENTER}{ENTER}123185Y{ENTER}{ENTER*3}{ENTER}{SNAP}",
               [&stick](Machine& machine) { machine.map_drive('A', stick.path(), true); });
  ASSERT_GE(same.snaps.size(), 1u);
  EXPECT_EQ(snap_row(same.snaps[0], 14),
            screen_row({{9, "THIS DISKETTE HOLDS PART 1 OF KZR25003.BUP - IT IS KEPT"}}));
  EXPECT_EQ(stick.read("KZR25003.BUP"), backup_header(kDec3185, kPart1, kContinues, 1145));
}

// A data file ending in part of a record: its whole records are backed up
// and the clerk is told of the bytes left out.
TEST_F(BackupTest, BytesOfNoRecordAreToldNotBackedUpSilently) {
  data_.write("KZR25001.DAT", concat(kMutualAid) + "   99P");
  RunResult r = run_keys(data_, "KZA27003", "1A100{ENTER}{ENTER}123185Y{ENTER}{ENTER}{SNAP}");
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_EQ(snap_row(r.snaps[0], 24),
            screen_row({{1,
                         "KZR25001.DAT ENDS IN 6 BYTES OF NO RECORD, NOT BACKED UP - RUN "
                         "firelog check"}}));
  EXPECT_EQ(data_.read(on_volume(1, "KZR25001.BUP")),
            backup_header(kDec3185, kPart1, kLastPart, 30) + concat(kMutualAid));
}

// The files come back byte for byte, each index afresh from its file and
// sorted, each counter set from its count; KZSORT runs after each indexed
// file that holds records and KZA27003 goes on with the next.
TEST_F(BackupTest, RestoreBringsTheSetBackInOrder) {
  ASSERT_EQ(back_up().status, 3);
  data_.write("KZR25002.DAT", "garbage");
  data_.write("KZR25003.DAT", concat({kResponses[0]}));
  data_.write("KZR25003.IDX", "stale entries");
  data_.write("KZR25010.DAT", "old summaries");
  data_.write("EOD25.DAT", control_record({9, 9, 9, 9, 1, 0, 0, 48, 0, 9}, "CONTROL-TAIL"));

  RunResult r = run_keys(data_, "KZA27003", kRestoreKeys);
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(r.chain,
            (std::vector<std::string>{"KZA27003", "KZSORT", "KZA27003", "KZSORT", "KZA27003",
                                      "KZSORT", "KZA27003", "KZSORT", "KZA27003", "LOGTOOLS"}));
  EXPECT_EQ(data_.read("KZR25000.DAT"), kMasterInfo);
  // The master deleted before the back-up is purged as the utilities purge
  // one: the other is kept as far as its fields go (1-26).
  EXPECT_EQ(data_.read("KZR25001.DAT"), record_of(30, {{1, "   17"}, {6, "RIVER FD"}}));
  EXPECT_EQ(data_.read("KZR25002.DAT"), concat(kAttendance));
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat(kResponses));
  EXPECT_EQ(data_.read("KZR25004.DAT"), concat(kEms));
  EXPECT_EQ(data_.read("KZR25010.DAT"), "");
  EXPECT_EQ(data_.read("KZR25001.IDX"), index_entries({{"   17", 1}}));
  EXPECT_EQ(data_.read("KZR25002.IDX"), index_entries({{"1     0000042", 5},
                                                       {"12    0000300", 4},
                                                       {"3     0000101", 2},
                                                       {"7     0000007", 3},
                                                       {"7     0000042", 1}}));
  EXPECT_EQ(data_.read("KZR25003.IDX"), index_entries({{"1     00", 4},
                                                       {"12    00", 3},
                                                       {"2     00", 7},
                                                       {"3     00", 2},
                                                       {"5     00", 5},
                                                       {"7     00", 1},
                                                       {"9     00", 6}}));
  EXPECT_EQ(data_.read("KZR25004.IDX"),
            index_entries({{"3     00001", 2}, {"7     00001", 3}, {"7     00002", 1}}));
  // E(1)-E(4) count the live records restored; the rest kept. The marked
  // attendance line and response wait for the reorganisation, as after a
  // deletion.
  EXPECT_EQ(data_.read("EOD25.DAT"),
            control_record({1, 4, 6, 3, 1, 0, 0, 48, 0, 9}, "CONTROL-TAIL"));
  EXPECT_EQ(data_.read("DELREC.DAT"), "1,0,0,0,0,0,0,1,1,0\r\n");
  EXPECT_FALSE(data_.exists("DRVNAM.$$$"));
  testing::expect_no_work_files(data_);

  ASSERT_EQ(r.snaps.size(), 4u);
  for (int s : {0, 1}) {
    EXPECT_EQ(
        snap_row(r.snaps[s], 12),
        screen_row({{9, "END OF DISKETTE.  INSERT NEXT DISKETTE AND PRESS 'ENTER' WHEN READY"}}));
    EXPECT_EQ(
        snap_row(r.snaps[s], 25),
        screen_row({{1, "DRIVE A: VOLUME " + std::to_string(s + 2) + " - SAME DISK AS THE DATA"}}));
  }
  EXPECT_EQ(snap_row(r.snaps[2], 12),
            screen_row({{18, "ALL FILES SUCCESSFULLY RESTORED.  THANK YOU."}}));
}

// "N" to "IS THIS THE CORRECT DISKETTE?" goes back to the drive screen and
// no file changes.
TEST_F(BackupTest, NoToTheDateQuestionChangesNothing) {
  ASSERT_EQ(back_up().status, 3);
  data_.write("KZR25000.DAT", "changed since");
  RunResult r = run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}{SNAP}N{SNAP}{F1}{F1}");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27003", "LOGTOOLS"}));
  ASSERT_GE(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 14), screen_row({{23, "THIS BACK-UP WAS CREATED ON 12-31-85"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 15), screen_row({{23, "IS THIS THE CORRECT DISKETTE? (Y/N) _"}}));
  EXPECT_EQ(snap_row(r.snaps[1], 1).substr(0, 8), "KZS27007");
  EXPECT_EQ(data_.read("KZR25000.DAT"), "changed since");
  EXPECT_EQ(data_.read("EOD25.DAT"), kCounters);
}

// Volumes put in out of order at "END OF DISKETTE": the first wrong one is
// named, the second gets "STILL NOT THE RIGHT ONE", every further one the
// boss; the right one then brings the remark that matches.
TEST_F(BackupTest, OutOfOrderVolumesGiveTheThreeLevels) {
  ASSERT_EQ(back_up().status, 3);
  const std::string restore_to_responses = "2A{ENTER}{ENTER}Y{ENTER}{ENTER}{ENTER}";
  const struct {
    const char* name;
    std::string keys;  // from "END OF DISKETTE" with volume 2 put in
    bool boss;
    const char* remark;
  } cases[] = {
      {"twice wrong", "{PGDN}{ENTER}{SNAP}{ENTER}{SNAP}", false,
       "THANKS - I KNEW YOU COULD DO IT!!"},
      {"four times wrong", "{PGDN}{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}", true,
       "I WOULDN'T TELL YOUR BOSS - ONLY JOKING!!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The right volume at last; then volume 3 follows in order.
    RunResult r =
        run_keys(data_, "KZA27003", restore_to_responses + c.keys + "{PGUP}{ENTER}{ENTER}{SNAP}");
    ASSERT_EQ(r.snaps.size(), c.boss ? 5u : 4u);
    EXPECT_EQ(snap_row(r.snaps[0], 9),
              screen_row({{11, "WRONG DISKETTE - THIS IS DISKETTE NUMBER  3 "}}));
    EXPECT_EQ(snap_row(r.snaps[0], 11), screen_row({{11, "EXPECTING DISKETTE NUMBER  2 "}}));
    EXPECT_EQ(snap_row(r.snaps[0], 13),
              screen_row({{11, "PLEASE INSERT CORRECT DISKETTE AND PRESS 'ENTER' WHEN READY"}}));
    EXPECT_EQ(snap_row(r.snaps[0], 25),
              screen_row({{1, "DRIVE A: VOLUME 3 - SAME DISK AS THE DATA"}}));
    EXPECT_EQ(snap_row(r.snaps[1], 12),
              screen_row({{22, "STILL NOT THE RIGHT ONE - TRY AGAIN!!"}}));
    if (c.boss) {
      EXPECT_EQ(
          snap_row(r.snaps[2], 12),
          screen_row({{10, "IF YOU DON'T GET IT RIGHT THIS TIME,  I'M TELLING YOUR BOSS!!"}}));
    }
    // The remark stood on the screen before the copying went on.
    EXPECT_NE(r.transcript->find(std::string(c.remark) + "\nFILE RESTORE FOR"), std::string::npos);
    const std::string& done = r.snaps[r.snaps.size() - 2];
    EXPECT_EQ(
        snap_row(done, 12),
        screen_row({{8, "RESTORE COMPLETE - CHECK RECORD COUNT AND PRESS 'ENTER' TO CONTINUE"}}));
    EXPECT_EQ(snap_row(done, 14), screen_row({{31, " 7 "}}));
  }
}

// A volume with the right part number from another back-up is refused by
// its date.
TEST_F(BackupTest, AVolumeOfAnotherBackUpDateIsRefused) {
  ASSERT_EQ(back_up().status, 3);
  data_.write(on_volume(2, "KZR25003.BUP"),
              backup_header(kJan1586, kPart2, kContinues, 1145) + kResponses[0]);
  RunResult r = run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER}{ENTER}{ENTER}{ENTER}{SNAP}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 9),
            screen_row({{11, "WRONG DISKETTE - THIS DISKETTE IS DATED: 01/15/86"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 11), screen_row({{11, "EXPECTING DISKETTE DATED: 12/31/85"}}));
  // Stopped here: the response file on disk is as it was.
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat(kResponses));
}

// A restore given up between two parts of a file leaves the file on disk
// as it was; only the work file holds the part copied.
// Each file of the department's records that a restore brings back is one
// restore line of the audit log, with the records it holds.
TEST_F(BackupTest, ARestoreIsLoggedFileByFile) {
  ASSERT_EQ(back_up().status, 3);
  FixedClock clock({2026, 12, 24, 17, 0, 0});
  AuditLog audit(data_.dir(), clock, "clerk");
  RunResult r =
      run_keys(data_.dir().accounted_by(&audit), "KZA27003", kRestoreKeys, clock, nullptr);
  EXPECT_EQ(r.status, 3) << r.error;
  std::vector<std::pair<std::string, std::string>> logged;
  std::vector<std::pair<std::string, std::int64_t>> purged;
  std::istringstream lines(data_.read("AUDIT.LOG"));
  for (std::string line; std::getline(lines, line);) {
    AuditEntry entry;
    ASSERT_TRUE(parse_audit_line(line, entry)) << line;
    EXPECT_EQ(entry.program, "KZA27003");
    // The master marked deleted before the back-up is purged on restore.
    if (entry.kind == "purge") {
      purged.emplace_back(entry.file, entry.record);
      continue;
    }
    EXPECT_EQ(entry.kind, "restore");
    EXPECT_EQ(entry.record, 0);
    const size_t from = line.find("\"records\":");
    logged.emplace_back(entry.file, line.substr(from, line.find(",\"prev\":") - from));
  }
  EXPECT_EQ(logged, (std::vector<std::pair<std::string, std::string>>{
                        {"KZR25000.DAT", "\"records\":1,\"fields\":{}"},
                        {"KZR25001.DAT", "\"records\":2,\"fields\":{}"},
                        {"KZR25002.DAT", "\"records\":5,\"fields\":{}"},
                        {"KZR25003.DAT", "\"records\":7,\"fields\":{}"},
                        {"KZR25004.DAT", "\"records\":3,\"fields\":{}"},
                    }));
  EXPECT_EQ(purged, (std::vector<std::pair<std::string, std::int64_t>>{{"KZR25001.DAT", 2}}));
}

TEST_F(BackupTest, ARestoreStoppedBetweenPartsLeavesTheFileAsItWas) {
  ASSERT_EQ(back_up().status, 3);
  const std::string before = concat({kResponses[2], kResponses[1]});
  data_.write("KZR25003.DAT", before);
  RunResult r = run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER}{ENTER}{ENTER}{ENTER}");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(data_.read("KZR25003.DAT"), before);
  EXPECT_EQ(data_.read("KZR25002.DAT"), concat(kAttendance));
}

// What a restore cut off leaves (a file copied into its work file, the
// drive letter it keeps across its sorts) goes when KZA27003 next starts,
// and the files it was to replace are as they were.
TEST_F(BackupTest, LeftoversOfARestoreCutOffGoAtItsNextStart) {
  ASSERT_EQ(back_up().status, 3);
  const std::string before = concat({kResponses[2], kResponses[1]});
  data_.write("KZR25003.DAT", before);
  // Cut off while the responses are copied from the second volume.
  RunResult cut = run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER}{ENTER}{ENTER}{ENTER}");
  ASSERT_EQ(cut.status, 3);
  data_.write("DRVNAM.$$$", "A\r\n");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(data_.path())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("RST")) left.push_back(name);
  }
  ASSERT_FALSE(left.empty());

  RunResult again = run_keys(data_, "KZA27003", "");
  EXPECT_EQ(again.status, 3) << again.error;
  for (const std::string& name : left) EXPECT_FALSE(data_.exists(name)) << name;
  EXPECT_FALSE(data_.exists("DRVNAM.$$$"));
  EXPECT_EQ(data_.read("KZR25003.DAT"), before);
}

// A restore cut off between files leaves files of the back-up beside files
// as they were: check says which are which and that the restore run again
// puts it right, and so it does.
TEST_F(BackupTest, ARestoreCutOffBetweenFilesIsToldByCheckUntilItIsRunAgain) {
  ASSERT_EQ(back_up().status, 3);
  data_.write("KZR25003.DAT", concat({kResponses[2], kResponses[1]}));
  // Cut off while the responses are copied from the second volume.
  ASSERT_EQ(run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER}{ENTER}{ENTER}{ENTER}").status, 3);
  auto check = [this] {
    std::ostringstream out, err;
    firelog_main({"check", data_.path().string()}, out, err);
    return out.str();
  };
  const std::string found = check();
  EXPECT_NE(found.find("RESTORE.$$$: the restore from the back-up of 12/31/85 is incomplete, cut "
                       "off or given up between files: KZR25000.DAT, KZR25001.DAT and "
                       "KZR25002.DAT are from the back-up, KZR25003.DAT, KZR25004.DAT and "
                       "KZR25010.DAT are as before it; running the restore again (KZA27003, 2 - "
                       "RESTORE DATA FILES) puts it right\n"),
            std::string::npos)
      << found;
  EXPECT_EQ(found.find("is as it was before that restore"), std::string::npos) << found;

  RunResult again = run_keys(data_, "KZA27003", kRestoreKeys);
  EXPECT_EQ(again.status, 3) << again.error;
  EXPECT_FALSE(data_.exists("RESTORE.$$$"));
  EXPECT_EQ(check().find("RESTORE.$$$"), std::string::npos);
}

// A back-up file cut short on its diskette (a copy stopped, a damaged
// diskette) is refused with the file named, rather than restored without
// its last record; the file on disk stays as it was.
TEST(BackupRestore, ADisketteFileEndingInPartOfARecordIsRefused) {
  TempDir data;
  std::filesystem::create_directories(data / "diskettes/A/1");
  data.write(on_volume(1, "KZR25000.BUP"),
             backup_header(kDec3185, kPart1, kLastPart, 1110) + kMasterInfo);
  data.write(on_volume(1, "KZR25001.BUP"), backup_header(kDec3185, kPart1, kLastPart, 30) +
                                               kMutualAid[0] + kMutualAid[1].substr(0, 12));
  const std::string on_disk = mutual_aid_record("   99", "LAKE FD");
  data.write("KZR25001.DAT", on_disk);
  RunResult r = run_keys(data, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER}{SNAP}{ENTER}");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27003", "LOGTOOLS"}));
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_EQ(snap_row(r.snaps[0], 10), screen_row({{1, "THE COPY STOPPED AT KZR25001.DAT"}}));
  EXPECT_NE(snap_row(r.snaps[0], 12).find("KZR25001.BUP ON THE DISKETTE ENDS IN PART OF A RECORD"),
            std::string::npos)
      << snap_row(r.snaps[0], 12);
  EXPECT_EQ(data.read("KZR25001.DAT"), on_disk);
  EXPECT_FALSE(data.exists("RST25001.DAT"));
  EXPECT_EQ(data.read("KZR25000.DAT"), kMasterInfo);
}

// A file of a back-up's name whose header holds no date (another program's
// file, a damaged diskette) is not taken for a back-up file.
TEST(BackupRestore, AFileWhoseHeaderHoldsNoDateIsNotOnTheDiskette) {
  TempDir data;
  std::filesystem::create_directories(data / "diskettes/A/1");
  data.write(on_volume(1, "KZR25000.BUP"),
             backup_header(testing::bytes({0x00, 0x00, 0x00, 0xFF}), kPart1, kLastPart, 1110) +
                 kMasterInfo);
  RunResult r = run_keys(data, "KZA27003", "2A{ENTER}{ENTER}{SNAP}");
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_EQ(snap_row(r.snaps[0], 9),
            screen_row({{14, "WRONG DISKETTE - REQUESTED FILE IS NOT ON THIS DISKETTE"}}));
}

// The first part of a file missing, or another part in its place, sends the
// restore back to the first file and its date question.
TEST_F(BackupTest, AWrongFirstPartStartsTheRestoreAgain) {
  ASSERT_EQ(back_up().status, 3);
  // Volume 4: a second part of the master information.
  std::filesystem::create_directories(data_ / "diskettes/A/4");
  data_.write(on_volume(4, "KZR25000.BUP"),
              backup_header(kDec3185, kPart2, kLastPart, 1110) + kMasterInfo);
  const struct {
    const char* name;
    std::string keys;
    int row;
    int column;
    const char* text;
  } cases[] = {
      {"missing", "{PGDN}{ENTER}{SNAP}", 9, 14,
       "WRONG DISKETTE - REQUESTED FILE IS NOT ON THIS DISKETTE"},
      {"a later part", "{PGDN}{PGDN}{PGDN}{ENTER}{SNAP}", 9, 12,
       "WRONG DISKETTE - THIS IS DISKETTE NUMBER  2 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run_keys(data_, "KZA27003", "2A{ENTER}" + c.keys + "{PGUP*3}{ENTER}{SNAP}");
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_EQ(snap_row(r.snaps[0], c.row), screen_row({{c.column, c.text}}));
    EXPECT_EQ(snap_row(r.snaps[1], 15),
              screen_row({{23, "IS THIS THE CORRECT DISKETTE? (Y/N) _"}}));
  }
}

// The date of a back-up: the day must exist in its month, February 29
// only in a year that divides by 4.
TEST(BackupDate, OnlyDaysOfTheCalendarAreAccepted) {
  const struct {
    const char* date;
    bool accepted;
    const char* cursor;  // "DATE CORRECT", or the date field asked again
  } cases[] = {
      {"022984", true, "9,50"},  {"022985", false, "6,37"}, {"043185", false, "6,37"},
      {"123100", true, "9,50"},  {"063085", true, "9,50"},  {"022900", true, "9,50"},
      {"001085", false, "6,40"},  // month 0 is asked again at once: 10 is the month
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    TempDir data;
    RunResult r = run_keys(data, "KZA27003", std::string("1A8{ENTER}{ENTER}") + c.date + "{SNAP}");
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], 9) == screen_row({{31, "DATE CORRECT (Y/N) _"}}), c.accepted);
    EXPECT_EQ(testing::snap_cursor(r.snaps[0]), c.cursor);
  }
}

// A volume that fills before the count says so (a diskette in memory that
// holds less than the capacity entered) is a full diskette like any other:
// the records not written go on the next one, and the set restores whole.
TEST_F(BackupTest, AVolumeFullBeforeItsCountLosesNothing) {
  MemoryDrive drive('A');
  drive.fill_at(4100);
  auto small_diskettes = [&drive](Machine& machine) {
    machine.install_drive(testing::lend(drive));
  };
  RunResult b = run_keys(data_, "KZA27003",
                         "1A8{ENTER}{ENTER}123185Y{ENTER}{ENTER*3}"
                         "{ENTER*4}{ENTER}"    // four full diskettes, responses complete
                         "{ENTER*3}{F1}{F1}",  // EMS, summaries, all done; sign off
                         small_diskettes);
  EXPECT_EQ(b.status, 0) << b.error;
  // Volume 1 took the header of the responses; volume 2 two of the five
  // records the count allowed, volume 3 two more, volume 4 the fifth; the
  // count then filled volume 4, and volume 5 has the last two.
  const std::vector<std::string> expected = {
      backup_header(kDec3185, kPart1, kContinues, 1145),
      backup_header(kDec3185, kPart2, kContinues, 1145) + kResponses[0] + kResponses[1],
      backup_header(kDec3185, kPart3, kContinues, 1145) + kResponses[2] + kResponses[3],
      backup_header(kDec3185, testing::kPart4, kContinues, 1145) + kResponses[4],
      backup_header(kDec3185, testing::kPart5, kLastPart, 1145) + kResponses[5] + kResponses[6],
  };
  for (int v = 1; v <= 5; ++v) {
    EXPECT_EQ(drive.files(v)["KZR25003.BUP"], expected[v - 1]) << "volume " << v;
  }
  EXPECT_TRUE(drive.files(5).count("KZR25010.BUP"));

  data_.write("KZR25003.DAT", "");
  RunResult r =
      run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER*3}{ENTER*4}{ENTER}{ENTER*3}{F1}{F1}",
               small_diskettes);
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat(kResponses));
  EXPECT_EQ(data_.read("KZR25004.DAT"), concat(kEms));
}

// F1 at a diskette prompt gives the copy up, so a clerk without the right
// diskette is not held there: a restore goes back to the drive screen, in
// its first file as after a sort, with the file being restored as it was; a
// back-up goes back to the menu.
TEST_F(BackupTest, F1AtADiskettePromptGivesTheCopyUp) {
  ASSERT_EQ(back_up().status, 3);
  const std::string before = concat({kResponses[2]});
  // A restore given up after files were restored says which.
  const std::string three = "RESTORE GIVEN UP: KZR25000.DAT TO KZR25002.DAT ARE FROM THE BACK-UP";
  const struct {
    const char* name;
    std::string keys;
    const char* screen;
    std::string notice;
  } cases[] = {
      {"restore, end of diskette after a sort", "2A{ENTER}{ENTER}Y{ENTER*3}{F1}{SNAP}", "KZS27007",
       three},
      {"restore, a wrong volume after a sort", "2A{ENTER}{ENTER}Y{ENTER*3}{PGDN}{ENTER}{F1}{SNAP}",
       "KZS27007", three},
      {"restore, no first part", "2A{ENTER}{PGDN}{ENTER}{F1}{SNAP}", "KZS27007", ""},
      {"back-up, diskette full", "1A8{ENTER}{ENTER}123185Y{ENTER*4}{F1}{SNAP}", "KZS27006",
       "BACK-UP GIVEN UP: THE DISKETTES DO NOT HOLD A WHOLE BACK-UP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data_.write("KZR25003.DAT", before);
    RunResult r = run_keys(data_, "KZA27003", c.keys);
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_EQ(snap_row(r.snaps[0], 1).substr(0, 8), c.screen);
    EXPECT_EQ(snap_row(r.snaps[0], 24), screen_row({{1, c.notice}}));
    EXPECT_EQ(data_.read("KZR25003.DAT"), before);
    EXPECT_FALSE(data_.exists("RST25003.DAT"));
  }

  // The same in the first file, before any sort: the master information on
  // two diskettes, F1 at "END OF DISKETTE", the drive screen, nothing
  // restored and nothing to say.
  ASSERT_EQ(run_keys(data_, "KZA27003", "1A1{ENTER}{ENTER}123185Y{ENTER*40}{F1}{F1}").status, 0);
  RunResult first = run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{SNAP}{F1}{SNAP}");
  ASSERT_GE(first.snaps.size(), 2u);
  EXPECT_EQ(
      snap_row(first.snaps[0], 12),
      screen_row({{9, "END OF DISKETTE.  INSERT NEXT DISKETTE AND PRESS 'ENTER' WHEN READY"}}));
  EXPECT_EQ(snap_row(first.snaps[1], 1).substr(0, 8), "KZS27007");
  EXPECT_EQ(snap_row(first.snaps[1], 24), screen_row({}));
}

// A restore started again from the first file (the mutual aid masters not
// on the diskette) and then refused at the date question has still brought
// the master information back, and says so.
TEST_F(BackupTest, ARestoreStartedAgainNamesWhatItBroughtBackBefore) {
  ASSERT_EQ(back_up().status, 3);
  std::filesystem::remove(data_ / on_volume(1, "KZR25001.BUP"));
  RunResult r = run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER}{SNAP}{ENTER}N{SNAP}");
  ASSERT_GE(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 9),
            screen_row({{14, "WRONG DISKETTE - REQUESTED FILE IS NOT ON THIS DISKETTE"}}));
  EXPECT_EQ(snap_row(r.snaps[1], 1).substr(0, 8), "KZS27007");
  EXPECT_EQ(snap_row(r.snaps[1], 24),
            screen_row({{1, "RESTORE GIVEN UP: KZR25000.DAT IS FROM THE BACK-UP"}}));
}

// A capacity below one batch of the longest records: each diskette still
// takes a batch, so the back-up ends (rather than asking for diskettes
// without end) and the set restores whole.
TEST_F(BackupTest, ACapacityBelowOneBatchStillGetsOn) {
  RunResult b = run_keys(data_, "KZA27003", "1A1{ENTER}{ENTER}123185Y{ENTER*40}{F1}{F1}");
  EXPECT_EQ(b.status, 0) << b.error;
  data_.write("KZR25003.DAT", "");
  data_.write("KZR25000.DAT", "");
  RunResult r = run_keys(data_, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER*60}{F1}{F1}");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(data_.read("KZR25000.DAT"), kMasterInfo);
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat(kResponses));
  EXPECT_EQ(data_.read("KZR25004.DAT"), concat(kEms));
}

// A diskette write that fails for another reason than a full diskette
// stops the back-up with the file named; the utilities menu follows.
TEST_F(BackupTest, AFailedDisketteWriteStopsTheBackUp) {
  MemFileSystem diskettes;
  auto failing_drive = [&diskettes](Machine& machine) {
    machine.install_drive(make_directory_drive('A', "/A", false, diskettes));
    diskettes.fail_write(12);
  };
  RunResult r = run_keys(data_, "KZA27003", std::string(kBackUpKeys) + "{SNAP}", failing_drive);
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27003", "LOGTOOLS"}));
  const auto stop = std::find_if(r.snaps.begin(), r.snaps.end(), [](const std::string& snap) {
    return snap_row(snap, 10).starts_with("THE COPY STOPPED AT KZR2500");
  });
  ASSERT_NE(stop, r.snaps.end());
  EXPECT_NE(snap_row(*stop, 10).find(".BUP"), std::string::npos) << snap_row(*stop, 10);
  EXPECT_EQ(snap_row(*stop, 14), screen_row({{29, "PRESS ENTER TO CONTINUE"}}));
  EXPECT_EQ(data_.read("KZR25003.DAT"), concat(kResponses));
}

// A restore whose disk runs out of room while it copies a file stops with
// the file named; that file on disk is as it was and its work file is gone.
// The clerk is told which files came from the back-up and which did not,
// on the stop screen and on the utilities menu that follows.
TEST(BackupRestoreOnAFullDisk, StopsWithTheFileAsItWas) {
  MemFileSystem files;
  const Directory data(files, "/data");
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  ASSERT_TRUE(data.write_all("KZR25000.DAT", kMasterInfo).is_ok());
  ASSERT_TRUE(data.write_all("KZR25001.DAT", concat(kMutualAid)).is_ok());
  ASSERT_TRUE(data.write_all("KZR25002.DAT", concat(kAttendance)).is_ok());
  ASSERT_TRUE(data.write_all("KZR25003.DAT", concat(kResponses)).is_ok());
  ASSERT_TRUE(data.write_all("EOD25.DAT", kCounters).is_ok());
  RunResult b = run_keys(data, "KZA27003", "1A100{ENTER}{ENTER}123185Y{ENTER*8}{F1}{F1}");
  ASSERT_EQ(b.status, 0) << b.error;
  const std::string before = concat({kResponses[3], kResponses[4]});
  ASSERT_TRUE(data.write_all("KZR25003.DAT", before).is_ok());

  // Room for the first files, not for a second copy of the responses.
  files.fill_up_at(files.used() + 3000);
  RunResult r = run_keys(data, "KZA27003", "2A{ENTER}{ENTER}Y{ENTER*3}{SNAP}{ENTER}{F1}{F1}");
  // The screen file on the same full disk misses its last screen, which
  // the run says.
  EXPECT_EQ(r.status, 1) << r.error;
  EXPECT_NE(r.error.find("cannot write /data/.screens.txt: "), std::string::npos) << r.error;
  ASSERT_GE(r.snaps.size(), 1u);
  EXPECT_EQ(snap_row(r.snaps[0], 10), screen_row({{1, "THE COPY STOPPED AT KZR25003.DAT"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 14),
            screen_row({{1, "KZR25000.DAT TO KZR25002.DAT ARE FROM THE BACK-UP"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 15),
            screen_row({{1, "KZR25003.DAT TO KZR25010.DAT ARE AS THEY WERE"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 17), screen_row({{29, "PRESS ENTER TO CONTINUE"}}));
  // The full disk takes no snapshot of the menu; what it wrote is in the
  // transcript.
  const std::string menu_notice =
      "RESTORE STOPPED: KZR25000.DAT TO KZR25002.DAT ARE FROM THE BACK-UP";
  EXPECT_NE(r.transcript->find("KZS27000\n"), std::string::npos);
  EXPECT_NE(r.transcript->find(menu_notice), std::string::npos);
  EXPECT_EQ(data.read_all("KZR25003.DAT"), before);
  EXPECT_FALSE(data.exists("RST25003.DAT"));
  EXPECT_EQ(data.read_all("KZR25002.DAT"), concat(kAttendance));
  EXPECT_EQ(r.chain.back(), "LOGHOME");
}

// A back-up to a drive whose disk is full: the fresh diskette put in at
// "DISKETTE FULL" takes nothing either, so the back-up is given up at once,
// as F1 gives it up, and the clerk is told the drive itself is full; no
// further volume is asked for or made, however often Enter is pressed.
TEST(BackupToAFullDrive, SaysTheDriveIsFullInsteadOfAskingForDiskettes) {
  MemFileSystem files;
  const Directory data(files, "/data");
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  ASSERT_TRUE(data.write_all("KZR25000.DAT", kMasterInfo).is_ok());
  ASSERT_TRUE(data.write_all("KZR25001.DAT", concat(kMutualAid)).is_ok());
  ASSERT_TRUE(data.write_all("KZR25002.DAT", concat(kAttendance)).is_ok());
  ASSERT_TRUE(data.write_all("KZR25003.DAT", concat(kResponses)).is_ok());
  ASSERT_TRUE(data.write_all("EOD25.DAT", kCounters).is_ok());
  files.fill_up_at(files.used() + 2000);
  RunResult r = run_keys(data, "KZA27003", "1A100{ENTER}{ENTER}123185Y{ENTER*60}{F1}{F1}");
  EXPECT_EQ(r.chain.back(), "LOGTOOLS") << r.error;
  // The screen file is on the same full disk; what was written to the
  // screen is counted instead.
  const std::string& said = *r.transcript;
  size_t full = 0;
  for (size_t at = said.find("DISKETTE FULL."); at != std::string::npos;
       at = said.find("DISKETTE FULL.", at + 1)) {
    ++full;
  }
  EXPECT_EQ(full, 1u) << said;
  EXPECT_NE(r.transcript->find("BACK-UP GIVEN UP: DRIVE A ITSELF IS FULL - MAKE ROOM ON ITS DISK"),
            std::string::npos)
      << *r.transcript;
  EXPECT_FALSE(files.is_directory("/data/diskettes/A/3"));
  EXPECT_EQ(data.read_all("KZR25003.DAT"), concat(kResponses));
}

}  // namespace
}  // namespace firelog
