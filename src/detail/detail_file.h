// The file a detail program keeps (the attendance lines or the EMS patient
// records of the reports), the response index its report numbers are
// checked against, and what the run has done to the file: records added,
// records marked deleted, and the change to the file's counter in
// EOD25.DAT.
//
// On leaving, the counter change is added to the control record as it then
// stands on disk, so a change another program made to EOD25.DAT meanwhile
// is kept. A file with records deleted in the run is rebuilt without them;
// a file with records added or deleted has its index sorted by KZSORT on
// the way back to LOGPOST.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/machine.h"
#include "platform/status.h"
#include "program/program.h"
#include "records/control_record.h"
#include "records/indexed_file.h"
#include "records/maintained_file.h"
#include "records/rebuild.h"
#include "records/registry.h"

namespace firelog {

// The program the detail programs return to.
inline constexpr std::string_view kDetailReturnProgram = kEntryProgram;

class DetailFile {
 public:
  // `kind` is the file's row of the registry.
  DetailFile(Machine& machine, const FileDef& kind);

  // Opens the response index and the detail file with their searchable
  // counts from `activity` (record 1 of EOD25.DAT as read at start-up).
  Status open(const ControlRecord& activity);

  // Whether the report is on file: its number in the sorted part of
  // KZR25003.IDX. The response record itself is not read. An index entry
  // that cannot be read leaves it unknown: the lookup's failure says why.
  KeyLookup report_on_file(std::string_view report_number) const;

  // The record with `key`, as MaintainedFile::find.
  KeyLookup find(std::string_view key, std::string& record) const {
    return file_.find(key, record);
  }

  // Appends a new record with its index entry and counts it. Refused, with
  // nothing written, while the file or its index ends in part of a record.
  Status add(std::string_view record) { return file_.add(record); }
  // Stores the transaction of action letter `action` (MaintainedFile::store).
  Status store(char action, std::int64_t& r, std::string_view record) {
    return file_.store(action, r, record);
  }
  // What the message line says when a transaction could not be stored.
  std::string store_failure(bool adding) const { return file_.store_failure(adding); }
  // Writes record r back with its changed fields and marks it deleted; a
  // record deleted before is not counted again.
  Status remove(std::int64_t r, std::string_view record) { return file_.remove(r, record); }

  const std::string& data_name() const { return data_name_; }

  // Leaves the program: the counter written back, then the rebuild and the
  // sort request as the run needs them, else straight back to LOGPOST. What
  // went wrong on the way is left as a notice for the menu.
  Chain leave();

 private:
  Machine& machine_;
  const FileDef& kind_;
  std::string data_name_;
  RecordFile response_index_;
  std::int64_t response_count_ = 0;
  MaintainedFile file_;
};

}  // namespace firelog
