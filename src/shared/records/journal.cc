/*
 * Carries a set of changes to several files through an interruption: the whole set is written to
 * one journal file first, then made change by change, and the journal is removed last. A caller
 * collects the changes in a Journal and hands it to commit_journal; finish_journal reads one that
 * was left behind and makes its changes again from the first. A change therefore has to come out
 * the same when it is made twice, and the order of the list is the order on disk. apply_journal
 * works out in memory what one file would hold afterwards, without writing anything.
 */
#include "shared/records/journal.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "shared/records/audit_log.h"
#include "shared/records/purge_archive.h"
#include "shared/records/registry.h"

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
  // A last line without its line feed is not handed out, so parse_journal takes a text that ends
  // in the middle of a line as cut short.
  const size_t end = text.find('\n', at);
  if (end == std::string_view::npos) return false;
  line = text.substr(at, end - at);
  at = end + 1;
  return true;
}

bool to_number(std::string_view word, std::uint64_t& value) {
  if (word.empty()) return false;
  // The whole word must be digits: from_chars stops at the x of "12x", which leaves `end` short of
  // the word's end. It takes no sign for an unsigned value, and gives an error for a number too
  // large for 64 bits.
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
  // Runs on to at == line.size(), so that a space at the end yields a last, empty word. Two spaces
  // in a row give an empty word too, which changes the word count that parse_journal goes by.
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
  // The file's own name is looked for first: while it is there the rename is still to be made,
  // even when an older target exists.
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
      if (const AuditLog* log = audit_log_of(dir)) log->report_unwritten(s);
    }
    return Status::ok();
  }
  // The file is written whole, so making this change again gives the same file.
  if (change.kind == JournalChange::Kind::kReplace) return dir.write_all(change.name, change.bytes);
  if (change.kind == JournalChange::Kind::kRename) return make_rename(dir, change);
  std::unique_ptr<OpenFile> file;
  if (Status s = dir.files().open(dir.path(change.name), file); !s.is_ok()) return s;
  const std::uint64_t length = file->length();
  const bool append = change.kind == JournalChange::Kind::kAppend;
  // An append of 20 bytes at offset 100 fits a file of 100 to 120 bytes: at 100 it has not begun,
  // and up to 120 the extra bytes can be its own earlier attempt. At 99 there would be a gap, and
  // at 121 the file holds more than this append can account for.
  if (append && (length < change.offset || length > change.offset + change.bytes.size())) {
    return no_longer_fits(change.name, std::to_string(length) + " bytes where it writes " +
                                           std::to_string(change.bytes.size()) + " at " +
                                           std::to_string(change.offset));
  }
  if (Status s = file->write_at(change.offset, change.bytes); !s.is_ok()) return s;
  // The bytes must be on disk before make_changes removes the journal, from which they could be
  // written again.
  return file->sync();
}

// A change that cannot be made (a full disk, say) keeps the journal for
// the next start; one that no longer fits is already worded for a person.
Status make_changes(const Directory& dir, const Journal& journal) {
  for (const JournalChange& change : journal.changes) {
    // Stops at the first change that fails, since a later one may build on it, as a rename does on
    // the file written before it.
    Status s = make_change(dir, change);
    if (s.code() == Status::Code::kCorruption) return s;
    if (!s.is_ok()) {
      std::string why = "the changes of " + std::string(kJournalFile) + " cannot all be made (" +
                        change.name + ": " + reason_of(s) +
                        "); it is kept, and the next start makes them";
      // A full disk keeps its own code, so that a caller can tell it from other failures.
      return s.is_volume_full() ? Status::volume_full(std::move(why))
                                : Status::io_error(std::move(why));
    }
  }
  // Reached only once the whole list has been gone through. Removing the journal any earlier would
  // leave nothing to finish the rest from.
  return dir.remove(kJournalFile);
}

}  // namespace

// Only notes the change; no file is touched before commit_journal. The offset is meant to be the
// file's length when this change has its turn, as make_change checks the one against the other.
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
      // The size counts the bytes alone, not the line feed after them: the three bytes abc go in
      // as "AUDIT 3", a line feed, abc and a line feed. Bytes that hold line feeds or a line END
      // themselves are thus read back whole.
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
  // A failure further down leaves the changes read so far in `journal`, so it may be used only
  // when the status is ok. read_journal parses into a local one and hands that on only then.
  journal.changes.clear();
  if (!text.starts_with(kHeading)) return damaged("it does not start as a journal");
  size_t at = kHeading.size();
  for (;;) {
    std::string_view line;
    if (!take_line(text, at, line)) return damaged("it is cut short");
    // take_line has dropped the line feed, so the line is compared with kEnd less its last
    // character.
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
      // With 6 bytes left, a size of 5 passes if the sixth is a line feed, and a size of 6 is
      // refused before text[at + size] is looked at. An AUDIT names no file, so it is finished
      // here and does not reach the name check below.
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
  // END must be the last line; bytes after it are not what format_journal writes.
  if (at != text.size()) return damaged("it goes on after its end");
  return Status::ok();
}

Status commit_journal(const Directory& dir, const Journal& journal) {
  // No change is made unless the journal was written first. If make_changes then fails, the
  // journal is still there for finish_journal.
  if (Status s = dir.write_all(kJournalFile, format_journal(journal)); !s.is_ok()) return s;
  return make_changes(dir, journal);
}

Status read_journal(const Directory& dir, std::optional<Journal>& journal) {
  journal.reset();
  std::string text;
  Status read = dir.read_whole(kJournalFile, text);
  // No journal file means nothing is pending, which is ok with `journal` empty. A damaged one
  // leaves `journal` empty too, so the status has to be looked at first.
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
      // While the source is still there the rename is yet to come, so the bytes are those of the
      // source, taken through the changes listed before this one. Once it is gone the rename has
      // been made, and the bytes passed in are kept.
      if (change.target == name && dir.exists(change.name)) {
        bytes = dir.read_all(change.name).value_or("");
        // Passing k, which is below count, leaves out the later changes and also makes the
        // recursion end.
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
    // There is no status to return here, so a write that starts past the end, or an append to a
    // file already longer than it would leave it, is passed over. make_change refuses such an
    // append.
    if (bytes.size() < change.offset ||
        (change.kind == JournalChange::Kind::kAppend && bytes.size() > end)) {
      continue;
    }
    if (bytes.size() < end) bytes.resize(static_cast<size_t>(end));
    // With 10 bytes and a write of 4 at offset 8, `end` is 12: the bytes have grown to 12 and the
    // last 4 are overwritten.
    bytes.replace(static_cast<size_t>(change.offset), change.bytes.size(), change.bytes);
  }
}

}  // namespace

void apply_journal(const Journal& journal, const Directory& dir, std::string_view name,
                   std::string& bytes) {
  apply_changes(journal, journal.changes.size(), dir, name, bytes);
}

Status finish_journal(const Directory& dir, bool* finished) {
  *finished = false;
  std::optional<Journal> journal;
  if (Status s = read_journal(dir, journal); !s.is_ok()) return s;
  // Ok with `finished` still false tells the caller that there was no journal to finish.
  if (!journal) return Status::ok();
  if (Status s = make_changes(dir, *journal); !s.is_ok()) return s;
  *finished = true;
  return Status::ok();
}

}  // namespace firelog
