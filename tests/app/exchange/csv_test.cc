// Comma-separated values: what a spreadsheet writes is read field by field,
// and what the export writes reads back the same.
#include "app/exchange/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace firelog {
namespace {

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
    const std::vector<CsvRow> rows = parse_csv(csv_row({c.value, "x"}), problems);
    EXPECT_TRUE(problems.empty()) << c.value;
    ASSERT_EQ(rows.size(), 1u) << c.value;
    EXPECT_EQ(rows[0].fields, (std::vector<std::string>{c.value, "x"}));
  }
}

// What a spreadsheet would run is neutralised, and only that; what is
// neutralised is taken back to the value it was.
TEST(Csv, FormulasGetAQuoteInFrontAndLoseItAgain) {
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
      // The byte-order mark stands apart, so that "a" is not read as a
      // further hex digit of its last byte.
      ("\xEF\xBB\xBF"
       "a,b\r\n\r\n\"1\n2\",3\n,\n4,\"5\"x\n\"6"),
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
  EXPECT_EQ(problems[0].field, 1u);
  EXPECT_EQ(problems[0].why, "a closing quote must end the value, or be doubled");
  EXPECT_EQ(problems[1].line, 7);
  EXPECT_EQ(problems[1].why, "the quote opened here is never closed");
}

// Text that comes a piece at a time, however small the pieces, is read
// row by row as parse_csv reads it whole: rows, their lines, their problems.
TEST(CsvReader, PiecesOfAnySizeReadAsTheWholeText) {
  static const char* const kTexts[] = {
      // The byte-order mark stands apart, so that "a" is not read as a
      // further hex digit of its last byte.
      ("\xEF\xBB\xBF"
       "a,b\r\n\r\n\"1\n2\",3\n,\n4,\"5\"x\n\"6"),
      "report_number,remarks\n1-00,\"SAID \"\"HELLO\"\"\r\nTWICE\"\r\n2-00,\"\"\n",
      "x\n\n\n\"a,b\",\"\"\"\"",
  };
  for (const char* text : kTexts) {
    std::vector<CsvProblem> whole_problems;
    const std::vector<CsvRow> whole = parse_csv(text, whole_problems);
    for (size_t size : {1, 2, 3, 7, 1000}) {
      SCOPED_TRACE(std::string(text) + " in pieces of " + std::to_string(size));
      std::string_view rest(text);
      CsvReader reader([&](std::string& piece) {
        piece = std::string(rest.substr(0, size));
        rest.remove_prefix(piece.size());
        return Status::ok();
      });
      std::vector<CsvRow> rows;
      std::vector<CsvProblem> problems;
      Status failure;
      for (CsvRow row; reader.next(row, problems, failure);) rows.push_back(row);
      EXPECT_TRUE(failure.is_ok());
      ASSERT_EQ(rows.size(), whole.size());
      for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].line, whole[k].line) << k;
        EXPECT_EQ(rows[k].fields, whole[k].fields) << k;
      }
      ASSERT_EQ(problems.size(), whole_problems.size());
      for (size_t k = 0; k < problems.size(); ++k) {
        EXPECT_EQ(problems[k].line, whole_problems[k].line) << k;
        EXPECT_EQ(problems[k].why, whole_problems[k].why) << k;
      }
    }
  }
}

// A quote never closed in a large file is not read to the file's end into
// memory: the row is a problem of its line and reading stops.
TEST(CsvReader, ARowLongerThanAnyOfTheFilesStopsTheReading) {
  const std::string text = "a\n\"" + std::string(3 << 20, 'x');
  std::string_view rest(text);
  CsvReader reader([&](std::string& piece) {
    piece = std::string(rest.substr(0, 1 << 16));
    rest.remove_prefix(piece.size());
    return Status::ok();
  });
  std::vector<CsvProblem> problems;
  Status failure;
  CsvRow row;
  ASSERT_TRUE(reader.next(row, problems, failure));
  EXPECT_EQ(row.fields, std::vector<std::string>{"a"});
  EXPECT_FALSE(reader.next(row, problems, failure));
  EXPECT_TRUE(failure.is_ok());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, 2);
  EXPECT_TRUE(problems[0].why.starts_with("the row starting here is longer than any row"));
  EXPECT_GT(rest.size(), 1u << 20);  // the rest of the file was never read
}

}  // namespace
}  // namespace firelog
