#include "support/scenario.h"

#include <gtest/gtest.h>

#include "base/reals.h"

namespace firelog::testing {
namespace {

// The fixture reals are worked out independently of the codec; both must
// agree with the bytes the department's files hold (1 is 00 00 00 81, 24 is
// 00 00 40 85).
TEST(FixtureReals, AgreeWithTheCodecAndTheExamples) {
  EXPECT_EQ(mbf4(1), std::string("\x00\x00\x00\x81", 4));
  EXPECT_EQ(mbf4(24), std::string("\x00\x00\x40\x85", 4));
  EXPECT_EQ(mbf4(0), std::string(4, '\0'));
  for (float v : {1.0f, 2.0f, 3.0f, 23.0f, 255.0f, 32768.0f, 999999.0f}) {
    EXPECT_EQ(mbf4(v), encode_single_real(v)) << v;
  }
}

TEST(FixtureRecords, PutsFieldsAtLayoutPositions) {
  RecordBytes r(10);
  r.put(1, "12").put(7, "03");
  EXPECT_EQ(r.str(), "12    03  ");
  EXPECT_EQ(index_entry("12    03", 7), "12    03000007  ");
  EXPECT_EQ(field_of("AAAABBBBCCCC", 4, 2, 2, 2), "BB");
}

TEST(FixtureRun, RunsTheChainInProcess) {
  TempDir dir;
  RunResult run = run_keys(dir, "LOGHOME", "{F1}");
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(run.chain, std::vector<std::string>{"LOGHOME"});
  EXPECT_EQ(run_keys(dir, "LOGHOME", "").status, 3);
}

}  // namespace
}  // namespace firelog::testing
