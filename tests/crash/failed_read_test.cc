// A read that fails part way through a program's work is never taken for
// the end of a file: for every read of the run in turn made to fail, the
// work is done whole or not at all, and where it is not done the run says
// why. A loop that stopped on the failure as on the end would mark part of a
// report or write a short monthly file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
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

  FailedRead(const Args& work, std::uint64_t n,
             const std::function<void(const Directory&)>& prepare = nullptr) {
    EXPECT_TRUE(files.create_directories("/data").is_ok());
    EXPECT_EQ(firelog_on(files, {"seed", "/data", "--reports", "4"}).status, 0);
    if (prepare) prepare(dir());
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

// The paths that back up, move history, rebuild, purge, import or repair
// files, each with every read of the run in turn made to fail: no live
// record is lost or doubled, and a run that did not finish its work says
// why.
TEST(FailedRead, NoPathLosesOrDoublesALiveRecord) {
  auto with_calls = [](const Directory& dir) {
    ASSERT_TRUE(dir.write_all("NEW.CSV",
                              "report_number,call_date,time_of_call,activity_type,mutual_aid\r\n"
                              "9001-00,870930,1412,1,R\r\n"
                              "9002-00,870930,1500,2,G\r\n")
                    .is_ok());
  };
  auto drives = [](const Directory& dir) {
    for (const char* volume : {"1", "2", "3", "4", "5", "6"}) {
      ASSERT_TRUE(dir.files().create_directories(dir.path("diskettes/A") / volume).is_ok());
    }
  };
  auto damaged = [](const Directory& dir) {
    // An attendance index out of order, an EMS patient marked with no purge
    // pending, a work file left beside the mutual aid masters.
    std::string index = dir.read_all("KZR25002.IDX").value_or("");
    ASSERT_GE(index.size(), 42u);
    ASSERT_TRUE(
        dir.write_all("KZR25002.IDX", index.substr(21, 21) + index.substr(0, 21) + index.substr(42))
            .is_ok());
    std::string ems = dir.read_all("KZR25004.DAT").value_or("");
    ASSERT_GE(ems.size(), 120u);
    ems[117] = 'D';
    ASSERT_TRUE(dir.write_all("KZR25004.DAT", ems).is_ok());
    ASSERT_TRUE(dir.write_all("KZR25001.TMP", dir.read_all("KZR25001.DAT").value_or("")).is_ok());
  };
  const struct {
    const char* name;
    Args work;
    std::function<void(const Directory&)> prepare = nullptr;
  } kPaths[] = {
      {"backed up", run("KZA27003", "1A1440{ENTER}{ENTER}122487Y{ENTER*20}{F1}"), drives},
      {"history moved and reset",
       run("LOGTOOLS", "5A3{ENTER}{ENTER}093087Y{ENTER}{ENTER*10}Y{F1}{F1}"), drives},
      {"calls imported", {"import", "/data/NEW.CSV", "--data", "/data"}, with_calls},
      {"damage repaired", {"check", "/data", "--repair"}, damaged},
      {"attendance line deleted, file rebuilt on leaving",
       run("LOGPOST", "2D1001{ENTER}00{ENTER}106{ENTER}Y{F1}{F1}")},
      {"EMS patient deleted, file rebuilt on leaving",
       run("LOGPOST", "3D1001{ENTER}00{ENTER}1{ENTER}Y{F1}{F1}")},
      {"mutual aid master purged and sorted", run("LOGTOOLS", "2D06013{ENTER}Y{F1}{F1}")},
      {"personnel master purged and sorted", run("LOGTOOLS", "8D106{ENTER}Y{F1}{F1}")},
  };
  for (const auto& path : kPaths) {
    SCOPED_TRACE(path.name);
    FailedRead before(run("LOGHOME", "{F1}"), 0, path.prepare);
    FailedRead whole(path.work, 0, path.prepare);
    const auto live_before = testing::live_records(before.dir());
    const auto live_after = testing::live_records(whole.dir());
    const std::string checked_after = firelog_on(whole.files, {"check", "/data"}).out;
    for (std::uint64_t n : testing::stops_to_try(whole.reads, 80)) {
      FailedRead cut(path.work, n, path.prepare);
      const auto live = testing::live_records(cut.dir());
      for (const auto& [name, records] : live) {
        EXPECT_EQ(testing::lost_or_doubled(records, live_before.at(name), live_after.at(name)), "")
            << name << ", read " << n << " of " << whole.reads << " failed";
      }
      // Whatever the work did not get done, the run said why.
      if (live != live_after || firelog_on(cut.files, {"check", "/data"}).out != checked_after) {
        EXPECT_TRUE(says_read_failed(cut.said.out)) << "read " << n << " failed without a word:\n"
                                                    << cut.said.out;
      }
    }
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
