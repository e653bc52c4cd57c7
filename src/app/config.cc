/*
 * Turns the text of the configuration file into a ConfigFile, one line at a time. read_config
 * trims a line, splits it into name and value and hands the value to the parser for that setting;
 * paths go through config_path, which refuses relative ones. The settings gather in a local
 * ConfigFile that replaces the caller's once the last line is accepted, so the first bad line ends
 * the reading with an error and no settings.
 */
#include "app/config.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace firelog {
namespace {

// With HOME unset or empty the current directory stands in, so "~/data" becomes "./data".
std::filesystem::path home_directory() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}

std::string trimmed(std::string_view text) {
  // The casts matter because isspace is undefined for negative char values. The carriage return of
  // a CRLF line goes too, since getline cuts at the newline alone.
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

// A path of the file: "~/" is the home directory; anything else must be
// absolute, as the file is read from wherever firelog is started.
std::optional<std::filesystem::path> config_path(const std::string& text) {
  if (text == "~") return home_directory();
  // Dropping both characters leaves a relative rest to append; with the slash kept, operator/
  // would discard the home directory. "~name/x" matches no case here and is refused.
  if (text.starts_with("~/")) return home_directory() / text.substr(2);
  if (text.starts_with("/")) return std::filesystem::path(text);
  return std::nullopt;
}

// The printer destination, its path after a "file:", "dir:" or "pdf:"
// taken as config_path takes one; "lp" and "lp:QUEUE" as they stand.
std::optional<std::string> config_printer(const std::string& text) {
  if (text == "lp" || text.starts_with("lp:")) return text;
  std::string prefix;
  for (const char* kind : {"file:", "dir:", "pdf:"}) {
    if (text.starts_with(kind)) prefix = kind;
  }
  // Without a known prefix the whole text has to be a path. With the home directory /home/u,
  // "file:~/out" gives "file:/home/u/out"; "file:" alone leaves an empty path and is refused.
  std::optional<std::filesystem::path> place = config_path(text.substr(prefix.size()));
  if (!place) return std::nullopt;
  return prefix + place->string();
}

}  // namespace

std::optional<DriveOption> parse_drive(std::string_view text) {
  const char letter = text.empty() ? 0 : static_cast<char>(std::toupper(text[0]));
  // The length test comes first so that text[1] exists when it is read; it also demands at least
  // one character after the "=".
  if (text.size() < 3 || text[1] != '=' || letter < 'A' || letter > 'P') return std::nullopt;
  std::string dir(text.substr(2));
  constexpr std::string_view kRemovable = ":removable";
  // The directory must not end up empty: "A=/media/usb:removable" gives /media/usb and removable,
  // while "A=:removable" keeps ":removable" as its directory and is not removable.
  const bool removable = dir.size() > kRemovable.size() && dir.ends_with(kRemovable);
  if (removable) dir.resize(dir.size() - kRemovable.size());
  return DriveOption{letter, dir, removable};
}

std::filesystem::path default_config_file() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "firelog" / "firelog.conf";
  }
  return home_directory() / ".config" / "firelog" / "firelog.conf";
}

Status read_config(const FileSystem& files, const std::filesystem::path& file, bool must_exist,
                   ConfigFile& out) {
  out = ConfigFile();
  out.file = file;
  // A directory of that name does not count as a missing file; it goes on to read_whole.
  if (!must_exist && !files.exists(file) && !files.is_directory(file)) return Status::ok();
  std::string text;
  if (Status s = files.read_whole(file, text); !s.is_ok()) {
    return Status::invalid("cannot read the configuration file " + file.string() + ": " +
                           reason_of(s));
  }
  ConfigFile read;
  read.file = file;
  read.found = true;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counted before blank lines and remarks are skipped, so that messages give the line as an
    // editor numbers it.
    ++number;
    auto wrong = [&](const std::string& what) {
      return Status::invalid(file.string() + ", line " + std::to_string(number) + ": " + what);
    };
    const std::string content = trimmed(line);
    if (content.empty() || content.starts_with("#")) continue;
    // The first "=" splits the line, so "drive = A=/srv/a" has the value "A=/srv/a".
    const size_t equals = content.find('=');
    if (equals == std::string::npos) return wrong("\"" + content + "\" is not NAME = VALUE");
    const std::string name = trimmed(std::string_view(content).substr(0, equals));
    const std::string value = trimmed(std::string_view(content).substr(equals + 1));
    if (value.empty()) return wrong(name + " has no value");
    auto twice = [&](int first) {
      return wrong(name + " is set twice (first on line " + std::to_string(first) + ")");
    };
    if (name == "data") {
      if (read.data) return twice(read.data->line);
      std::optional<std::filesystem::path> dir = config_path(value);
      if (!dir)
        return wrong("data takes an absolute path or one starting with ~/, not \"" + value + "\"");
      read.data = {{*dir, number}};
    } else if (name == "printer") {
      if (read.printer) return twice(read.printer->line);
      std::optional<std::string> destination = config_printer(value);
      if (!destination) {
        return wrong("printer takes lp, lp:QUEUE or a destination with an absolute path, not \"" +
                     value + "\"");
      }
      read.printer = {{*destination, number}};
    } else if (name == "drive") {
      std::optional<DriveOption> drive = parse_drive(value);
      if (!drive) {
        return wrong("drive takes X=DIR with a drive letter A to P, not \"" + value + "\"");
      }
      // parse_drive has already taken off ":removable", so config_path sees the directory alone.
      std::optional<std::filesystem::path> dir = config_path(drive->dir.string());
      if (!dir) {
        return wrong("drive " + std::string(1, drive->letter) +
                     " takes an absolute path or one starting with ~/, not \"" +
                     drive->dir.string() + "\"");
      }
      drive->dir = *dir;
      for (const auto& earlier : read.drives) {
        // parse_drive has made the letters capitals, so "a=/x" after "A=/y" is caught as a repeat.
        if (earlier.value.letter == drive->letter) {
          return wrong("drive " + std::string(1, drive->letter) + " is set twice (first on line " +
                       std::to_string(earlier.line) + ")");
        }
      }
      read.drives.push_back({*drive, number});
    } else if (name == "lower-case") {
      if (read.lower_case) return twice(read.lower_case->line);
      if (value != "yes" && value != "no") {
        return wrong("lower-case takes yes or no, not \"" + value + "\"");
      }
      read.lower_case = {{value == "yes", number}};
    } else {
      return wrong("unknown setting \"" + name + "\" (the settings are data, printer, drive and " +
                   "lower-case)");
    }
  }
  out = std::move(read);
  return Status::ok();
}

}  // namespace firelog
