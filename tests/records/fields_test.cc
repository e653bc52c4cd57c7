#include "records/fields.h"

#include <gtest/gtest.h>

#include <string>

namespace firelog {
namespace {

// Digit fields as they are found in the department's files: zero-filled,
// blank, negated by the "-" key, or damaged.
TEST(FieldReaderNumber, ReadsDigitFieldsAsTheSuiteAlwaysHas) {
  struct Case {
    std::string bytes;
    double value;
  };
  const Case cases[] = {
      {"0012", 12}, {"    ", 0}, {"12  ", 12}, {"  12", 12}, {"1 2 ", 12},
      {"-005", -5}, {"+007", 7}, {"12A4", 12}, {"A123", 0},  {"1-23", 1},
  };
  for (const Case& c : cases) {
    FieldDef field{"f", 1, 4, FieldKind::kDigits};
    EXPECT_EQ(FieldReader(c.bytes).number(field), c.value) << '"' << c.bytes << '"';
  }
}

TEST(FieldWriterNumber, ZeroFillsAndRoundTripsANegatedEntry) {
  FieldDef field{"f", 2, 4, FieldKind::kDigits};
  FieldWriter writer(std::string(6, ' '));
  writer.number(field, -5);
  std::string bytes = writer.record();
  EXPECT_EQ(bytes.substr(1, 4), "-005");
  EXPECT_EQ(FieldReader(bytes).number(field), -5);
}

}  // namespace
}  // namespace firelog
