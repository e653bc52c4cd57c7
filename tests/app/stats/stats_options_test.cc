// The command line of firelog stats: dates in both forms under the century
// rule, and each bad value refused with its reason.
#include <gtest/gtest.h>

#include "app/options.h"

namespace firelog {
namespace {

TEST(StatsOptions, DatesInBothFormsAndTheRest) {
  const ParsedOptions p =
      parse_options({"stats", "--data", "fd", "--from", "1999-12-01", "--to", "000131", "--station",
                     "3", "--format", "html", "--output", "x.html", "--history"});
  ASSERT_EQ(p.error, "");
  const StatsSettings& s = p.options.stats;
  EXPECT_EQ(p.options.command, Command::kStats);
  // The two-digit year 00 is read as 2000, so 000131 becomes 20000131 and lies after the
  // four-digit 1999-12-01; read as 1900 it would put the end before the start.
  EXPECT_EQ(s.period.from->yyyymmdd(), 19991201);
  EXPECT_EQ(s.period.to->yyyymmdd(), 20000131);
  EXPECT_EQ(s.period.station, 3);
  EXPECT_TRUE(s.period.history);
  EXPECT_EQ(s.format, StatsFormat::kHtml);
  EXPECT_EQ(s.output, std::filesystem::path("x.html"));
}

TEST(StatsOptions, BadValuesAreRefusedWithTheirReason) {
  // Each message is compared whole, so a change of wording must be made here too. 2069-01-01 is a
  // real day yet refused, 000230 has the right form but names no day, and 000101 to 991231 runs
  // backwards, from 2000 to 1999, although the bare numbers ascend.
  static const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"stats", "--from", "2069-01-01"},
       "--from takes a date YYYY-MM-DD or YYMMDD, not \"2069-01-01\""},
      {{"stats", "--to", "000230"}, "--to takes a date YYYY-MM-DD or YYMMDD, not \"000230\""},
      {{"stats", "--from", "000101", "--to", "991231"}, "--to comes before --from"},
      {{"stats", "--station", "A"},
       "--station takes a station number of one or two digits, not \"A\""},
      {{"stats", "--format", "csv"}, "--format takes pdf or html, not \"csv\""},
      {{"stats", "--output"}, "--output needs a value"},
      {{"stats", "--repair"}, "--repair is not an option of stats"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_options(c.args).error, c.error) << c.args[1];
}

}  // namespace
}  // namespace firelog
