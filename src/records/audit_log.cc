#include "records/audit_log.h"

#include <algorithm>

#include "base/common.h"
#include "base/date_time.h"
#include "base/sha256.h"
#include "records/report_number.h"

namespace firelog {
namespace {

constexpr std::string_view kKindNames[] = {"add",     "change", "delete",  "undelete", "purge",
                                           "restore", "import", "history", "view",     "retention"};

// How a line ends its chain: ,"prev":"<64 hex digits>"}
constexpr std::string_view kPrevKey = ",\"prev\":\"";
constexpr size_t kDigestLength = 64;
constexpr size_t kPrevLength = kPrevKey.size() + kDigestLength + 2;

// The digest "prev" of a line, or empty when the line carries none.
std::string_view prev_of(std::string_view line) {
  if (line.size() < kPrevLength || !line.ends_with("\"}")) return {};
  const std::string_view tail = line.substr(line.size() - kPrevLength);
  if (!tail.starts_with(kPrevKey)) return {};
  const std::string_view digest = tail.substr(kPrevKey.size(), kDigestLength);
  const bool hex = std::all_of(digest.begin(), digest.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  });
  return hex ? digest : std::string_view();
}

// The last line of the open log (without its line feed) and whether the
// file ends in a line feed. An empty log has no last line.
Status last_line_of(const OpenFile& file, std::string& line, bool& ends_in_line_feed) {
  line.clear();
  const std::uint64_t length = file.length();
  ends_in_line_feed = true;
  if (length == 0) return Status::ok();
  std::string tail;
  std::uint64_t from = length;
  size_t step = 4096;
  for (;;) {
    from = length > step ? length - step : 0;
    if (Status s = file.read_at(from, static_cast<size_t>(length - from), tail); !s.is_ok()) {
      return s;
    }
    // The line feed that ends the last line is not its start.
    const size_t search_end = tail.size() - (tail.back() == '\n' ? 1 : 0);
    const size_t feed = std::string_view(tail).substr(0, search_end).rfind('\n');
    if (feed != std::string::npos || from == 0) {
      const size_t start = feed == std::string::npos ? 0 : feed + 1;
      ends_in_line_feed = tail.back() == '\n';
      line = tail.substr(start, search_end - start);
      return Status::ok();
    }
    step *= 4;
  }
}

// Appends `text` (whole lines without links) to the open log, each line
// chained to the one before it in the file: the last line there now, then
// each of these in turn. A last line cut short (a write of the log cut off)
// is ended first and chained to as it stands.
Status chain_and_append(OpenFile& file, std::string_view text) {
  std::string last;
  bool ends_in_line_feed = true;
  if (Status s = last_line_of(file, last, ends_in_line_feed); !s.is_ok()) return s;
  std::string chained;
  if (!ends_in_line_feed) chained += '\n';
  Sha256 digest;
  std::string prev = file.length() == 0 ? std::string(kChainStart) : digest.hex(last);
  // Each line is written straight after the one before it, and its digest
  // taken of it where it stands.
  chained.reserve(chained.size() + text.size() + (text.size() / 100 + 1) * kPrevLength);
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const size_t at = chained.size();
    append_chained(chained, text.substr(start, end - start), prev);
    digest.hex_into(std::string_view(chained).substr(at), prev);
    chained += '\n';
    start = end + 1;
  }
  return file.append(chained);
}

// A line of the log as it was made, before its link was added.
std::string_view without_link(std::string_view line, std::string& out) {
  if (prev_of(line).empty()) return line;
  out.assign(line.substr(0, line.size() - kPrevLength));
  out += '}';
  return out;
}

// Whether the open log ends with `lines` (whole lines without links):
// its last lines, their links taken off, are these lines.
Status log_ends_with(const OpenFile& file, std::string_view lines, bool& there) {
  there = false;
  const auto count = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
  const std::uint64_t length = file.length();
  const std::uint64_t room = lines.size() + count * kPrevLength + 1;
  std::string tail;
  const std::uint64_t from = length > room ? length - room : 0;
  if (Status s = file.read_at(from, static_cast<size_t>(length - from), tail); !s.is_ok()) {
    return s;
  }
  if (!tail.ends_with('\n')) return Status::ok();
  std::vector<std::string_view> last;
  size_t end = tail.size() - 1;
  while (last.size() < count) {
    const size_t feed = tail.rfind('\n', end == 0 ? 0 : end - 1);
    const bool first = feed == std::string::npos || end == 0;
    if (first && from > 0) break;  // a line longer than the room: not these
    const size_t start = first ? 0 : feed + 1;
    last.push_back(std::string_view(tail).substr(start, end - start));
    if (first) break;
    end = feed;
  }
  if (last.size() != count) return Status::ok();
  std::string made, scratch;
  for (auto line = last.rbegin(); line != last.rend(); ++line) {
    made += without_link(*line, scratch);
    made += '\n';
  }
  there = made == lines;
  return Status::ok();
}

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string field_value(const FieldDef& f, std::string_view record) {
  FieldReader reader(record);
  if (f.kind == FieldKind::kReal4 || f.kind == FieldKind::kReal8) {
    return number_text(reader.real(f));
  }
  return trimmed(reader.text(f));
}

std::string report_of(const FileDef& kind, std::string_view record) {
  std::string stored = report_number_of(kind, record);
  return stored.empty() ? "" : compact_report_number(stored);
}

// A small reader of the log's own lines: objects of strings, whole numbers
// and objects, as the writer above writes them.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool take(char c) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool peek(char c) {
    skip_blanks();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool string(std::string& out) {
    out.clear();
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      char e = text_[at_++];
      if (e == 'u') {
        if (at_ + 4 > text_.size()) return false;
        int code = 0;
        for (char h : text_.substr(at_, 4)) {
          int digit = h >= '0' && h <= '9'   ? h - '0'
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                             : -1;
          if (digit < 0) return false;
          code = code * 16 + digit;
        }
        if (code > 0xFF) return false;
        out += static_cast<char>(code);
        at_ += 4;
      } else {
        out += e;
      }
    }
    return false;
  }
  bool whole(std::int64_t& out) {
    skip_blanks();
    size_t start = at_;
    out = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      // A number longer than any record number is no line of the log.
      if (at_ - start >= 18) return false;
      out = out * 10 + (text_[at_++] - '0');
    }
    return at_ > start;
  }
  bool at_end() {
    skip_blanks();
    return at_ == text_.size();
  }

 private:
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\r')) ++at_;
  }
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::string_view audit_kind_name(AuditKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

bool audited(const FileDef& kind) {
  return kind.form == FileForm::kRecords && kind.layout &&
         (kind.is_indexed() || &kind == &kMasterInformation);
}

AuditLog::AuditLog(const Directory& data, const Clock& clock, std::string user)
    : data_(data.accounted_by(nullptr)), clock_(clock), user_(std::move(user)) {}

std::string AuditLog::head(AuditKind what, std::string_view file) const {
  return "{\"time\":" + json_string(timestamp_text(clock_.now())) +
         ",\"user\":" + json_string(user_) + ",\"program\":" + json_string(program_) +
         ",\"kind\":" + json_string(audit_kind_name(what)) + ",\"file\":" + json_string(file);
}

void AuditLog::record_written(const FileDef& kind, AuditKind what, std::int64_t r,
                              std::string_view before, std::string_view after) {
  std::string line = head(what, kind.data_name) + ",\"record\":" + std::to_string(r) +
                     ",\"report\":" + json_string(report_of(kind, after)) + ",\"fields\":{";
  bool changed = false;
  // A record brought back whole from the purge archive is as it was: its
  // fields are in the archive and in the lines of its purge.
  const bool whole = what == AuditKind::kUndelete && before.empty();
  for (const FieldDef& f : whole ? std::span<const FieldDef>() : kind.layout()) {
    std::string old_value = before.empty() ? "" : field_value(f, before);
    std::string new_value = field_value(f, after);
    if (old_value == new_value) continue;
    line += std::string(changed ? "," : "") + json_string(f.name) +
            (f.identifies ? std::string(":{}")
                          : ":{\"old\":" + json_string(old_value) +
                                ",\"new\":" + json_string(new_value) + "}");
    changed = true;
  }
  // A write that changed nothing adds no line, but brings up any waiting.
  append(!changed && what == AuditKind::kChange ? "" : line + "}}\n");
}

void AuditLog::whole_record_written(const FileDef& kind, AuditKind what, std::int64_t r,
                                    std::string_view record) {
  std::string line =
      head(what, kind.data_name) + ",\"record\":" + std::to_string(r) + ",\"report\":";
  append_json_string(line, report_of(kind, record));
  append(line + ",\"fields\":{}}\n");
}

void AuditLog::records_purged(const FileDef& kind, std::span<const std::int64_t> numbers,
                              std::string_view records) {
  append(purge_lines(kind, numbers, records));
}

std::string AuditLog::purge_lines(const FileDef& kind, std::span<const std::int64_t> numbers,
                                  std::string_view records) const {
  const auto length = static_cast<size_t>(kind.record_length);
  // One purge is one moment: every line has the same head.
  const std::string line_head = head(AuditKind::kPurge, kind.data_name) + ",\"record\":";
  std::string lines;
  lines.reserve(numbers.size() * (line_head.size() + 48));
  for (size_t k = 0; k < numbers.size(); ++k) {
    std::string_view record = records.substr(k * length, length);
    lines += line_head;
    lines += std::to_string(numbers[k]);
    lines += ",\"report\":";
    append_json_string(lines, report_of(kind, record));
    lines += ",\"fields\":{}}\n";
  }
  return lines;
}

void AuditLog::file_written(std::string_view file, AuditKind what, std::int64_t records) {
  append(head(what, file) + ",\"record\":0,\"report\":\"\",\"records\":" + std::to_string(records) +
         ",\"fields\":{}}\n");
}

void AuditLog::viewed(std::string_view file, std::string_view report) {
  if (!viewed_.insert(std::string(file) + " " + std::string(report)).second) return;
  append(head(AuditKind::kView, file) + ",\"record\":0,\"report\":" + json_string(report) +
         ",\"fields\":{}}\n");
}

void AuditLog::append(std::string lines) {
  if (!lines.empty()) unwritten_.push_back(std::move(lines));
  if (unwritten_.empty() || held_) return;
  // The lines not yet written, as one text (the one there is taken as it is).
  std::string text = std::move(unwritten_.front());
  for (size_t k = 1; k < unwritten_.size(); ++k) text += unwritten_[k];
  unwritten_.clear();
  // A reader's append is a change of its own, made whole under the change
  // lock; a session's appends are under its change lock already.
  std::unique_ptr<DirectoryLease> alone;
  Status status = reader_ ? data_.files().lock_changes(data_.root(), true, alone) : Status::ok();
  std::unique_ptr<OpenFile> file;
  if (status.is_ok()) status = data_.files().open(data_.path(kAuditLogFile), file);
  // Appended as the record was written; a clerk's confirmed transaction
  // syncs it with its records (sync).
  if (status.is_ok()) status = chain_and_append(*file, text);
  if (status.is_ok()) return;
  unwritten_.push_back(std::move(text));
  report_unwritten(status);
}

void AuditLog::report_unwritten(const Status& status) const {
  if (tell_) {
    tell_(Status::io_error(std::string(kAuditLogFile) + " cannot be written (" + reason_of(status) +
                           "): changes are made but not logged"));
  }
}

void AuditLog::confirm_appended(std::string lines) {
  if (lines.empty()) return;
  Status status = Status::io_error("the lines are not in it");
  if (data_.files().is_directory(data_.path(kAuditLogFile))) {
    status = Status::io_error("it is a directory");
  } else if (data_.exists(kAuditLogFile)) {
    // The journal chained them as it appended them: they are there when the
    // log ends with them, their links taken off.
    std::unique_ptr<OpenFile> file;
    bool there = false;
    status = data_.files().open(data_.path(kAuditLogFile), file);
    if (status.is_ok()) status = log_ends_with(*file, lines, there);
    if (status.is_ok() && there) return;
    if (status.is_ok()) status = Status::io_error("the lines are not in it");
  }
  unwritten_.push_back(std::move(lines));
  if (tell_) {
    tell_(Status::io_error(std::string(kAuditLogFile) + " cannot be written (" + reason_of(status) +
                           "): changes are made but not logged"));
  }
}

void AuditLog::sync() {
  // Lines that could not be written are told already; with no log there
  // is nothing to make durable.
  if (!unwritten_.empty() || !data_.exists(kAuditLogFile)) return;
  std::unique_ptr<OpenFile> file;
  Status status = data_.files().open(data_.path(kAuditLogFile), file);
  if (status.is_ok()) status = file->sync();
  if (status.is_ok() || !tell_) return;
  tell_(Status::io_error(std::string(kAuditLogFile) + " cannot be made durable (" +
                         reason_of(status) + ")"));
}

std::string AuditLog::take_held() {
  std::string lines;
  const size_t from = std::min(held_from_, unwritten_.size());
  for (size_t k = from; k < unwritten_.size(); ++k) lines += unwritten_[k];
  unwritten_.resize(from);
  held_ = false;
  append("");
  return lines;
}

Status append_audit_lines_once(const Directory& dir, std::string_view lines) {
  if (lines.empty()) return Status::ok();
  std::unique_ptr<OpenFile> file;
  if (Status s = dir.files().open(dir.path(kAuditLogFile), file); !s.is_ok()) return s;
  bool there = false;
  if (Status s = log_ends_with(*file, lines, there); !s.is_ok()) return s;
  if (!there) {
    if (Status s = chain_and_append(*file, lines); !s.is_ok()) return s;
  }
  // The journal that holds the lines goes once its changes are made: the
  // lines are durable before it goes, whether this run appended them or
  // the run it finishes did.
  return file->sync();
}

bool parse_audit_line(std::string_view text, AuditEntry& entry) {
  entry = AuditEntry();
  LineReader in(text);
  if (!in.take('{')) return false;
  std::string key;
  bool first = true;
  while (!in.take('}')) {
    if (!first && !in.take(',')) return false;
    first = false;
    if (!in.string(key) || !in.take(':')) return false;
    if (key == "record" || key == "records") {
      std::int64_t n = 0;
      if (!in.whole(n)) return false;
      (key == "record" ? entry.record : entry.records) = n;
    } else if (key == "fields") {
      if (!in.take('{')) return false;
      bool first_field = true;
      while (!in.take('}')) {
        if (!first_field && !in.take(',')) return false;
        first_field = false;
        AuditEntry::Change change;
        std::string which, value;
        if (!in.string(change.field) || !in.take(':') || !in.take('{')) return false;
        if (in.take('}')) {
          change.withheld = true;
          entry.fields.push_back(std::move(change));
          continue;
        }
        for (int k = 0; k < 2; ++k) {
          if ((k == 1 && !in.take(',')) || !in.string(which) || !in.take(':') ||
              !in.string(value)) {
            return false;
          }
          (which == "old" ? change.old_value : change.new_value) = value;
        }
        if (!in.take('}')) return false;
        entry.fields.push_back(std::move(change));
      }
    } else {
      std::string value;
      if (!in.string(value)) return false;
      if (key == "time") entry.time = value;
      if (key == "user") entry.user = value;
      if (key == "program") entry.program = value;
      if (key == "kind") entry.kind = value;
      if (key == "file") entry.file = value;
      if (key == "report") entry.report = value;
    }
  }
  return in.at_end() && !entry.time.empty() && !entry.kind.empty();
}

void append_chained(std::string& out, std::string_view line, std::string_view prev) {
  out.append(line.substr(0, line.empty() ? 0 : line.size() - 1));
  out.append(kPrevKey);
  out.append(prev);
  out.append("\"}");
}

std::string chained_line(std::string_view line, std::string_view prev) {
  std::string out;
  append_chained(out, line, prev);
  return out;
}

Status check_audit_chain(const Directory& data, std::string_view anchor, ChainCheck& check) {
  check = ChainCheck();
  FileView text;
  Status status = data.view_whole(kAuditLogFile, text);
  if (status.is_not_found()) return Status::ok();
  if (!status.is_ok()) return status;
  const std::string_view log = text.view();
  std::string prev(kChainStart);
  Sha256 digest;
  bool chained = false;
  auto broken = [&](std::int64_t line, std::string why) {
    if (check.broken != 0) return;
    check.broken = line;
    check.why = std::move(why);
  };
  for (size_t start = 0; start < log.size();) {
    size_t end = log.find('\n', start);
    const bool whole = end != std::string_view::npos;
    if (!whole) end = log.size();
    const std::string_view line = log.substr(start, end - start);
    start = end + 1;
    const std::int64_t number = ++check.lines;
    const std::string_view link = prev_of(line);
    if (link.empty()) {
      // A line without a link of its own: before the chain, a line of the
      // log as it was; after it, a line cut short by a write cut off (the
      // suite ends it and chains the next line to it as it stands) or
      // written by other means. The link of the line after it holds it as
      // it stands all the same.
      if (chained) {
        if (check.unlinked++ == 0) check.first_unlinked = number;
      } else {
        ++check.unchained;
      }
    } else if (link != prev) {
      // The line before this one is not the one it was chained to: that
      // one was changed, or lines after it were taken out.
      broken(number > 1 ? number - 1 : 1,
             number > 1 ? "it is not the line that line " + std::to_string(number) +
                              " follows: it was changed, or lines after it were taken out"
                        : "it was chained to lines before it that were taken out");
    } else {
      // Linked to the line before it as that stands: whether this line is
      // as written is told by the link of the line after it.
      chained = true;
    }
    if (!whole) check.cut_short = true;
    digest.hex_into(line, prev);
    if (!anchor.empty() && check.anchor == 0 && prev == anchor) check.anchor = number;
  }
  check.head = check.lines > 0 ? prev : "";
  return Status::ok();
}

std::vector<std::string> audit_chain_notes(const ChainCheck& check) {
  const std::string log(kAuditLogFile);
  std::vector<std::string> notes;
  if (check.unchained > 0) {
    notes.push_back(log + ": " +
                    (check.unchained == 1
                         ? std::string("line 1 was")
                         : "lines 1-" + std::to_string(check.unchained) + " were") +
                    " written before the log was chained (unchained); they are taken as they "
                    "are, and the chain starts with the line after");
  }
  if (check.unlinked > 0) {
    notes.push_back(log + ": line " + std::to_string(check.first_unlinked) +
                    (check.unlinked > 1 ? " and " + plural(check.unlinked - 1, "other", "others")
                                        : std::string()) +
                    " of the chain carry no link of their own (a write cut off, or written by "
                    "other means than the suite); the line after each holds it as it stands");
  }
  if (check.cut_short) notes.push_back(log + ": its last line is cut short (no line feed)");
  return notes;
}

std::vector<std::string> audit_chain_report(const ChainCheck& check) {
  const std::string log(kAuditLogFile);
  if (check.lines == 0) return {log + " holds no lines yet"};
  std::vector<std::string> lines = audit_chain_notes(check);
  if (check.broken > 0) {
    lines.push_back(log + " line " + std::to_string(check.broken) + " is not intact: " + check.why);
  } else if (check.lines > check.unchained) {
    lines.push_back(log + ": " +
                    plural(check.lines - check.unchained, "chained line", "chained lines") +
                    ", all intact");
  }
  return lines;
}

}  // namespace firelog
