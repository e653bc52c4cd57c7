// The audit trail of the records layer: what it tells of every record of
// the department's files that it writes, marks, adds, purges or restores,
// and of every look at a patient's record. The programs and tools give it
// to the records layer with the data directory (Directory::accounted_by);
// the records layer finds it there (audit_of) and tells it without the
// programs doing anything. AUDIT.LOG is the one kept on disk (audit_log.h).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"
#include "records/registry.h"

namespace firelog {

// kHistory: the live file replaced by what stays after a month was moved
// to history diskettes.
// kView: a patient's record shown, printed, exported or dumped; kRetention:
// records removed from the purge archive after their time.
enum class AuditKind {
  kAdd,
  kChange,
  kDelete,
  kUndelete,
  kPurge,
  kRestore,
  kImport,
  kHistory,
  kView,
  kRetention
};

std::string_view audit_kind_name(AuditKind kind);

class RecordAudit {
 public:
  virtual ~RecordAudit() = default;

  // The time of the session's clock.
  virtual ClockReading now() const = 0;
  // The program (or tool) whose writes and looks follow; each run of a
  // program logs its looks at a report afresh.
  virtual void set_program(std::string program) = 0;

  // Record r of data file `kind` was written: `before` is what it held
  // (empty for a new record), `after` what it holds now. A write that
  // changed nothing is not logged.
  virtual void record_written(const FileDef& kind, AuditKind what, std::int64_t r,
                              std::string_view before, std::string_view after) = 0;
  // Record r of `kind` was written whole by a bulk job (an import): one
  // line naming it and its report, without its fields.
  virtual void whole_record_written(const FileDef& kind, AuditKind what, std::int64_t r,
                                    std::string_view record) = 0;
  // Records `numbers` of `kind`, whose bytes stand one after another in
  // `records`, were dropped by a purge: one line each, appended together.
  virtual void records_purged(const FileDef& kind, std::span<const std::int64_t> numbers,
                              std::string_view records) = 0;
  // The same in two steps: the lines, which take a while for a large purge
  // and may be made on another thread while the purge goes on, and then
  // their append once the purge has happened.
  virtual std::string purge_lines(const FileDef& kind, std::span<const std::int64_t> numbers,
                                  std::string_view records) const = 0;
  virtual void lines_purged(std::string lines) = 0;
  // A whole file was written at once (a restore, a move to history) and
  // now holds `records` records.
  virtual void file_written(std::string_view file, AuditKind what, std::int64_t records) = 0;

  // The records of report `report` (as shown, "123-00") in `file` were
  // shown, printed, exported or dumped: one line for each program run and
  // report, however often it looks again.
  virtual void viewed(std::string_view file, std::string_view report) = 0;
  // Records removed from the purge archive `file` under retention; it now
  // holds `records` records.
  void archive_cut(std::string_view file, std::int64_t records) {
    file_written(file, AuditKind::kRetention, records);
  }

  // While held, lines are kept and appended together when released: many
  // records written at once (an import) cost one write of the log.
  virtual void hold() = 0;
  virtual void release() = 0;
  // Ends the hold with the lines made while held given back instead of
  // appended: for a change made through the journal, which appends them
  // once its changes are made (Journal::audit).
  virtual std::string take_held() = 0;

  // Lines given to a journal (take_held) whose changes were to append them:
  // when the log does not end with them they are kept, to be written with
  // the next line, and the failure is told as a failed append is.
  virtual void confirm_appended(std::string lines) = 0;

  // Makes the lines appended so far durable, as a clerk's confirmed
  // transaction is (transaction.h); a failure is told as a failed append
  // is.
  virtual void sync() = 0;

  // Says, as a failed append does, that lines written elsewhere (by a
  // journal) could not be logged for `status`.
  virtual void report_unwritten(const Status& status) const = 0;
  // Whether lines are waiting because the log could not be written.
  virtual bool behind() const = 0;
  // Told each time lines cannot be appended, with why.
  virtual void on_failure(std::function<void(const Status& failure)> tell) = 0;
};

// The audit trail accounting for `dir` (or for the directory `file` was
// opened from), or nullptr when nothing accounts for it.
inline RecordAudit* audit_of(const Directory& dir) { return dir.account(); }
inline RecordAudit* audit_of(const RecordFile& file) { return file.account(); }

}  // namespace firelog
