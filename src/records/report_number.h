// The report number that keys every activity and incident record: eight
// characters, the call number as digits without leading zeros left-justified
// and blank-filled to six, then the suffix as two zero-filled digits. It is
// compared byte by byte, so "123   04" sorts before "1234  00".
#pragma once

#include <string>
#include <string_view>

namespace firelog {

inline constexpr int kReportNumberWidth = 8;

// The stored form of call number `call` (1-999999) and suffix `suffix`
// (0-99): make_report_number(123, 4) is "123   04".
std::string make_report_number(float call, float suffix);

// The form shown and printed: the six characters, "-", the two
// ("123   -04"). A shorter text is blank-filled to eight first.
std::string show_report_number(std::string_view report_number);

// The form the audit log and the tools show: the call number without its
// blanks, "-", the suffix ("123   04" gives "123-04").
std::string compact_report_number(std::string_view report_number);

}  // namespace firelog
