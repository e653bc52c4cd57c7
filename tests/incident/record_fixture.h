// Records written byte by byte for the codec tests: literal bytes placed at
// the 1-based positions of a layout, so that a test does not lean on the
// encoder it checks.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace firelog {

// `length` blanks with each piece's bytes at its position. A piece that
// runs past the end or over an earlier piece fails the test.
inline std::string record_with(int length,
                               std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string record(static_cast<size_t>(length), ' ');
  std::string placed(static_cast<size_t>(length), '.');
  for (const auto& [position, bytes] : pieces) {
    size_t start = static_cast<size_t>(position - 1);
    if (position < 1 || start + bytes.size() > record.size()) {
      ADD_FAILURE() << "piece at " << position << " runs past the record";
      continue;
    }
    if (placed.compare(start, bytes.size(), std::string(bytes.size(), '.')) != 0) {
      ADD_FAILURE() << "piece at " << position << " overlaps another";
    }
    record.replace(start, bytes.size(), bytes);
    placed.replace(start, bytes.size(), std::string(bytes.size(), '#'));
  }
  return record;
}

}  // namespace firelog
