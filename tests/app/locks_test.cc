// The locks of a data directory between processes: the session lock that
// keeps a second run out and says who holds it, and the change lock that
// lets the tools that only read run beside a session without ever seeing a
// change half-made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/seed/seed.h"
#include "platform/change_guard.h"
#include "platform/directory_lock.h"
#include "platform/mem_file_system.h"
#include "platform/session_user.h"
#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using namespace std::chrono_literals;
using testing::FirelogProcess;
using testing::ProcessResult;
using testing::TempDir;

// Byte 930 of a response record is its deletion mark.
constexpr size_t kResponseLength = 1145;
constexpr size_t kResponseMark = 929;

class Locks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(data());
    SeedSummary seeded;
    ASSERT_TRUE(seed_directory(Directory(data()), {.reports = 40, .seed = 1}, &seeded).is_ok());
  }
  std::filesystem::path data() const { return dir_.path() / "data"; }
  ProcessResult run(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--data", data().string()});
    return firelog_.run(args);
  }
  // Runs firelog in the background, to be waited for with get().
  std::future<ProcessResult> start(std::vector<std::string> args) const {
    return std::async(std::launch::async, [this, args] { return run(args); });
  }
  // The deletion mark of the response record of report number `report` as
  // stored ("1001  00").
  char mark_of(const std::string& report) const {
    const std::string responses = dir_.read("data/KZR25003.DAT");
    for (size_t at = 0; at + kResponseLength <= responses.size(); at += kResponseLength) {
      if (responses.compare(at, 8, report) == 0) return responses[at + kResponseMark];
    }
    return '?';
  }

  TempDir dir_;
  FirelogProcess firelog_;
};

TEST_F(Locks, ASecondStartSaysWhoHoldsTheDirectoryAndSinceWhen) {
  DirectoryLock session;
  ASSERT_TRUE(session.acquire(real_file_system(), data(), "LOGPOST").is_ok());
  session.set_program("KZA25002");

  ProcessResult second = run({"--type", "{F1}"});
  EXPECT_EQ(second.status, 1);
  const std::regex said(
      "firelog: the data directory " + data().string() + " is in use by " + session_user_name() +
      " \\(KZA25002, process " + std::to_string(::getpid()) +
      "\\) since 20[0-9][0-9]-[01][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]\n");
  EXPECT_TRUE(std::regex_match(second.err, said)) << second.err;
  for (const char* tool : {"import", "undelete"}) {
    ProcessResult refused = run({tool, tool == std::string("import") ? "x.csv" : "1001-00"});
    EXPECT_EQ(refused.status, 1) << tool;
    EXPECT_NE(refused.err.find("is in use by " + session_user_name() + " (KZA25002"),
              std::string::npos)
        << refused.err;
  }
}

TEST_F(Locks, RemovingTheLockFileLetsNoSecondRunIn) {
  DirectoryLock session;
  ASSERT_TRUE(session.acquire(real_file_system(), data(), "LOGPOST").is_ok());
  std::filesystem::remove(data() / ".firelog.lock");

  ProcessResult second = run({"--type", "{F1}"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("is in use by another firelog run"), std::string::npos) << second.err;
  EXPECT_EQ(run({"check", "--repair"}).status, 1);

  // The session makes the file again at its next change, and a reader
  // that waited for it goes on.
  std::future<ProcessResult> reader = start({"export", "--format", "json"});
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(session.take_changes().is_ok());
  session.release_changes();
  EXPECT_TRUE(dir_.exists("data/.firelog.lock"));
  EXPECT_EQ(reader.get().status, 0);
}

// A lock file that is a FIFO, a link or a directory is refused by name, is
// never followed or waited on, and what a link points to is left as it was.
TEST_F(Locks, ALockFileThatIsNoPlainFileIsRefused) {
  const std::filesystem::path lock = data() / ".firelog.lock";
  dir_.write("elsewhere.txt", "keep me");
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
      {"a link", [&] { std::filesystem::create_symlink(dir_.path() / "elsewhere.txt", lock); }},
      {"a directory", [&] { std::filesystem::create_directory(lock); }},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(lock);
    c.plant();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--type", "{F1}"}, {"export", "--format", "json"}, {"check"}}) {
      ProcessResult r = run(args);
      EXPECT_EQ(r.status, 1) << c.what << ", " << args[0];
      EXPECT_NE(r.err.find(lock.string() + ": not a plain file"), std::string::npos)
          << c.what << ": " << r.err;
    }
    EXPECT_EQ(dir_.read("elsewhere.txt"), "keep me") << c.what;
  }
}

TEST_F(Locks, CheckNeverRemovesTheLockFile) {
  ASSERT_EQ(run({"--type", "{F1}"}).status, 0);
  ASSERT_TRUE(dir_.exists("data/.firelog.lock"));
  EXPECT_EQ(run({"check"}).status, 0);
  EXPECT_EQ(run({"check", "--repair"}).status, 0);
  EXPECT_TRUE(dir_.exists("data/.firelog.lock"));
}

// A session holds the directory: every tool that only reads runs beside
// it, and the tools that change files are kept out.
TEST_F(Locks, ReadersRunBesideASession) {
  DirectoryLock session;
  ASSERT_TRUE(session.acquire(real_file_system(), data(), "LOGPOST").is_ok());
  const std::vector<std::vector<std::string>> readers = {
      {"export", "--format", "json"},
      {"dump", "KZR25003.DAT", "--record", "1"},
      {"check"},
      {"log"},
      {"purged"},
      {"stats", "--format", "html", "--output", (dir_.path() / "stats.html").string()},
  };
  for (const auto& args : readers) {
    ProcessResult r = run(args);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
  }
  // While the session makes a change, a reader waits for it to end.
  ASSERT_TRUE(session.take_changes().is_ok());
  std::future<ProcessResult> reader = start({"export", "--format", "json"});
  EXPECT_EQ(reader.wait_for(300ms), std::future_status::timeout);
  session.release_changes();
  EXPECT_EQ(reader.get().status, 0);
}

// The other way round: a reader is reading when a clerk starts; the clerk's
// session starts at once, and its deletion waits until the reading is done.
TEST_F(Locks, ASessionsChangeWaitsForAReader) {
  ASSERT_EQ(mark_of("1001  00"), ' ');
  DirectoryLock reader;
  ASSERT_TRUE(reader.share_changes(real_file_system(), data()).is_ok());
  std::future<ProcessResult> clerk = start({"run", "logpost", "--type", "11001{ENTER}004"});
  EXPECT_EQ(clerk.wait_for(400ms), std::future_status::timeout);
  EXPECT_EQ(mark_of("1001  00"), ' ');
  reader = DirectoryLock();
  EXPECT_EQ(clerk.get().status, 3);
  EXPECT_EQ(mark_of("1001  00"), 'D');
}

// The attendance lines of each report an export holds, from its CSV files:
// report number -> the lines.
std::map<std::string, std::multiset<std::string>> exported(const std::filesystem::path& folder) {
  std::map<std::string, std::multiset<std::string>> reports;
  const auto rows = [](const std::filesystem::path& file) {
    std::vector<std::string> lines = testing::lines_of(TempDir::read_file(file).value_or(""));
    if (!lines.empty()) lines.erase(lines.begin());  // the header
    return lines;
  };
  for (const std::string& row : rows(folder / "reports.csv")) reports[row.substr(0, row.find(','))];
  for (const std::string& row : rows(folder / "attendance.csv")) {
    reports["lines of " + row.substr(0, row.find(','))].insert(row);
  }
  return reports;
}

// Exports taken while a clerk deletes report after report: each is a state
// before or after each deletion, never one with a report whose attendance
// lines are gone or lines whose report is.
TEST(LockedReading, AnExportDuringAStreamOfDeletionsSeesEachDeletionWholeOrNotAtAll) {
  TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  std::filesystem::create_directories(data);
  SeedSummary seeded;
  ASSERT_TRUE(seed_directory(Directory(data), {.reports = 1000, .seed = 7}, &seeded).is_ok());
  FirelogProcess firelog;
  ASSERT_EQ(firelog.run({"--data", data.string(), "export", "--output", (dir / "before").string()})
                .status,
            0);
  const auto before = exported(dir / "before");

  std::string keys;
  constexpr int kDeletions = 150;
  for (int call = 1001; call < 1001 + kDeletions; ++call)
    keys += "1" + std::to_string(call) + "{ENTER}004";
  std::future<ProcessResult> clerk = std::async(std::launch::async, [&] {
    return firelog.run({"--data", data.string(), "run", "logpost", "--type", keys});
  });
  int exports = 0, during = 0;
  FirelogProcess reader;
  do {
    const std::filesystem::path out = dir / ("export" + std::to_string(exports++));
    ProcessResult r = reader.run({"--data", data.string(), "export", "--output", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto seen = exported(out);
    size_t reports = 0;
    for (const auto& [key, lines] : seen) {
      if (key.starts_with("lines of ")) {
        const std::string report = key.substr(9);
        EXPECT_TRUE(seen.contains(report)) << out << ": lines of " << report << " without it";
        EXPECT_EQ(lines, before.at(key)) << out << ": " << report;
      } else {
        ++reports;
        if (before.contains("lines of " + key)) {
          EXPECT_TRUE(seen.contains("lines of " + key)) << out << ": " << key << " without lines";
        }
      }
    }
    if (reports < 1000 && reports > 1000 - kDeletions) ++during;
    std::filesystem::remove_all(out);
  } while (clerk.wait_for(0ms) != std::future_status::ready);
  EXPECT_EQ(clerk.get().status, 3);
  EXPECT_GT(during, 0) << "no export was taken while the deletions went on";
}

// In one process, on the file system in memory: what a session changes in
// the data directory takes its change lock, what it writes elsewhere does
// not, and the lock goes when the session next waits for a key.
TEST(ChangeGuard, EveryChangeOfTheDataDirectoryTakesTheChangeLock) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data/purged").is_ok());
  ASSERT_TRUE(files.create_directories("/data/diskettes/A/1").is_ok());
  ASSERT_TRUE(files.write_whole("/data/KZR25003.DAT", "x").is_ok());
  std::unique_ptr<DirectoryLease> session;
  ASSERT_TRUE(files.lock("/data", session).is_ok());
  ChangeGuardedFileSystem guarded(files, "/data/", *session);
  auto reader_can_read = [&] {
    std::unique_ptr<DirectoryLease> reader;
    return files.lock_changes("/data", false, reader).is_ok();
  };
  const struct {
    const char* what;
    std::function<Status()> change;
    bool guarded;
  } cases[] = {
      {"a whole file", [&] { return guarded.write_whole("/data/KZR25001.DAT", "y"); }, true},
      {"an append", [&] { return guarded.append("/data/AUDIT.LOG", "line\n"); }, true},
      {"a removal", [&] { return guarded.remove("/data/KZR25001.DAT"); }, true},
      {"a rename", [&] { return guarded.rename("/data/KZR25003.DAT", "/data/KZR25003.OLD"); },
       true},
      {"a rename back", [&] { return guarded.rename("/data/KZR25003.OLD", "/data/KZR25003.DAT"); },
       true},
      {"the purge archive", [&] { return guarded.append("/data/purged/JOURNAL.TXT", "x\n"); },
       true},
      {"a record written",
       [&] {
         std::unique_ptr<OpenFile> file;
         if (Status s = guarded.open("/data/KZR25003.DAT", file); !s.is_ok()) return s;
         if (!reader_can_read()) return Status::invalid("opening an existing file took the lock");
         return file->write_at(0, "z");
       },
       true},
      {"a file made by opening it",
       [&] {
         std::unique_ptr<OpenFile> file;
         return guarded.open("/data/KZR25006.DAT", file);
       },
       true},
      {"a diskette", [&] { return guarded.write_whole("/data/diskettes/A/1/KZR25003.BUP", "b"); },
       false},
      {"elsewhere", [&] { return guarded.append("/screen.txt", "s"); }, false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.change().is_ok()) << c.what;
    EXPECT_EQ(session->holds_changes(), c.guarded) << c.what;
    EXPECT_EQ(reader_can_read(), !c.guarded) << c.what;
    session->release_changes();
    EXPECT_TRUE(reader_can_read()) << c.what;
  }
  // While a reader reads, the session's change cannot be made (in memory
  // nothing waits; on the machine's file system it waits).
  {
    std::unique_ptr<DirectoryLease> reader;
    ASSERT_TRUE(files.lock_changes("/data", false, reader).is_ok());
    EXPECT_FALSE(guarded.append("/data/AUDIT.LOG", "line\n").is_ok());
  }
  EXPECT_TRUE(guarded.append("/data/AUDIT.LOG", "line\n").is_ok());
  session->release_changes();
}

// A reader's line of a log is appended with the change lock taken alone for
// that moment: not while another reader reads, and within a session under
// the session's own lock rather than a second one that would wait for it.
TEST(ChangeGuard, AReaderAppendsALineAlone) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory data(files, "/data");
  ASSERT_TRUE(data.append_alone("AUDIT.LOG", "one\n").is_ok());
  {
    std::unique_ptr<DirectoryLease> reader;
    ASSERT_TRUE(files.lock_changes("/data", false, reader).is_ok());
    EXPECT_FALSE(data.append_alone("AUDIT.LOG", "two\n").is_ok());
  }
  std::unique_ptr<DirectoryLease> session;
  ASSERT_TRUE(files.lock("/data", session).is_ok());
  ChangeGuardedFileSystem guarded(files, "/data", *session);
  ASSERT_TRUE(session->take_changes().is_ok());
  EXPECT_TRUE(Directory(guarded, "/data").append_alone("AUDIT.LOG", "three\n").is_ok());
  std::string log;
  ASSERT_TRUE(files.read_whole("/data/AUDIT.LOG", log).is_ok());
  EXPECT_EQ(log, "one\nthree\n");
}

}  // namespace
}  // namespace firelog
