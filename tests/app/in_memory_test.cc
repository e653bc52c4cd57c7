// The command line on a file system held in memory: the tools and the suite
// reach their files only through the file system they are given.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/cli.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

struct Said {
  int status;
  std::string out;
  std::string err;
};

Said run(MemFileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = firelog_main(args, out, err, files);
  return {status, out.str(), err.str()};
}

// A directory name no test machine has, so anything written to the real
// disk would show.
const std::string kData = "/firelog-in-memory-only/data";

TEST(InMemoryCommandLine, SeedCheckDumpAndARunTouchOnlyTheFilesTheyAreGiven) {
  MemFileSystem files;
  Said seeded = run(files, {"seed", kData, "--reports", "3"});
  ASSERT_EQ(seeded.status, 0) << seeded.err;
  EXPECT_TRUE(files.exists(kData + "/KZR25003.DAT"));

  Said checked = run(files, {"check", kData});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out, kData + ": all is well\n");

  Said dumped = run(files, {"dump", kData + "/EOD25.DAT"});
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_NE(dumped.out.find("records: 1"), std::string::npos) << dumped.out;

  ASSERT_TRUE(files.write_whole("/keys", "{SNAP}{F1}").is_ok());
  Said signed_off = run(files, {"--data", kData, "--keys", "/keys", "--screen", kData + "/screen",
                                "--chain-log", kData + "/chain"});
  EXPECT_EQ(signed_off.status, 0) << signed_off.err;
  std::string chain;
  ASSERT_TRUE(files.read_whole(kData + "/chain", chain).is_ok());
  EXPECT_EQ(chain, "LOGHOME\n");
  std::string screens;
  ASSERT_TRUE(files.read_whole(kData + "/screen", screens).is_ok());
  EXPECT_EQ(testing::lines_of(screens).size(), 2u * 26u);

  EXPECT_FALSE(std::filesystem::exists("/firelog-in-memory-only"));
}

TEST(InMemoryCommandLine, ASecondRunOnALockedDirectoryIsRefused) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories(kData).is_ok());
  std::unique_ptr<DirectoryLease> held;
  ASSERT_TRUE(files.lock(kData, held).is_ok());
  Said refused = run(files, {"--data", kData, "--type", "{F1}"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("is in use by another firelog run"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace firelog
