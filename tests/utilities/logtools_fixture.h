// Data directories for LOGTOOLS, written byte by byte at the positions of
// the record layouts, and the fixture its scenario tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/scenario.h"

namespace firelog::testing {

// KZR25000.DAT (1110 bytes): call titles at 1 (12 each), station numbers at
// 61 (2 each), police departments at 81 (10 each), hospitals at 131 (15
// each), equipment descriptions at 206 (30 each), reserved 1106-1110.
std::string tools_master_info();

// A master record (30 bytes): ID 1-5, name 6-25, deletion mark 26, and
// positions 27-30, which no field writes, as `rest`.
std::string master(std::string_view id, std::string_view name, std::string_view mark = " ",
                   std::string_view rest = "    ");

// The mutual aid masters: "A1   " NORTH RIVER FD (record 1) and "B2   "
// OAK HILL FD (record 2), the ID index sorted.
std::string mutual_aid_data();
std::string mutual_aid_index();

// The personnel masters: "   12" SMITH (1), "    7" ADAMS (2), "   30" BROWN
// (3); the ID index sorted by ID, the name index by name.
std::string personnel_data();
std::string personnel_index();
std::string personnel_names();

// Positions 41-75 of EOD25.DAT, which LOGTOOLS never sets.
inline const std::string kToolsControlTail = "KEPT AS ANOTHER PROGRAM LEFT THEM 1";
// EOD25.DAT: E(1) mutual aid masters, E(8) personnel masters, the others
// counted by other programs.
std::vector<float> tools_counters();
// tools_counters() with E(1) and E(8) as given.
std::string tools_control(float mutual_aid, float personnel);

class LogToolsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // LOGTOOLS started from LOGHOME's choice 3 with `keys`.
  RunResult run(std::string_view keys);

  // The lines printed since the test began.
  std::vector<std::string> printed() const;

  TempDir dir_;
};

}  // namespace firelog::testing
