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

// `firelog pdf` and print-spool to a pdf: printer on a printout of 40,000
// pages: more pages than one PDF holds go into a second, numbered as
// printouts are, and the spooled printout is sent whole.
TEST(InMemoryCommandLine, APrintoutTooLongForOnePdfGoesIntoSeveral) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories(kData + "/spool").is_ok());
  ASSERT_TRUE(files.create_directories("/out").is_ok());
  std::string text;
  for (int page = 1; page <= 40000; ++page) text += "PAGE " + std::to_string(page) + "\n\x0C";
  ASSERT_TRUE(files.write_whole("/out/year.txt", text).is_ok());
  ASSERT_TRUE(files.write_whole(kData + "/spool/20270102-093000-LOGPRINT.txt", text).is_ok());

  Said made = run(files, {"pdf", "/out/year.txt", "/out/year.pdf"});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.err.find("it is in 2 PDFs, /out/year.pdf to /out/year-2.pdf"), std::string::npos)
      << made.err;

  Said sent = run(files, {"print-spool", "--data", kData, "--printer", "pdf:/out/spooled.pdf"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(sent.out, "sent 20270102-093000-LOGPRINT.txt\n");
  std::vector<std::string> names;
  ASSERT_TRUE(files.list("/out", names).is_ok());
  EXPECT_EQ(names, (std::vector<std::string>{"spooled-2.pdf", "spooled.pdf", "year-2.pdf",
                                             "year.pdf", "year.txt"}));
  for (const char* pair : {"year", "spooled"}) {
    std::string first, second;
    ASSERT_TRUE(files.read_whole("/out/" + std::string(pair) + ".pdf", first).is_ok());
    ASSERT_TRUE(files.read_whole("/out/" + std::string(pair) + "-2.pdf", second).is_ok());
    EXPECT_TRUE(first.starts_with("%PDF-")) << pair;
    EXPECT_TRUE(second.starts_with("%PDF-")) << pair;
    EXPECT_LT(second.size(), first.size()) << pair;  // 10,000 pages beside 30,000
  }
}

}  // namespace
}  // namespace firelog
