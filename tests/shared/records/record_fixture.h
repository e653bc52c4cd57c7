// Records for the codec tests, written byte by byte: literal texts placed
// at the positions the record layouts give, on a record of blanks.
#pragma once

#include <cassert>
#include <initializer_list>
#include <string>
#include <string_view>

namespace firelog::testing {

struct Put {
  int position;  // 1-based
  std::string_view bytes;
};

inline std::string record_of(int length, std::initializer_list<Put> puts) {
  std::string record(static_cast<size_t>(length), ' ');
  for (const Put& put : puts) {
    assert(put.position >= 1 && put.position - 1 + put.bytes.size() <= record.size());
    record.replace(static_cast<size_t>(put.position - 1), put.bytes.size(), put.bytes);
  }
  return record;
}

}  // namespace firelog::testing
