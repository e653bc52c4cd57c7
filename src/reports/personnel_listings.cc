#include "reports/personnel_listings.h"

#include <string>

#include "base/common.h"
#include "base/date_time.h"
#include "base/masks.h"
#include "records/attendance_record.h"
#include "records/report_number.h"
#include "records/response_record.h"

namespace firelog {
namespace {

std::string time_text(float hhmm) { return ClockTime::from_hhmm(hhmm).text(); }
std::string date_text(float yymmdd) { return Date::from_yymmdd(yymmdd).text(); }

Duration time_spent(const AttendanceRecord& line) {
  return compute_duration(ClockTime::from_hhmm(line.attendance_time),
                          ClockTime::from_hhmm(line.td_time));
}

// Hours in `mask` at `column`, ":" after them, the minutes zero-filled.
void put_duration(PrintLine& l, int column, std::string_view mask, const Duration& d) {
  const int colon = column + static_cast<int>(mask.size());
  l.number(column, mask, d.hours).at(colon, ":").at(colon + 1, zero_fill(d.minutes, 2));
}

// A page heading of a listing: a new document, its title and page number,
// then `columns` (a blank line when empty); the line count is `lines`.
ReportWriter::Heading listing_heading(std::string_view title, int columns_column,
                                      std::string_view columns, int lines) {
  return [=](ReportWriter& w) {
    w.start_document();
    w.blank();
    PrintLine l;
    l.at(6, title).at(73, "PAGE").number(78, "###", w.page_number());
    w.print(l);
    w.blank();
    PrintLine c;
    if (!columns.empty()) c.at(columns_column, columns);
    w.print(c);
    w.blank(columns.empty() ? 0 : 1);
    w.set_line_count(lines);
  };
}

// The next entry of `walk` whose attendance line lies in `range`.
bool next_in_range(IndexWalk& walk, DateRange range, AttendanceRecord& line) {
  while (walk.next()) {
    line = AttendanceCodec::decode(walk.record());
    if (range.holds_yymmdd(line.attendance_date)) return true;
  }
  return false;
}

// What follows a total line on its page.
enum class Next {
  kLines,    // more lines: a full page begins the next one at once
  kNewPage,  // nothing: the listing ends, or what comes begins its own page
};

// A total line: `label` at `label_column`, the total's hours in "####" at
// `hours_column`, then `blanks` blank lines; the line count rises by the
// lines printed. A total after which nothing more goes on the page begins
// no page, so that no page holds only a heading.
void print_total(ReportWriter& writer, int label_column, std::string_view label, int hours_column,
                 Duration& total, int blanks, Next next = Next::kLines) {
  PrintLine l;
  l.at(label_column, label);
  put_duration(l, hours_column, "####", total);
  writer.print(l);
  writer.blank(blanks);
  total = Duration{};
  if (next == Next::kLines) {
    writer.count(1 + blanks);
  } else {
    writer.set_line_count(writer.line_count() + 1 + blanks);
  }
}

class PersonnelSummary {
 public:
  PersonnelSummary(ReportWriter& writer) : writer_(writer) {}

  void print(IndexWalk& walk, DateRange range) {
    writer_.set_heading(
        listing_heading("PERSONNEL ACTIVITY DETAIL BY REPORT NUMBER AND UNIT", 0, "", 4));
    AttendanceRecord line;
    if (next_in_range(walk, range, line)) {
      writer_.new_page();
      report_heading(line);
      person(line);
      while (next_in_range(walk, range, line)) {
        if (line.report_number > report_) {
          unit_total();
          report_total();
          report_heading(line);
        } else if (line.unit > unit_) {
          unit_total();
        }
        person(line);
      }
    }
    unit_total();
    report_total(Next::kNewPage);
    writer_.set_heading(nullptr);
  }

 private:
  void report_heading(const AttendanceRecord& line) {
    writer_.blank();
    PrintLine l;
    l.at(6, "REPORT NO").at(16, show_report_number(line.report_number));
    l.at(27, "DATE").at(32, date_text(line.attendance_date));
    l.at(42, "TIME").at(47, time_text(line.attendance_time));
    l.at(54, "DISMISSED").at(64, time_text(line.td_time));
    writer_.print(l);
    writer_.blank();
    PrintLine columns;
    columns.at(6, "ID NO").at(22, "NAME").at(37, "UNIT   POS  STATUS    T/D   TOTAL TIME");
    writer_.print(columns);
    writer_.blank();
    writer_.set_line_count(writer_.line_count() + 4);
    report_ = line.report_number;
  }

  void person(const AttendanceRecord& line) {
    unit_ = line.unit;
    Duration spent = time_spent(line);
    PrintLine l;
    l.number(6, "#####", line.id_number).at(14, line.name).at(37, line.unit);
    l.at(44, line.position).at(51, line.status).at(58, time_text(line.td_time));
    put_duration(l, 67, "###", spent);
    writer_.print(l);
    unit_total_ += spent;
    report_total_ += spent;
    writer_.count(1);
  }

  void unit_total() { print_total(writer_, 53, "UNIT TOTAL", 66, unit_total_, 1); }
  void report_total(Next next = Next::kLines) {
    print_total(writer_, 51, "REPORT TOTAL", 66, report_total_, 2, next);
  }

  ReportWriter& writer_;
  std::string report_;
  std::string unit_;
  Duration unit_total_;
  Duration report_total_;
};

class HoursByStatus {
 public:
  HoursByStatus(ReportWriter& writer) : writer_(writer) {}

  void print(IndexWalk& walk, DateRange range, std::string_view status) {
    writer_.set_heading(listing_heading(
        "PERSONNEL ACTIVITY DETAIL BY STATUS", 2,
        "REPORT NO   DATE    TIME          NAME       UNIT POS STATUS  T/D  TOTAL TIME", 5));
    AttendanceRecord line;
    if (next_used(walk, range, status, line)) {
      writer_.new_page();
      person_group(walk);
      call(line);
      while (next_used(walk, range, status, line)) {
        if (status_of(walk) > status_) {
          person_total();
          status_total();
          writer_.restart_page_numbers();
          writer_.new_page();
          person_group(walk);
        } else if (id_of(walk) > id_) {
          person_total();
          person_group(walk);
        }
        call(line);
      }
    }
    person_total();
    status_total();
    writer_.set_heading(nullptr);
  }

 private:
  // The status and ID number of the entry the walk stands on, from its key.
  static std::string status_of(const IndexWalk& walk) { return walk.key().substr(0, 2); }
  static std::string id_of(const IndexWalk& walk) { return walk.key().substr(2, 5); }

  static bool next_used(IndexWalk& walk, DateRange range, std::string_view status,
                        AttendanceRecord& line) {
    while (next_in_range(walk, range, line)) {
      if (status == kAllStatuses || status_of(walk) == status) return true;
    }
    return false;
  }

  void person_group(const IndexWalk& walk) {
    status_ = status_of(walk);
    id_ = id_of(walk);
    writer_.blank();
    writer_.set_line_count(writer_.line_count() + 1);
  }

  void call(const AttendanceRecord& line) {
    Duration spent = time_spent(line);
    PrintLine l;
    l.at(2, show_report_number(line.report_number)).at(12, date_text(line.attendance_date));
    l.at(21, time_text(line.attendance_time)).at(27, line.name).at(48, line.unit);
    l.at(52, line.position).at(58, line.status).at(63, time_text(line.td_time));
    put_duration(l, 71, "###", spent);
    writer_.print(l);
    ++calls_;
    person_total_ += spent;
    status_total_ += spent;
    writer_.count(1);
  }

  void person_total() {
    PrintLine l;
    l.at(41, "NO OF CALLS =").number(55, "###", calls_).at(63, "TOTAL");
    put_duration(l, 70, "####", person_total_);
    writer_.print(l);
    writer_.blank();
    person_total_ = Duration{};
    calls_ = 0;
    writer_.count(2);
  }

  // The next status begins on a new page, numbered 1, or the listing ends.
  void status_total() {
    print_total(writer_, 56, "STATUS TOTAL", 70, status_total_, 2, Next::kNewPage);
  }

  ReportWriter& writer_;
  std::string status_;
  std::string id_;
  int calls_ = 0;
  Duration person_total_;
  Duration status_total_;
};

}  // namespace

void print_personnel_summary(ReportWriter& writer, IndexWalk unit_index, DateRange range) {
  PersonnelSummary(writer).print(unit_index, range);
}

void print_hours_by_status(ReportWriter& writer, IndexWalk status_index, DateRange range,
                           std::string_view status) {
  HoursByStatus(writer).print(status_index, range, status);
}

void print_additional_activity(ReportWriter& writer, IndexWalk responses, DateRange range) {
  writer.set_heading(
      listing_heading("ADDITIONAL ACTIVITY REPORTS", 6,
                      "REPORT NO    SEND TO:  CHIEF  DEPUTY    FPB     T/O     C&O     EMS", 5));
  writer.new_page();
  // The copies of the first six send-reports-to flags, in record order.
  static constexpr int kColumns[] = {30, 38, 46, 54, 62, 70};
  while (responses.next()) {
    ResponseRecord r = ResponseCodec::decode(responses.record());
    if (!range.holds_yymmdd(r.call_date)) continue;
    PrintLine l;
    l.at(6, show_report_number(r.report_number));
    bool any = false;
    for (size_t k = 0; k < std::size(kColumns); ++k) {
      if (r.send_reports_to[k] != 'Y') continue;
      l.at(kColumns[k], "YES");
      any = true;
    }
    if (!any) continue;
    // A page that the last report filled begins the next one only when
    // another report is to be listed on it.
    writer.count(0);
    writer.print(l);
    writer.blank();
    writer.set_line_count(writer.line_count() + 2);
  }
  writer.set_heading(nullptr);
}

}  // namespace firelog
