// Numeric edit masks, as the screens and the printed documents show
// numbers: "#####", "###,###,###", "####.##" and the like.
#pragma once

#include <string>
#include <string_view>

namespace firelog {

// Formats `value` in a numeric field of "#" digit positions, "," and at most
// one ".":
// - the number is rounded (half away from zero) to as many decimals as
//   there are "#" after the point and right-justified in the field, blanks
//   in front; a "," before the point puts a comma in front of every third
//   digit and counts as a digit position;
// - a fraction has a "0" before the point when a position is free for it;
// - a negative number shows "-" in front of its first digit, taking one
//   position;
// - a number that does not fit is shown whole with "%" in front, so the
//   text is longer than the mask ("##" with 123 gives "%123").
// Characters of the mask before its first "#" or "." and after its last
// field character are written as they stand.
std::string format_mask(std::string_view mask, double value);

// `value` as a whole number right-justified in n columns: the mask of n
// "#" (n from 1).
std::string format_digits(double value, int n);

}  // namespace firelog
