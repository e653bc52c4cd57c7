/*
 * Checks how a number is laid into a mask of # positions: set to the right, rounded to the mask's
 * decimals, with a minus sign using up a position. A number too long for its mask is shown whole
 * behind a percent sign rather than cut. format_digits is held to the same rules for a field given
 * by its count of digits.
 */
#include "base/masks.h"

#include <gtest/gtest.h>

namespace firelog {
namespace {

// Commas count in the width and turn blank when no digit stands before them, so 999 in ###,###,###
// is eight blanks and three digits, 11 characters in all.
TEST(FormatMask, MasksOfTheSuite) {
  static const struct {
    const char* mask;
    double value;
    const char* shown;
  } cases[] = {
      {"##########", 1234, "      1234"},
      {"##########", 0, "         0"},
      {"######", 123456, "123456"},
      {"#####", 12345, "12345"},
      {"#####", 42, "   42"},
      {"#####", -1234, "-1234"},
      {"####", 0, "   0"},
      {"###", 5, "  5"},
      {"###", -5, " -5"},
      {"###", 2.5, "  3"},  // rounded half away from zero
      {"###", 2.4, "  2"},
      {"##", 7, " 7"},
      {"#", 7, "7"},
      {"###,###,###", 0, "          0"},
      {"###,###,###", 999, "        999"},
      {"###,###,###", 1000, "      1,000"},
      {"###,###,###", 1234567, "  1,234,567"},
      {"###,###,###", 123456789, "123,456,789"},
      {"###,###,###", -1234567, " -1,234,567"},
      {"####.##", 1234.56, "1234.56"},
      {"####.##", 12.5, "  12.50"},
      {"####.##", 0.5, "   0.50"},
      {"####.##", 0, "   0.00"},
      {"####.##", 0.125, "   0.13"},
      {"####.##", -1.5, "  -1.50"},
      {"####.##", -0.001, "   0.00"},  // rounds to zero: no sign
      {"#.##", 0.5, "0.50"},
      {"#.##", -0.5, "-.50"},  // the leading zero gives way to the sign
      {".##", 0.5, ".50"},
      {"$###", 5, "$  5"},  // text around the field stands as it is
      {"(####)", 12, "(  12)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_mask(c.mask, c.value), c.shown) << c.mask << " " << c.value;
  }
}

// The sign counts toward the length: 12345 fits #####, but -12345 needs six positions and
// overflows. The mask's commas and decimals still apply behind the percent sign, so 12345.6 in
// ####.## shows as %12345.60.
TEST(FormatMask, NumberTooLongShowsWholeAfterPercent) {
  static const struct {
    const char* mask;
    double value;
    const char* shown;
  } cases[] = {
      {"#", 10, "%10"},
      {"#", -2, "%-2"},
      {"##", 123, "%123"},
      {"#####", 123456, "%123456"},
      {"#####", -12345, "%-12345"},
      {"###,###,###", 1234567890, "%1,234,567,890"},
      {"###,###,###", -123456789, "%-123,456,789"},
      {"####.##", 12345.6, "%12345.60"},
      {"####.##", 9999.999, "%10000.00"},  // rounding carries past the field
      {".##", 1.5, "%1.50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_mask(c.mask, c.value), c.shown) << c.mask << " " << c.value;
  }
}

TEST(FormatDigits, IsTheMaskOfNDigits) {
  EXPECT_EQ(format_digits(-5, 3), " -5");
  EXPECT_EQ(format_digits(123456789, 9), "123456789");
  EXPECT_EQ(format_digits(5, 0), "5");  // at least one position
}

}  // namespace
}  // namespace firelog
