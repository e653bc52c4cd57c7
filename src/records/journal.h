// Changes to several files of a directory made all together or not at all.
//
// The changes are first written, whole, to the journal FIRELOG.JNL (in one
// step: it is there complete or not at all), then made one by one, and the
// journal is removed. A run cut off while the journal is there leaves it for
// the next start, which makes the changes again from the journal and so
// finishes the work: every change is written so that making it twice gives
// what making it once does. Until the journal is there nothing has changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "records/file_names.h"

namespace firelog {

struct JournalChange {
  enum class Kind {
    kAppend,   // `bytes` at `offset`, the file's length before: records added
    kWriteAt,  // `bytes` at `offset` within the file: a counter record
    kReplace,  // `bytes` as the whole file: an index written afresh
    kRename,   // `name` takes the name `target` in one step, replacing the
               // file of that name: a work file that becomes a live file
    kAudit,    // `bytes`, lines of the audit log, appended to it once the
               // changes before them are made: the log has them once
               // however the changes came to be made
  };
  Kind kind = Kind::kAppend;
  std::string name;  // a file of the directory
  std::uint64_t offset = 0;
  std::string bytes;
  std::string target;  // kRename: a file of the same layout as `name`
};

struct Journal {
  std::vector<JournalChange> changes;  // made in this order

  void append(std::string_view name, std::uint64_t offset, std::string bytes);
  void write_at(std::string_view name, std::uint64_t offset, std::string bytes);
  void replace(std::string_view name, std::string bytes);
  void rename(std::string_view from, std::string_view to);
  // Nothing for empty `lines`.
  void audit(std::string lines);
};

// The journal file's bytes, and back. A text that is not a whole journal
// (cut short, damaged) is a Corruption naming the journal file.
std::string format_journal(const Journal& journal);
Status parse_journal(std::string_view text, Journal& journal);

// Writes the journal, makes its changes and removes it. A failure after the
// journal is written leaves it in place for finish_journal.
Status commit_journal(const Directory& dir, const Journal& journal);

// The journal left by a run that was cut off, when there is one: nullopt
// without one; a Corruption for one that cannot be read.
Status read_journal(const Directory& dir, std::optional<Journal>& journal);

// `bytes`, the whole file `name` of `dir` as read, as the changes of
// `journal` leave it: how a reader that writes nothing sees the files of a
// run that was cut off as the next start will finish them. An append that
// no longer fits (see finish_journal) leaves the bytes as they are; a file
// renamed away reads as empty, and a file another is still to be renamed
// over reads as that other one.
void apply_journal(const Journal& journal, const Directory& dir, std::string_view name,
                   std::string& bytes);

// A journal written a change at a time straight to its file, for changes
// too large to hold in memory (an import of many rows): the file takes the
// journal's name only when commit has made it whole and durable, so it is
// there complete or not at all, as commit_journal's is. finish_journal
// then makes its changes, reading the bytes of each from the file a piece
// at a time.
class JournalWriter {
 public:
  Status open(const Directory& dir);
  // A change of kind kAppend, kWriteAt, kReplace or kAudit (`offset`, and
  // for kAudit `name`, not used) of `size` bytes, which follow through put,
  // all of them before the next change.
  Status begin(JournalChange::Kind kind, std::string_view name, std::uint64_t offset,
               std::uint64_t size);
  Status put(std::string_view bytes);
  // A change whose bytes are at hand.
  Status add(const JournalChange& change);
  Status commit();

 private:
  Status close_change();

  StreamedFile file_;
  std::uint64_t owed_ = 0;  // bytes of the change begun still to come
  bool open_change_ = false;
};

// Whether the journal left by a run that was cut off can be read whole (its
// changes checked as finish_journal checks them, their bytes not held): a
// Corruption naming the journal file when not.
Status check_journal_file(const Directory& dir);

// Makes the changes of a journal left by a run that was cut off, then
// removes it; nothing to do without one (`finished` false). A rename is
// made when its file is still there and is done when only its target is.
// A journal that cannot be read, or one of whose changes no longer fits
// (an append to a file shorter than it was before, or longer than with the
// bytes added; a rename of which neither file is there: something else has
// changed them since), is left as it is and reported.
Status finish_journal(const Directory& dir, bool* finished);

}  // namespace firelog
