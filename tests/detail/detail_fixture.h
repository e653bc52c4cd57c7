// Data directories for the detail programs, written byte by byte at the
// positions of the record layouts, and the checks every run of them ends
// with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
  return control_record(counters).substr(0, 40) + kControlTail;
}

// The response index: reports 123-4 and 5-0 (records 1 and 2), sorted.
inline std::string response_index() {
  return index_entry(kReport123_4, 1) + index_entry(kReport5_0, 2);
}

// Row r (1-25) of a screen snapshot of RunResult::snaps.
inline std::string snap_row(const std::string& snap, int r) {
  return snap.substr(static_cast<size_t>(r - 1) * 81, 80);
}

// Where the cursor stood in a snapshot, as "ROW,COL".
inline std::string snap_cursor(const std::string& snap) {
  std::string last = snap.substr(static_cast<size_t>(25 * 81));
  return last.substr(last.rfind(' ') + 1, last.size() - last.rfind(' ') - 2);
}

// `text` at `column` of an otherwise blank row.
inline std::string row_with(int column, std::string_view text) {
  std::string row(80, ' ');
  row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}

// After a run has ended: no rebuild work file and no sort request is left.
inline void expect_no_work_files(const TempDir& dir) {
  for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
    std::string name = file.path().filename().string();
    EXPECT_FALSE(name.ends_with(".TMP")) << name << " left behind";
    EXPECT_NE(name, "KZSORTK.DAT") << "sort request left behind";
  }
}

}  // namespace firelog::testing
