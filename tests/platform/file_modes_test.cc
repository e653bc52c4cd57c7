// What the suite makes on the machine's file system gives nothing to other
// users, whatever the umask; a data directory shared with its group shares
// what is made in it with the group; existing files keep their modes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/tool_run.h"
#include "platform/file_system.h"
#include "records/purge_archive.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::run_firelog;
using testing::TempDir;
using testing::ToolRun;

unsigned mode_of(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// The umask of a usual login, which would leave new files readable by all.
class UsualUmask : public ::testing::Test {
 protected:
  UsualUmask() : saved_(::umask(022)) {}
  ~UsualUmask() override { ::umask(saved_); }

 private:
  mode_t saved_;
};

struct Sharing {
  unsigned folder;  // the mode of the folder things are made in
  unsigned file;    // a new file in it
  unsigned made;    // a new folder in it
};
constexpr Sharing kSharings[] = {
    {0700, 0600, 0700},
    {0750, 0640, 0750},
    {0770, 0660, 0770},
    // Other users may enter: the group is given nothing either.
    {0755, 0600, 0700},
    {0775, 0600, 0700},
};

TEST_F(UsualUmask, EveryWayOfMakingAFileOrFolderTakesItsModeFromTheFolder) {
  FileSystem& files = real_file_system();
  for (const Sharing& s : kSharings) {
    SCOPED_TRACE(::testing::PrintToString(s.folder));
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), s.folder), 0);
    std::unique_ptr<OpenFile> opened;
    ASSERT_TRUE(files.open(dir / "KZR25003.DAT", opened).is_ok());
    ASSERT_TRUE(files.write_whole(dir / "KZR25003.IDX", "x").is_ok());
    ASSERT_TRUE(files.append(dir / "AUDIT.LOG", "x\n").is_ok());
    std::unique_ptr<DirectoryLease> lease;
    ASSERT_TRUE(files.lock(dir.path(), lease).is_ok());
    ASSERT_TRUE(files.create_directories(dir / "diskettes" / "A").is_ok());
    for (const char* name : {"KZR25003.DAT", "KZR25003.IDX", "AUDIT.LOG", kLockFileName}) {
      EXPECT_EQ(mode_of(dir / name), s.file) << name;
    }
    EXPECT_EQ(mode_of(dir / "diskettes"), s.made);
    EXPECT_EQ(mode_of(dir / "diskettes" / "A"), s.made);
  }
}

TEST_F(UsualUmask, AFileWrittenAfreshOrReplacedKeepsItsMode) {
  FileSystem& files = real_file_system();
  TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0750), 0);
  dir.write("KZR25003.IDX", "old");
  dir.write("KZR25003.DAT", "old");
  dir.write("KZR25003.TMP", "new");
  ASSERT_EQ(::chmod((dir / "KZR25003.IDX").c_str(), 0664), 0);
  ASSERT_EQ(::chmod((dir / "KZR25003.DAT").c_str(), 0604), 0);
  ASSERT_TRUE(files.write_whole(dir / "KZR25003.IDX", "new").is_ok());
  ASSERT_TRUE(files.rename(dir / "KZR25003.TMP", dir / "KZR25003.DAT").is_ok());
  EXPECT_EQ(mode_of(dir / "KZR25003.IDX"), 0664u);
  EXPECT_EQ(mode_of(dir / "KZR25003.DAT"), 0604u);
  EXPECT_EQ(dir.read("KZR25003.DAT"), "new");
}

// A department's data directory 0700 and one 0750: the data set seed
// makes, the purge archive and an export in it.
TEST_F(UsualUmask, WhatTheSuiteMakesInADataDirectoryIsKeptToItsOwnerOrItsGroup) {
  for (const Sharing& s : {kSharings[0], kSharings[1]}) {
    SCOPED_TRACE(::testing::PrintToString(s.folder));
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), s.folder), 0);
    const std::string data = (dir / "fd").string();
    ToolRun seeded = run_firelog({"seed", data, "--reports", "5"});
    ASSERT_EQ(seeded.status, 0) << seeded.err;
    // A new data directory is closed to others; under a folder that lets
    // others in it is the owner's only.
    EXPECT_EQ(mode_of(data), s.made);
    const Directory fd(data);
    PurgeArchiver archiver(fd, kAttendanceFile, {2026, 12, 24, 6, 39, 12});
    ASSERT_TRUE(archiver.keep(std::string(59, ' ') + "D").is_ok());
    ToolRun exported = run_firelog({"export", "--data", data, "--output", data + "/export"});
    ASSERT_EQ(exported.status, 0) << exported.err;

    const unsigned in_data = s.folder == 0700 ? 0600 : 0640;
    std::vector<std::string> names;
    ASSERT_TRUE(fd.list(names).is_ok());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) EXPECT_EQ(mode_of(fd.path(name)), in_data) << name;
    for (const char* folder : {"purged", "export"}) {
      EXPECT_EQ(mode_of(fd.path(folder)), s.made) << folder;
    }
    for (const char* name : {"purged/KZR25002.DAT", "purged/JOURNAL.TXT", "export/reports.csv",
                             "export/ems_patients.csv"}) {
      EXPECT_EQ(mode_of(fd.path(name)), in_data) << name;
    }
  }
}

TEST(DataDirectoryCheck, WarnsOfADataDirectoryOtherUsersCanEnterAndOfAnUnchainedLog) {
  TempDir dir;
  // A new department's directory: its files there, still empty.
  dir.write("KZR25003.DAT", "");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ToolRun open = run_firelog({"check", dir.path().string()});
  EXPECT_EQ(open.status, 0) << open.out;
  EXPECT_NE(open.out.find("warning: " + dir.path().string() +
                          ": other users of the machine can enter the data directory (mode 0755)"),
            std::string::npos)
      << open.out;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0750), 0);
  ToolRun closed = run_firelog({"check", dir.path().string()});
  EXPECT_EQ(closed.out.find("warning"), std::string::npos) << closed.out;

  // A log from before the chain is a warning too, not a problem.
  dir.write("AUDIT.LOG", "{\"time\":\"2026-12-01 08:00:00\",\"kind\":\"add\"}\n");
  ToolRun unchained = run_firelog({"check", dir.path().string()});
  EXPECT_EQ(unchained.status, 0) << unchained.out;
  EXPECT_NE(unchained.out.find("warning: AUDIT.LOG: line 1 was written before the log was "
                               "chained (unchained)"),
            std::string::npos)
      << unchained.out;
}

}  // namespace
}  // namespace firelog
