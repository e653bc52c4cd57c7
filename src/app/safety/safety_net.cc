/*
 * Runs the undelete, purged and log commands over one data directory and turns each outcome into
 * text and an exit status. The runners that list or change the archive take the directory lock
 * first and return 1 when refused; run_log takes none and relies on its caller. run_undelete and
 * run_retention build an AuditLog and work through accounted_by(), so their changes are made under
 * that log, which run_log reads back and check_log verifies. Report numbers take two forms:
 * parse_report_argument gives the stored one, compact_report_number the one compared with journal
 * and log lines.
 */
#include "app/safety/safety_net.h"

#include <memory>
#include <ostream>
#include <vector>

#include "app/tool_lock.h"
#include "base/common.h"
#include "base/date_time.h"
#include "platform/clock.h"
#include "platform/session_user.h"
#include "records/audit_log.h"
#include "records/fields.h"
#include "records/purge_archive.h"
#include "records/registry.h"
#include "records/report_number.h"
#include "records/response_record.h"
#include "records/undelete.h"

namespace firelog {
namespace {

// A stored date as a person reads it beside the log's time stamps,
// "YYYY-MM-DD"; blanks for a date never filled in.
std::string shown_date(double yymmdd) {
  const Date date = Date::from_yymmdd(yymmdd);
  // The ten blanks are as wide as "YYYY-MM-DD", so the columns of the purged list stay in line.
  return date.is_unset() ? std::string(10, ' ') : date.iso_text();
}

// The value of field `field` of a record of `file` as the log shows it:
// a date (six digits yymmdd) as YYYY-MM-DD and the year of a date kept in
// month, day and year fields in four digits, under the century rule;
// anything else, and a value that is no date, as stored.
std::string shown_value(std::string_view file, std::string_view field, const std::string& value) {
  // Without a known file and a layout there is no telling which fields are dates, so the value
  // goes back untouched.
  const std::optional<NamedFile> named = find_named_file(file);
  if (!named || !named->file->layout) return value;
  const std::span<const FieldDef> layout = named->file->layout();
  auto named_field = [&](std::string_view name) -> const FieldDef* {
    for (const FieldDef& f : layout) {
      if (f.name == name) return &f;
    }
    return nullptr;
  };
  const FieldDef* f = named_field(field);
  // digits_number below is reached only with a value that is all digits; an empty value does not
  // count as one.
  const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  if (!f || !digits) return value;
  // Width, kind and name must all agree before six digits are taken for a date. One such as
  // 991345, with a month of 13, is not valid and is shown as stored.
  if (f->width == 6 && f->kind == FieldKind::kDigits && field.ends_with("_date")) {
    const Date date = Date::from_yymmdd(digits_number(value));
    return date.is_valid() ? date.iso_text() : value;
  }
  constexpr std::string_view kYear = "_year";
  // A name ending in _year is not enough: for call_year the layout must also have call_month and
  // call_day. Otherwise the two digits are left alone.
  if (f->width == 2 && value.size() == 2 && field.ends_with(kYear)) {
    const std::string stem(field.substr(0, field.size() - kYear.size()));
    if (named_field(stem + "_month") && named_field(stem + "_day")) {
      return std::to_string(full_year(static_cast<int>(digits_number(value))));
    }
  }
  return value;
}

}  // namespace

// The text is split at its first dash: "123-1" gives call 123 and suffix 1, and "123" alone gives
// suffix 0. In "1-2-3" the suffix part is "2-3", which is no number, so the whole is refused.
std::optional<std::string> parse_report_argument(std::string_view text) {
  const size_t dash = text.find('-');
  std::optional<std::uint64_t> call = decimal_number(text.substr(0, dash), 6);
  std::optional<std::uint64_t> suffix =
      dash == std::string_view::npos ? 0 : decimal_number(text.substr(dash + 1), 2);
  if (!call || !suffix || *call == 0) return std::nullopt;
  // A float holds every whole number up to 16,777,216 exactly, so a call number of six digits
  // loses nothing here.
  return make_report_number(static_cast<float>(*call), static_cast<float>(*suffix));
}

// The argument is parsed before the lock is asked for, so a mistyped number gives 2 even while the
// directory is in use.
int run_undelete(const Directory& dir, std::string_view report, std::ostream& out,
                 std::ostream& err) {
  std::optional<std::string> stored = parse_report_argument(report);
  if (!stored) {
    err << "firelog: undelete: " << in_quotes(report)
        << " is no report number (for example 123-00)\n";
    return 2;
  }
  // Declared ahead of the audit log, and so destroyed after it: the lock object outlives
  // everything that writes.
  DirectoryLock lock;
  if (!lock_data_directory(dir, "undelete", lock, err)) return 1;
  AuditLog audit(dir, system_clock(), session_user_name());
  audit.set_program("undelete");
  audit.on_failure(
      [&err](const Status& failure) { err << "firelog: undelete: " << failure.message() << "\n"; });
  Undeleted done;
  Status status = undelete_report(dir.accounted_by(&audit), *stored, done);
  if (!status.is_ok()) {
    err << "firelog: undelete: " << status.message() << "\n";
    return 1;
  }
  out << "report " << compact_report_number(*stored) << " brought back "
      << (done.from_archive ? "from the purge archive" : "before the purge") << ":";
  const char* comma = " ";
  // done.records runs parallel to kReportFiles, one count to a file at the same index; files that
  // got nothing back are left out.
  for (size_t k = 0; k < kReportFiles.size(); ++k) {
    if (done.records[k] == 0) continue;
    out << comma << done.records[k] << " of " << kReportFiles[k]->description << " ("
        << kReportFiles[k]->data_name << ")";
    comma = ", ";
  }
  out << "\n";
  // A status of 1 here does not mean the report is still missing: it is back, and the log is what
  // fell behind.
  return audit.behind() ? 1 : 0;
}

int run_purged(const Directory& dir, std::ostream& out, std::ostream& err) {
  DirectoryLock lock;
  if (!share_data_directory(dir, "purged", lock, err)) return 1;
  std::vector<JournalLine> journal;
  if (Status s = read_journal(dir, journal); !s.is_ok()) {
    err << "firelog: purged: " << s.message() << "\n";
    return 1;
  }
  if (const std::string oldest = oldest_purge(journal); !oldest.empty()) {
    out << "the oldest records of the purge archive were purged " << oldest << "\n";
  }
  std::string archive;
  Status status = dir.read_whole(archive_name(kResponseFile), archive);
  if (status.is_not_found() || archive.size() < static_cast<size_t>(kResponseFile.record_length)) {
    out << "the purge archive holds no report\n";
    return 0;
  }
  if (!status.is_ok()) {
    err << "firelog: purged: " << status.message() << "\n";
    return 1;
  }
  out << "REPORT     CALL DATE  ADDRESS                                   PURGED\n";
  const auto length = static_cast<size_t>(kResponseFile.record_length);
  // Steps by whole records; a tail shorter than one record is not decoded.
  for (size_t at = 0; at + length <= archive.size(); at += length) {
    // The journal is asked by record number, counted from 1: offset 0 is record 1, and an offset
    // of one record length is record 2.
    const std::int64_t r = static_cast<std::int64_t>(at / length) + 1;
    const ResponseRecord response =
        ResponseCodec::decode(std::string_view(archive).substr(at, length));
    const std::string shown = compact_report_number(response.report_number);
    const std::string when = purged_when(journal, kResponseFile.data_name, r);
    std::string back;
    // The times are compared as text. An undelete from before this purge is passed over, and of
    // several later ones the last in the journal is shown.
    for (const JournalLine& line : journal) {
      if (line.kind == JournalLine::Kind::kUndelete && line.report == shown && line.when >= when) {
        back = "  brought back " + line.when;
      }
    }
    out << blank_fill(shown_text(shown), 10) << " " << shown_date(response.call_date) << " "
        << blank_fill(shown_text(response.address), 40) << "  "
        << (when.empty() ? "(not in the journal)" : when) << back << "\n";
  }
  return 0;
}

namespace {

// firelog log --verify [--anchor HASH], firelog log --anchor
int check_log(const Directory& dir, const LogSettings& settings, std::ostream& out,
              std::ostream& err) {
  ChainCheck chain;
  if (Status s = check_audit_chain(dir, settings.anchor, chain); !s.is_ok()) {
    err << "firelog: log: " << s.message() << "\n";
    return 1;
  }
  if (settings.print_anchor) {
    if (chain.lines == 0) {
      err << "firelog: log: " << kAuditLogFile << " holds no line to anchor\n";
      return 1;
    }
    out << chain.head << "\n";
    return 0;
  }
  // chain.anchor is a line number, 0 when the digest was not found. Lines cut off the end leave
  // the rest of the chain unbroken, so the anchor can fail the check where the chain alone would
  // pass.
  for (const std::string& line : audit_chain_report(chain)) out << line << "\n";
  bool intact = chain.broken == 0;
  if (!settings.anchor.empty()) {
    if (chain.anchor > 0) {
      out << "the anchor " << settings.anchor << " is line " << chain.anchor << "\n";
    } else {
      out << kAuditLogFile << " no longer holds the line of the anchor " << settings.anchor
          << ": lines were cut off its end, or it was written again\n";
      intact = false;
    }
  }
  return intact ? 0 : 1;
}

}  // namespace

// Unlike run_undelete, the name logged is the one the caller passes in, not one looked up here.
int run_retention(const Directory& dir, const std::string& before, const std::string& user,
                  std::ostream& out, std::ostream& err) {
  DirectoryLock lock;
  if (!lock_data_directory(dir, "purged", lock, err)) return 1;
  AuditLog audit(dir, system_clock(), user);
  audit.set_program("purged");
  audit.on_failure(
      [&err](const Status& failure) { err << "firelog: purged: " << failure.message() << "\n"; });
  Retention done;
  if (Status s = remove_purged_before(dir.accounted_by(&audit), before, system_clock().now(), done);
      !s.is_ok()) {
    err << "firelog: purged: " << s.message() << "\n";
    return 1;
  }
  if (done.files.empty()) {
    out << "the purge archive holds no record purged before " << before << "\n";
    return 0;
  }
  for (const Retention::File& file : done.files) {
    out << "removed from " << file.name << " " << plural(file.removed, "record", "records")
        << " purged before " << before << " (" << file.left << " left)\n";
  }
  if (!done.reports.empty()) {
    out << plural(static_cast<std::int64_t>(done.reports.size()), "report", "reports")
        << " can no longer be brought back\n";
  }
  return audit.behind() ? 1 : 0;
}

// With verify or print_anchor set, the report, dates and other filters are not looked at.
int run_log(const Directory& dir, const std::optional<std::string>& report,
            const std::optional<Date>& from, const std::optional<Date>& to,
            const LogSettings& settings, std::ostream& out, std::ostream& err) {
  if (settings.verify || settings.print_anchor) return check_log(dir, settings, out, err);
  std::string wanted;
  if (report) {
    std::optional<std::string> stored = parse_report_argument(*report);
    if (!stored) {
      err << "firelog: log: " << in_quotes(*report)
          << " is no report number (for example 123-00)\n";
      return 2;
    }
    // Compared in compact form, so "123-0" and "123-00" choose the same lines.
    wanted = compact_report_number(*stored);
  }
  // ISO dates sort as text in date order, so plain string comparison is enough below; an empty
  // string leaves that end open.
  const std::string first = from ? from->iso_text() : "";
  const std::string last = to ? to->iso_text() : "";
  // The log is read a piece at a time, however long it has grown.
  if (!dir.exists(kAuditLogFile)) {
    out << kAuditLogFile << " holds no changes yet\n";
    return 0;
  }

  int unreadable = 0;
  size_t shown = 0;
  int number = 0;
  auto show_line = [&](std::string_view line) {
    // Empty lines are counted too, so the number in an error message is the line's place in the
    // file.
    ++number;
    if (line.empty()) return;
    AuditEntry entry;
    // Tested ahead of the filters: an unreadable line is reported and makes the status 1 whatever
    // was asked for.
    if (!parse_audit_line(line, entry)) {
      err << "firelog: log: line " << number << " of " << kAuditLogFile << " cannot be read\n";
      ++unreadable;
      return;
    }
    const std::string day = entry.time.substr(0, 10);
    if ((!wanted.empty() && entry.report != wanted) || (!first.empty() && day < first) ||
        (!last.empty() && day > last) || (!settings.kind.empty() && entry.kind != settings.kind) ||
        (!settings.user.empty() && entry.user != settings.user)) {
      return;
    }
    ++shown;
    // The log's strings hold any byte as \u00XX; shown, a control byte is
    // \xNN again rather than the byte itself.
    out << shown_text(entry.time) << "  " << shown_text(entry.user) << "  "
        << shown_text(entry.program) << "  " << shown_text(entry.kind) << "  "
        << shown_text(entry.file);
    if (entry.record > 0) out << " record " << entry.record;
    // Zero is a real count here, a file now empty; a negative one means the entry carries none.
    if (entry.records >= 0) {
      out << " now holding " << plural(entry.records, "record", "records");
    }
    if (!entry.report.empty()) out << "  report " << shown_text(entry.report);
    out << "\n";
    for (const AuditEntry::Change& change : entry.fields) {
      if (change.withheld) {
        out << "    " << shown_text(change.field) << ": changed\n";
        continue;
      }
      out << "    " << shown_text(change.field) << ": "
          << in_quotes(shown_value(entry.file, change.field, change.old_value)) << " -> "
          << in_quotes(shown_value(entry.file, change.field, change.new_value)) << "\n";
    }
  };
  constexpr size_t kPiece = 1 << 20;
  // No line of the log is near this long; a longer one is damage, passed
  // over rather than held.
  constexpr size_t kLongestLine = 1 << 20;
  bool overlong = false;
  std::string piece, line;
  // The offset moves on by what was actually read, so a short piece does no harm; an empty piece
  // is the end of the log.
  for (std::uint64_t at = 0;; at += piece.size()) {
    if (Status s = dir.files().read_piece(dir.path(kAuditLogFile), at, kPiece, piece); !s.is_ok()) {
      err << "firelog: log: " << s.message() << "\n";
      return 1;
    }
    if (piece.empty()) break;
    size_t start = 0;
    for (size_t end; (end = piece.find('\n', start)) != std::string::npos; start = end + 1) {
      if (overlong) {
        show_line("(too long)");
        overlong = false;
        line.clear();
      } else if (line.empty()) {
        show_line(std::string_view(piece).substr(start, end - start));
      } else {
        // The line began in an earlier piece: with "ab" held and "cd\nef" read, "abcd" is shown
        // and "ef" is held for the next round.
        line.append(piece, start, end - start);
        show_line(line);
        line.clear();
      }
    }
    line.append(piece, start, std::string::npos);
    // The length is tested once a piece, so at most about two pieces are held. While overlong is
    // set, further text is dropped until a newline turns up.
    if (overlong || line.size() > kLongestLine) {
      line.clear();
      overlong = true;
    }
  }
  // A last line without a newline is still shown. An overlong one has left `line` empty, so just
  // one of these two calls is made.
  if (overlong) show_line("(too long)");
  if (!line.empty()) show_line(line);
  if (shown == 0) out << "no lines" << (wanted.empty() ? "" : " of report " + wanted) << "\n";
  // Finding no matching line is no failure; only unreadable lines change the status here.
  return unreadable == 0 ? 0 : 1;
}

}  // namespace firelog
