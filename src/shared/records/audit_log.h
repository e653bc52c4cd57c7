// The audit log AUDIT.LOG of the data directory: one JSON line for every
// record of the department's files that a program of the suite or a tool
// writes, appended as the record is written, before the program goes on:
//
//   {"time":"2026-12-24 06:39:12","user":"clerk","program":"LOGPOST",
//    "kind":"change","file":"KZR25003.DAT","record":5,"report":"123-00",
//    "fields":{"address":{"old":"1 MAIN ST","new":"2 MAIN ST"}}}
//
// (one line in the file). "fields" names each field that changed as the
// file's layout names it, with its old and new value (text without its
// trailing blanks). The kinds: add, change, delete, undelete, purge,
// restore, import, history. A purge line stands for a record dropped from the data
// file (its bytes are in the purge archive); a restore or import line of a
// whole file has no record number.
//
// The records layer finds the log through the Directory a file was opened
// from (Directory::accounted_by): every write_record of a data file of the
// registry, every mark, every addition and every purge is logged without
// the programs doing anything. A line that cannot be appended is kept and
// tried again with the next one, and the failure is told at once to what
// the session set with on_failure (the launcher puts it on the screen);
// the record itself is written all the same, so the program goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"
#include "shared/records/registry.h"

namespace firelog {

inline constexpr std::string_view kAuditLogFile = "AUDIT.LOG";

// kHistory: the live file replaced by what stays after a month was moved
// to history diskettes.
enum class AuditKind { kAdd, kChange, kDelete, kUndelete, kPurge, kRestore, kImport, kHistory };

std::string_view audit_kind_name(AuditKind kind);

// Whether writes of records of `kind` are logged: the data files of the
// records machinery and the master information.
bool audited(const FileDef& kind);

class AuditLog : public RecordAccount {
 public:
  // Appends to AUDIT.LOG of `data`; `user` is the user name of the session.
  AuditLog(const Directory& data, const Clock& clock, std::string user);

  ClockReading now() const override { return clock_.now(); }
  // The program (or tool) whose writes follow.
  void set_program(std::string program) { program_ = std::move(program); }

  // Record r of data file `kind` was written: `before` is what it held
  // (empty for a new record), `after` what it holds now. A write that
  // changed nothing is not logged.
  void record_written(const FileDef& kind, AuditKind what, std::int64_t r, std::string_view before,
                      std::string_view after);
  // Record r of `kind` was written whole by a bulk job (an import): one
  // line naming it and its report, without its fields.
  void whole_record_written(const FileDef& kind, AuditKind what, std::int64_t r,
                            std::string_view record);
  // Records `numbers` of `kind`, whose bytes stand one after another in
  // `records`, were dropped by a purge: one line each, appended together.
  void records_purged(const FileDef& kind, std::span<const std::int64_t> numbers,
                      std::string_view records);
  // The same in two steps: the lines, which take a while for a large purge
  // and may be made on another thread while the purge goes on, and then
  // their append once the purge has happened.
  std::string purge_lines(const FileDef& kind, std::span<const std::int64_t> numbers,
                          std::string_view records) const;
  void lines_purged(std::string lines) { append(std::move(lines)); }
  // A whole file was written at once (a restore, a move to history) and
  // now holds `records` records.
  void file_written(std::string_view file, AuditKind what, std::int64_t records);

  // While held, lines are kept and appended together when released: many
  // records written at once (an import) cost one write of the log.
  void hold() {
    held_ = true;
    held_from_ = unwritten_.size();
  }
  void release() {
    held_ = false;
    append("");
  }
  // Ends the hold with the lines made while held given back instead of
  // appended: for a change made through the journal, which appends them
  // once its changes are made (Journal::audit).
  std::string take_held();

  // Lines given to a journal (take_held) whose changes were to append them:
  // when the log does not end with them they are kept, to be written with
  // the next line, and the failure is told as a failed append is.
  void confirm_appended(std::string lines);

  // Makes the lines appended so far durable, as a clerk's confirmed
  // transaction is (transaction.h); a failure is told as a failed append
  // is.
  void sync();

  // Told each time lines cannot be appended, with why.
  void on_failure(std::function<void(const Status& failure)> tell) { tell_ = std::move(tell); }
  // Says, as a failed append does, that lines written elsewhere (by a
  // journal) could not be logged for `status`.
  void report_unwritten(const Status& status) const;
  // Whether lines are waiting because the log could not be written.
  bool behind() const { return !unwritten_.empty(); }

 private:
  std::string head(AuditKind what, std::string_view file) const;
  // Appends `lines` (each ending in a line feed) after those not written
  // yet, in one write.
  void append(std::string lines);

  Directory data_;
  const Clock& clock_;
  std::string user_;
  std::string program_;
  std::vector<std::string> unwritten_;
  std::function<void(const Status& failure)> tell_;
  bool held_ = false;
  size_t held_from_ = 0;  // the first of unwritten_ made while held
};

// Appends `lines` (whole lines of the log) to AUDIT.LOG of `dir` unless the
// log already ends with them: how the journal appends the lines of its
// changes, so that a journal finished twice logs them once.
Status append_audit_lines_once(const Directory& dir, std::string_view lines);

// The audit log accounting for `dir`, or nullptr.
AuditLog* audit_log_of(const Directory& dir);
AuditLog* audit_log_of(const RecordFile& file);

// One line of AUDIT.LOG read back.
struct AuditEntry {
  std::string time;  // "YYYY-MM-DD hh:mm:ss"
  std::string user;
  std::string program;
  std::string kind;
  std::string file;
  std::int64_t record = 0;    // 0: a whole file
  std::int64_t records = -1;  // a whole file: the records it holds; -1 when not said
  std::string report;         // as shown, "123-00"; empty when the record has none
  struct Change {
    std::string field, old_value, new_value;
  };
  std::vector<Change> fields;
};

// Reads one line; false when it is no line of the log.
bool parse_audit_line(std::string_view line, AuditEntry& entry);

}  // namespace firelog
