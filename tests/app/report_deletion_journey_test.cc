// A report deleted in the entry program, from the deletion to the menu
// program: the incident report prints it, the sign-off runs the
// reorganisation, and afterwards the report is in none of the seven files.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/check/check.h"
#include "app/programs.h"
#include "entry/entry_fixture.h"
#include "platform/machine.h"
#include "platform/mem_file_system.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"

namespace firelog::testing {
namespace {

// The data directory of the entry program's fixture. That fixture counts
// personnel masters (E(8) of EOD25.DAT) and code descriptions (E(6) of
// EOD04.DAT) that it does not write; here there are none of either, so
// that what `firelog check` says afterwards is about the deletion and its
// purge alone.
void write_files(const TempDir& dir) {
  write_entry_files(dir);
  std::vector<float> incident = incident_counters();
  incident[5] = 0;
  dir.write("EOD04.DAT", control_record(incident, kIncidentControlTail));
  std::vector<float> activity = activity_counters();
  activity[7] = 0;
  dir.write("EOD25.DAT", control_record(activity, kActivityControlTail));
}

// What the purge after a deletion of report 12-03 leaves: the report gone
// from every file, and nothing for `firelog check` to say.
void expect_report_purged(const TempDir& dir) {
  // Every marked record is gone, those of other reports marked earlier too;
  // the records kept stay in their order and each index is sorted.
  expect_only_kept_reports(dir);

  // The counters were lowered by the deletion and are left alone by the
  // purge: they now match the files.
  EXPECT_EQ(dir.read("EOD04.DAT"),
            control_record({2, 1, 1, 1, 0, 0, 0, 0, 0, 0}, kIncidentControlTail));
  EXPECT_EQ(dir.read("EOD25.DAT"),
            control_record({2, 2, 3, 1, 0, 0, 0, 0, 0, 1}, kActivityControlTail));
  expect_no_work_files(dir);
  EXPECT_FALSE(dir.exists("DELREC.DAT"));
  // And `firelog check` finds nothing to say.
  for (const Finding& f : DataCheck(Directory(dir.path())).check()) {
    ADD_FAILURE() << "firelog check: " << f.file << ": " << f.message;
  }
}

// What a deletion of report 12-03 followed by the sign-off leaves: its
// incident report printed, and the report gone from every file.
void expect_report_printed_and_purged(const TempDir& dir, const RunResult& r) {
  // The printed incident report of the deleted record, and one form feed.
  EXPECT_NE(r.printer.find(" INCIDENT REPORT:                                 FDID:        DELETE\n"
                           "\n"
                           " INC NO 12     EXP NO 03 "),
            std::string::npos)
      << r.printer;
  EXPECT_EQ(std::count(r.printer.begin(), r.printer.end(), '\x0C'), 1);
  EXPECT_EQ(r.printer.back(), '\x0C');
  expect_report_purged(dir);
}

// The programs of a sign-off with all seven files to purge.
std::vector<std::string> with_reorganisation(std::vector<std::string> chain) {
  for (int step = 1; step <= 7; ++step) chain.insert(chain.end(), {"KZA25000", "KZSORT"});
  chain.insert(chain.end(), {"KZA25000", "LOGHOME"});
  return chain;
}

TEST(ReportDeletionJourney, DeletedReportIsPrintedAndPurgedFromEveryFile) {
  TempDir dir;
  write_files(dir);
  // Delete report 12-03, which has records in all seven files; the incident
  // report runs and LOGPOST comes back; sign off, and sign off again from
  // the menu program at the end.
  RunResult r = run_keys(dir, "LOGPOST", select_keys("12", "3") + "4" + "{F1}" + "{F1}");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(r.chain, with_reorganisation({"LOGPOST", "KZA25001", "LOGPOST"}));
  expect_report_printed_and_purged(dir, r);
}

// The suite run from `first_program` on `keys`, ended after its first
// `programs` programs as a closed terminal or a stopped machine ends it: the
// next program is never started. The programs that ran, in order.
std::vector<std::string> run_cut_off(const TempDir& dir, std::string_view first_program,
                                     std::string_view keys, size_t programs) {
  VirtualConsole screen(key_steps(keys));
  FilePrinter printer(dir / "PRINTER.TXT");
  Machine machine(screen, printer, Directory(dir.path()));
  std::vector<std::string> chain;
  std::string current(first_program);
  try {
    while (chain.size() < programs) {
      const ProgramEntry* entry = find_program(current);
      if (!entry || !entry->make) {
        ADD_FAILURE() << "no program " << current;
        break;
      }
      chain.push_back(current);
      Chain next = entry->make(machine)->run();
      if (next.sign_off) break;
      current = next.next;
    }
  } catch (const ScriptExhausted&) {
    // The keys ran out: the session ends there.
  }
  return chain;
}

// The next day after a session cut off: the menu program, activity entry,
// and the sign-off, which finds the purge still pending and does it. A
// session cut off before the incident report was printed has it printed
// first (`incident_report_first`).
void expect_purged_by_the_next_sign_off(const TempDir& dir, bool incident_report_first = false) {
  RunResult next = run_keys(dir, "LOGHOME", "1{F1}{F1}");
  EXPECT_EQ(next.status, 0) << next.error;
  std::vector<std::string> chain = next.chain;
  ASSERT_FALSE(chain.empty());
  EXPECT_EQ(chain.front() == "KZA25001", incident_report_first);
  if (chain.front() == "KZA25001") chain.erase(chain.begin());
  ASSERT_GE(chain.size(), 3u);
  EXPECT_EQ(chain[0], "LOGHOME");
  EXPECT_EQ(chain[1], "LOGPOST");
  EXPECT_EQ(chain.back(), "LOGHOME");
  expect_report_purged(dir);
}

TEST(ReportDeletionJourney, ASessionThatEndsWithoutSigningOffLeavesThePurgeForTheNextSignOff) {
  // The deletion, the incident report and LOGPOST again, where the session
  // ends: the keys run out as a closed terminal would end it.
  TempDir dir;
  write_files(dir);
  RunResult r = run_keys(dir, "LOGPOST", select_keys("12", "3") + "4");
  EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", "KZA25001", "LOGPOST"}));
  EXPECT_EQ(r.status, 3) << r.error;
  EXPECT_EQ(dir.read("DELREC.DAT"), "1,0,1,1,1,1,0,1,1,1\r\n");
  expect_purged_by_the_next_sign_off(dir);
}

TEST(ReportDeletionJourney, ASessionCutOffAtAnyHandOverLeavesThePurgeForTheNextSignOff) {
  const std::string keys = select_keys("12", "3") + "4" + "{F1}" + "{F1}";
  const std::vector<std::string> whole = with_reorganisation({"LOGPOST", "KZA25001", "LOGPOST"});
  // Cut off after each program of the chain but the menu program at its end.
  for (size_t programs = 1; programs + 1 < whole.size(); ++programs) {
    SCOPED_TRACE("cut off after " + std::to_string(programs) + " programs, at " +
                 whole[programs - 1] + " -> " + whole[programs]);
    TempDir dir;
    write_files(dir);
    std::vector<std::string> ran = run_cut_off(dir, "LOGPOST", keys, programs);
    EXPECT_EQ(ran, std::vector<std::string>(whole.begin(), whole.begin() + programs));
    expect_purged_by_the_next_sign_off(dir, whole[programs] == "KZA25001");
  }
}

TEST(ReportDeletionJourney, PurgeSurvivesTheDetailProgramsBeforeTheSignOff) {
  TempDir dir;
  write_files(dir);
  // After the deletion, into attendance detail and back, into EMS patient
  // detail and back, then sign off: each start of LOGPOST takes up the purge
  // list and each hand-over writes it again.
  RunResult r =
      run_keys(dir, "LOGPOST", select_keys("12", "3") + "4" + "2{F1}" + "3{F1}" + "{F1}" + "{F1}");
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(r.chain, with_reorganisation({"LOGPOST", "KZA25001", "LOGPOST", "KZA25002", "LOGPOST",
                                          "KZA25003", "LOGPOST"}));
  expect_report_printed_and_purged(dir, r);
}

// The same deletion and purge on the in-memory file system leaves the same
// bytes in every file as on the disk, and is stopped cleanly in the middle:
// what the in-memory files show of a crash is what the disk would hold.
TEST(ReportDeletionJourney, InMemoryTheRunLeavesTheSameFilesAsOnDisk) {
  TempDir disk;
  write_files(disk);
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory memory(files, "/data");
  std::vector<std::string> names;
  ASSERT_TRUE(disk.dir().list(names).is_ok());
  std::map<std::string, std::string> fixture;
  for (const std::string& name : names) fixture[name] = disk.read(name);
  auto put_fixture = [&] {
    for (const auto& [name, bytes] : fixture) {
      ASSERT_TRUE(memory.write_all(name, bytes).is_ok()) << name;
    }
  };
  put_fixture();
  const std::string keys = select_keys("12", "3") + "4" + "{F1}" + "{F1}";

  files.restart();
  RunResult in_memory = run_keys(memory, "LOGPOST", keys);
  const std::uint64_t writes = files.writes();
  RunResult on_disk = run_keys(disk, "LOGPOST", keys);
  EXPECT_EQ(in_memory.status, 0) << in_memory.error;
  EXPECT_EQ(in_memory.chain, on_disk.chain);
  EXPECT_EQ(in_memory.printer, on_disk.printer);
  ASSERT_TRUE(disk.dir().list(names).is_ok());
  std::vector<std::string> held;
  ASSERT_TRUE(memory.list(held).is_ok());
  EXPECT_EQ(held, names);
  for (const std::string& name : names) {
    EXPECT_EQ(memory.read_all(name), disk.get(name)) << name;
  }

  // Stopped halfway through, the run ends there with the files as they were
  // at that write.
  files.restart();
  put_fixture();
  files.restart();
  files.stop_after_write(writes / 2);
  RunResult stopped = run_keys(memory, "LOGPOST", keys);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_TRUE(files.stopped());
  EXPECT_LT(stopped.chain.size(), on_disk.chain.size());
  EXPECT_EQ(files.writes(), writes / 2);
}

}  // namespace
}  // namespace firelog::testing
