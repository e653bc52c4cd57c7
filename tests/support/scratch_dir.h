// A fresh directory for one test, removed with everything in it when the
// test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace firelog::testing_support {

// Gives a test its own directory under the system's temporary one and whole-file access by name
// within it. The constructor creates the directory, and the destructor removes the tree, ignoring
// errors. Copying is disabled because two owners would remove the same tree.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "firelog-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch directory";
    // mkdtemp has written the real name into pattern, so it is copied only after the call.
    root_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path operator/(std::string_view name) const { return root_ / name; }

  void put(std::string_view name, std::string_view bytes) const {
    // Replaces the whole file; a folder within name must exist already, since ofstream creates
    // none.
    std::ofstream out(root_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // The whole file; nullopt when it does not exist.
  std::optional<std::string> get(std::string_view name) const { return read(root_ / name); }

  static std::optional<std::string> read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An empty file gives an empty string, not nullopt.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path root_;
};

}  // namespace firelog::testing_support
