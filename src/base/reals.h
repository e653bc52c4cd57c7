// Reals in Microsoft Binary Format, as the control records, the sort
// request, the back-up headers and the monthly work files hold them.
//
// 4 bytes b1..b4 in file order: b4 is the exponent e (0 means the value 0),
// bit 7 of b3 the sign, the other 23 bits (b3 bits 6-0, b2, b1) the mantissa
// M: value = (-1)^sign x (1 + M / 2^23) x 2^(e - 129). The 8-byte form has
// the exponent in b8, the sign in bit 7 of b7 and a 55-bit mantissa.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace firelog {

inline constexpr size_t kSingleRealSize = 4;
inline constexpr size_t kDoubleRealSize = 8;

// Rounds to the nearest representable value; magnitudes too large for the
// format become the largest one, too small ones become 0.
std::string encode_single_real(double value);
std::string encode_double_real(double value);

// `bytes` must hold at least 4 (8) bytes; only those are read.
double decode_single_real(std::string_view bytes);
double decode_double_real(std::string_view bytes);

}  // namespace firelog
