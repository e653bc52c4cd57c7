#include "records/journal.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

#include "records/audit_log.h"
#include "records/registry.h"

namespace firelog {
namespace {

constexpr std::string_view kHeading = "FIRELOG JOURNAL 1\n";
constexpr std::string_view kEnd = "END\n";

Status damaged(std::string_view why) {
  return Status::corruption(std::string(kJournalFile) + " cannot be read: " + std::string(why) +
                            "; it is left for a person");
}

// Takes the next line (without its line feed) from `text` at `at`.
bool take_line(std::string_view text, size_t& at, std::string_view& line) {
  const size_t end = text.find('\n', at);
  if (end == std::string_view::npos) return false;
  line = text.substr(at, end - at);
  at = end + 1;
  return true;
}

bool to_number(std::string_view word, std::uint64_t& value) {
  if (word.empty()) return false;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

// Whether `from` and `to` are files of the suite with the records of one
// layout, as a work file and the live file it becomes are.
bool same_layout(std::string_view from, std::string_view to) {
  const std::optional<NamedFile> a = find_named_file(from);
  const std::optional<NamedFile> b = find_named_file(to);
  return a && b && from != to && a->file == b->file && a->index == b->index;
}

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at <= line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

Status no_longer_fits(std::string_view name, std::string_view why) {
  return Status::corruption(std::string(kJournalFile) + " no longer fits " + std::string(name) +
                            " (" + std::string(why) + "); it is left for a person");
}

// A rename made once has left its target and no file of its own name; made
// again it has nothing to do.
Status make_rename(const Directory& dir, const JournalChange& change) {
  if (dir.exists(change.name)) return dir.rename(change.name, change.target);
  if (dir.exists(change.target)) return Status::ok();
  return no_longer_fits(change.name,
                        "neither it nor " + change.target + ", which it becomes, is there");
}

Status make_change(const Directory& dir, const JournalChange& change) {
  if (change.kind == JournalChange::Kind::kAudit) {
    // The changes are made whether or not the log can take their lines, as
    // a record is written whether or not its line can be.
    if (Status s = append_audit_lines_once(dir, change.bytes); !s.is_ok()) {
      if (const RecordAudit* log = audit_of(dir)) log->report_unwritten(s);
    }
    return Status::ok();
  }
  if (change.kind == JournalChange::Kind::kReplace) return dir.write_all(change.name, change.bytes);
  if (change.kind == JournalChange::Kind::kRename) return make_rename(dir, change);
  std::unique_ptr<OpenFile> file;
  if (Status s = dir.files().open(dir.path(change.name), file); !s.is_ok()) return s;
  const std::uint64_t length = file->length();
  const bool append = change.kind == JournalChange::Kind::kAppend;
  if (append && (length < change.offset || length > change.offset + change.bytes.size())) {
    return no_longer_fits(change.name, std::to_string(length) + " bytes where it writes " +
                                           std::to_string(change.bytes.size()) + " at " +
                                           std::to_string(change.offset));
  }
  if (Status s = file->write_at(change.offset, change.bytes); !s.is_ok()) return s;
  return file->sync();
}

// A change that cannot be made (a full disk, say) keeps the journal for
// the next start; one that no longer fits is already worded for a person.
Status make_changes(const Directory& dir, const Journal& journal) {
  for (const JournalChange& change : journal.changes) {
    Status s = make_change(dir, change);
    if (s.code() == Status::Code::kCorruption) return s;
    if (!s.is_ok()) {
      std::string why = "the changes of " + std::string(kJournalFile) + " cannot all be made (" +
                        change.name + ": " + reason_of(s) +
                        "); it is kept, and the next start makes them";
      return s.is_volume_full() ? Status::volume_full(std::move(why))
                                : Status::io_error(std::move(why));
    }
  }
  return dir.remove(kJournalFile);
}

}  // namespace

void Journal::append(std::string_view name, std::uint64_t offset, std::string bytes) {
  changes.push_back(
      {JournalChange::Kind::kAppend, std::string(name), offset, std::move(bytes), {}});
}

void Journal::write_at(std::string_view name, std::uint64_t offset, std::string bytes) {
  changes.push_back(
      {JournalChange::Kind::kWriteAt, std::string(name), offset, std::move(bytes), {}});
}

void Journal::replace(std::string_view name, std::string bytes) {
  changes.push_back({JournalChange::Kind::kReplace, std::string(name), 0, std::move(bytes), {}});
}

void Journal::rename(std::string_view from, std::string_view to) {
  changes.push_back({JournalChange::Kind::kRename, std::string(from), 0, {}, std::string(to)});
}

void Journal::audit(std::string lines) {
  if (lines.empty()) return;
  changes.push_back({JournalChange::Kind::kAudit, {}, 0, std::move(lines), {}});
}

// FIRELOG JOURNAL 1
// APPEND name offset size     then the bytes and a line feed
// WRITE name offset size      the same
// REPLACE name size           then the bytes and a line feed
// RENAME name target
// AUDIT size                  then the lines and a line feed
// END
std::string format_journal(const Journal& journal) {
  std::string text(kHeading);
  for (const JournalChange& c : journal.changes) {
    if (c.kind == JournalChange::Kind::kRename) {
      text += "RENAME " + c.name + " " + c.target + "\n";
      continue;
    }
    if (c.kind == JournalChange::Kind::kAudit) {
      text += "AUDIT " + std::to_string(c.bytes.size()) + "\n" + c.bytes + "\n";
      continue;
    }
    if (c.kind != JournalChange::Kind::kReplace) {
      text += (c.kind == JournalChange::Kind::kAppend ? "APPEND " : "WRITE ") + c.name + " " +
              std::to_string(c.offset) + " ";
    } else {
      text += "REPLACE " + c.name + " ";
    }
    text += std::to_string(c.bytes.size()) + "\n";
    text += c.bytes;
    text += '\n';
  }
  text += kEnd;
  return text;
}

Status parse_journal(std::string_view text, Journal& journal) {
  journal.changes.clear();
  if (!text.starts_with(kHeading)) return damaged("it does not start as a journal");
  size_t at = kHeading.size();
  for (;;) {
    std::string_view line;
    if (!take_line(text, at, line)) return damaged("it is cut short");
    if (line == kEnd.substr(0, kEnd.size() - 1)) break;
    const std::vector<std::string_view> words = words_of(line);
    JournalChange change;
    std::uint64_t size = 0;
    if (words.size() == 4 && (words[0] == "APPEND" || words[0] == "WRITE")) {
      change.kind =
          words[0] == "APPEND" ? JournalChange::Kind::kAppend : JournalChange::Kind::kWriteAt;
      if (!to_number(words[2], change.offset) || !to_number(words[3], size)) {
        return damaged("a change is garbled");
      }
    } else if (words.size() == 3 && words[0] == "REPLACE") {
      change.kind = JournalChange::Kind::kReplace;
      if (!to_number(words[2], size)) return damaged("a change is garbled");
    } else if (words.size() == 2 && words[0] == "AUDIT") {
      change.kind = JournalChange::Kind::kAudit;
      if (!to_number(words[1], size)) return damaged("a change is garbled");
      if (size >= text.size() - at || text[at + size] != '\n') return damaged("it is cut short");
      change.bytes = std::string(text.substr(at, size));
      at += size + 1;
      journal.changes.push_back(std::move(change));
      continue;
    } else if (words.size() == 3 && words[0] == "RENAME") {
      change.kind = JournalChange::Kind::kRename;
      change.name = std::string(words[1]);
      change.target = std::string(words[2]);
      if (!same_layout(change.name, change.target)) {
        return damaged("a rename is not of a file of the suite to one of the same layout");
      }
      journal.changes.push_back(std::move(change));
      continue;
    } else {
      return damaged("a change is garbled");
    }
    change.name = std::string(words[1]);
    // Only the suite's own files of the directory are ever changed.
    if (!find_named_file(change.name) && !is_archive_file(change.name)) {
      return damaged("a change names no file of the suite");
    }
    // The bytes and their line end must lie within the text (counted so
    // that no size, however large, wraps round).
    if (size >= text.size() - at || text[at + size] != '\n') return damaged("it is cut short");
    change.bytes = std::string(text.substr(at, size));
    at += size + 1;
    journal.changes.push_back(std::move(change));
  }
  if (at != text.size()) return damaged("it goes on after its end");
  return Status::ok();
}

Status commit_journal(const Directory& dir, const Journal& journal) {
  if (Status s = dir.write_all(kJournalFile, format_journal(journal)); !s.is_ok()) return s;
  return make_changes(dir, journal);
}

Status read_journal(const Directory& dir, std::optional<Journal>& journal) {
  journal.reset();
  std::string text;
  Status read = dir.read_whole(kJournalFile, text);
  if (read.is_not_found()) return Status::ok();
  if (!read.is_ok()) return read;
  Journal parsed;
  if (Status s = parse_journal(text, parsed); !s.is_ok()) return s;
  journal = std::move(parsed);
  return Status::ok();
}

namespace {

// `bytes` of `name` as the first `count` changes of `journal` leave them.
void apply_changes(const Journal& journal, size_t count, const Directory& dir,
                   std::string_view name, std::string& bytes) {
  for (size_t k = 0; k < count; ++k) {
    const JournalChange& change = journal.changes[k];
    if (change.kind == JournalChange::Kind::kAudit) continue;
    if (change.kind == JournalChange::Kind::kRename) {
      if (change.target == name && dir.exists(change.name)) {
        bytes = dir.read_all(change.name).value_or("");
        apply_changes(journal, k, dir, change.name, bytes);
      } else if (change.name == name) {
        bytes.clear();
      }
      continue;
    }
    if (change.name != name) continue;
    if (change.kind == JournalChange::Kind::kReplace) {
      bytes = change.bytes;
      continue;
    }
    const std::uint64_t end = change.offset + change.bytes.size();
    if (bytes.size() < change.offset ||
        (change.kind == JournalChange::Kind::kAppend && bytes.size() > end)) {
      continue;
    }
    if (bytes.size() < end) bytes.resize(static_cast<size_t>(end));
    bytes.replace(static_cast<size_t>(change.offset), change.bytes.size(), change.bytes);
  }
}

}  // namespace

void apply_journal(const Journal& journal, const Directory& dir, std::string_view name,
                   std::string& bytes) {
  apply_changes(journal, journal.changes.size(), dir, name, bytes);
}

namespace {

constexpr std::uint64_t kPiece = 1 << 20;

// A change of the journal file whose bytes stay in the file, `size` of
// them from `at`.
struct FileChange {
  JournalChange change;
  std::uint64_t at = 0;
  std::uint64_t size = 0;
};

// The changes of the journal file, checked as parse_journal checks a
// journal's text, their bytes left where they are.
Status scan_journal_file(const OpenFile& file, std::vector<FileChange>& changes) {
  const std::uint64_t length = file.length();
  std::uint64_t at = 0;
  std::string piece;
  // The next line from `at`; no line of the journal's own is near 4 KiB. A
  // read that fails is an error of its own, never the journal's end.
  Status failed;
  auto next_line = [&](std::string& line) {
    failed = file.read_at(at, 4096, piece);
    if (!failed.is_ok()) return false;
    const size_t end = piece.find('\n');
    if (end == std::string::npos) return false;
    line = piece.substr(0, end);
    at += end + 1;
    return true;
  };
  std::string line;
  if (!next_line(line) || line + "\n" != kHeading) {
    return failed.is_ok() ? damaged("it does not start as a journal") : failed;
  }
  for (;;) {
    if (!next_line(line)) return failed.is_ok() ? damaged("it is cut short") : failed;
    if (line == kEnd.substr(0, kEnd.size() - 1)) break;
    // The header of one change parses as parse_journal parses it.
    Journal one;
    std::string text = std::string(kHeading) + line + "\n";
    const std::vector<std::string_view> words = words_of(line);
    std::uint64_t size = 0;
    const bool carries = !words.empty() && words[0] != "RENAME";
    if (carries && !to_number(words.back(), size)) return damaged("a change is garbled");
    if (carries) text += "\n";
    text += kEnd;
    // A header checked with no bytes, then its size put back.
    if (carries) {
      const std::string header = line.substr(0, line.rfind(' ')) + " 0";
      text = std::string(kHeading) + header + "\n\n" + std::string(kEnd);
    }
    if (Status s = parse_journal(text, one); !s.is_ok()) return s;
    FileChange change{one.changes.front(), at, size};
    if (carries) {
      if (size >= length - std::min(length, at)) return damaged("it is cut short");
      std::string end;
      if (Status s = file.read_at(at + size, 1, end); !s.is_ok()) return s;
      if (end != "\n") return damaged("it is cut short");
      at += size + 1;
    }
    changes.push_back(std::move(change));
  }
  if (at != length) return damaged("it goes on after its end");
  return Status::ok();
}

// The files a journal's changes are written to, each opened once and
// synced once before the journal goes (a large import has thousands of
// changes to the same two files).
class OpenTargets {
 public:
  explicit OpenTargets(const Directory& dir) : dir_(dir) {}
  Status get(const std::string& name, OpenFile*& file) {
    auto at = files_.find(name);
    if (at == files_.end()) {
      std::unique_ptr<OpenFile> opened;
      if (Status s = dir_.files().open(dir_.path(name), opened); !s.is_ok()) return s;
      at = files_.emplace(name, std::move(opened)).first;
    }
    file = at->second.get();
    return Status::ok();
  }
  // Every file written made durable, and let go.
  Status sync_all(std::string& failed) {
    for (auto& [name, file] : files_) {
      if (Status s = file->sync(); !s.is_ok()) {
        failed = name;
        return s;
      }
    }
    files_.clear();
    return Status::ok();
  }

 private:
  const Directory& dir_;
  std::map<std::string, std::unique_ptr<OpenFile>> files_;
};

// Makes one change with its bytes read from the journal file.
Status make_file_change(const Directory& dir, const OpenFile& journal, const FileChange& c,
                        OpenTargets& targets) {
  const JournalChange& change = c.change;
  if (change.kind == JournalChange::Kind::kRename) return make_rename(dir, change);
  if (change.kind == JournalChange::Kind::kAudit) {
    std::string lines;
    if (Status s = journal.read_at(c.at, static_cast<size_t>(c.size), lines); !s.is_ok()) {
      return s;
    }
    // The changes are made whether or not the log can take their lines, as
    // a record is written whether or not its line can be.
    (void)append_audit_lines_once(dir, lines).is_ok();
    return Status::ok();
  }
  if (change.kind == JournalChange::Kind::kReplace) {
    std::string bytes;
    if (Status s = journal.read_at(c.at, static_cast<size_t>(c.size), bytes); !s.is_ok()) {
      return s;
    }
    return dir.write_all(change.name, bytes);
  }
  OpenFile* file = nullptr;
  if (Status s = targets.get(change.name, file); !s.is_ok()) return s;
  const std::uint64_t length = file->length();
  if (change.kind == JournalChange::Kind::kAppend &&
      (length < change.offset || length > change.offset + c.size)) {
    return no_longer_fits(change.name, std::to_string(length) + " bytes where it writes " +
                                           std::to_string(c.size) + " at " +
                                           std::to_string(change.offset));
  }
  std::string piece;
  for (std::uint64_t done = 0; done < c.size; done += piece.size()) {
    const auto want = static_cast<size_t>(std::min(kPiece, c.size - done));
    if (Status s = journal.read_at(c.at + done, want, piece); !s.is_ok()) return s;
    if (piece.size() != want) return damaged("it is cut short");
    if (Status s = file->write_at(change.offset + done, piece); !s.is_ok()) return s;
  }
  return Status::ok();
}

}  // namespace

Status JournalWriter::open(const Directory& dir) {
  owed_ = 0;
  open_change_ = false;
  if (Status s = file_.open(dir.files(), dir.path(kJournalFile)); !s.is_ok()) return s;
  return file_.put(kHeading);
}

Status JournalWriter::close_change() {
  if (!open_change_) return Status::ok();
  if (owed_ != 0) return Status::invalid("a change of the journal lacks some of its bytes");
  open_change_ = false;
  return file_.put("\n");
}

Status JournalWriter::begin(JournalChange::Kind kind, std::string_view name, std::uint64_t offset,
                            std::uint64_t size) {
  if (Status s = close_change(); !s.is_ok()) return s;
  open_change_ = true;
  owed_ = size;
  if (kind == JournalChange::Kind::kReplace) {
    return file_.put("REPLACE " + std::string(name) + " " + std::to_string(size) + "\n");
  }
  if (kind == JournalChange::Kind::kAudit) return file_.put("AUDIT " + std::to_string(size) + "\n");
  const char* word = kind == JournalChange::Kind::kAppend ? "APPEND " : "WRITE ";
  return file_.put(word + std::string(name) + " " + std::to_string(offset) + " " +
                   std::to_string(size) + "\n");
}

Status JournalWriter::put(std::string_view bytes) {
  if (!open_change_ || bytes.size() > owed_) {
    return Status::invalid("more bytes than the journal's change holds");
  }
  owed_ -= bytes.size();
  return file_.put(bytes);
}

Status JournalWriter::add(const JournalChange& change) {
  if (Status s = close_change(); !s.is_ok()) return s;
  Journal one;
  one.changes.push_back(change);
  const std::string text = format_journal(one);
  return file_.put(
      std::string_view(text).substr(kHeading.size(), text.size() - kHeading.size() - kEnd.size()));
}

Status JournalWriter::commit() {
  if (Status s = close_change(); !s.is_ok()) return s;
  if (Status s = file_.put(kEnd); !s.is_ok()) return s;
  return file_.commit();
}

Status check_journal_file(const Directory& dir) {
  std::unique_ptr<OpenFile> journal;
  if (Status s = dir.files().open(dir.path(kJournalFile), journal); !s.is_ok()) return s;
  std::vector<FileChange> changes;
  return scan_journal_file(*journal, changes);
}

Status finish_journal(const Directory& dir, bool* finished) {
  *finished = false;
  // A journal cut off while it was written changed nothing and is given up.
  for (std::string_view unfinished : {kUnfinishedJournalFile, kJournalLinesFile}) {
    if (dir.exists(unfinished)) {
      if (Status s = dir.remove(unfinished); !s.is_ok()) return s;
    }
  }
  if (!dir.exists(kJournalFile)) return Status::ok();
  // The journal is read a change at a time, however large its changes.
  std::unique_ptr<OpenFile> journal;
  if (Status s = dir.files().open(dir.path(kJournalFile), journal); !s.is_ok()) return s;
  std::vector<FileChange> changes;
  if (Status s = scan_journal_file(*journal, changes); !s.is_ok()) return s;
  OpenTargets targets(dir);
  auto kept = [](std::string_view name, const Status& s) {
    std::string why = "the changes of " + std::string(kJournalFile) + " cannot all be made (" +
                      std::string(name) + ": " + reason_of(s) +
                      "); it is kept, and the next start makes them";
    return s.is_volume_full() ? Status::volume_full(std::move(why))
                              : Status::io_error(std::move(why));
  };
  for (const FileChange& change : changes) {
    // A file about to be renamed or replaced is written out first, and
    // the changes before audit lines are on disk before the lines.
    if (std::string failed; change.change.kind != JournalChange::Kind::kAppend &&
                            change.change.kind != JournalChange::Kind::kWriteAt) {
      if (Status s = targets.sync_all(failed); !s.is_ok()) return kept(failed, s);
    }
    Status s = make_file_change(dir, *journal, change, targets);
    if (s.code() == Status::Code::kCorruption) return s;
    if (!s.is_ok()) return kept(change.change.name, s);
  }
  // Every change is durable before the journal goes.
  std::string failed;
  if (Status s = targets.sync_all(failed); !s.is_ok()) return kept(failed, s);
  journal.reset();
  if (Status s = dir.remove(kJournalFile); !s.is_ok()) return s;
  *finished = true;
  return Status::ok();
}

}  // namespace firelog
