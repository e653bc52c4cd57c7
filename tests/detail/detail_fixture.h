// Data directories for the detail programs, written byte by byte at the
// positions of the record layouts, the fixture their scenario tests share,
// and the checks every run of them ends with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/scenario.h"

namespace firelog::testing {

// Report 123-4 and report 5-0 as every file keys them: the number part
// left-justified in six characters, the suffix in two digits.
inline constexpr std::string_view kReport123_4 = "123   04";
inline constexpr std::string_view kReport5_0 = "5     00";

// Positions 41-75 of the control record, which no program of the suite sets.
inline const std::string kControlTail = "TAIL OF THE CONTROL RECORD 41-75 ##";

// Record 1 of EOD25.DAT with these counters and kControlTail.
inline std::string activity_control(const std::vector<float>& counters) {
  return control_record(counters, kControlTail);
}

// The response index: reports 123-4 and 5-0 (records 1 and 2), sorted.
inline std::string response_index() {
  return index_entry(kReport123_4, 1) + index_entry(kReport5_0, 2);
}

// The 25 rows of a snapshot against `rows`, each padded with blanks to the
// 80 columns.
inline void expect_screen(const std::string& snap, const std::vector<std::string_view>& rows) {
  ASSERT_EQ(rows.size(), 25u);
  for (int r = 1; r <= 25; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(snap_row(snap, r), screen_row({{1, rows[static_cast<size_t>(r - 1)]}}));
  }
}

// What the scenario tests of a detail program know of it.
struct DetailProgramFiles {
  std::string_view program;
  std::string_view choice;  // on LOGPOST's menu
  std::string_view data_name;
  std::string_view index_name;
  size_t counter;  // the E() of EOD25.DAT that counts the file's live records, from 1
};

// A data directory with the response index (response_index()) and the
// detail program's file, index and counters as the test starts them; a test
// writes whatever else its program reads in its own SetUp.
class DetailProgramTest : public ::testing::Test {
 protected:
  DetailProgramTest(const DetailProgramFiles& files, std::string data, std::string index,
                    std::vector<float> counters);

  void SetUp() override;

  // The detail file, its index and EOD25.DAT as the test started them again,
  // for the next case of a table.
  void restore_files();

  // The clerk chooses the detail program on LOGPOST's menu and types `keys`.
  RunResult run(std::string_view keys);

  // Started from LOGPOST's menu, the program returns to it through KZSORT
  // when the run added or deleted, else directly.
  std::vector<std::string> through_sort() const;
  std::vector<std::string> straight_back() const;

  // The counters as the test started them but for the file's own, which is
  // `records`.
  std::vector<float> counters_with(float records) const;

  // What every run leaves: the detail file, its index, counters_with
  // `records`, and no work file or sort request.
  void expect_files(const std::string& data, const std::string& index, float records);

  // Runs `keys` on the files as the test started them: the way back is
  // through KZSORT when `sorted`, and the run leaves `data`, `index` and
  // `records`.
  void expect_run(std::string_view keys, bool sorted, const std::string& data,
                  const std::string& index, float records);

  // Keys that store nothing: the cursor stands at `cursor` ("ROW,COL")
  // after them, F1 then goes straight back (or, kHolds, leaves the cursor
  // where it stands and the program running), and the files are as they
  // were.
  enum class OnF1 { kLeaves, kHolds };
  void expect_cursor_only(std::string_view keys, std::string_view cursor,
                          OnF1 on_f1 = OnF1::kLeaves);

  // Keys that end with a "-" in a number field, which refuses it: the field
  // is back as it stood, `shown` at (row, column), with the cursor in it at
  // `cursor` ("ROW,COL").
  struct RefusedMinus {
    const char* keys;
    int row;
    int column;
    const char* shown;  // the field, and what follows it on the row
    const char* cursor;
  };
  void expect_refused_minus(const RefusedMinus& c);

  // `add_keys` add a detail, up to "Y" at "DATA CORRECT", while the detail
  // file, then its index, ends in part of a record: each time the addition
  // is refused with the damaged file and `firelog check` named on the
  // message line, the answer is asked again (the cursor at `answer_cursor`,
  // "ROW,COL"), and every file keeps its bytes, the part record included.
  void expect_part_record_refused(std::string_view add_keys, std::string_view answer_cursor);

  // The program started on its own with its index a directory, which cannot
  // be opened: the file is named on LOGHOME's message line and nothing is
  // written.
  void expect_open_failure_reported();

  // The program started on its own with a sort request it cannot delete (a
  // directory holding a file): its first screen says so on the message
  // line, F1 goes back to LOGPOST, and nothing is written.
  void expect_stuck_sort_request_reported();

  TempDir dir_;

 private:
  const DetailProgramFiles& files_;
  const std::string data_;
  const std::string index_;
  const std::vector<float> counters_;
};

}  // namespace firelog::testing
