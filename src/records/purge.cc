#include "records/purge.h"

namespace firelog {
namespace {

bool is_separator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\x1A';
}

// Whether `word` is a decimal number ([sign] digits [. digits]), and
// whether that number is other than 0.
bool read_number(std::string_view word, bool& nonzero) {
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

PurgeFlags purge_of_every_file() {
  PurgeFlags out;
  // Every flag but 2 and 7, which name no file and are never set.
  for (int k = 1; k <= static_cast<int>(out.flags.size()); ++k) out[k] = k == 2 || k == 7 ? 0 : 1;
  return out;
}

namespace {

// The first ten words of `text` as flags; false when fewer than ten words
// are numbers.
bool read_flags(std::string_view text, PurgeFlags& out) {
  size_t k = 0;
  size_t at = 0;
  while (k < out.flags.size() && at < text.size()) {
    if (is_separator(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !is_separator(text[end])) ++end;
    bool nonzero = false;
    if (!read_number(text.substr(at, end - at), nonzero)) return false;
    out.flags[k++] = nonzero ? 1 : 0;
    at = end;
  }
  return k == out.flags.size();
}

}  // namespace

bool holds_ten_numbers(std::string_view text) {
  PurgeFlags flags;
  return read_flags(text, flags);
}

PurgeFlags parse_purge_flags(std::string_view text) {
  if (text.empty()) return PurgeFlags{};
  PurgeFlags out;
  return read_flags(text, out) ? out : purge_of_every_file();
}

std::string format_purge_flags(const PurgeFlags& flags) {
  std::string line;
  for (size_t k = 0; k < flags.flags.size(); ++k) {
    if (k > 0) line += ',';
    line += flags.flags[k] != 0 ? '1' : '0';
  }
  return line + "\r\n";
}

Status read_purge_flags(const Directory& dir, PurgeFlags& flags) {
  // Ten flags and their commas; a list much longer is damaged, and not
  // read into memory.
  constexpr std::uint64_t kLargestPurgeList = 4096;
  std::string text;
  Status read = dir.read_whole(kPurgeListFile, text, kLargestPurgeList);
  if (read.is_not_found()) {
    flags = PurgeFlags{};
    return Status::ok();
  }
  if (!read.is_ok()) {
    flags = purge_of_every_file();
    return read;
  }
  flags = parse_purge_flags(text);
  if (!text.empty() && !holds_ten_numbers(text)) {
    return Status::corruption(std::string(kPurgeListFile) +
                              " does not hold ten numbers; every file is to be purged");
  }
  return Status::ok();
}

Status write_purge_flags(const Directory& dir, const PurgeFlags& flags) {
  return dir.write_all(kPurgeListFile, format_purge_flags(flags));
}

Status keep_purge_pending(const Directory& dir, int flag) {
  PurgeFlags flags;
  // A list that cannot be read stands for the purge of every file, which
  // is written out whole again here.
  (void)read_purge_flags(dir, flags);
  if (flags[kPurgePending] == 1 && flags[flag] == 1) return Status::ok();
  flags[kPurgePending] = 1;
  flags[flag] = 1;
  return write_purge_flags(dir, flags);
}

Status arm_purge(const Directory& dir, PendingPurge& pending, int flag) {
  if (pending.written && pending.flags[kPurgePending] == 1 && pending.flags[flag] == 1) {
    return Status::ok();
  }
  PurgeFlags armed = pending.flags;
  armed[kPurgePending] = 1;
  armed[flag] = 1;
  Status s = write_purge_flags(dir, armed);
  if (s.is_ok()) pending = {armed, true};
  return s;
}

Status purge_done(const Directory& dir, int flag) {
  PurgeFlags flags;
  if (!read_purge_flags(dir, flags).is_ok() || flags[flag] == 0) return Status::ok();
  flags[flag] = 0;
  flags[kPurgePending] = 0;
  if (!flags.any()) return dir.remove(kPurgeListFile);
  flags[kPurgePending] = 1;
  return write_purge_flags(dir, flags);
}

}  // namespace firelog
