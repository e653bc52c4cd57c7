// Test support: a temporary data directory, records written byte by byte at
// the positions of their layouts, and a headless run of the suite on the
// virtual screen, in-process, with its chain of programs.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/virtual_console.h"

namespace firelog::testing {

// A directory under the system's temporary directory, removed again when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  Directory dir() const { return Directory(path_); }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Whole-file access by name.
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;                // "" when absent
  std::optional<std::string> get(std::string_view name) const;  // nullopt when absent
  bool exists(std::string_view name) const;
  static std::optional<std::string> read_file(const std::filesystem::path& path);

 private:
  std::filesystem::path path_;
};

// A record of `length` blanks, or a record as it stands, into which fields
// are put at 1-based positions, exactly as a layout lists them.
class RecordBytes {
 public:
  explicit RecordBytes(int length, char fill = ' ') : bytes_(length, fill) {}
  explicit RecordBytes(std::string record) : bytes_(std::move(record)) {}
  // Puts `text` at `position`; a text reaching past the record is a fault of
  // the test and aborts it.
  RecordBytes& put(int position, std::string_view text);
  const std::string& str() const { return bytes_; }
  operator const std::string&() const { return bytes_; }

 private:
  std::string bytes_;
};

// One field of a record written byte by byte: its bytes at its 1-based
// position.
struct Put {
  int position;
  std::string_view bytes;
};

// `length` blanks with each piece's bytes at its position. A piece that runs
// past the end or over an earlier piece fails the test.
std::string record_of(int length, std::initializer_list<Put> puts);

// The bytes of several records one after another.
std::string concat(const std::vector<std::string>& records);

// Bytes given by value, for binary fields.
std::string bytes(std::initializer_list<int> values);

// Fixed-length records one after another, each checked against `length`.
std::string records(std::initializer_list<std::string_view> pieces, size_t length);

// The lines of `text`, without their line feeds; a last line without one
// counts.
std::vector<std::string> lines_of(std::string_view text);

// Field `width` bytes at 1-based `position` of record `r` (1-based) of a
// file held as bytes.
std::string field_of(const std::string& file, int record_length, int r, int position, int width);

// An index entry: the key, the record number as six digits, then the two
// bytes that index entries leave unwritten (blanks here).
std::string index_entry(std::string_view key, int record_number);

// Index entries one after another, each a key with its record number.
std::string index_entries(const std::vector<std::pair<std::string, int>>& entries);

// The 4-byte real of a small whole number, as the control records and the
// sort request hold it (1 is 00 00 00 81).
std::string mbf4(float value);

// A sort request or resume marker of 50 bytes: next program (10), return
// point (1), sort file (14), record length (4-byte real), 21 blanks.
std::string sort_request(std::string_view next, char point, std::string_view file, float length);

// A control record: ten 4-byte reals, then 35 blanks.
std::string control_record(const std::vector<float>& counters);

// The same with `tail` in place of the blanks from position 41, as another
// program may have left them.
std::string control_record(const std::vector<float>& counters, std::string_view tail);

// A text at its 1-based column of a screen row.
struct At {
  int column;
  std::string_view text;
};

// A screen row of 80 columns: blanks with each text at its column. A text
// that runs past column 80 fails the test.
std::string screen_row(std::initializer_list<At> texts);

// The screen a program leaves while a sort runs: blank but for "PLEASE
// WAIT" at row 12, column 36.
void expect_please_wait_screen(const VirtualConsole& screen);

// After a run has ended: no rebuild work file and no sort request is left
// in `dir`.
void expect_no_work_files(const TempDir& dir);

// Every file under `dir`, its folders' files included, by its name relative
// to `dir`, with its bytes: what a test compares to show nothing changed.
std::map<std::string, std::string> files_in(const TempDir& dir);

// The steps of `keys` in key script notation; a script that does not parse
// fails the test.
std::vector<ScriptStep> key_steps(std::string_view keys);

struct RunResult {
  int status = -1;
  // The run was stopped by its in-memory file system (MemFileSystem::
  // stop_after_write); status, chain and snaps then hold what was there.
  bool stopped = false;
  std::vector<std::string> chain;  // programs in the order they started
  std::string error;               // what the run said on standard error
  std::string printer;             // what was printed
  std::unique_ptr<VirtualConsole> screen;
  // The screen at each {SNAP} of the script and, last, as the run left it:
  // 25 rows, then "-- PROGRAM cursor ROW,COL", one line each.
  std::vector<std::string> snaps;
  // Every text written to the screen, one a line, in the order written.
  std::unique_ptr<std::string> transcript;

  std::string row(int r) const { return screen->row_text(r); }
  std::string at(int r, int c, int n) const { return screen->text_at(r, c, n); }
};

// Runs the suite headless from `first_program` on `data` with the keys of
// `keys` (key script notation). The printer file is PRINTER.TXT in `data`.
RunResult run_keys(const TempDir& data, std::string_view first_program, std::string_view keys);
// The same on a machine that `prepare` sets up first (a drive in memory,
// say).
RunResult run_keys(const TempDir& data, std::string_view first_program, std::string_view keys,
                   const std::function<void(Machine&)>& prepare);

// The same on any directory (one of a MemFileSystem, say), with the
// workstation's clock showing `clock`.
RunResult run_keys(const Directory& data, std::string_view first_program, std::string_view keys,
                   const Clock& clock = system_clock(),
                   const std::function<void(Machine&)>& prepare = nullptr);

// Row r (1-25) of a screen snapshot of RunResult::snaps.
inline std::string snap_row(const std::string& snap, int r) {
  return snap.substr(static_cast<size_t>(r - 1) * 81, 80);
}

// Where the cursor stood in a snapshot, as "ROW,COL".
inline std::string snap_cursor(const std::string& snap) {
  std::string last = snap.substr(static_cast<size_t>(25 * 81));
  return last.substr(last.rfind(' ') + 1, last.size() - last.rfind(' ') - 2);
}

}  // namespace firelog::testing
