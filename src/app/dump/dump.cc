/*
 * Prints one file of the suite for people to read, and logs the look when the file holds EMS
 * patients. run works out the kind from the file name, reads the whole file into bytes_, and
 * prints a heading followed by text lines, described fields or raw bytes. It leaves kind_, bytes_
 * and shown_in_ behind for log_looks, which must therefore come after it and logs from the same
 * bytes that were shown.
 */
#include "app/dump/dump.h"

#include <ostream>
#include <vector>

#include "base/common.h"
#include "platform/files.h"
#include "records/audit_log.h"
#include "records/purge.h"
#include "records/purge_archive.h"
#include "records/report_number.h"

namespace firelog {
namespace {

constexpr size_t kBytesPerLine = 16;

// Plain ASCII from the blank to the tilde. The bytes of a UTF-8 letter fall outside, so an e with
// an acute accent is shown as \xC3\xA9.
bool is_printable(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// The two hexadecimal digits of `byte` added to `out`.
void append_hex(unsigned char byte, const char* digits, std::string& out) {
  // The high four bits pick the first digit and the low four the second: 0x1F gives "1", then "F".
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

// A value as shown: printable characters as they are, every other byte as
// \xNN, so that a damaged record cannot upset the terminal.
std::string printable(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    if (is_printable(byte)) {
      out += c;
    } else {
      out += "\\x";
      append_hex(byte, "0123456789ABCDEF", out);
    }
  }
  return out;
}

std::string quoted(std::string_view value) { return "\"" + printable(value) + "\""; }

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // A newline ends a line and does not open another: "a\n" is one line, "a\n\nb" is three, and an
  // empty text has none.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    at = end + 1;
  }
  return lines;
}

// The file of `dir` that `name` names in any case: `name` itself when it is
// there or when no other spelling is.
std::string name_on_disk(const Directory& dir, const std::string& name) {
  std::vector<std::string> names;
  // The exact spelling wins over others. When the folder cannot be listed the name comes back
  // unchanged, and the existence test in run then reports it.
  if (dir.exists(name) || !dir.list(names).is_ok()) return name;
  const std::string wanted = upper_case(name);
  for (const std::string& n : names) {
    if (upper_case(n) == wanted) return n;
  }
  return name;
}

}  // namespace

int Dump::run(std::ostream& out, std::ostream& err) {
  std::string shown = request_.file.string();
  std::optional<FileKind> kind = file_kind_of(request_.file.filename().string());
  if (!kind) {
    err << "firelog: dump: " << shown
        << " is not a file of the suite (it knows files such as KZR25003.DAT, KZR25002.IDX,"
           " EOD25.DAT, HST25003.DAT)\n";
    return 1;
  }
  kind_ = std::move(*kind);
  std::filesystem::path parent = request_.file.parent_path();
  // A bare file name has an empty parent, which stands for the current directory. Just the last
  // part of the path is matched in any case; the folders must be spelt as they are.
  Directory dir(files_, parent.empty() ? std::filesystem::path(".") : parent);
  const std::string name = name_on_disk(dir, request_.file.filename().string());
  if (!dir.exists(name)) {
    err << "firelog: dump: there is no file " << shown << "\n";
    return 1;
  }
  shown = (parent / name).string();  // as the file is spelt on disk
  // Read, not viewed where it lies: dump takes no lock, so a run of the
  // suite may change the file meanwhile.
  WholeFile bytes;
  if (Status s = dir.read_whole(name, bytes); !s.is_ok()) {
    err << "firelog: dump: cannot read " << shown << ": " << reason_of(s) << "\n";
    return 1;
  }
  bytes_ = FileView(std::move(bytes));

  if (kind_.form != FileForm::kRecords) {
    // Refused before anything goes to `out`, as is a record number out of range further down, so a
    // failed run prints no partial dump.
    if (request_.record) {
      err << "firelog: dump: " << shown << " is a text file; --record is for files of records\n";
      return 1;
    }
    out << "file: " << shown << "\n"
        << "kind: " << kind_.description << "\n";
    if (request_.raw) {
      out << "\n";
      show_bytes(out, bytes_);
    } else {
      show_text(out);
    }
    return 0;
  }

  const auto length = static_cast<size_t>(kind_.record_length);
  // The division drops an incomplete last record: 1030 bytes in records of 100 make 10 records,
  // and the remaining 30 are reported as trailing bytes.
  const auto count = static_cast<std::int64_t>(bytes_.size() / length);
  if (request_.record && (*request_.record < 1 || *request_.record > count)) {
    err << "firelog: dump: " << shown << " holds " << plural(count, "record", "records")
        << "; there is no record " << *request_.record << "\n";
    return 1;
  }
  out << "file: " << shown << "\n"
      << "kind: " << kind_.description << "\n"
      << "record_length: " << kind_.record_length << "\n"
      << "records: " << count << "\n";
  if (size_t tail = bytes_.size() % length; tail != 0) {
    out << "trailing_bytes: " << tail << " after the last whole record, belonging to no record\n";
  }
  if (!request_.raw && !kind_.describe) {
    out << "fields: not described here; the bytes of each record follow\n";
  }
  if (request_.record) {
    show_record(out, *request_.record);
  } else {
    for (std::int64_t r = 1; r <= count; ++r) show_record(out, r);
  }
  // Set after records have been shown; the text branch returns earlier without it. log_looks takes
  // an unset folder to mean there is nothing to log.
  shown_in_ = dir.root();
  return 0;
}

bool Dump::log_looks(std::ostream& err) const {
  const std::optional<NamedFile> named = find_named_file(kind_.name);
  // True here means that no view line is due, not that one was written. Comparing the registry
  // entry by address lets copies count as patient files along with the live one, since they share
  // its definition; an index is left out.
  if (!shown_in_ || !request_.clock || !named || named->file != &kEmsPatientFile || named->index) {
    return true;
  }
  const std::filesystem::path& folder = *shown_in_;
  const Directory data(files_, folder.filename() == kArchiveFolder ? folder.parent_path() : folder);
  AuditLog log(data, *request_.clock, request_.user);
  log.set_program("dump");
  log.appends_as_reader();
  log.hold();
  const auto length = static_cast<size_t>(kind_.record_length);
  const auto count = static_cast<std::int64_t>(bytes_.size() / length);
  // With a record asked for, both bounds are that number and the loop runs once; otherwise it
  // covers 1 to count, and an empty file logs nothing.
  for (std::int64_t r = request_.record.value_or(1); r <= request_.record.value_or(count); ++r) {
    const std::string_view record =
        bytes_.view().substr(static_cast<size_t>(r - 1) * length, length);
    log.viewed(kind_.name, compact_report_number(report_number_of(kEmsPatientFile, record)));
  }
  log.release();
  // Asked after release, once the held lines have had their chance to be written.
  if (!log.behind()) return true;
  err << "firelog: dump: " << kAuditLogFile << " cannot be written: the look is not logged\n";
  return false;
}

void Dump::show_record(std::ostream& out, std::int64_t r) const {
  const auto length = static_cast<size_t>(kind_.record_length);
  // Records count from 1 and offsets from 0: record 3 of length 100 is bytes 200 to 299. The
  // caller must pass an r from 1 to the number of whole records, as run does.
  std::string_view record = bytes_.view().substr(static_cast<size_t>(r - 1) * length, length);
  // A record's lines are put together and written in one go.
  std::string text = "\nrecord: " + std::to_string(r) + "\n";
  if (request_.raw || !kind_.describe) {
    append_bytes(record, text);
  } else {
    for (const auto& [name, value] : kind_.describe(record)) {
      text += name;
      text += ": ";
      text += printable(value);
      text += '\n';
    }
    // The bytes that no field covers are shown as well: 90 described positions in a record of 100
    // give "positions 91-100".
    if (static_cast<size_t>(kind_.described_length) < length) {
      text += "positions " + std::to_string(kind_.described_length + 1) + "-" +
              std::to_string(length) + ": " +
              quoted(record.substr(static_cast<size_t>(kind_.described_length))) + "\n";
    }
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Dump::show_bytes(std::ostream& out, std::string_view bytes) const {
  std::string text;
  append_bytes(bytes, text);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Dump::append_bytes(std::string_view bytes, std::string& out) const {
  for (size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
    std::string_view line = bytes.substr(at, kBytesPerLine);
    // Positions count from 1 within the bytes passed in, so the lines of a record start at 1, 17,
    // 33 and begin again at the next record.
    const std::string position = std::to_string(at + 1);
    if (position.size() < 6) out.append(6 - position.size(), ' ');
    out += position;
    out += ' ';
    for (size_t k = 0; k < kBytesPerLine; ++k) {
      if (k < line.size()) {
        out += ' ';
        append_hex(static_cast<unsigned char>(line[k]), "0123456789abcdef", out);
      } else {
        // Three blanks take the room of a missing byte, which keeps the text column of a short
        // last line in place.
        out += "   ";
      }
    }
    out += "  |";
    for (char c : line) out += is_printable(static_cast<unsigned char>(c)) ? c : '.';
    out += "|\n";
  }
}

void Dump::show_text(std::ostream& out) const {
  std::vector<std::string> lines = lines_of(bytes_.view());
  out << "lines: " << lines.size() << "\n\n";
  for (size_t k = 0; k < lines.size(); ++k) {
    out << "line " << k + 1 << ": " << quoted(lines[k]) << "\n";
  }
  if (kind_.form == FileForm::kPurgeList) {
    // The parser gets the stored bytes, not the split lines. The flags are numbered from 1, hence
    // the loop bounds.
    PurgeFlags flags = parse_purge_flags(bytes_.view());
    out << "\n";
    for (int k = 1; k <= 10; ++k) {
      out << "purge_flags[" << k << "]: " << flags[k] << "\n";
    }
  }
}

}  // namespace firelog
