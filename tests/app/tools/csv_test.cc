// Comma-separated values: what a spreadsheet writes is read field by field,
// and what the export writes reads back the same.
#include "app/tools/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace firelog {
namespace {

// A blank at the front is enough to call for quotes, so " 7" is quoted while the empty value and
// one with blanks inside stay bare.
TEST(Csv, FieldsAreQuotedOnlyWhenTheyMustBe) {
  static const struct {
    const char* value;
    const char* written;
  } kCases[] = {
      {"MAIN ST", "MAIN ST"},
      {"", ""},
      {"SMITH, J", "\"SMITH, J\""},
      {"THE \"BIG\" ONE", "\"THE \"\"BIG\"\" ONE\""},
      {"LINE 1\nLINE 2", "\"LINE 1\nLINE 2\""},
      {" 7", "\" 7\""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(csv_field(c.value), c.written) << c.value;
    std::vector<CsvProblem> problems;
    // The second value "x" keeps the row from being a blank line when the first is empty: ",x"
    // still parses to one row, where an empty line would give none.
    const std::vector<CsvRow> rows = parse_csv(csv_row({c.value, "x"}), problems);
    EXPECT_TRUE(problems.empty()) << c.value;
    ASSERT_EQ(rows.size(), 1u) << c.value;
    EXPECT_EQ(rows[0].fields, (std::vector<std::string>{c.value, "x"}));
  }
}

// What a spreadsheet would run is neutralised, and only that; what is
// neutralised is taken back to the value it was.
TEST(Csv, FormulasGetAQuoteInFrontAndLoseItAgain) {
  // A leading minus is left alone when the whole value reads as a number or a time, as -5 and
  // -01:30 do, but -2-3 and a bare minus get the quote. 'QUOTED' comes back with its own quote
  // because what follows that quote would not have been neutralised.
  static const struct {
    const char* value;
    const char* written;
  } kCases[] = {
      {"=1+2", "'=1+2"},
      {"=HYPERLINK(\"http://x\",\"X\")", "'=HYPERLINK(\"http://x\",\"X\")"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"+1 555", "'+1 555"},
      {"-LINE", "'-LINE"},
      {"\tX", "'\tX"},
      {"\rX", "'\rX"},
      {"-", "'-"},
      {"-2-3", "'-2-3"},
      {"-5", "-5"},
      {"-0.25", "-0.25"},
      {"-01:30", "-01:30"},
      {"MAIN ST", "MAIN ST"},
      {"'QUOTED'", "'QUOTED'"},
      {"A=B", "A=B"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(neutralise_formula(c.value), c.written) << c.value;
    EXPECT_EQ(restore_formula(c.written), c.value) << c.written;
  }
}

TEST(Csv, RowsKnowTheLineTheyStartOn) {
  std::vector<CsvProblem> problems;
  const std::vector<CsvRow> rows = parse_csv(
      "\xEF\xBB\xBF"
      "a,b\r\n\r\n\"1\n2\",3\n,\n4,\"5\"x\n\"6",
      problems);
  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::pair<int, std::vector<std::string>>> expected = {
      {1, {"a", "b"}}, {3, {"1\n2", "3"}}, {5, {"", ""}}, {6, {"4", "5x"}}, {7, {"6"}}};
  for (size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].line, expected[k].first) << k;
    EXPECT_EQ(rows[k].fields, expected[k].second) << k;
  }
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 6);
  // Fields count from 0, so 1 is the second value; its row is kept all the same, as "5x".
  EXPECT_EQ(problems[0].field, 1u);
  EXPECT_EQ(problems[0].why, "a closing quote must end the value, or be doubled");
  EXPECT_EQ(problems[1].line, 7);
  EXPECT_EQ(problems[1].why, "the quote opened here is never closed");
}

}  // namespace
}  // namespace firelog
