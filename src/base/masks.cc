/*
 * Writes a number into a text mask: format_mask finds the numeric field and keeps the text around
 * it, parse_field measures it, and format_field lays out the rounded digits. Digits are never cut
 * off, so callers that need fixed columns must allow for longer text.
 */
#include "base/masks.h"

#include <cmath>
#include <cstdio>

namespace firelog {
namespace {

constexpr std::string_view kFieldCharacters = "#,.";

struct NumericField {
  int integer_positions = 0;  // "#" and "," before the point
  int decimals = 0;           // "#" after the point
  bool point = false;
  bool commas = false;
  int width() const { return integer_positions + (point ? 1 : 0) + decimals; }
};

NumericField parse_field(std::string_view field) {
  NumericField out;
  for (char c : field) {
    // After the first point every character counts as a decimal. "###,###.##" gives 7 integer
    // positions, 2 decimals and a width of 10.
    if (c == '.' && !out.point) {
      out.point = true;
    } else if (out.point) {
      ++out.decimals;
    } else {
      ++out.integer_positions;
      if (c == ',') out.commas = true;
    }
  }
  return out;
}

std::string group_thousands(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three; i > 0 keeps 123456 from
    // starting with one.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// The digits of |value| rounded to `decimals` places, at least decimals + 1
// of them.
std::string scaled_digits(double value, int decimals) {
  long double scaled = std::fabs(static_cast<long double>(value));
  for (int i = 0; i < decimals; ++i) scaled *= 10;
  scaled = std::round(scaled);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.0Lf", scaled);
  std::string digits = buffer;
  // 0.05 at two decimals gives "5", padded to "005" so that format_field can split it into "0" and
  // "05".
  if (static_cast<int>(digits.size()) < decimals + 1) {
    digits.insert(0, decimals + 1 - digits.size(), '0');
  }
  return digits;
}

std::string format_field(const NumericField& field, double value) {
  std::string digits = scaled_digits(value, field.decimals);
  std::string whole = digits.substr(0, digits.size() - field.decimals);
  std::string fraction = digits.substr(digits.size() - field.decimals);
  // A value that rounds to zero shows no sign, such as -0.004 at two decimals.
  bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
  if (field.commas) whole = group_thousands(whole);

  auto compose = [&](const std::string& integer_part) {
    std::string text = negative ? "-" : "";
    text += integer_part;
    if (field.point) text += "." + fraction;
    return text;
  };
  bool zero_whole = whole == "0";
  if (field.integer_positions == 0 && zero_whole) whole.clear();
  std::string text = compose(whole);
  int width = field.width();
  // In "#.##", -0.5 makes "-0.50", five characters for four positions, and becomes "-.50".
  if (static_cast<int>(text.size()) > width && zero_whole && !whole.empty() && field.point) {
    // The "0" before the point gives way to the sign when there is no room.
    text = compose("");
  }
  if (static_cast<int>(text.size()) > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string format_mask(std::string_view mask, double value) {
  // A comma cannot open the field but can end it.
  size_t first = mask.find_first_of("#.");
  if (first == std::string_view::npos) return std::string(mask);
  size_t last = mask.find_last_of(kFieldCharacters);
  std::string out(mask.substr(0, first));
  out += format_field(parse_field(mask.substr(first, last - first + 1)), value);
  out += mask.substr(last + 1);
  return out;
}

std::string format_digits(double value, int n) {
  // An empty mask would come back without the number, so n below 1 counts as 1.
  return format_mask(std::string(n < 1 ? 1 : n, '#'), value);
}

}  // namespace firelog
