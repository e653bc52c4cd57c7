// Test support: the bytes of the monthly work files and report summaries,
// written out from their layouts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/scenario.h"

namespace firelog::testing {

// 8-byte reals as the monthly files hold them: the exponent last, the sign
// and the top of the mantissa in the byte before it.
inline const std::string kReal0 = bytes({0, 0, 0, 0, 0, 0, 0, 0});
inline const std::string kReal1 = bytes({0, 0, 0, 0, 0, 0, 0, 0x81});
inline const std::string kReal2 = bytes({0, 0, 0, 0, 0, 0, 0, 0x82});
inline const std::string kReal3 = bytes({0, 0, 0, 0, 0, 0, 0x40, 0x82});
inline const std::string kReal1000 = bytes({0, 0, 0, 0, 0, 0, 0x7A, 0x8A});
inline const std::string kReal5000 = bytes({0, 0, 0, 0, 0, 0x40, 0x1C, 0x8D});

// A KZR25007.DAT record: the 13-byte summary key, six 8-byte reals (those
// not given are 0), 14 bytes never written (blanks in a fresh file).
inline std::string summary_line(std::string_view key, std::vector<std::string> columns = {}) {
  columns.resize(6, kReal0);
  std::string record(key);
  for (const std::string& c : columns) record += c;
  return record + std::string(14, ' ');
}

// A KZR25008.DAT record: the key, six totals, the month end yymmdd, 61
// bytes never written.
inline std::string summary_record(std::string_view key, std::vector<std::string> totals,
                                  std::string_view yymmdd) {
  totals.resize(6, kReal0);
  std::string record(key);
  for (const std::string& t : totals) record += t;
  return record + std::string(yymmdd) + std::string(61, ' ');
}

}  // namespace firelog::testing
