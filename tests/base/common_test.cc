/*
 * Checks the small text helpers that fixed-width records and screens are built on: filling and
 * cutting to a width, writing numbers, reading them back and quoting for JSON. Each test but the
 * first runs a table of inputs and expected results through one helper. The tables lean on the
 * edges: empty text, a width of zero, text too long for its width and numbers at the limit of
 * their digits.
 */
#include "base/common.h"

#include <gtest/gtest.h>

#include <optional>

namespace firelog {
namespace {

TEST(Common, Sources) {
  EXPECT_EQ(kBlanks80, std::string(80, ' '));
  EXPECT_EQ(kZeros40, std::string(40, '0'));
  EXPECT_EQ(kUnderscores80, std::string(80, '_'));
  EXPECT_EQ(kMask10.size(), 10u);
  // An index of 12 out of 19 characters leaves twelve places before the point and six after it.
  EXPECT_EQ(kMask19.find('.'), 12u);
  EXPECT_EQ(kMask19.size(), 19u);
}

// The position counts from 1, so 0 is free to mean that there is nothing but blanks. Blanks inside
// the text count: " A B " gives 4.
TEST(Common, LastNonblank) {
  static const struct {
    const char* s;
    int position;
  } cases[] = {{"", 0}, {"    ", 0}, {"ABC", 3}, {"AB  ", 2}, {" A B ", 4}, {"  X", 3}};
  for (const auto& c : cases) EXPECT_EQ(last_nonblank(c.s), c.position) << '"' << c.s << '"';
}

// Only the blanks at the end turn into underscores; those in front of or between the letters stay,
// as in " A__".
TEST(Common, UnderscoreFill) {
  static const struct {
    const char* s;
    int n;
    const char* filled;
  } cases[] = {
      {"", 4, "____"},     {"   ", 3, "___"},   {"AB  ", 6, "AB____"},
      {"ABCD", 4, "ABCD"}, {"A B", 5, "A B__"}, {" A", 4, " A__"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(underscore_fill(c.s, c.n), c.filled) << '"' << c.s << "\" " << c.n;
  }
}

// Text that is too long loses its end here, whereas right_justify keeps the end and loses the
// front.
TEST(Common, BlankFill) {
  static const struct {
    const char* s;
    int n;
    const char* filled;
  } cases[] = {
      {"", 3, "   "}, {"AB", 4, "AB  "}, {"ABCDEF", 4, "ABCD"}, {"ABCD", 4, "ABCD"}, {"A", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(blank_fill(c.s, c.n), c.filled) << '"' << c.s << "\" " << c.n;
  }
}

// Blanks at the end are dropped before the text is moved, so "12 " in three places is " 12".
TEST(Common, RightJustify) {
  static const struct {
    const char* s;
    int n;
    const char* justified;
  } cases[] = {
      {"7", 2, " 7"}, {"12 ", 3, " 12"}, {"", 2, "  "}, {"123456", 5, "23456"}, {"AB", 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(right_justify(c.s, c.n), c.justified) << '"' << c.s << "\" " << c.n;
  }
}

TEST(Common, UpperCase) {
  static const struct {
    const char* s;
    const char* upper;
  } cases[] = {
      {"", ""},
      {"kzr25003.dat", "KZR25003.DAT"},
      {"ABC", "ABC"},
      {"a1-b/c d", "A1-B/C D"},
  };
  for (const auto& c : cases) EXPECT_EQ(upper_case(c.s), c.upper) << '"' << c.s << '"';
}

// A float is written with at most seven digits: 9999999 is still whole, while 12345678 is rounded
// and gets an exponent. Minus zero loses its sign.
TEST(Common, NumberTextSingle) {
  static const struct {
    float x;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0f, "0"},
      {7, "7"},
      {-7, "-7"},
      {1234567, "1234567"},
      {9999999, "9999999"},
      {12345678, "1.234568E+07"},  // more than 7 digits
      {0.5f, "0.5"},
      {-2.25f, "-2.25"},
      {1.0f / 3, "0.3333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.x), c.text) << c.x;
}

// The double form has room for sixteen digits, so numbers that a float would give an exponent stay
// whole.
TEST(Common, NumberTextDouble) {
  static const struct {
    double x;
    const char* text;
  } cases[] = {
      {0, "0"},
      {123456789, "123456789"},
      {-999999999, "-999999999"},
      {1234567890123, "1234567890123"},
      {-9999999999999998, "-9999999999999998"},  // the largest written as a whole number
      {0.1, "0.1"},
      {-12345678.5, "-12345678.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.x), c.text) << c.x;
}

// The sign takes one of the n places and stays in front of the zeros, so -7 in three is "-07" and
// -5 in one is just "-". Longer text keeps its last characters: the float form of 123456789 is
// "1.234568E+08", whose last nine are "34568E+08".
TEST(Common, ZeroFill) {
  static const struct {
    double x;
    int n;
    const char* single;  // float form
    const char* twice;   // double form
  } cases[] = {
      {7, 3, "007", "007"},
      {-7, 3, "-07", "-07"},
      {12345, 3, "345", "345"},
      {0, 2, "00", "00"},
      {1234, 4, "1234", "1234"},
      {-5, 1, "-", "-"},
      {5, 6, "000005", "000005"},
      // Beyond 7 digits only the double form keeps the digits.
      {123456789, 9, "34568E+08", "123456789"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zero_fill(c.x, c.n), c.twice) << c.x << " " << c.n;
    EXPECT_EQ(zero_fill(static_cast<float>(c.x), c.n), c.single) << c.x << " " << c.n;
    // Whole numbers of int take the double form.
    EXPECT_EQ(zero_fill(static_cast<int>(c.x), c.n), c.twice) << c.x << " " << c.n;
  }
}

// The whole text must be digits, with no sign or blank, and leading zeros count towards the limit.
// Nineteen nines still fit in 64 bits, which is why nineteen digits is the most taken even when
// the caller allows 25.
TEST(Common, DecimalNumber) {
  static const struct {
    const char* text;
    size_t most_digits;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0", 9, 0},
      {"007", 3, 7},
      {"1234", 3, std::nullopt},
      {"", 3, std::nullopt},
      {"12a", 3, std::nullopt},
      {"+1", 3, std::nullopt},
      {"-1", 3, std::nullopt},
      {" 1", 3, std::nullopt},
      {"1 ", 3, std::nullopt},
      {"9999999999999999999", 19, 9999999999999999999u},
      // Twenty digits could pass the largest number held; never taken.
      {"18446744073709551616", 25, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimal_number(c.text, c.most_digits), c.value) << '"' << c.text << '"';
  }
}

// The length is given for the text with a zero byte, which would otherwise end it early. The "x:"
// in front shows that the helper appends and leaves what was there.
TEST(Common, AppendJsonString) {
  static const struct {
    std::string_view text;
    const char* json;
  } cases[] = {
      {"", R"("")"},
      {"1 \"MAIN\" ST\\", R"("1 \"MAIN\" ST\\")"},
      {std::string_view("\n\x01\0", 3), R"("\u000a\u0001\u0000")"},
      {"\x7f\xe9", R"("\u007f\u00e9")"},
  };
  for (const auto& c : cases) {
    std::string out = "x:";
    append_json_string(out, c.text);
    EXPECT_EQ(out, std::string("x:") + c.json) << c.json;
  }
}

}  // namespace
}  // namespace firelog
