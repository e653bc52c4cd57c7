// The listings over a date range besides the activity report: the personnel
// summary (time spent on each report, by report, unit and person), the
// hours by status (by status, person and report) and the list of the
// reports whose copies are to be sent on.
#pragma once

#include <string_view>

#include "reports/index_walk.h"
#include "shared/report_writer.h"

namespace firelog {

// The dates of a listing, as yymmdd numbers, both included. A from date
// after the to date selects nothing.
struct DateRange {
  int from = 0;
  int to = 0;

  bool holds(int yymmdd) const { return yymmdd >= from && yymmdd <= to; }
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
