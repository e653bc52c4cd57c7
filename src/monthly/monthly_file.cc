// Function 1 of the monthly processing: the monthly activity report file,
// and the files it is made from, held open for the run.
#include "monthly/monthly_file.h"

#include <string>

#include "base/common.h"
#include "base/date_time.h"
#include "program/handover.h"
#include "program/program_names.h"
#include "records/attendance_record.h"
#include "records/control_record.h"
#include "records/incident_records.h"
#include "records/monthly_records.h"
#include "records/response_record.h"
#include "screen/notices.h"
#include "screen/screen.h"

namespace firelog::monthly {
namespace {

// Where the passes show which record they are at.
constexpr int kResponseRow = 22;
constexpr int kIncidentRow = 23;
// Shares row 23 with the incident line, which starts at column 1; starting at column 30 keeps the
// two side by side.
constexpr int kAttendanceRow = 23;
constexpr int kTableColumn = 30;
constexpr int kAttendanceColumn = 30;

IncidentFacts facts_of(const IncidentRecord& incident) {
  return IncidentFacts{incident.day_of_week, incident.census_tract, incident.inspection_district,
                       incident.address};
}

}  // namespace

// The control records are read first because their counters are needed to open the two indexed
// files. The first failure skips the remaining steps and is the status returned.
Status MonthlyFile::open_files() {
  const Directory& dir = machine_.data();
  ControlRecord incident_counts;
  ControlRecord activity_counts;
  Status s = load_control_record(dir, kIncidentControlFile, incident_counts);
  if (s.is_ok()) s = load_control_record(dir, kActivityControlFile, activity_counts);
  if (s.is_ok()) s = incidents_.open(dir, kIncidentFile, incident_counts.e(kIncidentFile.counter));
  if (s.is_ok()) {
    s = open_data_file(dir, kAttendanceFile, attendance_);
  }
  if (s.is_ok()) {
    double responses = activity_counts.e(kResponseFile.counter);
    s = responses_.open(dir, kResponseFile, responses);
    // One table entry per response counted at start-up; write_work_files sizes the report table
    // from this.
    table_entries_ = counter_count(responses);
  }
  if (!s.is_ok()) close_files();
  return s;
}

void MonthlyFile::close_files() {
  incidents_.close();
  responses_.close();
  attendance_.close();
}

std::optional<Chain> MonthlyFile::create_monthly_file(const Date& typed) {
  show_please_wait(machine_.console());
  Date month_end = typed;
  // Any day of the month selects the whole month: 02/10/87 becomes 02/28/87.
  month_end.day = last_day_of_month(month_end.month, month_end.year);
  const Directory& data = machine_.data();
  if (Status s = write_work_files(month_end); !s.is_ok()) {
    // Half a month would print as if it were the whole: the partial work
    // files go, and the next creation run writes them afresh.
    Status removed = data.remove(kValueLossFile);
    // The message gives the original write failure, not the removal's; a failed removal only adds
    // the prefix, telling the clerk that partial files remain.
    if (removed.is_ok()) removed = data.remove(kSummaryLineFile);
    message_ = removed.is_ok() ? notice_text(machine_, {}, s)
                               : notice_text(machine_, "MONTHLY FILE INCOMPLETE:", s);
    return std::nullopt;
  }
  // Closed only on success, since another program runs next. After a failure the files stay open,
  // so the clerk can choose function 1 again from the menu.
  close_files();
  // The return point makes the next start of this program go straight to the second sort, without
  // showing the menu.
  return request_sort(machine_, kMonthlyProgram, kSortSummaryLines, kValueLossFile,
                      kValueLossLength, true);
}

// Both old work files are removed before opening, so a shorter month leaves no records of an
// earlier run behind its own. The response pass must precede the attendance pass, which counts
// only calls found in the report table.
Status MonthlyFile::write_work_files(const Date& month_end) {
  const Directory& data = machine_.data();
  RecordFile details;
  RecordFile lines;
  Status s = data.remove(kValueLossFile);
  if (s.is_ok()) s = data.remove(kSummaryLineFile);
  if (s.is_ok()) s = data.open(kValueLossFile, kValueLossLength, details);
  if (s.is_ok()) s = data.open(kSummaryLineFile, kSummaryLineLength, lines);
  if (s.is_ok()) {
    // Six digits without separators: month 2, day 28 and year 87 give "022887".
    std::string mmddyy =
        zero_fill(month_end.month, 2) + zero_fill(month_end.day, 2) + zero_fill(month_end.year, 2);
    s = data.write_all(kMonthEndFile, mmddyy + "\r\n");
  }
  if (!s.is_ok()) return s;

  // The object outlives a failed creation, so table and counters start afresh and the next run
  // writes from record 1 again.
  report_table_.reset(static_cast<std::size_t>(table_entries_));
  lines_written_ = 0;
  details_written_ = 0;
  for (const SummaryLine& line : fixed_key_lines()) {
    if (s = write_line(lines, line); !s.is_ok()) return s;
  }
  if (s = response_pass(lines, details, month_end); !s.is_ok()) return s;
  return attendance_pass(lines);
}

// Goes through the response file in index order, taking the number of entries from the index's
// length and not from the counter. The division drops an incomplete last entry: 1010 bytes of
// 20-byte entries give 50.
Status MonthlyFile::response_pass(RecordFile& lines, RecordFile& details, const Date& month_end) {
  Console& console = machine_.console();
  const RecordFile& index = responses_.index();
  const int entry_length = responses_.kind().primary().entry_length;
  const std::int64_t entries = static_cast<std::int64_t>(index.length()) / entry_length;
  std::string entry;
  std::string record;
  for (std::int64_t e = 1; e <= entries; ++e) {
    if (Status s = read_record(index, e, entry); !s.is_ok()) return walk_end(s);
    std::int64_t number = decode_index_entry(entry, entry_length).record_number;
    // An entry naming no record of the file has no call to count.
    if (Status s = read_record(responses_.data(), number, record); !s.is_ok()) {
      // Only a record number beyond the end of the file is passed over; any other read failure
      // ends the run.
      if (!at_end(s)) return s;
      continue;
    }
    ResponseRecord call = ResponseCodec::decode(record);
    write_at(console, kResponseRow, 1, "KZR25003 = " + call.report_number);
    // A call dated on the month end itself still counts, one dated the day after does not. No
    // lower limit is applied here, so earlier calls still in the file are summarized too.
    if (call.deleted() || Date::from_yymmdd(call.call_date) > month_end) continue;

    // Stored before the incident is looked up, so attendance at a call counts even when the call
    // has no incident record.
    if (report_table_.store(call.report_number)) {
      write_at(console, kResponseRow, kTableColumn, "ARRAY = " + call.report_number);
    }
    IncidentFacts facts;
    std::string incident;
    KeyLookup lookup = incidents_.find(incident_key(call.report_number), incident);
    if (lookup.failed()) return lookup.failure;
    // A call without an incident is still summarized, with the default facts; only a failed lookup
    // stops the pass.
    if (lookup.found()) {
      facts = facts_of(decode_incident(incident));
      write_at(console, kIncidentRow, 1, "KZR04001 = " + call.report_number);
    }
    CallSummary summary = call_summary(call, facts);
    for (const SummaryLine& line : summary.lines) {
      if (Status s = write_line(lines, line); !s.is_ok()) return s;
    }
    for (const ValueLossDetail& detail : summary.details) {
      if (Status s = details.write(++details_written_, encode_value_loss(detail)); !s.is_ok()) {
        return s;
      }
    }
  }
  return Status::ok();
}

Status MonthlyFile::attendance_pass(RecordFile& lines) {
  Console& console = machine_.console();
  std::string record;
  // Every attendance line counts, marked or not, when its call is in the
  // table.
  Status read;
  // The status is declared outside the loop so that the one that ended it, end of file or a real
  // failure, reaches walk_end.
  for (std::int64_t r = 1; (read = read_record(attendance_, r, record)).is_ok(); ++r) {
    AttendanceRecord attendance = AttendanceCodec::decode(record);
    write_at(console, kAttendanceRow, kAttendanceColumn, "KZR25002 = " + attendance.report_number);
    if (!report_table_.contains(attendance.report_number)) continue;
    if (Status s = write_line(lines, attendance_line(attendance.id_number)); !s.is_ok()) return s;
  }
  return walk_end(read);
}

// One counter serves the fixed lines and both passes, so the records follow on without gaps: after
// 10 fixed lines the first call's line is record 11.
Status MonthlyFile::write_line(RecordFile& lines, const SummaryLine& line) {
  return lines.write(++lines_written_, encode_summary_line(line));
}

}  // namespace firelog::monthly
