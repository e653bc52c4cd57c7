// A transaction a clerk has confirmed: a record saved at "DATA CORRECT",
// an addition with its index entries, a deletion mark, each with the
// control counter it changes. Its changes are made together through the
// journal (journal.h), every file synced, so that when commit returns the
// transaction is on disk, and a run cut off at any moment leaves all of it
// or none of it once the next start has finished the journal: a record and
// the counter that counts it are never seen apart. Its audit lines are
// appended once it is made and synced with it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"
#include "records/control_record.h"
#include "records/journal.h"
#include "records/record_audit.h"
#include "records/registry.h"

namespace firelog {

class Transaction {
 public:
  // Changes to files of `dir`, logged to its audit log when it has one.
  explicit Transaction(const Directory& dir) : dir_(dir) {}

  // Record r of `data` (the open data file of `kind`) to hold `record`:
  // within the file its first bytes change; r one beyond the last record
  // adds it, blank-filled to the record length. Logged as `what`.
  Status write(const RecordFile& data, const FileDef& kind, std::int64_t r, std::string_view record,
               AuditKind what);
  // Entry r of `index` written: `entry` blank-filled to the entry length.
  void add_entry(const RecordFile& index, std::int64_t r, std::string_view entry);
  // The control counter of `kind` raised (or lowered) by `by`, as it stands
  // on disk when the transaction is made, so that the other counters stay
  // as others left them.
  Status count(const FileDef& kind, int by);

  bool empty() const { return journal_.changes.empty() && counted_.empty(); }

  // Makes the changes and logs them. A failure before the journal is whole
  // changes nothing; one after leaves the journal for the next start.
  Status commit();

 private:
  struct Logged {
    const FileDef* kind;
    AuditKind what;
    std::int64_t r;
    std::string before, after;
  };

  Directory dir_;
  Journal journal_;
  std::vector<Logged> logged_;
  std::map<std::string, ControlRecord> counted_;  // by control file
};

}  // namespace firelog
