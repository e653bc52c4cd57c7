// The line printer: text lines and form feeds, appended to a printer file.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/status.h"

namespace firelog {

class Printer {
 public:
  Printer() = default;
  explicit Printer(std::filesystem::path path) : path_(std::move(path)) {}

  // One line of up to 80 columns, ended by a line feed.
  Status print_line(std::string_view text);
  // Ends the page: the byte 0Ch.
  Status form_feed();
  const std::filesystem::path& path() const { return path_; }

 private:
  Status append(std::string_view bytes);
  std::filesystem::path path_;
};

}  // namespace firelog
