/*
 * Turns record writes into JSON lines, appends them to the log and parses such lines back. The
 * recording methods build their text on head and, except for purge_lines, pass it to append, which
 * puts it behind the lines still waiting in unwritten_ and writes them all at once unless a hold
 * is on. After a failure the text stays in unwritten_ for the next append. For changes made
 * through a journal, take_held gives the held lines away, append_audit_lines_once writes them and
 * confirm_appended checks that they arrived.
 */
#include "shared/records/audit_log.h"

#include "shared/common.h"
#include "shared/records/purge_archive.h"
#include "shared/records/report_number.h"

namespace firelog {
namespace {

// Indexed by the value of AuditKind, so the names must keep the order of the enum and a new kind
// needs its name at the same place.
constexpr std::string_view kKindNames[] = {"add",   "change",  "delete", "undelete",
                                           "purge", "restore", "import", "history"};

std::string json_string(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

// Old and new values are compared in this form, so two records that differ only in a field's
// trailing blanks count as unchanged there.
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
  // Keeps only a view, so the text must outlive the reader.
  explicit LineReader(std::string_view text) : text_(text) {}

  // Moves on only when the character matches; otherwise just blanks are passed, and the caller can
  // try another character at the same place.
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
  // Fails without an opening or closing quote or on a broken escape; `out` may then hold part of
  // the text.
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
      // Four hex digits make one byte: 00e9 gives 14 * 16 + 9 = 233. A code above 0xFF does not
      // fit a byte and fails the whole string.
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
  // Takes digits only, without a sign; with no digit it fails and leaves `out` at 0.
  bool whole(std::int64_t& out) {
    skip_blanks();
    size_t start = at_;
    out = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      out = out * 10 + (text_[at_++] - '0');
    }
    return at_ > start;
  }
  bool at_end() {
    skip_blanks();
    return at_ == text_.size();
  }

 private:
  // A carriage return counts as a blank but a line feed does not, so the caller must cut the line
  // feed off before parsing.
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\r')) ++at_;
  }
  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

std::string_view audit_kind_name(AuditKind kind) { return kKindNames[static_cast<size_t>(kind)]; }

// A layout is required because record_written walks it. The master information is recognised by
// its address, so a copy of that FileDef would not be audited.
bool audited(const FileDef& kind) {
  return kind.form == FileForm::kRecords && kind.layout &&
         (kind.is_indexed() || &kind == &kMasterInformation);
}

// The log's own Directory carries no account, so its file access does not lead back to this log.
// The clock is held by reference and must outlive the log.
AuditLog::AuditLog(const Directory& data, const Clock& clock, std::string user)
    : data_(data.accounted_by(nullptr)), clock_(clock), user_(std::move(user)) {}

// Leaves the JSON object open; the caller adds the remaining members and the closing brace. The
// program is the one last given to set_program, empty until then.
std::string AuditLog::head(AuditKind what, std::string_view file) const {
  return "{\"time\":" + json_string(journal_time(clock_.now())) +
         ",\"user\":" + json_string(user_) + ",\"program\":" + json_string(program_) +
         ",\"kind\":" + json_string(audit_kind_name(what)) + ",\"file\":" + json_string(file);
}

// The report number comes from `after`. With an empty `before`, as for an added record, old values
// are empty and only fields with a value are listed. Kinds other than kChange get their line even
// when no field differs.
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
            ":{\"old\":" + json_string(old_value) + ",\"new\":" + json_string(new_value) + "}";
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

// Reads user_ and program_ but leaves the queue alone, so it can run on another thread as long as
// set_program is not called meanwhile. `records` must hold record_length bytes for each number, in
// the same order.
std::string AuditLog::purge_lines(const FileDef& kind, std::span<const std::int64_t> numbers,
                                  std::string_view records) const {
  const auto length = static_cast<size_t>(kind.record_length);
  // One purge is one moment: every line has the same head.
  const std::string line_head = head(AuditKind::kPurge, kind.data_name) + ",\"record\":";
  std::string lines;
  // Only an estimate that saves reallocations; longer lines just make the string grow.
  lines.reserve(numbers.size() * (line_head.size() + 48));
  for (size_t k = 0; k < numbers.size(); ++k) {
    // With records of 60 bytes, k = 2 takes bytes 120 to 179.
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

// Called with an empty string it adds nothing but tries the waiting lines again, which is how
// release writes what was held.
void AuditLog::append(std::string lines) {
  if (!lines.empty()) unwritten_.push_back(std::move(lines));
  if (unwritten_.empty() || held_) return;
  // The lines not yet written, as one text (the one there is taken as it is).
  std::string text = std::move(unwritten_.front());
  // Joined oldest first, so the log keeps the order in which the lines were made.
  for (size_t k = 1; k < unwritten_.size(); ++k) text += unwritten_[k];
  unwritten_.clear();
  std::unique_ptr<OpenFile> file;
  Status status = data_.files().open(data_.path(kAuditLogFile), file);
  // Appended as the record was written; a clerk's confirmed transaction
  // syncs it with its records (sync).
  if (status.is_ok()) status = file->append(text);
  if (status.is_ok()) return;
  // Goes back as a single entry before the failure is told, so behind() is already true when the
  // callback runs.
  unwritten_.push_back(std::move(text));
  report_unwritten(status);
}

void AuditLog::report_unwritten(const Status& status) const {
  if (tell_) {
    tell_(Status::io_error(std::string(kAuditLogFile) + " cannot be written (" + reason_of(status) +
                           "): changes are made but not logged"));
  }
}

// Compares only the end of the log, so it must run before anything else is appended; later lines
// would make these look lost.
void AuditLog::confirm_appended(std::string lines) {
  if (lines.empty()) return;
  std::string tail;
  const std::uint64_t length = data_.length(kAuditLogFile);
  // This reason stands when the log is missing or shorter than the lines, unless its path turns
  // out to be a directory.
  Status status = Status::io_error("the lines are not in it");
  if (data_.exists(kAuditLogFile) && length >= lines.size()) {
    status = data_.files().read_piece(data_.path(kAuditLogFile), length - lines.size(),
                                      lines.size(), tail);
    if (status.is_ok() && tail == lines) return;
    if (status.is_ok()) status = Status::io_error("the lines are not in it");
  } else if (data_.files().is_directory(data_.path(kAuditLogFile))) {
    status = Status::io_error("it is a directory");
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
  // append keeps no file open between calls, so the log is opened again to be synced.
  std::unique_ptr<OpenFile> file;
  Status status = data_.files().open(data_.path(kAuditLogFile), file);
  if (status.is_ok()) status = file->sync();
  if (status.is_ok() || !tell_) return;
  tell_(Status::io_error(std::string(kAuditLogFile) + " cannot be made durable (" +
                         reason_of(status) + ")"));
}

std::string AuditLog::take_held() {
  std::string lines;
  // Lines before held_from_ were waiting before the hold and stay in the queue: with 2 waiting and
  // 3 made since, the 3 are returned. The minimum covers a queue that has been written since
  // hold(), when held_from_ may lie past its end.
  const size_t from = std::min(held_from_, unwritten_.size());
  for (size_t k = from; k < unwritten_.size(); ++k) lines += unwritten_[k];
  unwritten_.resize(from);
  // Must come before the append below, which would otherwise return without trying the older
  // lines.
  held_ = false;
  append("");
  return lines;
}

Status append_audit_lines_once(const Directory& dir, std::string_view lines) {
  if (lines.empty()) return Status::ok();
  std::unique_ptr<OpenFile> file;
  if (Status s = dir.files().open(dir.path(kAuditLogFile), file); !s.is_ok()) return s;
  const std::uint64_t length = file->length();
  // A log shorter than the lines cannot end with them, and the subtraction would wrap around.
  if (length >= lines.size()) {
    std::string tail;
    if (Status s = file->read_at(length - lines.size(), lines.size(), tail); !s.is_ok()) return s;
    if (tail == lines) return Status::ok();
  }
  return file->append(lines);
}

// Gives nullptr both when there is no account and when the account is some other RecordAccount.
AuditLog* audit_log_of(const Directory& dir) { return dynamic_cast<AuditLog*>(dir.account()); }
AuditLog* audit_log_of(const RecordFile& file) { return dynamic_cast<AuditLog*>(file.account()); }

// Members may come in any order. The entry is reset first, and after a false return it may be
// partly filled.
bool parse_audit_line(std::string_view text, AuditEntry& entry) {
  entry = AuditEntry();
  LineReader in(text);
  if (!in.take('{')) return false;
  std::string key;
  bool first = true;
  while (!in.take('}')) {
    // A comma is required before every member but the first, and a name must follow it, so a comma
    // just before the closing brace is refused.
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
        // Exactly two values are expected, in either order; a name other than "old" is taken as
        // the new value.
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
      // A member with an unknown name is passed over if its value is a string; with another kind
      // of value the line is refused.
      if (!in.string(value)) return false;
      if (key == "time") entry.time = value;
      if (key == "user") entry.user = value;
      if (key == "program") entry.program = value;
      if (key == "kind") entry.kind = value;
      if (key == "file") entry.file = value;
      if (key == "report") entry.report = value;
    }
  }
  // Time and kind are the only members a line must have, and nothing but blanks or carriage
  // returns may follow the object.
  return in.at_end() && !entry.time.empty() && !entry.kind.empty();
}

}  // namespace firelog
