// `firelog dump FILE [--record N] [--raw]`: the records of any file of the
// suite, for the people who look after the data.
//
// The output starts with the file's name, kind, record length and number
// of records, then each record as "record: N" followed by one field per
// line, "name: value", with a blank line between records. Text values stand
// in double quotes as stored (bytes that are not printable as \xNN), real
// numbers as their value. Positions that belong to no field follow as
// "positions A-B". With --raw every record is shown as its bytes instead:
// sixteen a line, each line led by the record position of its first byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/dump/file_catalog.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace firelog {

// A dump of a file of EMS patients (the live file, its history copy, its
// purge archive, a work file of it) is a look at the patients' records: one
// view line for each report shown goes to AUDIT.LOG of the data directory
// the file belongs to (for the purge archive, the directory above it),
// when `clock` is given.
struct DumpRequest {
  std::filesystem::path file;
  std::optional<std::int64_t> record;  // only this record (from 1)
  bool raw = false;
  const Clock* clock = nullptr;  // the time of view lines; none: no line
  std::string user;              // the user of view lines
};

class Dump {
 public:
  // Dumps a file of `files`.
  Dump(FileSystem& files, DumpRequest request) : files_(files), request_(std::move(request)) {}

  // Writes the dump to `out` and returns 0; a name that is no file of the
  // suite, a missing or unreadable file, or a record the file does not hold
  // gives a one-line reason on `err` and 1.
  int run(std::ostream& out, std::ostream& err);
  // After a run that showed records of EMS patients: their view lines, in
  // the audit log of the data directory the file belongs to, the change
  // lock taken alone for that moment (so not while reading under it
  // shared). False, with the reason on `err`, when the log cannot be
  // written.
  bool log_looks(std::ostream& err) const;

 private:
  void show_record(std::ostream& out, std::int64_t r) const;
  void show_bytes(std::ostream& out, std::string_view bytes) const;
  // The lines of show_bytes added to `out`.
  void append_bytes(std::string_view bytes, std::string& out) const;
  void show_text(std::ostream& out) const;

  FileSystem& files_;
  DumpRequest request_;
  FileKind kind_;
  FileView bytes_;                                 // the whole file
  std::optional<std::filesystem::path> shown_in_;  // the folder of the file shown
};

}  // namespace firelog
