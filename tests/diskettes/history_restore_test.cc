#include "diskettes/history_restore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "diskettes/diskette_fixture.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::attendance_record;
using testing::backup_header;
using testing::concat;
using testing::control_record;
using testing::index_entries;
using testing::kContinues;
using testing::kFeb2885;
using testing::kJan1586;
using testing::kLastPart;
using testing::kPart1;
using testing::kPart2;
using testing::on_volume;
using testing::record_of;
using testing::response_record;
using testing::run_keys;
using testing::RunResult;
using testing::screen_row;
using testing::snap_row;
using testing::TempDir;

const std::string kR1 = response_record("1     00", "850131");
const std::string kR2 = response_record("2     00", "850228", "D");
const std::string kA1 = attendance_record("1     00", "00042");
const std::string kA3 = attendance_record("2     00", "00007");
const std::string kAttendanceIndex = index_entries({{"1     0000042", 1}, {"2     0000007", 2}});
const std::string kResponseIndex = index_entries({{"1     00", 1}, {"2     00", 2}});
const std::string kHistoryCounts = control_record({2, 2, 2, 0, 0, 0, 0, 48, 0, 7}, "EOD-TAIL");
const std::string kDepartment = record_of(120, {{1, "RIVERTON FIRE DEPARTMENT"}});
const std::string kMasterInfo = record_of(1110, {{1, "TOWN OF RIVERTON"}});

// A history set of February 85 written on volumes of drive A as KZA27005
// leaves it; with `split_volume` 2 the responses go on, from their second
// record, on volume 2 (with `second_date` in that part's header), which
// holds the rest of the set.
void write_set(const TempDir& data, int split_volume, const std::string& second_date) {
  for (int v = 1; v <= split_volume; ++v) {
    std::filesystem::create_directories(data / ("diskettes/A/" + std::to_string(v)));
  }
  auto put = [&](int v, std::string_view name, const std::string& bytes) {
    data.write(on_volume(v, name), bytes);
  };
  const int last = split_volume;
  put(1, "HST25002.DAT", backup_header(kFeb2885, kPart1, kLastPart, 60) + kA1 + kA3);
  put(1, "HST25002.IDX", backup_header(kFeb2885, kPart1, kLastPart, 21) + kAttendanceIndex);
  if (split_volume == 1) {
    put(1, "HST25003.DAT", backup_header(kFeb2885, kPart1, kLastPart, 1145) + kR1 + kR2);
  } else {
    put(1, "HST25003.DAT", backup_header(kFeb2885, kPart1, kContinues, 1145) + kR1);
    put(last, "HST25003.DAT", backup_header(second_date, kPart2, kLastPart, 1145) + kR2);
  }
  put(last, "HST25003.IDX", backup_header(kFeb2885, kPart1, kLastPart, 16) + kResponseIndex);
  // No EMS patients were moved: headers alone.
  put(last, "HST25004.DAT", backup_header(kFeb2885, kPart1, kLastPart, 120));
  put(last, "HST25004.IDX", backup_header(kFeb2885, kPart1, kLastPart, 19));
  put(last, "EODH25.DAT", kHistoryCounts);
  put(last, "FDMASTH.DAT", kDepartment);
  put(last, "HST25000.DAT", kMasterInfo);
}

void expect_restored(const TempDir& data) {
  EXPECT_EQ(data.read("HST25002.DAT"), kA1 + kA3);
  EXPECT_EQ(data.read("HST25002.IDX"), kAttendanceIndex);
  EXPECT_EQ(data.read("HST25003.DAT"), kR1 + kR2);
  EXPECT_EQ(data.read("HST25003.IDX"), kResponseIndex);
  EXPECT_EQ(data.get("HST25004.DAT"), "");
  EXPECT_EQ(data.get("HST25004.IDX"), "");
  // E(3) of the history counts is the number of responses restored.
  EXPECT_EQ(data.read("EODH25.DAT"), kHistoryCounts);
  EXPECT_EQ(data.read("FDMASTH.DAT"), kDepartment);
  EXPECT_EQ(data.read("HST25000.DAT"), kMasterInfo);
}

size_t count_of(const std::string& text, std::string_view piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(HistoryRestore, OneVolumeSet) {
  TempDir data;
  write_set(data, 1, kFeb2885);
  data.write("HST25003.DAT", "the history of an earlier restore");
  data.write("KZR25003.DAT", "live responses");
  RunResult r = run_keys(data, "KZA27006", "A{ENTER}{ENTER}{SNAP}Y{SNAP}{ENTER}");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27006", "LOGTOOLS", "KZSORT", "LOGTOOLS"}));
  expect_restored(data);
  EXPECT_EQ(count_of(*r.transcript, "IS THIS THE CORRECT DISKETTE? (Y/N) _"), 1u);
  ASSERT_EQ(r.snaps.size(), 3u);
  EXPECT_EQ(snap_row(r.snaps[0], 14), screen_row({{23, "THIS BACK-UP WAS CREATED ON 02-28-85"}}));
  EXPECT_EQ(snap_row(r.snaps[1], 12),
            screen_row({{18, "ALL FILES SUCCESSFULLY RESTORED.  THANK YOU."}}));
  // The live files are not touched.
  EXPECT_EQ(data.read("KZR25003.DAT"), "live responses");
}

// The responses continue on volume 2; a volume 2 of another history run
// (another month-end date) is refused and the disk file stays as it was.
TEST(HistoryRestore, TwoVolumeSet) {
  const struct {
    const char* name;
    std::string second_date;
    bool restored;
  } cases[] = {
      {"the same run", kFeb2885, true},
      {"another run", kJan1586, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    write_set(data, 2, c.second_date);
    data.write("HST25003.DAT", "earlier");
    RunResult r = run_keys(data, "KZA27006", "A{ENTER}{ENTER}Y{SNAP}{ENTER}{SNAP}{ENTER}");
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_EQ(
        snap_row(r.snaps[0], 12),
        screen_row({{9, "END OF DISKETTE.  INSERT NEXT DISKETTE AND PRESS 'ENTER' WHEN READY"}}));
    if (c.restored) {
      expect_restored(data);
      EXPECT_EQ(snap_row(r.snaps[1], 12),
                screen_row({{18, "ALL FILES SUCCESSFULLY RESTORED.  THANK YOU."}}));
    } else {
      EXPECT_EQ(snap_row(r.snaps[1], 9),
                screen_row({{11, "WRONG DISKETTE - THIS DISKETTE IS DATED: 01/15/86"}}));
      EXPECT_EQ(snap_row(r.snaps[1], 11), screen_row({{11, "EXPECTING DISKETTE DATED: 02/28/85"}}));
      EXPECT_EQ(data.read("HST25003.DAT"), "earlier");
    }
  }
}

// A single-record file missing from the last volume is asked for like any
// other file: the volume that holds it is then taken, or F1 gives the
// restore up for the drive screen.
TEST(HistoryRestore, AMissingSingleRecordFileIsAskedFor) {
  const struct {
    const char* name;
    const char* keys;  // at the refusal
    bool restored;
  } cases[] = {
      {"the volume that holds it", "{PGDN}{ENTER}{SNAP}{ENTER}", true},
      {"F1", "{F1}{SNAP}{F1}", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    write_set(data, 1, kFeb2885);
    std::filesystem::create_directories(data / "diskettes/A/2");
    for (const char* name : {"FDMASTH.DAT", "HST25000.DAT"}) {
      std::filesystem::rename(data / on_volume(1, name), data / on_volume(2, name));
    }
    RunResult r = run_keys(data, "KZA27006", std::string("A{ENTER}{ENTER}Y{SNAP}") + c.keys);
    ASSERT_EQ(r.snaps.size(), 3u);
    EXPECT_EQ(snap_row(r.snaps[0], 9),
              screen_row({{14, "WRONG DISKETTE - REQUESTED FILE IS NOT ON THIS DISKETTE"}}));
    EXPECT_EQ(snap_row(r.snaps[0], 25),
              screen_row({{1, "DRIVE A: VOLUME 1 - SAME DISK AS THE DATA"}}));
    if (c.restored) {
      EXPECT_EQ(snap_row(r.snaps[1], 12),
                screen_row({{18, "ALL FILES SUCCESSFULLY RESTORED.  THANK YOU."}}));
      expect_restored(data);
    } else {
      EXPECT_EQ(snap_row(r.snaps[1], 1).substr(0, 8), "KZS27007");
      EXPECT_EQ(
          snap_row(r.snaps[1], 24),
          screen_row(
              {{1, "RESTORE GIVEN UP: HST25002.DAT TO HST25004.IDX ARE FROM THESE DISKETTES"}}));
      ASSERT_GE(r.chain.size(), 2u);
      EXPECT_EQ(r.chain[1], "LOGTOOLS");
      EXPECT_FALSE(data.exists("HST25000.DAT"));
      // The control record of the history, written last, is not there: the
      // history reports say the files are not one set.
      EXPECT_FALSE(data.exists("EODH25.DAT"));
    }
  }
}

// A history file cut short on its diskette is refused with its name; the
// history file on disk stays as it was. The files restored before it are
// named, and those left as they were.
TEST(HistoryRestore, ADisketteFileEndingInPartOfARecordIsRefused) {
  static const struct {
    const char* file;
    int record_length;
    std::string records;
    std::vector<std::string> outcome;  // rows 14 on
  } cases[] = {
      {"HST25002.DAT", 60, kA1 + kA3, {}},
      {"HST25003.DAT",
       1145,
       kR1 + kR2,
       {"HST25002.DAT TO HST25002.IDX ARE FROM THESE DISKETTES",
        "HST25003.DAT TO HST25000.DAT ARE AS THEY WERE"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir data;
    write_set(data, 1, kFeb2885);
    data.write(on_volume(1, c.file), backup_header(kFeb2885, kPart1, kLastPart, c.record_length) +
                                         c.records.substr(0, c.records.size() - 30));
    data.write(c.file, "earlier");
    RunResult r = run_keys(data, "KZA27006", "A{ENTER}{ENTER}Y{SNAP}{ENTER}{SNAP}");
    ASSERT_GE(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], 10),
              screen_row({{1, "THE COPY STOPPED AT " + std::string(c.file)}}));
    for (size_t i = 0; i < c.outcome.size(); ++i) {
      EXPECT_EQ(snap_row(r.snaps[0], 14 + static_cast<int>(i)), screen_row({{1, c.outcome[i]}}));
    }
    EXPECT_EQ(snap_row(r.snaps[0], c.outcome.empty() ? 14 : 17),
              screen_row({{29, "PRESS ENTER TO CONTINUE"}}));
    // The utilities menu follows, with the first line on its message line.
    if (!c.outcome.empty()) {
      EXPECT_EQ(snap_row(r.snaps[1], 24), screen_row({{1, "RESTORE STOPPED: " + c.outcome[0]}}));
    }
    EXPECT_EQ(data.read(c.file), "earlier");
    EXPECT_FALSE(data.exists("RST" + std::string(c.file).substr(3)));
  }
}

// The history reports say on their first screen when the history files on
// disk are not one set: a restore given up or cut off part-way (the
// control record of the history, written last, is not there), or files of
// one set beside the counts of another.
TEST(HistoryRestore, FilesOfMoreThanOneSetAreToldOnTheFirstScreen) {
  const std::string kNotOneSet =
      "THE HISTORY FILES ARE NOT ONE SET - RESTORE THE HISTORY DISKETTES AGAIN";
  const struct {
    const char* name;
    std::function<void(const TempDir&)> after_restore;
    bool one_set;
  } cases[] = {
      {"a whole restore", [](const TempDir&) {}, true},
      // The next set's responses continue on a volume of another run, and
      // F1 there gives the restore up: the attendance files are the new
      // set's, the rest the old one's.
      {"a restore given up part-way",
       [](const TempDir& data) {
         write_set(data, 2, kJan1586);
         run_keys(data, "KZA27006", "A{ENTER}{ENTER}Y{ENTER}{ENTER}{F1}");
       },
       false},
      {"counts of another set",
       [](const TempDir& data) {
         data.write("EODH25.DAT", control_record({2, 2, 5, 0, 0, 0, 0, 48, 0, 7}, "EOD-TAIL"));
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    write_set(data, 1, kFeb2885);
    run_keys(data, "KZA27006", "A{ENTER}{ENTER}Y{ENTER}");
    ASSERT_EQ(data.read("EODH25.DAT"), kHistoryCounts);
    c.after_restore(data);
    EXPECT_EQ(data.exists("EODH25.DAT"), c.name != std::string("a restore given up part-way"));
    RunResult r = run_keys(data, "KZA27007", "");
    EXPECT_EQ(r.row(24), screen_row({{1, c.one_set ? "" : kNotOneSet}}));
  }
}

// What KZA27005 writes, KZA27006 brings back: the history files on disk are
// the history work files of the move.
TEST(HistoryRestore, BringsBackWhatTheMoveWrote) {
  TempDir data;
  data.write("KZR25003.DAT", kR1 + kR2 + response_record("3     00", "850301"));
  data.write("KZR25003.IDX", index_entries({{"1     00", 1}, {"2     00", 2}, {"3     00", 3}}));
  data.write("KZR25002.DAT", kA1 + kA3);
  data.write("KZR25002.IDX", kAttendanceIndex);
  data.write("EOD25.DAT", control_record({2, 2, 3, 0, 0, 0, 0, 48, 0, 7}, "EOD-TAIL"));
  data.write("FDMAST.DAT", kDepartment);
  data.write("KZR25000.DAT", kMasterInfo);
  // A capacity of 3 thousand bytes: the responses take two diskettes.
  RunResult moved = run_keys(data, "KZA27005", "A3{ENTER}{ENTER}021085Y{ENTER}{ENTER*4}N");
  ASSERT_TRUE(data.exists(on_volume(2, "HST25003.DAT")));
  RunResult r = run_keys(data, "KZA27006", "A{ENTER}{ENTER}Y{ENTER*6}");
  for (const char* name : {"HST25002.DAT", "HST25002.IDX", "HST25003.DAT", "HST25003.IDX",
                           "HST25004.DAT", "HST25004.IDX"}) {
    std::string work = "KZR254" + std::string(name).substr(6);
    EXPECT_EQ(data.get(name), data.get(work)) << name;
  }
  EXPECT_EQ(data.read("HST25003.DAT"), kR1 + kR2);
  EXPECT_EQ(data.read("EODH25.DAT"), kHistoryCounts);

  // The history reports print from them: the reports of the month moved,
  // not the one that stayed.
  RunResult printed = run_keys(data, "KZA27007", "1013185022885Y{F1}");
  EXPECT_NE(printed.printer.find("REPORT NO 1     -00"), std::string::npos) << printed.printer;
  EXPECT_NE(printed.printer.find("DATE: 01-31-85"), std::string::npos);
  EXPECT_EQ(printed.printer.find("REPORT NO 3     -00"), std::string::npos);
}

}  // namespace
}  // namespace firelog
