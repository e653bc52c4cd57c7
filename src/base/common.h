// The small text and number functions every program builds its display
// fields and record fields with. All are pure; text positions count from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace firelog {

inline constexpr char kFormFeed = '\x0C';
inline constexpr std::string_view kMask10 = "##########";
inline constexpr std::string_view kMask19 = "############.######";
inline constexpr std::string_view kBlanks80 =
    "                                                                                ";
inline constexpr std::string_view kZeros40 = "0000000000000000000000000000000000000000";
inline constexpr std::string_view kUnderscores80 =
    "________________________________________________________________________________";

// A text kept as digits ("03", " 7", "000100", "-005") as a number, read
// the way the suite has always read its digit fields: blanks are passed
// over wherever they stand, a "-" or "+" before the first digit gives the
// sign, and the number ends at the first other character. All blanks are
// 0; "12 " is 12 and "12A4" is 12.
double digits_number(std::string_view text);

// Position of the last character that is not a blank; 0 for an empty or
// all-blank text.
int last_nonblank(std::string_view s);

// `s` without its trailing blanks, followed by underscores up to n
// characters: a stored text shown in an entry field.
std::string underscore_fill(std::string_view s, int n);

// `s` without its trailing blanks: a stored text as typed. It is the
// current text a field is offered, so that an untouched field shows its
// free positions as the underscores of the screen.
std::string trimmed(std::string_view s);

// `s` followed by blanks and cut to n characters: the record form of a
// text field.
std::string blank_fill(std::string_view s, int n);

// `s` without its trailing blanks, right-justified in n characters with
// blanks in front; a longer text keeps its last n characters. The form of
// station and unit numbers and personnel IDs.
std::string right_justify(std::string_view s, int n);

// `s` with its letters in capitals, every other byte as it is.
std::string upper_case(std::string_view s);

// The decimal text of x with nothing in front of a positive number and the
// minus sign in front of a negative one. Single precision shows at most 7
// significant digits and uses exponent notation beyond that.
std::string number_text(float x);
std::string number_text(double x);

// number_text of |x| with zeros in front, cut to its last n characters; a
// negative x has "-" as its first character. The record form of a numeric
// field and of the two-digit parts of dates and times.
std::string zero_fill(float x, int n);
std::string zero_fill(double x, int n);
std::string zero_fill(int x, int n);

// The number written in `text` with decimal digits only, nothing else, at
// most `most_digits` of them (19 at the most); nullopt for any other text.
std::optional<std::uint64_t> decimal_number(std::string_view text, size_t most_digits);

// `s` as a tool shows it on a terminal: printable ASCII as it is, every
// other byte as \xNN (an escape code from a file must not act on the
// terminal), as the screen blanks them.
std::string shown_text(std::string_view s);
// shown_text of `s` added to `out`; with `line_ends` a line feed stays one.
void append_shown(std::string_view s, std::string& out, bool line_ends = false);

// `s` between double quotes, as a message names a value it refuses, shown
// as shown_text shows it.
std::string in_quotes(std::string_view s);

// Appends `text` to `out` as a JSON string. The files hold one byte a
// character, so a control byte or a byte outside ASCII is written \u00xx,
// the character of that number; a quote and a backslash get a backslash.
void append_json_string(std::string& out, std::string_view text);

// `n` followed by the word for that many things: "1 record", "2 records".
std::string plural(std::int64_t n, std::string_view one, std::string_view many);

}  // namespace firelog
