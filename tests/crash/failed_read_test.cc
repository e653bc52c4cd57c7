// A read that fails part way through a program's work is never taken for
// the end of a file: for every read of the run in turn made to fail, the
// work is done whole or not at all, and where it is not done the run says
// why. A loop that stopped on the failure as on the end would mark part of a
// report or write a short monthly file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/mem_file_system.h"
#include "support/crash.h"

namespace firelog {
namespace {

using Args = std::vector<std::string>;

struct Said {
  int status = 0;
  std::string out;
};

Said firelog_on(MemFileSystem& files, const Args& args) {
  std::ostringstream out, err;
  const int status = firelog_main(args, out, err, files);
  return {status, out.str() + err.str()};
}

bool says_read_failed(const std::string& text) {
  std::string lower = text;
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("input/output error") != std::string::npos;
}

// Files of a seeded directory of four reports, the clerk's run on them
// with its n-th read failing (none for 0); what the run said.
struct FailedRead {
  MemFileSystem files;
  Said said;
  std::uint64_t reads = 0;

  FailedRead(const Args& work, std::uint64_t n) {
    EXPECT_TRUE(files.create_directories("/data").is_ok());
    EXPECT_EQ(firelog_on(files, {"seed", "/data", "--reports", "4"}).status, 0);
    files.restart();
    if (n > 0) files.fail_read(n);
    said = firelog_on(files, work);
    reads = files.reads();
    files.restart();  // what the run left is read back without a fault
  }
  Directory dir() { return Directory(files, "/data"); }
};

Args run(const std::string& program, const std::string& keys) {
  return {"run", program, "--data", "/data", "--type", keys};
}

std::string file_of(Directory dir, std::string_view name) {
  return dir.read_all(name).value_or("(none)");
}

TEST(FailedRead, AReportDeletionIsWholeOrNotDoneAndSaysWhy) {
  const Args deletion = run("LOGPOST", "11001{ENTER}00{ENTER}4{F1}{F1}");
  FailedRead before(run("LOGHOME", "{F1}"), 0);
  FailedRead whole(deletion, 0);
  const auto live_before = testing::live_records(before.dir());
  const auto live_after = testing::live_records(whole.dir());
  ASSERT_NE(live_before, live_after);
  const std::uint64_t reads = whole.reads;
  for (std::uint64_t n : testing::stops_to_try(reads, 60)) {
    FailedRead cut(deletion, n);
    const auto live = testing::live_records(cut.dir());
    EXPECT_TRUE(live == live_before || live == live_after)
        << "read " << n << " of " << reads << " failed: the report is deleted in part";
    if (live != live_after) {
      EXPECT_TRUE(says_read_failed(cut.said.out)) << "read " << n << " failed without a word:\n"
                                                  << cut.said.out;
    }
  }
}

TEST(FailedRead, TheMonthlyFileIsWholeOrNoneAndSaysWhy) {
  const Args creation = run("KZA27004", "1093087Y{ENTER*5}{F1}");
  FailedRead whole(creation, 0);
  const std::string lines = file_of(whole.dir(), "KZR25006.DAT");
  const std::string details = file_of(whole.dir(), "KZR25007.DAT");
  ASSERT_NE(lines, "(none)");
  const std::uint64_t reads = whole.reads;
  for (std::uint64_t n : testing::stops_to_try(reads, 60)) {
    FailedRead cut(creation, n);
    const std::string cut_lines = file_of(cut.dir(), "KZR25006.DAT");
    const std::string cut_details = file_of(cut.dir(), "KZR25007.DAT");
    if (cut_lines == lines && cut_details == details) continue;
    EXPECT_TRUE(says_read_failed(cut.said.out))
        << "read " << n << " of " << reads << " failed without a word:\n"
        << cut.said.out;
    EXPECT_TRUE(cut_lines == "(none)" || cut_lines.size() == lines.size())
        << "read " << n << " failed: the monthly file is short";
  }
}

// LOGTOOLS writes the master information back when its screens are left:
// a record it could not read is never written over with blanks.
TEST(FailedRead, TheMasterInformationIsNeverWrittenFromAFailedRead) {
  const Args visit = run("LOGTOOLS", "1{F1}{F1}");
  FailedRead whole(visit, 0);
  const std::string info = file_of(whole.dir(), "KZR25000.DAT");
  ASSERT_GT(info.size(), 100u);
  for (std::uint64_t n = 1; n <= whole.reads; ++n) {
    FailedRead cut(visit, n);
    EXPECT_EQ(file_of(cut.dir(), "KZR25000.DAT"), info) << "read " << n << " failed";
  }
}

}  // namespace
}  // namespace firelog
