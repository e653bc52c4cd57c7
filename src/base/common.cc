/*
 * Turns numbers and stored text into fixed-width fields, terminal text and JSON strings, and reads
 * digit fields back into numbers. Number formatting splits on whether a value is whole and small
 * enough for its precision: such values become plain digits, the rest go through printf's G
 * format. Zero filling follows the same split, so both paths agree on the digits. Nothing keeps
 * state between calls; the appending functions add to the caller's string and leave its earlier
 * contents alone.
 */
#include "base/common.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace firelog {
namespace {

// Exponent notation as the suite prints it: 1.234568E+07.
std::string general_text(double x, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*G", digits, x);
  return buffer;
}

// A whole number below 1e16 in magnitude, so exact as a 64-bit integer.
std::string integer_text(double x) {
  char buffer[24];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(x));
  // to_chars writes no terminating zero, so the end must come from written.ptr.
  return std::string(buffer, written.ptr);
}

// Whole numbers below this are written as plain digits by number_text.
constexpr double plain_digits_limit(float) { return 1e7; }
// The argument only selects the overload. These limits have to match those in number_text, or the
// shortcut in zero_fill_impl would give other digits than the general path.
constexpr double plain_digits_limit(double) { return 1e16; }

template <typename T>
std::string zero_fill_impl(T x, int n) {
  if (n <= 0) return std::string();
  const T magnitude = std::fabs(x);
  if (std::nearbyint(magnitude) == magnitude && magnitude < plain_digits_limit(x)) {
    // The digits of a whole number, written from the right.
    std::string out(static_cast<size_t>(n), '0');
    auto value = static_cast<unsigned long long>(magnitude);
    // Stops at n digits, which drops the high ones: 12345 in 3 gives "345".
    for (int k = n - 1; k >= 0 && value > 0; --k, value /= 10) {
      out[static_cast<size_t>(k)] = static_cast<char>('0' + value % 10);
    }
    // The sign replaces the first character instead of widening the field: -5 in 3 is "-05", and
    // -12345 in 3 is "-45".
    if (x < 0) out[0] = '-';
    return out;
  }
  // Fractions and large values: 2.5 in 5 becomes "002.5".
  std::string digits = number_text(std::fabs(x));
  if (static_cast<int>(digits.size()) < n) digits.insert(0, n - digits.size(), '0');
  std::string out = digits.substr(digits.size() - n);
  if (x < 0) out[0] = '-';
  return out;
}

}  // namespace

int last_nonblank(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? 0 : static_cast<int>(end + 1);
}

std::string trimmed(std::string_view s) {
  return std::string(s.substr(0, static_cast<size_t>(last_nonblank(s))));
}

std::string underscore_fill(std::string_view s, int n) {
  std::string out(s.substr(0, last_nonblank(s)));
  // Only pads, never cuts: "AB  " in 4 gives "AB__", while a text longer than n stays whole.
  if (static_cast<int>(out.size()) < n) out.append(n - out.size(), '_');
  return out;
}

std::string blank_fill(std::string_view s, int n) {
  if (n <= 0) return std::string();
  std::string out(s.substr(0, n));
  out.append(n - out.size(), ' ');
  return out;
}

std::string right_justify(std::string_view s, int n) {
  // Must come before the casts below, where a negative n would turn into a huge size.
  if (n <= 0) return std::string();
  std::string_view text = s.substr(0, static_cast<size_t>(last_nonblank(s)));
  if (text.size() >= static_cast<size_t>(n)) return std::string(text.substr(text.size() - n));
  return std::string(n - text.size(), ' ') + std::string(text);
}

std::string upper_case(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, so bytes above 0x7F go through unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string number_text(float x) {
  if (x == 0) return "0";
  if (std::nearbyint(x) == x && std::fabs(x) < 1e7f) return integer_text(x);
  return general_text(x, 7);
}

std::string number_text(double x) {
  if (x == 0) return "0";
  if (std::nearbyint(x) == x && std::fabs(x) < 1e16) return integer_text(x);
  return general_text(x, 16);
}

double digits_number(std::string_view text) {
  double value = 0;
  bool negative = false;
  bool started = false;  // a sign or a digit has been read
  for (char c : text) {
    // Skipped before started is set, so a sign may still follow leading blanks; "1 2" reads as 12.
    if (c == ' ') continue;
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
    } else if (!started && (c == '-' || c == '+')) {
      negative = c == '-';
    } else {
      break;
    }
    started = true;
  }
  return negative ? -value : value;
}

std::string zero_fill(float x, int n) { return zero_fill_impl(x, n); }
std::string zero_fill(double x, int n) { return zero_fill_impl(x, n); }
std::string zero_fill(int x, int n) { return zero_fill_impl(static_cast<double>(x), n); }

std::optional<std::uint64_t> decimal_number(std::string_view text, size_t most_digits) {
  // Nineteen nines still fit in 64 unsigned bits, so the sum below cannot overflow; twenty digits
  // could.
  if (text.empty() || text.size() > most_digits || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

void append_shown(std::string_view s, std::string& out, bool line_ends) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  // Unsigned, so that c >> 4 stays a valid index from 0 to 15 for high bytes.
  for (unsigned char c : s) {
    if ((c >= 0x20 && c < 0x7F) || (line_ends && c == '\n')) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

std::string shown_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  append_shown(s, out);
  return out;
}

std::string in_quotes(std::string_view s) { return "\"" + shown_text(s) + "\""; }

void append_json_string(std::string& out, std::string_view text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

std::string plural(std::int64_t n, std::string_view one, std::string_view many) {
  // Just 1 takes the singular; 0 gives "0 records".
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace firelog
