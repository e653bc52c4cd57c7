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
// trailing blanks); a field that tells who a patient is shows only that it
// changed ("patient_name":{}), so that the log holds no one's identity and
// never has to be rewritten for it. The kinds: add, change, delete,
// undelete, purge, restore, import, history, view (a patient's record
// shown, printed, exported or dumped) and retention (records removed from
// the purge archive). A purge line stands for a record dropped from the
// data file (its bytes are in the purge archive); a restore or import line
// of a whole file has no record number.
//
// The lines are a chain: each ends in "prev", the SHA-256 of the line
// before it as it stands in the file (without its line feed), or 64 zeros
// on the first line of the log. A line changed or taken out in the middle
// breaks the chain where it was; a log whose end was cut off, or whose
// chain was made again by someone who can write the file, is told only by
// an anchor: the digest of its last line, kept by the chief out of the
// writer's reach, which the log must still hold. A log written before the
// chain is taken as it is; its chain starts with the next line.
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
#include <unordered_set>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/status.h"
#include "records/file_names.h"
#include "records/record_audit.h"
#include "records/registry.h"

namespace firelog {

// Whether writes of records of `kind` are logged: the data files of the
// records machinery and the master information.
bool audited(const FileDef& kind);

class AuditLog final : public RecordAudit {
 public:
  // Appends to AUDIT.LOG of `data`; `user` is the user name of the session.
  AuditLog(const Directory& data, const Clock& clock, std::string user);

  ClockReading now() const override { return clock_.now(); }
  void set_program(std::string program) override {
    program_ = std::move(program);
    viewed_.clear();
  }
  void record_written(const FileDef& kind, AuditKind what, std::int64_t r, std::string_view before,
                      std::string_view after) override;
  void whole_record_written(const FileDef& kind, AuditKind what, std::int64_t r,
                            std::string_view record) override;
  void records_purged(const FileDef& kind, std::span<const std::int64_t> numbers,
                      std::string_view records) override;
  std::string purge_lines(const FileDef& kind, std::span<const std::int64_t> numbers,
                          std::string_view records) const override;
  void lines_purged(std::string lines) override { append(std::move(lines)); }
  void file_written(std::string_view file, AuditKind what, std::int64_t records) override;
  void viewed(std::string_view file, std::string_view report) override;
  void hold() override {
    held_ = true;
    held_from_ = unwritten_.size();
  }
  void release() override {
    held_ = false;
    append("");
  }
  std::string take_held() override;
  void confirm_appended(std::string lines) override;
  void sync() override;
  void report_unwritten(const Status& status) const override;
  bool behind() const override { return !unwritten_.empty(); }

  // For a tool that only reads the directory beside a session: each append
  // takes the directory's change lock alone for that moment, so that the
  // line is chained to the last line as it stands. Not for a tool that holds
  // the change lock already (it would wait for itself).
  void appends_as_reader() { reader_ = true; }

  void on_failure(std::function<void(const Status& failure)> tell) override {
    tell_ = std::move(tell);
  }

 private:
  std::string head(AuditKind what, std::string_view file) const;
  // Appends `lines` (each ending in a line feed) after those not written
  // yet, in one write, each chained to the one before it.
  void append(std::string lines);

  Directory data_;
  const Clock& clock_;
  std::string user_;
  std::string program_;
  std::vector<std::string> unwritten_;
  std::function<void(const Status& failure)> tell_;
  bool held_ = false;
  size_t held_from_ = 0;  // the first of unwritten_ made while held
  bool reader_ = false;
  std::unordered_set<std::string> viewed_;  // file and report, of this program run
};

// Appends `lines` (whole lines of the log) to AUDIT.LOG of `dir` unless the
// log already ends with them, and makes the log durable: how the journal
// appends the lines of its changes, so that a journal finished twice logs
// them once, and a journal gone leaves them on disk.
Status append_audit_lines_once(const Directory& dir, std::string_view lines);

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
    bool withheld = false;  // a field telling who a patient is: changed, values not kept
  };
  std::vector<Change> fields;
};

// Reads one line; false when it is no line of the log.
bool parse_audit_line(std::string_view line, AuditEntry& entry);

// The "prev" of the first line of the log.
inline constexpr std::string_view kChainStart =
    "0000000000000000000000000000000000000000000000000000000000000000";

// `line` (a line of the log without its line feed and without "prev")
// chained to the line before it, whose digest is `prev`.
std::string chained_line(std::string_view line, std::string_view prev);
// The same added to `out`.
void append_chained(std::string& out, std::string_view line, std::string_view prev);

// What the chain of AUDIT.LOG says.
struct ChainCheck {
  std::int64_t lines = 0;      // lines the log holds
  std::int64_t unchained = 0;  // lines at its start written before the chain
  std::int64_t unlinked = 0;   // lines after the chain began without a link of their own
  std::int64_t first_unlinked = 0;
  bool cut_short = false;   // the last line has no line feed
  std::int64_t broken = 0;  // the first line that is not intact; 0: none
  std::string why;          // why that line is not intact
  std::string head;         // digest of the last line; empty for an empty log
  std::int64_t anchor = 0;  // the line whose digest is the anchor asked for; 0: none
};

// Follows the chain of AUDIT.LOG of `data`; with `anchor`, also looks for
// the line of that digest. A missing log is an empty one.
Status check_audit_chain(const Directory& data, std::string_view anchor, ChainCheck& check);

// What `check` found, in plain lines: the lines taken as they were before
// the chain, lines without a link of their own, a last line cut short, the
// first line not intact, or that all are intact.
std::vector<std::string> audit_chain_report(const ChainCheck& check);
// The same but for the first line not intact and the count of lines intact:
// what is worth a warning but breaks nothing.
std::vector<std::string> audit_chain_notes(const ChainCheck& check);

}  // namespace firelog
