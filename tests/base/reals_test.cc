/*
 * Fixes the byte form of stored reals, four bytes for a single and eight for a double, with the
 * exponent in the last byte. Values are encoded against expected bytes or sent through encoding
 * and back, and cut-off input is decoded too.
 */
#include "base/reals.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::bytes;

TEST(Reals, SingleExamples) {
  static const struct {
    double value;
    std::string encoded;
  } cases[] = {
      {0, bytes({0, 0, 0, 0})},         {1, bytes({0, 0, 0, 0x81})},
      {24, bytes({0, 0, 0x40, 0x85})},  {23, bytes({0, 0, 0x38, 0x85})},
      {-1, bytes({0, 0, 0x80, 0x81})},  {0.5, bytes({0, 0, 0, 0x80})},
      {-24, bytes({0, 0, 0xC0, 0x85})}, {32768, bytes({0, 0, 0, 0x90})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_single_real(c.value), c.encoded) << c.value;
    EXPECT_EQ(decode_single_real(c.encoded), c.value) << c.value;
  }
}

TEST(Reals, DoubleForm) {
  EXPECT_EQ(encode_double_real(1), bytes({0, 0, 0, 0, 0, 0, 0, 0x81}));
  EXPECT_EQ(encode_double_real(-24), bytes({0, 0, 0, 0, 0, 0, 0xC0, 0x85}));
  // The comparison is exact, so the stored form must keep every bit of values such as 0.1 that
  // have no finite binary form.
  for (double v : {999999999.0, 0.1, -123456789.25, 1e-10}) {
    EXPECT_EQ(decode_double_real(encode_double_real(v)), v);
  }
}

TEST(Reals, CountersRoundTripBeyondSixteenBits) {
  // 32767 is the largest signed 16-bit integer; the values after it would wrap or fail if a
  // counter passed through one.
  for (double v : {32767.0, 32768.0, 65535.0, 999999.0}) {
    EXPECT_EQ(decode_single_real(encode_single_real(v)), v);
  }
}

// A damaged file may end inside a real: the bytes it lacks read as zeros,
// so a real without its exponent byte is 0.
TEST(Reals, ShortBytesReadAsZero) {
  EXPECT_EQ(decode_single_real(""), 0);
  // The 0x40 that is left does not matter once the fourth byte, the exponent, is missing.
  EXPECT_EQ(decode_single_real(bytes({0, 0, 0x40})), 0);
  EXPECT_EQ(decode_double_real(bytes({0, 0, 0, 0})), 0);
}

}  // namespace
}  // namespace firelog
