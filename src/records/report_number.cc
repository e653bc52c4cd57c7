/*
 * Builds the eight-character report key from its two numbers and turns a stored key back into text
 * for people to read.
 */
#include "records/report_number.h"

#include "base/common.h"

namespace firelog {

std::string make_report_number(float call, float suffix) {
  return blank_fill(number_text(call), 6) + zero_fill(suffix, 2);
}

std::string show_report_number(std::string_view report_number) {
  std::string full = blank_fill(report_number, kReportNumberWidth);
  return full.substr(0, 6) + "-" + full.substr(6, 2);
}

std::string compact_report_number(std::string_view report_number) {
  const std::string call = trimmed(report_number.substr(0, 6));
  // A text of six characters or fewer has no suffix part, so "123" gives "123-".
  std::string suffix(report_number.size() > 6 ? report_number.substr(6, 2) : "");
  return call + "-" + suffix;
}

}  // namespace firelog
