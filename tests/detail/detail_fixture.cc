/*
 * Runs one detail program at a time on files in a temporary directory and checks the cursor or
 * message on screen, the chain of programs run and the bytes left on disk. The data, index and
 * counters given to the constructor are the starting state: they are written before each test and
 * serve as the expected contents wherever nothing may change. Helpers that start no fresh copy,
 * such as the cursor check, work on the files as the test or the run before left them.
 */
#include "detail/detail_fixture.h"

#include <filesystem>
#include <utility>

namespace firelog::testing {

DetailProgramTest::DetailProgramTest(const DetailProgramFiles& files, std::string data,
                                     std::string index, std::vector<float> counters)
    : files_(files),
      data_(std::move(data)),
      index_(std::move(index)),
      counters_(std::move(counters)) {}

// A derived SetUp calls this first and then adds its own files. The response index is written only
// here, so restore_files() does not put it back between the cases of a loop.
void DetailProgramTest::SetUp() {
  dir_.write("KZR25003.IDX", response_index());
  restore_files();
}

void DetailProgramTest::restore_files() {
  dir_.write(files_.data_name, data_);
  dir_.write(files_.index_name, index_);
  dir_.write("EOD25.DAT", activity_control(counters_));
}

// The menu choice goes in front of the keys, so a test's keys begin on the detail program's own
// screen.
RunResult DetailProgramTest::run(std::string_view keys) {
  return run_keys(dir_, "LOGPOST", std::string(files_.choice) + std::string(keys));
}

// The chain expected after a confirmed addition or deletion; a run that only changed a line, or
// did nothing, goes straight_back().
std::vector<std::string> DetailProgramTest::through_sort() const {
  return {"LOGPOST", std::string(files_.program), "KZSORT", "LOGPOST"};
}

std::vector<std::string> DetailProgramTest::straight_back() const {
  return {"LOGPOST", std::string(files_.program), "LOGPOST"};
}

std::vector<float> DetailProgramTest::counters_with(float records) const {
  std::vector<float> counters = counters_;
  // The counter number starts at 1: counter 2, E(2), is element 1. It must lie within the counters
  // given, as the index is not checked.
  counters[files_.counter - 1] = records;
  return counters;
}

void DetailProgramTest::expect_files(const std::string& data, const std::string& index,
                                     float records) {
  EXPECT_EQ(dir_.read(files_.data_name), data);
  EXPECT_EQ(dir_.read(files_.index_name), index);
  EXPECT_EQ(dir_.read("EOD25.DAT"), activity_control(counters_with(records)));
  expect_no_work_files(dir_);
}

void DetailProgramTest::expect_run(std::string_view keys, bool sorted, const std::string& data,
                                   const std::string& index, float records) {
  // Starting afresh lets a test call this in a loop without one case's lines reaching the next.
  restore_files();
  RunResult r = run(keys);
  EXPECT_EQ(r.chain, sorted ? through_sort() : straight_back());
  expect_files(data, index, records);
}

void DetailProgramTest::expect_refused_minus(const RefusedMinus& c) {
  SCOPED_TRACE(c.keys);
  RunResult r = run(std::string(c.keys) + "{SNAP}");
  // One {SNAP} gives two snapshots, as the run adds one of its last screen.
  ASSERT_EQ(r.snaps.size(), 2u);
  const std::string_view shown = c.shown;
  // Rows and columns count from 1: column 64 with " 8:15" compares the five characters from offset
  // 63.
  EXPECT_EQ(snap_row(r.snaps[0], c.row).substr(static_cast<size_t>(c.column - 1), shown.size()),
            shown);
  EXPECT_EQ(snap_cursor(r.snaps[0]), c.cursor);
}

void DetailProgramTest::expect_cursor_only(std::string_view keys, std::string_view cursor,
                                           OnF1 on_f1) {
  RunResult r = run(std::string(keys) + "{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_cursor(r.snaps[0]), cursor);
  // Where F1 does not leave, the keys run out with the program still waiting: the cursor has not
  // moved, and the chain stops at the program with no return to LOGPOST.
  if (on_f1 == OnF1::kHolds) {
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(snap_cursor(r.snaps[1]), cursor);
    EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGPOST", std::string(files_.program)}));
  } else {
    EXPECT_EQ(r.chain, straight_back());
  }
  expect_files(data_, index_, counters_[files_.counter - 1]);
}

void DetailProgramTest::expect_part_record_refused(std::string_view add_keys,
                                                   std::string_view answer_cursor) {
  // 30 bytes after the last whole record, as a write cut short leaves them.
  const std::string part = "PART OF A RECORD CUT SHORT 30!";
  ASSERT_EQ(part.size(), 30u);
  const struct {
    std::string_view damaged;
    std::string data;
    std::string index;
  } cases[] = {
      {files_.data_name, data_ + part, index_},
      {files_.index_name, data_, index_ + part.substr(0, 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damaged);
    dir_.write(files_.data_name, c.data);
    dir_.write(files_.index_name, c.index);
    dir_.write("EOD25.DAT", activity_control(counters_));
    // The answer is asked again; "N" leaves it for a field F1 leaves.
    RunResult r = run(std::string(add_keys) + "{SNAP}N{F1}");
    ASSERT_EQ(r.snaps.size(), 2u);
    // The message has 26 characters; the four blanks make up the 30 compared and show that nothing
    // follows it directly.
    EXPECT_EQ(snap_row(r.snaps[0], 24).substr(0, 30),
              "RUN firelog check --repair" + std::string(4, ' '));
    EXPECT_NE(r.error.find(std::string(c.damaged) + " ends in"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("firelog check --repair"), std::string::npos) << r.error;
    EXPECT_EQ(snap_cursor(r.snaps[0]), answer_cursor);
    EXPECT_EQ(r.chain, straight_back());
    // The damaged file must keep its partial record too: the refusal neither repairs nor cuts
    // anything.
    EXPECT_EQ(dir_.read(files_.data_name), c.data);
    EXPECT_EQ(dir_.read(files_.index_name), c.index);
    EXPECT_EQ(dir_.read("EOD25.DAT"), activity_control(counters_));
    expect_no_work_files(dir_);
  }
}

void DetailProgramTest::expect_open_failure_reported() {
  // A directory under the index's name makes the open fail although the name exists.
  std::filesystem::remove(dir_ / files_.index_name);
  std::filesystem::create_directory(dir_ / files_.index_name);
  // Started on its own: LOGPOST would stop at the same file first.
  RunResult r = run_keys(dir_, files_.program, "");
  EXPECT_EQ(r.chain, (std::vector<std::string>{std::string(files_.program), "LOGHOME"}));
  const std::string notice =
      std::string(files_.program) + " CANNOT OPEN " + std::string(files_.index_name) + ": ";
  // Compared only as far as the colon, so the wording of the reason after it is left free.
  EXPECT_EQ(r.row(24).substr(0, notice.size()), notice);
  EXPECT_EQ(dir_.read(files_.data_name), data_);
  EXPECT_EQ(dir_.read("EOD25.DAT"), activity_control(counters_));
}

void DetailProgramTest::expect_stuck_sort_request_reported() {
  // The entry inside keeps the directory from being empty, and a directory that is not empty
  // cannot be removed by a plain delete.
  std::filesystem::create_directories(dir_ / "KZSORTK.DAT" / "inside");
  RunResult r = run_keys(dir_, files_.program, "{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  // The EMS screen has its answer on the message row, after the message.
  EXPECT_EQ(snap_row(r.snaps[0], 24).substr(0, 30), "CANNOT DELETE KZSORTK.DAT     ");
  EXPECT_EQ(r.chain, (std::vector<std::string>{std::string(files_.program), "LOGPOST"}));
  EXPECT_EQ(dir_.read(files_.data_name), data_);
  EXPECT_EQ(dir_.read(files_.index_name), index_);
  EXPECT_EQ(dir_.read("EOD25.DAT"), activity_control(counters_));
}

}  // namespace firelog::testing
