// A data directory of its own for each test, removed afterwards, and the
// raw file access the tests check bytes with.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace firelog::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "firelog-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create scratch directory";
    root_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  Directory dir() const { return Directory(root_); }

  void put(std::string_view name, std::string_view bytes) const {
    std::ofstream out(root_ / std::string(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The whole file; "<missing>" when it is not there.
  std::string get(std::string_view name) const {
    std::ifstream in(root_ / std::string(name), std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool has(std::string_view name) const {
    return std::filesystem::exists(root_ / std::string(name));
  }

 private:
  std::filesystem::path root_;
};

// Bytes given by value, for binary fields.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Concatenated fixed-length pieces, each checked against its length.
inline std::string records(std::initializer_list<std::string_view> pieces, size_t length) {
  std::string out;
  for (std::string_view piece : pieces) {
    EXPECT_EQ(piece.size(), length) << "fixture piece of wrong length: [" << piece << "]";
    out += piece;
  }
  return out;
}

}  // namespace firelog::testing
