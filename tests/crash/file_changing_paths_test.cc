// Every path of the suite that changes files, cut off after its writes in
// turn and started again as a clerk would: no live record is lost or
// doubled, no purge is forgotten, and check --repair leaves the directory
// clean (support/crash.h says exactly what is held).
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/check/check.h"
#include "app/cli.h"
#include "platform/mem_file_system.h"
#include "support/crash.h"

namespace firelog {
namespace {

using Args = std::vector<std::string>;

// Runs firelog on the files of `dir`, as the clerk who got them there did:
// any exit status but a refused command line (a run may end when its keys
// do).
void firelog_on(const Directory& dir, const Args& args) {
  std::ostringstream out, err;
  ASSERT_NE(firelog_main(args, out, err, dir.files()), 2) << out.str() << err.str();
}

// A seeded directory of four reports, with three diskettes in drive A.
void seeded(const Directory& dir) {
  firelog_on(dir, {"seed", dir.root().string(), "--reports", "4"});
  for (const char* volume : {"1", "2", "3", "4", "5", "6"}) {
    ASSERT_TRUE(dir.files().create_directories(dir.path("diskettes/A") / volume).is_ok());
  }
}

// The clerk's command line: `program` started on the data directory with
// `keys` typed; "/data" stands for the directory of each run.
Args run(const std::string& program, const std::string& keys) {
  return {"run", program, "--data", "/data", "--type", keys};
}
// The same on `dir` itself, to get a directory ready.
Args run(const std::string& program, const std::string& keys, const Directory& dir) {
  return {"run", program, "--data", dir.root().string(), "--type", keys};
}

const Args kHome = run("LOGHOME", "{F1}");
const Args kTools = run("LOGTOOLS", "{F1}{F1}");

// Report 1001-00 of the seed: attendance line of ID 106, EMS patient 1;
// mutual aid master 06013, personnel master 106.
constexpr char kDeleteAttendance[] = "2D1001{ENTER}00{ENTER}106{ENTER}Y{F1}{F1}";
constexpr char kDeleteEmsPatient[] = "3D1001{ENTER}00{ENTER}1{ENTER}Y{F1}{F1}";
constexpr char kDeleteReport[] = "11001{ENTER}00{ENTER}4{F1}{F1}";
constexpr char kBackUp[] = "1A1440{ENTER}{ENTER}122487Y{ENTER*20}{F1}";
constexpr char kRestore[] = "2A{ENTER}{ENTER}Y{ENTER*30}{F1}";

// The report summaries after a cut-off update: as before it or as after a
// whole one, never part updated (the update would then be counted twice
// when done again).
std::function<void(const Directory&)> summaries_whole_or_untouched(
    const std::function<void(const Directory&)>& prepare) {
  MemFileSystem files;
  EXPECT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  prepare(dir);
  const std::string before = dir.read_all("KZR25010.DAT").value_or("");
  firelog_on(dir, run("KZA27004", "3{ENTER}{ENTER}{F1}", dir));
  const std::string after = dir.read_all("KZR25010.DAT").value_or("");
  EXPECT_NE(before, after);
  return [before, after](const Directory& dir) {
    const std::string now = dir.read_all("KZR25010.DAT").value_or("");
    EXPECT_TRUE(now == before || now == after) << "the report summaries are part updated";
  };
}

// The back-up of a seeded directory of four reports on drive A, and in the
// data directory itself the files of two other reports (another seed): a
// restore brings back reports that the index of the files it replaces
// numbers otherwise.
void backed_up_then_replaced(const Directory& dir) {
  seeded(dir);
  firelog_on(dir, run("KZA27003", kBackUp, dir));
  const Directory other = dir.at(dir.root() / "other");
  firelog_on(dir, {"seed", other.root().string(), "--reports", "2", "--seed", "3"});
  std::vector<std::string> names;
  ASSERT_TRUE(other.list(names).is_ok());
  for (const std::string& name : names) {
    if (name.starts_with("KZR") || name.starts_with("EOD")) {
      ASSERT_TRUE(other.copy_to(name, dir, name).is_ok()) << name;
    }
  }
}

// However the restore was cut off, once the suite has started (LOGPOST,
// whose start finishes what the journal holds) no index stands beside a
// data file or a counter of another version: LOGPOST shows report 1001-00
// as the response file holds it, and check finds no index to rebuild or
// sort and no counter to set.
void restored_files_agree(const Directory& dir) {
  (void)dir.remove("screen.txt");
  std::ostringstream out, err;
  (void)firelog_main({"run", "LOGPOST", "--data", dir.root().string(), "--type",
                      "11001{ENTER}00{ENTER}1", "--screen", dir.path("screen.txt").string()},
                     out, err, dir.files());
  const std::string screen = dir.read_all("screen.txt").value_or("");
  const std::string responses = dir.read_all("KZR25003.DAT").value_or("");
  // Report 1001-00 is record 1 of both seeds; its time dismissed
  // (positions 9-12, hhmm) differs between them.
  ASSERT_GE(responses.size(), 1145u);
  ASSERT_EQ(responses.substr(0, 8), "1001  00");
  const std::string dismissed =
      "DISMISSED:   " + responses.substr(8, 2) + ":" + responses.substr(10, 2);
  EXPECT_NE(screen.find("FOR NO   1001-00"), std::string::npos) << screen;
  EXPECT_NE(screen.find(dismissed), std::string::npos)
      << "LOGPOST shows another report than 1001-00 of KZR25003.DAT:\n"
      << screen;
  std::string found;
  for (const Finding& f : DataCheck(dir).check()) {
    if (f.mend == Mend::kRebuildIndexes || f.mend == Mend::kSortIndex ||
        f.mend == Mend::kSetCounter) {
      found += f.file + ": " + f.message + "\n";
    }
  }
  EXPECT_EQ(found, "") << "an index or a counter disagrees with its data file";
}

// However the chain was cut, at a hand-over to KZSORT or in its sort, the
// next start leaves no index out of order for the clerk to search.
void indexes_in_order(const Directory& dir) {
  std::string found;
  for (const Finding& f : DataCheck(dir).check()) {
    if (f.mend == Mend::kSortIndex) found += f.file + ": " + f.message + "\n";
  }
  EXPECT_EQ(found, "") << "an index is left out of order";
}

// A detail line deleted is marked and no longer counted together: however
// the deletion was cut off, no counter is left one too high, and no index
// out of order.
void counted_and_in_order(const Directory& dir) {
  std::string found;
  for (const Finding& f : DataCheck(dir).check()) {
    if (f.mend == Mend::kSortIndex || f.mend == Mend::kSetCounter) {
      found += f.file + ": " + f.message + "\n";
    }
  }
  EXPECT_EQ(found, "") << "a counter disagrees or an index is out of order";
}

struct PathCase {
  const char* name;
  testing::FileChangingPath path;
};

// A path as a failure names it: its name and the command line of the work
// that is cut off.
void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name << ": firelog";
  for (const std::string& arg : c.path.work) *out << ' ' << arg;
}

std::vector<PathCase> paths() {
  auto backed_up_then_changed = [](const Directory& dir) {
    seeded(dir);
    firelog_on(dir, run("KZA27003", kBackUp, dir));
    firelog_on(dir, run("LOGPOST", kDeleteAttendance, dir));
    firelog_on(dir, run("LOGPOST", kDeleteReport, dir));
  };
  auto history_moved = [](const Directory& dir) {
    seeded(dir);
    firelog_on(dir, run("KZA27005", "A3{ENTER}{ENTER}093087Y{ENTER}{ENTER*10}N", dir));
  };
  auto damaged = [](const Directory& dir) {
    seeded(dir);
    // Index entries out of order, a counter off, a line marked deleted with
    // no purge pending, and a rebuild's work file left beside its file.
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
  auto with_import = [](const Directory& dir) {
    seeded(dir);
    ASSERT_TRUE(dir.write_all("NEW.CSV",
                              "report_number,call_date,time_of_call,activity_type,mutual_aid\r\n"
                              "9001-00,870930,1412,1,R\r\n"
                              "9002-00,870930,1500,2,G\r\n")
                    .is_ok());
  };
  auto monthly_file_made = [](const Directory& dir) {
    seeded(dir);
    firelog_on(dir, run("KZA27004", "1093087Y{ENTER*5}{F1}", dir));
  };
  return {
      {"AttendanceExitRebuild",
       {.prepare = seeded,
        .work = run("LOGPOST", kDeleteAttendance),
        .restart = run("LOGPOST", "{F1}"),
        .on_restart = counted_and_in_order}},
      {"EmsPatientExitRebuild",
       {.prepare = seeded,
        .work = run("LOGPOST", kDeleteEmsPatient),
        .restart = run("LOGPOST", "{F1}"),
        .on_restart = counted_and_in_order}},
      // The report is deleted whole or not at all: its records of all seven
      // files are marked, and the counters lowered, together.
      {"ReportDeletionAndPurgeChain",
       {seeded, run("LOGPOST", kDeleteReport), run("LOGPOST", "{F1}"), true, true}},
      {"MutualAidPurgeAndSort",
       {.prepare = seeded,
        .work = run("LOGTOOLS", "2D06013{ENTER}Y{F1}{F1}"),
        .restart = kTools,
        .on_restart = indexes_in_order}},
      {"PersonnelPurgeAndSorts",
       {.prepare = seeded,
        .work = run("LOGTOOLS", "8D106{ENTER}Y{F1}{F1}"),
        .restart = kTools,
        .on_restart = indexes_in_order}},
      {"BackUp", {seeded, run("KZA27003", kBackUp), kHome, false}},
      // A restore cut off is run again, which puts it right.
      {"Restore", {backed_up_then_changed, run("KZA27003", kRestore), run("KZA27003", kRestore)}},
      {"RestoreOverOtherReports",
       {.prepare = backed_up_then_replaced,
        .work = run("KZA27003", kRestore),
        .restart = run("KZA27003", kRestore),
        .on_stop = restored_files_agree}},
      {"HistoryMove",
       {seeded, run("LOGTOOLS", "5A3{ENTER}{ENTER}093087Y{ENTER}{ENTER*10}N{F1}{F1}"), kHome,
        false}},
      {"HistoryMoveAndReset",
       {seeded, run("LOGTOOLS", "5A3{ENTER}{ENTER}093087Y{ENTER}{ENTER*10}Y{F1}{F1}"), kHome, true,
        true}},
      // A history restore cut off leaves the history not one set, which
      // no repair mends: it is run again.
      {"HistoryRestore",
       {history_moved, run("LOGTOOLS", "6A{ENTER}{ENTER}Y{ENTER*8}{F1}{F1}"),
        run("LOGTOOLS", "6A{ENTER}{ENTER}Y{ENTER*8}{F1}{F1}")}},
      // Cut off, the monthly activity report file is made again.
      {"MonthlyFile",
       {seeded, run("KZA27004", "1093087Y{ENTER*5}{F1}"), run("KZA27004", "1093087Y{ENTER*5}{F1}"),
        false}},
      {"MonthlySummariesUpdate",
       {monthly_file_made, run("KZA27004", "3{ENTER}{ENTER}{F1}"), kTools, false, false,
        summaries_whole_or_untouched(monthly_file_made)}},
      {"Import", {with_import, {"import", "/data/NEW.CSV", "--data", "/data"}, kHome, true, true}},
      {"CheckRepair",
       {damaged, {"check", "/data", "--repair"}, {"check", "/data", "--repair"}, false}},
  };
}

class FileChangingPathStopped : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileChangingPathStopped, StartedAgainEveryLiveRecordIsThereOnceAndCheckEndsClean) {
  const std::uint64_t writes = testing::expect_crash_safe(GetParam().path);
  RecordProperty("writes", std::to_string(writes));
}

// The real process killed at random moments of the same paths, on real
// files.
TEST_P(FileChangingPathStopped, KilledAtRandomMomentsEveryLiveRecordIsThereOnceAndCheckEndsClean) {
  const int killed = testing::expect_safe_after_kills(GetParam().path, 4, 20261224);
  RecordProperty("killed", std::to_string(killed));
}

INSTANTIATE_TEST_SUITE_P(Paths, FileChangingPathStopped, ::testing::ValuesIn(paths()),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace firelog
