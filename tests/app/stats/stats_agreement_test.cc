// firelog stats on a seeded year gives the figures the suite's own
// printouts give: the month's calls of the monthly summary (KZA27009) and
// the status totals of the hours-by-status report (LOGPRINT function 4).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "app/stats/stats_figures.h"
#include "app/tool_run.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::lines_of;
using testing::run_firelog;
using testing::run_keys;
using testing::TempDir;

class StatsAgreement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string path = dir_->path().string() + "/data";
    ASSERT_EQ(run_firelog({"seed", path, "--reports", "1500", "--seed", "5"}).status, 0);
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::filesystem::path data() { return dir_->path() / "data"; }

  static TempDir* dir_;
};
TempDir* StatsAgreement::dir_ = nullptr;

// The seeded reports begin in September 1987: the monthly summary of that
// month counts every live call up to its end, which is the month alone.
TEST_F(StatsAgreement, TheMonthsCallsAreTheMonthlySummarysTotal) {
  StatsFigures f;
  ASSERT_TRUE(
      gather_stats(Directory(data()),
                   {Date::from_yymmdd(870901), Date::from_yymmdd(870930), std::nullopt, false}, f)
          .is_ok());
  ASSERT_GT(f.calls, 0);

  // A copy, as the monthly processing writes its work files.
  TempDir copy;
  std::filesystem::copy(data(), copy.path(), std::filesystem::copy_options::recursive);
  const testing::RunResult run = run_keys(copy, "KZA27004", "1093087Y");
  int total = -1;
  bool in_table = false;
  for (const std::string& line : lines_of(run.printer)) {
    if (line == "CALLS BY ALARM TYPE") in_table = true;
    if (in_table && line.starts_with("TOTAL")) {
      total = std::stoi(line.substr(5));
      break;
    }
  }
  EXPECT_EQ(total, f.calls) << run.printer.substr(0, 2000);
}

TEST_F(StatsAgreement, TheHoursByStatusAreTheStatusTotalsOfTheReport) {
  StatsFigures f;
  ASSERT_TRUE(
      gather_stats(Directory(data()),
                   {Date::from_yymmdd(871001), Date::from_yymmdd(871231), std::nullopt, false}, f)
          .is_ok());
  TempDir copy;
  std::filesystem::copy(data(), copy.path(), std::filesystem::copy_options::recursive);
  const testing::RunResult run = run_keys(copy, "LOGPRINT", "4100187123187Y6{F1}{F1}");
  // Each status starts its pages with its call lines; its total follows.
  std::map<std::string, int> printed;  // minutes by status
  std::string status;
  const std::regex total(R"(STATUS TOTAL +(\d+):(\d\d))");
  for (const std::string& line : lines_of(run.printer)) {
    std::smatch m;
    if (line.size() > 60 && line[1] != ' ' && line.substr(57, 2) != "  ")
      status = line.substr(57, 2);
    if (std::regex_search(line, m, total)) {
      printed[status] = std::stoi(m[1]) * 60 + std::stoi(m[2]);
    }
  }
  ASSERT_FALSE(printed.empty()) << run.printer.substr(0, 2000);
  int sum = 0;
  for (const Tally& t : f.status_hours) {
    const std::string code = t.label.substr(0, 2);
    const int minutes = static_cast<int>(t.value * 60 + 0.5);
    if (minutes == 0 && !printed.count(code)) continue;
    EXPECT_EQ(minutes, printed[code]) << code;
    sum += minutes;
  }
  EXPECT_EQ(sum, f.personnel_minutes);
}

}  // namespace
}  // namespace firelog
