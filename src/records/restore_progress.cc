/*
 * Keeps the progress of a restore as lines of text, a date number followed by the names of the
 * files already restored, and reads that text back strictly. What remains is worked out by
 * comparing those names with kBackedUpFiles. A separate check looks at the directory itself for
 * history files left without a full control record.
 */
#include "records/restore_progress.h"

#include <algorithm>
#include <charconv>

namespace firelog {

bool RestoreProgress::complete() const { return not_restored().empty(); }

// The result follows the order of kBackedUpFiles, whatever order the names were recorded in, and a
// name recorded twice does no harm.
std::vector<std::string> RestoreProgress::not_restored() const {
  std::vector<std::string> left;
  for (const FileDef* file : kBackedUpFiles) {
    if (std::find(restored.begin(), restored.end(), file->data_name) == restored.end()) {
      left.emplace_back(file->data_name);
    }
  }
  return left;
}

std::string format_restore_progress(const RestoreProgress& progress) {
  std::string text = std::to_string(progress.date_number) + "\r\n";
  for (const std::string& name : progress.restored) text += name + "\r\n";
  return text;
}

std::optional<RestoreProgress> parse_restore_progress(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // A line end at the very end of the text adds no empty line, and a last line without one is
    // still taken.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  if (lines.empty()) return std::nullopt;
  RestoreProgress progress;
  const std::string_view date = lines.front();
  auto [at, error] = std::from_chars(date.data(), date.data() + date.size(), progress.date_number);
  // The whole first line must be the number, so an empty line or "12x" is refused.
  if (error != std::errc() || at != date.data() + date.size()) return std::nullopt;
  for (size_t k = 1; k < lines.size(); ++k) {
    const bool known = std::any_of(std::begin(kBackedUpFiles), std::end(kBackedUpFiles),
                                   [&](const FileDef* f) { return f->data_name == lines[k]; });
    // One unknown name rejects the whole text rather than being skipped.
    if (!known) return std::nullopt;
    progress.restored.emplace_back(lines[k]);
  }
  return progress;
}

bool history_left_part_way(const Directory& data) {
  if (data.length(kHistoryControlFile) >= static_cast<std::uint64_t>(kControlRecordLength)) {
    return false;
  }
  // With the control record absent or short, one data file or primary index is enough to answer
  // true; with none present the history was not begun.
  return std::any_of(kIndexedFiles.begin(), kIndexedFiles.end(), [&data](const FileDef* kind) {
    return kind->control_name == kHistoryControlFile &&
           (data.exists(kind->data_name) || data.exists(kind->primary().name));
  });
}

}  // namespace firelog
