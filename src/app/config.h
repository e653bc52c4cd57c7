// The configuration file of firelog: the settings a clerk would otherwise
// type every day, one "name = value" a line:
//   data = /srv/firelog          the data directory
//   printer = lp:station1        the printer destination
//   drive = A=/media/usb/firelog:removable   (one line per drive)
//   lower-case = yes             (or no)
// Blank lines and lines starting with "#" are ignored. Paths are absolute or
// start with "~/" (the home directory).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace firelog {

// --drive X=DIR[:removable]
struct DriveOption {
  char letter = 'A';
  std::filesystem::path dir;
  bool removable = false;  // DIR is itself the one volume, swapped by the user
};

// X=DIR[:removable] as a drive; nullopt for anything else.
std::optional<DriveOption> parse_drive(std::string_view text);

// A setting of the file and the line it stands on.
template <typename T>
struct ConfigValue {
  T value{};
  int line = 0;
};

struct ConfigFile {
  std::filesystem::path file;  // the file read, or that would have been read
  bool found = false;          // whether it was there
  std::optional<ConfigValue<std::filesystem::path>> data;
  std::optional<ConfigValue<std::string>> printer;
  std::vector<ConfigValue<DriveOption>> drives;
  std::optional<ConfigValue<bool>> lower_case;
};

// Where the file is looked for when --config does not name one:
// $XDG_CONFIG_HOME/firelog/firelog.conf, else ~/.config/firelog/firelog.conf.
std::filesystem::path default_config_file();

// Reads the configuration file `file` into `out`. A file that is not there
// is no error unless `must_exist`; a line that cannot be taken fails with
// "FILE, line N: what is wrong" and leaves nothing half-read to be used.
Status read_config(const FileSystem& files, const std::filesystem::path& file, bool must_exist,
                   ConfigFile& out);

}  // namespace firelog
