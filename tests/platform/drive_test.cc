#include "platform/drive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/key_script.h"
#include "platform/mem_file_system.h"
#include "platform/memory_drive.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

// Each implementation of a drive, made fresh for every case, in a scratch
// directory on disk or on a file system in memory.
struct DriveKind {
  const char* name;
  std::function<std::unique_ptr<Drive>(const TempDir&, MemFileSystem&)> make;
};

const DriveKind kDriveKinds[] = {
    {"directory",
     [](const TempDir& dir, MemFileSystem&) { return make_directory_drive('B', dir / "B"); }},
    {"directory on in-memory files",
     [](const TempDir&, MemFileSystem& files) {
       return make_directory_drive('B', "/diskettes/B", false, files);
     }},
    {"memory", [](const TempDir&, MemFileSystem&) { return std::make_unique<MemoryDrive>('B'); }},
};

std::string read_record(Drive& drive, std::string_view name, int length, std::int64_t r) {
  std::unique_ptr<DriveFile> file;
  EXPECT_TRUE(drive.open(name, length, &file).is_ok());
  std::string out = "none";
  if (!file->read(r, out)) return "none";
  return out;
}

void write_records(Drive& drive, std::string_view name, int length,
                   std::initializer_list<std::string_view> records) {
  std::unique_ptr<DriveFile> file;
  ASSERT_TRUE(drive.open(name, length, &file).is_ok());
  std::int64_t r = 1;
  for (std::string_view record : records) ASSERT_TRUE(file->write(r++, record).is_ok());
}

// The promises every drive keeps, whatever stands behind it.
TEST(DriveContract, EveryImplementationKeepsThem) {
  const struct {
    const char* name;
    std::function<void(Drive&)> check;
  } cases[] = {
      {"a new drive has volume 1 in, empty",
       [](Drive& d) {
         EXPECT_EQ(d.volume(), 1);
         EXPECT_EQ(d.describe(), "DRIVE B: VOLUME 1");
         EXPECT_FALSE(d.exists("KZR25001.BUP"));
         EXPECT_EQ(d.length("KZR25001.BUP"), 0u);
         EXPECT_TRUE(d.remove("KZR25001.BUP").is_ok());
       }},
      {"records written are read back, a short one blank-filled",
       [](Drive& d) {
         write_records(d, "KZR25001.BUP", 4, {"AAAA", "BB"});
         EXPECT_TRUE(d.exists("KZR25001.BUP"));
         EXPECT_EQ(d.length("KZR25001.BUP"), 8u);
         EXPECT_EQ(read_record(d, "KZR25001.BUP", 4, 1), "AAAA");
         EXPECT_EQ(read_record(d, "KZR25001.BUP", 4, 2), "BB  ");
         EXPECT_EQ(read_record(d, "KZR25001.BUP", 4, 3), "none");
       }},
      {"a write within a record changes only its bytes",
       [](Drive& d) {
         write_records(d, "KZR25001.BUP", 4, {"AAAA", "BBBB"});
         write_records(d, "KZR25001.BUP", 4, {"xy"});
         EXPECT_EQ(read_record(d, "KZR25001.BUP", 4, 1), "xyAA");
         EXPECT_EQ(d.length("KZR25001.BUP"), 8u);
       }},
      {"opening creates an empty file",
       [](Drive& d) {
         std::unique_ptr<DriveFile> file;
         ASSERT_TRUE(d.open("KZR25002.BUP", 60, &file).is_ok());
         EXPECT_TRUE(d.exists("KZR25002.BUP"));
         EXPECT_EQ(file->record_count(), 0);
       }},
      {"volumes hold their own files",
       [](Drive& d) {
         write_records(d, "KZR25003.BUP", 2, {"v1"});
         ASSERT_TRUE(d.insert(2).is_ok());
         EXPECT_EQ(d.volume(), 2);
         EXPECT_EQ(d.describe(), "DRIVE B: VOLUME 2");
         EXPECT_FALSE(d.exists("KZR25003.BUP"));
         write_records(d, "KZR25003.BUP", 2, {"v2"});
         ASSERT_TRUE(d.insert(1).is_ok());
         EXPECT_EQ(read_record(d, "KZR25003.BUP", 2, 1), "v1");
         ASSERT_TRUE(d.insert(2).is_ok());
         EXPECT_EQ(read_record(d, "KZR25003.BUP", 2, 1), "v2");
       }},
      {"a file stays on the volume it was opened on",
       [](Drive& d) {
         std::unique_ptr<DriveFile> file;
         ASSERT_TRUE(d.open("KZR25004.BUP", 3, &file).is_ok());
         ASSERT_TRUE(d.insert(3).is_ok());
         ASSERT_TRUE(file->write(1, "one").is_ok());
         EXPECT_FALSE(d.exists("KZR25004.BUP"));
         ASSERT_TRUE(d.insert(1).is_ok());
         EXPECT_EQ(d.length("KZR25004.BUP"), 3u);
       }},
      {"a removed file is gone from its volume only",
       [](Drive& d) {
         write_records(d, "KZR25010.BUP", 1, {"a"});
         ASSERT_TRUE(d.insert(2).is_ok());
         write_records(d, "KZR25010.BUP", 1, {"b"});
         ASSERT_TRUE(d.remove("KZR25010.BUP").is_ok());
         EXPECT_FALSE(d.exists("KZR25010.BUP"));
         ASSERT_TRUE(d.insert(1).is_ok());
         EXPECT_TRUE(d.exists("KZR25010.BUP"));
       }},
      {"there is no volume 0",
       [](Drive& d) {
         EXPECT_FALSE(d.insert(0).is_ok());
         EXPECT_EQ(d.volume(), 1);
       }},
  };
  for (const DriveKind& kind : kDriveKinds) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      TempDir dir;
      MemFileSystem files;
      std::unique_ptr<Drive> drive = kind.make(dir, files);
      c.check(*drive);
    }
  }
}

// The volume in a directory's drive is kept in the directory, so a drive
// made again over it (after a hand-over) still has the same volume in; the
// volumes are folders named by their numbers.
TEST(DirectoryDrive, RemembersTheVolumeInTheDirectory) {
  TempDir dir;
  {
    std::unique_ptr<Drive> drive = make_directory_drive('A', dir / "A");
    ASSERT_TRUE(drive->insert(3).is_ok());
    write_records(*drive, "KZR25000.BUP", 5, {"HELLO"});
  }
  EXPECT_EQ(dir.read("A/3/KZR25000.BUP"), "HELLO");
  std::unique_ptr<Drive> again = make_directory_drive('A', dir / "A");
  EXPECT_EQ(again->volume(), 3);
  EXPECT_TRUE(again->exists("KZR25000.BUP"));
  EXPECT_TRUE(again->space_left().has_value());

  // A note of the volume that is no number puts volume 1 in.
  dir.write("A/.in-drive", "two\n");
  EXPECT_EQ(again->volume(), 1);
}

// A drive whose directory takes no note of the volume (read-only media)
// still has the volume put in for as long as the drive lasts.
TEST(DirectoryDrive, KeepsTheVolumeWhenTheDirectoryTakesNoNote) {
  MemFileSystem files;
  std::unique_ptr<Drive> drive = make_directory_drive('A', "/A", false, files);
  files.fail_write(1);
  EXPECT_TRUE(drive->insert(2).is_ok());
  EXPECT_EQ(drive->volume(), 2);
  EXPECT_FALSE(files.exists("/A/.in-drive"));
}

// A removable drive is the directory itself; the user swaps what is in it.
TEST(DirectoryDrive, RemovableIsOneVolume) {
  TempDir dir;
  std::unique_ptr<Drive> drive = make_directory_drive('C', dir / "stick", true);
  EXPECT_EQ(drive->volume(), 0);
  EXPECT_EQ(drive->describe(), "DRIVE C: " + (dir / "stick").string());
  write_records(*drive, "KZR25001.BUP", 2, {"ab"});
  EXPECT_EQ(dir.read("stick/KZR25001.BUP"), "ab");
  EXPECT_TRUE(drive->insert(2).is_ok());
  EXPECT_EQ(drive->volume(), 0);
  EXPECT_TRUE(drive->exists("KZR25001.BUP"));
  EXPECT_FALSE(dir.exists("stick/.in-drive"));
}

// A drive tells whether its volume lies on the disk of the data directory:
// on the machine's files by the file system each is on (a folder not made
// yet by the one it would be made on), on files in memory by the store.
TEST(DirectoryDrive, TellsWhetherItsVolumeIsOnTheDiskOfTheData) {
  TempDir dir;
  MemFileSystem files;
  MemFileSystem other_files;
  const bool proc_is_there = std::filesystem::exists("/proc/self");
  static const struct {
    const char* name;
    bool real;          // the machine's files (else `files`)
    const char* drive;  // the drive's directory (under `dir` when real and relative)
    bool removable;
    bool drive_elsewhere;  // the drive on `other_files`
    bool same;
  } cases[] = {
      {"a default drive in the data directory", true, "data/diskettes/A", false, false, true},
      {"a stick not mounted: the folder it would be made in", true, "media/usb", true, false, true},
      {"another file system", true, "/proc/firelog-drive", true, false, false},
      {"one store in memory", false, "/diskettes/A", false, false, true},
      {"two stores in memory", false, "/diskettes/A", false, true, false},
  };
  std::filesystem::create_directories(dir / "data");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.real && !c.same && !proc_is_there) continue;  // no second file system to hand
    std::unique_ptr<Drive> drive;
    if (c.real) {
      const std::filesystem::path at =
          c.drive[0] == '/' ? std::filesystem::path(c.drive) : dir / c.drive;
      drive = make_directory_drive('A', at, c.removable);
      EXPECT_EQ(drive->on_same_disk_as(real_file_system(), dir / "data"), c.same);
    } else {
      drive =
          make_directory_drive('A', c.drive, c.removable, c.drive_elsewhere ? other_files : files);
      EXPECT_EQ(drive->on_same_disk_as(files, "/data"), c.same);
    }
  }
  EXPECT_FALSE(MemoryDrive('A').on_same_disk_as(files, "/data"));
}

// A directory drive on files that fill up: the room left is what the file
// system has, and the write that finds none is a full volume.
TEST(DirectoryDrive, OnFilesThatFillUpTheVolumeIsFull) {
  MemFileSystem files;
  std::unique_ptr<Drive> drive = make_directory_drive('A', "/diskettes/A", false, files);
  EXPECT_EQ(drive->space_left(), std::nullopt);
  std::unique_ptr<DriveFile> file;
  ASSERT_TRUE(drive->open("KZR25001.BUP", 4, &file).is_ok());
  files.fill_up_at(files.used() + 8);
  EXPECT_EQ(drive->space_left(), 8u);
  ASSERT_TRUE(file->write(1, "AAAA").is_ok());
  ASSERT_TRUE(file->write(2, "BBBB").is_ok());
  Status full = file->write(3, "CCCC");
  EXPECT_TRUE(full.is_volume_full()) << full.message();
  EXPECT_EQ(drive->length("KZR25001.BUP"), 8u);
  EXPECT_EQ(drive->space_left(), 0u);
}

// A memory volume told to fill at a size refuses the write that would pass
// it, as a full diskette does, and keeps what it held; the next volume has
// room again.
TEST(MemoryDrive, FillsAtTheSizeItWasGiven) {
  MemoryDrive drive('A');
  drive.fill_at(10);
  EXPECT_EQ(drive.space_left(), 10u);
  std::unique_ptr<DriveFile> file;
  ASSERT_TRUE(drive.open("KZR25001.BUP", 4, &file).is_ok());
  ASSERT_TRUE(file->write(1, "AAAA").is_ok());
  ASSERT_TRUE(file->write(2, "BBBB").is_ok());
  EXPECT_EQ(drive.space_left(), 2u);
  Status full = file->write(3, "CC");
  EXPECT_TRUE(full.is_volume_full()) << full.message();
  EXPECT_EQ(drive.length("KZR25001.BUP"), 8u);
  // Within the file there is always room.
  EXPECT_TRUE(file->write(2, "bb").is_ok());
  EXPECT_EQ(drive.files(1)["KZR25001.BUP"], "AAAAbbBB");

  ASSERT_TRUE(drive.insert(2).is_ok());
  ASSERT_TRUE(drive.open("KZR25001.BUP", 4, &file).is_ok());
  EXPECT_TRUE(file->write(1, "CCCC").is_ok());
}

// A disk without room is told as a full volume, and the record file keeps
// its length, on a disk of the test's own that is full at eight bytes.
TEST(RecordFileWrite, ADiskWithoutRoomIsAFullVolume) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  ASSERT_TRUE(files.write_whole("/data/KZR25001.DAT", "AAAA").is_ok());
  files.fill_up_at(8);
  RecordFile file;
  ASSERT_TRUE(file.open(files, "/data/KZR25001.DAT", 4).is_ok());
  EXPECT_TRUE(file.write(2, "BBBB").is_ok());
  Status s = file.write(3, "CCCC");
  EXPECT_TRUE(s.is_volume_full()) << s.message();
  EXPECT_EQ(file.length(), 8u);
  EXPECT_TRUE(file.write(1, "DDDD").is_ok());
}

TEST(KeyScript, PageKeysAreExtendedKeys) {
  KeyScriptResult r = parse_key_script("{PGUP}{PGDN}");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.steps.size(), 2u);
  EXPECT_EQ(r.steps[0], (ScriptStep{ScriptStep::Kind::kExtended, 'I', 0}));
  EXPECT_EQ(r.steps[1], (ScriptStep{ScriptStep::Kind::kExtended, 'Q', 0}));
}

}  // namespace
}  // namespace firelog
