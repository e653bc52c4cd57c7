// The listings over a date range besides the activity report: the personnel
// summary (time spent on each report, by report, unit and person), the
// hours by status (by status, person and report) and the list of the
// reports whose copies are to be sent on.
#pragma once

#include <string_view>

#include "base/date_time.h"
#include "reports/index_walk.h"
#include "screen/report_writer.h"

namespace firelog {

// The dates of a listing, both included, compared as the days they stand
// for across 2000 (a range from 12/01/99 to 01/31/00 holds 01/10/00). A
// from date after the to date selects nothing; a date never filled in is
// in no range.
struct DateRange {
  Date from;
  Date to;

  bool holds(const Date& date) const { return !date.is_unset() && date >= from && date <= to; }
  // A date as stored, yymmdd.
  bool holds_yymmdd(double yymmdd) const { return holds(Date::from_yymmdd(yymmdd)); }
};

// The status code that selects every status.
inline constexpr std::string_view kAllStatuses = "**";

// "PERSONNEL ACTIVITY DETAIL BY REPORT NUMBER AND UNIT" over the unit index
// (a fresh walk), the attendance lines of the range.
void print_personnel_summary(ReportWriter& writer, IndexWalk unit_index, DateRange range);

// "PERSONNEL ACTIVITY DETAIL BY STATUS" over the status index (a fresh
// walk), the lines of the range whose status is `status` (kAllStatuses: any);
// each status on new pages numbered from 1.
void print_hours_by_status(ReportWriter& writer, IndexWalk status_index, DateRange range,
                           std::string_view status);

// "ADDITIONAL ACTIVITY REPORTS" over the response index (a fresh walk): the
// reports of the range with a copy to send to the chief, the deputy, FPB,
// T/O, C&O or EMS.
void print_additional_activity(ReportWriter& writer, IndexWalk responses, DateRange range);

}  // namespace firelog
