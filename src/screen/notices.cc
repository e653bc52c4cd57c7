#include "screen/notices.h"

#include "base/common.h"
#include "platform/console.h"
#include "platform/reasons.h"

namespace firelog {
namespace {

// Whether `text` reads as a path: one from the root or the home directory,
// one relative to here, or a file name with a directory in front
// ("demo/KZR25003.DAT"); "D/C", "F/F" or a date "09/01/87" do not.
bool is_path(std::string_view text) {
  if (text.starts_with('/') || text.starts_with("./") || text.starts_with("../") ||
      text.starts_with("~/")) {
    return true;
  }
  size_t slash = text.rfind('/');
  return slash != std::string_view::npos && text.find('.', slash) != std::string_view::npos;
}

// A word with a path in it, and what stands around it: the path goes but
// for its last name; any other word stays as it is.
std::string own_name_of(std::string_view word) {
  size_t first = word.find_first_not_of("\"'(");
  size_t last = word.find_last_not_of("\"'),.:;");
  if (first == std::string_view::npos || last == std::string_view::npos || last < first) {
    return std::string(word);
  }
  std::string_view path = word.substr(first, last - first + 1);
  if (!is_path(path)) return std::string(word);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  std::string_view name =
      slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
  return std::string(word.substr(0, first)) + std::string(name) +
         std::string(word.substr(last + 1));
}

}  // namespace

std::string brief_text(std::string_view message) {
  std::string text(message);
  for (const SystemReason& reason : system_reasons()) {
    for (size_t at; (at = text.find(reason.system)) != std::string::npos;) {
      text.replace(at, reason.system.size(), reason.words);
    }
  }
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string_view word = std::string_view(text).substr(start, end - start);
    out += word.find('/') == std::string_view::npos ? std::string(word) : own_name_of(word);
    if (end < text.size()) out += ' ';
    start = end + 1;
  }
  return upper_case(out);
}

std::string notice_text(Machine& machine, std::string_view what, const Status& status) {
  const std::string before = what.empty() ? std::string() : std::string(what) + " ";
  machine.note(before + status.message());
  const auto row = static_cast<size_t>(kScreenColumns);
  std::string reason = brief_text(status.message());
  if (before.size() + reason.size() <= row) return before + reason;
  // Too long for the row: the reason keeps its last part ("IS A
  // DIRECTORY"), what comes before it loses words from its end, and a
  // reason longer than the row keeps its end.
  if (size_t colon = reason.rfind(": "); colon != std::string::npos) reason.erase(0, colon + 2);
  if (reason.size() >= row) return reason.substr(reason.size() - row);
  std::string text = before;
  while (text.size() + reason.size() > row) {
    size_t blank = text.find_last_of(' ', text.size() - 2);
    text.resize(blank == std::string::npos ? 0 : blank + 1);
  }
  return text + reason;
}

}  // namespace firelog
