/*
 * Reads and writes the purge list as one line of ten flags. Reading accepts whatever text it is
 * given, and taking the list also deletes its file, so the flags handed back are then the only
 * copy.
 */
#include "shared/records/purge.h"

#include <optional>

namespace firelog {
namespace {

bool is_separator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

// Whether `word` is a decimal number ([sign] digits [. digits]), and
// whether that number is other than 0.
bool read_number(std::string_view word, bool& nonzero) {
  // "-0.50" is a number other than 0, "0.0" is a number equal to 0, and "." is none, having no
  // digits. "5x" returns false with `nonzero` already set, so a caller has to test both results.
  size_t at = 0;
  if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
  bool digits = false;
  nonzero = false;
  for (bool point = false; at < word.size(); ++at) {
    char c = word[at];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      nonzero = nonzero || c != '0';
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

bool PurgeFlags::any() const {
  for (int flag : flags) {
    if (flag != 0) return true;
  }
  return false;
}

PurgeFlags parse_purge_flags(std::string_view text) {
  PurgeFlags out;
  size_t k = 0;
  size_t at = 0;
  while (k < out.flags.size() && at < text.size()) {
    // Separators in a row count as one: "1,,2" sets flags 1 and 2, with no empty place between
    // them.
    if (is_separator(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !is_separator(text[end])) ++end;
    bool nonzero = false;
    bool number = read_number(text.substr(at, end - at), nonzero);
    out.flags[k++] = number && nonzero ? 1 : 0;
    at = end;
  }
  return out;
}

std::string format_purge_flags(const PurgeFlags& flags) {
  std::string line;
  for (size_t k = 0; k < flags.flags.size(); ++k) {
    if (k > 0) line += ',';
    line += flags.flags[k] != 0 ? '1' : '0';
  }
  return line + "\r\n";
}

Status take_purge_flags(const Directory& dir, PurgeFlags& flags) {
  std::optional<std::string> text = dir.read_all(kPurgeListFile);
  flags = text ? parse_purge_flags(*text) : PurgeFlags{};
  // The flags are filled in before the removal, whose status is the one returned.
  return dir.remove(kPurgeListFile);
}

Status write_purge_flags(const Directory& dir, const PurgeFlags& flags) {
  return dir.write_all(kPurgeListFile, format_purge_flags(flags));
}

}  // namespace firelog
