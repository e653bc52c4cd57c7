#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

// Reading a whole file tells a file that is not there from one that cannot
// be read, and never hands back part of a file as if it were all of it.
TEST(DirectoryReadWhole, TellsMissingFromUnreadable) {
  TempDir dir;
  dir.write("KZR25003.DAT", "abc");
  std::filesystem::create_directory(dir / "KZR25002.DAT");

  std::string out = "stale";
  EXPECT_TRUE(dir.dir().read_whole("KZR25003.DAT", out).is_ok());
  EXPECT_EQ(out, "abc");

  Status missing = dir.dir().read_whole("KZR25004.DAT", out);
  EXPECT_EQ(missing.code(), Status::Code::kNotFound);
  EXPECT_EQ(out, "");

  out = "stale";
  Status unreadable = dir.dir().read_whole("KZR25002.DAT", out);
  EXPECT_EQ(unreadable.code(), Status::Code::kIOError) << unreadable.message();
  EXPECT_EQ(out, "");
  EXPECT_FALSE(dir.dir().read_all("KZR25002.DAT").has_value());
}

TEST(DirectoryCopy, AFileThatCannotBeReadCopiesNothing) {
  TempDir data;
  TempDir diskette;
  std::filesystem::create_directory(data / "KZR25002.DAT");
  EXPECT_FALSE(data.dir().copy_to("KZR25002.DAT", diskette.dir(), "KZR25002.DAT").is_ok());
  EXPECT_FALSE(diskette.exists("KZR25002.DAT"));

  data.write("KZR25003.DAT", std::string("\0\x81 x", 4));
  ASSERT_TRUE(data.dir().copy_to("KZR25003.DAT", diskette.dir(), "KZR25003.BUP").is_ok());
  EXPECT_EQ(diskette.read("KZR25003.BUP"), std::string("\0\x81 x", 4));
}

// A read beyond the last whole record, the partial tail included, reads
// nothing and leaves what the caller held.
TEST(RecordFileRead, BeyondTheLastWholeRecordLeavesTheBufferAlone) {
  TempDir dir;
  dir.write("KZR25001.DAT", "AAAABBBBCC");
  RecordFile file;
  ASSERT_TRUE(dir.dir().open("KZR25001.DAT", 4, file).is_ok());
  std::string out;
  EXPECT_TRUE(file.read(2, out));
  EXPECT_EQ(out, "BBBB");
  for (int r : {0, 3, 4}) {
    out = "kept";
    EXPECT_FALSE(file.read(r, out)) << r;
    EXPECT_EQ(out, "kept") << r;
  }
}

}  // namespace
}  // namespace firelog
