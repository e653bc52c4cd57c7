#include "base/reals.h"

#include <cmath>

namespace firelog {
namespace {

// Encodes with a mantissa of `bits` bits into `size` bytes.
std::string encode_real(double value, int bits, size_t size) {
  std::string out(size, '\0');
  if (value == 0 || std::isnan(value)) return out;
  bool negative = value < 0;
  int exponent = 0;
  double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  // (1 + M / 2^bits) = 2 x fraction
  double scaled = std::ldexp(fraction * 2 - 1, bits);
  std::uint64_t mantissa = static_cast<std::uint64_t>(std::llround(scaled));
  if (mantissa >> bits) {  // rounding carried into the hidden bit
    mantissa = 0;
    ++exponent;
  }
  int e = exponent + 128;
  if (std::isinf(value) || e > 255) {
    e = 255;
    mantissa = (std::uint64_t{1} << bits) - 1;
  }
  if (e < 1) return out;  // too small: 0
  for (size_t i = 0; i + 1 < size; ++i) {
    out[i] = static_cast<char>((mantissa >> (8 * i)) & 0xFF);
  }
  if (negative) out[size - 2] = static_cast<char>(out[size - 2] | 0x80);
  out[size - 1] = static_cast<char>(e);
  return out;
}

double decode_real(std::string_view bytes, int bits, size_t size) {
  // Bytes a short field does not hold read as zeros.
  auto byte = [&](size_t i) {
    return i < bytes.size() ? static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]))
                            : std::uint64_t{0};
  };
  int e = static_cast<int>(byte(size - 1));
  if (e == 0) return 0;
  std::uint64_t mantissa = 0;
  for (size_t i = 0; i + 1 < size; ++i) mantissa |= byte(i) << (8 * i);
  bool negative = (byte(size - 2) & 0x80) != 0;
  mantissa &= (std::uint64_t{1} << bits) - 1;
  double value = std::ldexp(1.0 + std::ldexp(static_cast<double>(mantissa), -bits), e - 129);
  return negative ? -value : value;
}

}  // namespace

std::string encode_single_real(double value) {
  // Single precision first, as the programs hold their counters.
  return encode_real(static_cast<float>(value), 23, kSingleRealSize);
}

std::string encode_double_real(double value) { return encode_real(value, 55, kDoubleRealSize); }

double decode_single_real(std::string_view bytes) {
  return decode_real(bytes, 23, kSingleRealSize);
}

double decode_double_real(std::string_view bytes) {
  return decode_real(bytes, 55, kDoubleRealSize);
}

}  // namespace firelog
