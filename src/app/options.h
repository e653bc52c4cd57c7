// The command line of the suite:
//   firelog [run PROGRAM] [--data DIR] [--type KEYS | --keys FILE]
//           [--screen FILE] [--printer FILE] [--drive X=DIR]...
//           [--chain-log FILE]
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace firelog {

struct Options {
  std::string program = "LOGHOME";
  std::optional<std::filesystem::path> data;
  std::optional<std::string> type_keys;           // --type
  std::optional<std::filesystem::path> key_file;  // --keys
  std::optional<std::filesystem::path> screen;
  std::optional<std::filesystem::path> printer;
  std::vector<std::pair<char, std::filesystem::path>> drives;
  std::optional<std::filesystem::path> chain_log;
  bool help = false;
  bool version = false;

  bool headless() const { return type_keys.has_value() || key_file.has_value(); }
};

struct ParsedOptions {
  Options options;
  std::string error;  // one-line reason when the command line is wrong
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// The data directory: --data, else $FIRELOG_DATA, else
// $XDG_DATA_HOME/firelog, else ~/.local/share/firelog.
std::filesystem::path resolve_data_directory(const Options& options);

extern const char kUsage[];

}  // namespace firelog
