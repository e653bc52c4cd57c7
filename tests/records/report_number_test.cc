/*
 * Checks the eight-character stored form, with the call left-aligned in six and a two-digit
 * suffix, and the shown form, which puts a dash between them even for an empty number.
 */
#include "records/report_number.h"

#include <gtest/gtest.h>

namespace firelog {
namespace {

TEST(ReportNumber, StoredAndShownForms) {
  static const struct {
    float call, suffix;
    std::string stored, shown;
  } cases[] = {
      {123, 4, "123   04", "123   -04"},
      {123456, 12, "12345612", "123456-12"},
      {1, 0, "1     00", "1     -00"},
      {999999, 99, "99999999", "999999-99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(make_report_number(c.call, c.suffix), c.stored);
    EXPECT_EQ(show_report_number(c.stored), c.shown);
  }
  EXPECT_EQ(show_report_number(""), "      -  ");
}

}  // namespace
}  // namespace firelog
