// The screens the diskette programs share, as KZA27003 shows them: the
// drive screen with its capacity, help and diskettes needed, and the drive
// kept across a hand-over.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diskettes/diskette_fixture.h"
#include "platform/drive.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;
using testing::run_keys;
using testing::RunResult;
using testing::screen_row;
using testing::snap_cursor;
using testing::snap_row;
using testing::TempDir;

TEST(DriveScreen, FieldsAndTheirKeys) {
  const struct {
    const char* name;
    const char* keys;  // after "1" on the menu
    int row;
    std::string shown;
    const char* cursor;
  } cases[] = {
      {"the screen", "{SNAP}", 4, screen_row({{21, "ENTER DISKETTE DRIVE DESIGNATION (A-P) _"}}),
       "4,60"},
      {"a digit is asked again", "1{SNAP}", 7, screen_row({}), "4,60"},
      {"a letter beyond P is asked again", "Q{SNAP}", 7, screen_row({}), "4,60"},
      {"a letter goes on to the capacity", "P{SNAP}", 8,
       screen_row({{21, "NEAREST THOUSAND BYTES              ____"}}), "8,57"},
      {"F2 shows the help", "{F2}{SNAP}", 1,
       screen_row({{1, "KZS27009"}, {30, "FORMATTING DISKETTES"}, {70, "F1 = RETURN"}}), "24,1"},
      {"F1 leaves the help", "{F2}{F1}{SNAP}", 1,
       screen_row({{1, "KZS27007"}, {34, "BACK-UP"}, {71, "F1 = MENU"}}), "4,60"},
      {"backing out of the capacity asks for the drive again", "B{BS}{SNAP}", 4,
       screen_row({{21, "ENTER DISKETTE DRIVE DESIGNATION (A-P) _"}}), "4,60"},
      {"a function key on the capacity asks again", "B{F4}{SNAP}", 8,
       screen_row({{21, "NEAREST THOUSAND BYTES              ____"}}), "8,57"},
      {"the prompt to go on", "B9{ENTER}{SNAP}", 17,
       screen_row({{20, "PRESS 'ENTER' TO CONTINUE OR 'F3' TO ABORT"}}), "24,1"},
      {"a key typed at the prompt asks again", "B9{ENTER}x{SNAP}", 17,
       screen_row({{20, "PRESS 'ENTER' TO CONTINUE OR 'F3' TO ABORT"}}), "24,1"},
      {"backing out of the prompt goes to the capacity", "B9{ENTER}{BS}{SNAP}", 8,
       screen_row({{21, "NEAREST THOUSAND BYTES              ____"}}), "8,57"},
      {"F1 goes back to the menu", "B{F1}{SNAP}", 8, screen_row({{30, "1 - BACK-UP DATA FILES"}}),
       "13,30"},
      {"the drive entered is kept for the run", "B9{ENTER}{ENTER}{F1}1{SNAP}", 4,
       screen_row({{21, "ENTER DISKETTE DRIVE DESIGNATION (A-P) B"}}), "8,57"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    RunResult r = run_keys(data, "KZA27003", std::string("1") + c.keys);
    ASSERT_GE(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], c.row), c.shown);
    EXPECT_EQ(snap_cursor(r.snaps[0]), c.cursor);
  }
}

// F3 at the prompt ends the program; the utilities menu runs.
TEST(DriveScreen, F3Aborts) {
  TempDir data;
  RunResult r = run_keys(data, "KZA27003", "1B9{ENTER}{F3}");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"KZA27003", "LOGTOOLS"}));
}

// 362 thousand bytes are 362 x 990 usable; the diskettes needed are the
// whole part of the bytes over that, plus one.
TEST(DriveScreen, DiskettesNeeded) {
  const struct {
    size_t bytes;
    const char* needed;
    const char* capacity = "362{ENTER}";
  } cases[] = {
      {0, "YOU WILL NEED 1 FORMATTED DISKETTE"},
      {358379, "YOU WILL NEED 1 FORMATTED DISKETTE"},
      {358380, "YOU WILL NEED 2 FORMATTED DISKETTES"},
      {3 * 358380 + 5, "YOU WILL NEED 4 FORMATTED DISKETTES"},
      // A capacity entered again: the shorter line leaves nothing of the
      // longer one.
      {358379, "YOU WILL NEED 1 FORMATTED DISKETTE", "1{ENTER}{BS}362{ENTER}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    TempDir data;
    // The back-up counts the bytes of its files, whatever they hold.
    data.write("KZR25010.DAT", std::string(c.bytes / 2, 'x'));
    data.write("KZR25002.DAT", std::string(c.bytes - c.bytes / 2, 'y'));
    RunResult r = run_keys(data, "KZA27003", std::string("1A") + c.capacity + "{SNAP}");
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_EQ(snap_row(r.snaps[0], 11), screen_row({{21, c.needed}}));
    EXPECT_EQ(snap_row(r.snaps[0], 12), screen_row({{21, "TO DO THIS BACKUP"}}));
  }
}

// A restore resumed after a sort takes its drive from DRVNAM.$$$, which must
// name a drive A-P; anything else leaves the restore for the menu.
TEST(ResumedRestore, TheDriveMustBeALetterFromAToP) {
  const std::string resume =
      record_of(50, {{1, "KZA27003"}, {11, "5"}, {12, "KZR25004.IDX"}, {26, testing::mbf4(19)}});
  const struct {
    const char* name;
    std::optional<std::string> drive_file;
    bool resumed;
  } cases[] = {
      {"a drive", "C\r\n", true},       {"a lower-case letter", "c\r\n", false},
      {"beyond P", "Z\r\n", false},     {"two letters", "AB\r\n", false},
      {"no file", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    data.write("KZSORTK.DAT", resume);
    if (c.drive_file) data.write("DRVNAM.$$$", *c.drive_file);
    RunResult r = run_keys(data, "KZA27003", "{SNAP}");
    ASSERT_GE(r.snaps.size(), 1u);
    EXPECT_FALSE(data.exists("DRVNAM.$$$"));
    EXPECT_FALSE(data.exists("KZSORTK.DAT"));
    if (c.resumed) {
      // The restore goes on with file 6 on drive C, volume 1.
      EXPECT_EQ(snap_row(r.snaps[0], 9),
                screen_row({{14, "WRONG DISKETTE - REQUESTED FILE IS NOT ON THIS DISKETTE"}}));
      EXPECT_EQ(snap_row(r.snaps[0], 25),
                screen_row({{1, "DRIVE C: VOLUME 1 - SAME DISK AS THE DATA"}}));
    } else {
      EXPECT_EQ(snap_row(r.snaps[0], 1).substr(0, 8), "KZS27006");
      EXPECT_EQ(snap_row(r.snaps[0], 24),
                screen_row({{1, "THE RESTORE CANNOT GO ON: DRVNAM.$$$ NAMES NO DRIVE A-P"}}));
    }
  }
}

// A removable drive is its directory: row 25 names it and the files go
// straight into it.
TEST(RemovableDrive, RowTwentyFiveNamesTheDirectory) {
  TempDir data;
  TempDir stick;
  data.write("KZR25001.DAT", testing::mutual_aid_record("   17", "RIVER FD"));
  RunResult r =
      run_keys(data, "KZA27003", "1A100{ENTER}{ENTER}123185Y{SNAP}{ENTER*8}",
               [&stick](Machine& machine) { machine.map_drive('A', stick.path(), true); });
  ASSERT_GE(r.snaps.size(), 1u);
  // The stick is a folder on the disk of the data, as a stick not mounted is.
  EXPECT_EQ(snap_row(r.snaps[0], 25),
            screen_row({{1, "DRIVE A: " + stick.path().string() + " - SAME DISK AS THE DATA"}}));
  EXPECT_TRUE(stick.exists("KZR25000.BUP"));
  EXPECT_TRUE(stick.exists("KZR25001.BUP"));
  EXPECT_FALSE(stick.exists(".in-drive"));

  // A directory too long for the row keeps its end.
  const std::filesystem::path deep = stick.path() / std::string(60, 'd') / "BACKUPS";
  std::filesystem::create_directories(deep);
  RunResult far = run_keys(data, "KZA27003", "1A100{ENTER}{ENTER}123185Y{SNAP}",
                           [&deep](Machine& machine) { machine.map_drive('A', deep, true); });
  ASSERT_GE(far.snaps.size(), 1u);
  const std::string row = snap_row(far.snaps[0], 25);
  EXPECT_TRUE(row.starts_with("DRIVE A: ...")) << row;
  EXPECT_TRUE(row.ends_with("/BACKUPS - SAME DISK AS THE DATA ")) << row;

  // A drive on another disk says nothing of the kind.
  MemFileSystem elsewhere;
  RunResult apart = run_keys(
      data, "KZA27003", "1A100{ENTER}{ENTER}123185Y{SNAP}", [&elsewhere](Machine& machine) {
        machine.install_drive(make_directory_drive('A', "/stick", true, elsewhere));
      });
  ASSERT_GE(apart.snaps.size(), 1u);
  EXPECT_EQ(snap_row(apart.snaps[0], 25), screen_row({{1, "DRIVE A: /stick"}}));
}

}  // namespace
}  // namespace firelog
