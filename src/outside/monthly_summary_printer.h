// KZA27009, the monthly summary printer, outside the suite: run after the
// monthly processing has sorted its summary lines. It adds up the lines of
// equal summary key in KZR25007.DAT, prints the month's summary listing and
// writes the report summaries work file KZR25008.DAT, one record per key,
// which function 3 of the monthly processing installs as KZR25010.DAT. The
// work files KZR25006.DAT and KZR25007.DAT are left as they are, so the
// listing can be printed again. It returns to the monthly processing.
//
// The listing, in this order: calls by alarm type (the call titles of the
// master information), calls by station (first responding, all
// responses), by day of week and station, by hour and station, by alarm
// type and station, by company inspection district, responses by district
// and station, calls by census tract, special equipment used (with its
// descriptions), units responding, attendance by person (names from the
// personnel masters), mutual aid received and given (names from the mutual
// aid masters), and the estimated values and losses by kind.
#pragma once

#include <map>
#include <string>

#include "program/program.h"
#include "records/monthly_records.h"

namespace firelog {

// The totals of the summary lines of each key, by key.
using SummaryTotals = std::map<std::string, SummaryColumns>;

// Adds every summary line of `file` (the bytes of KZR25007.DAT) to the
// totals of its key; bytes after the last whole line are not looked at.
SummaryTotals add_summary_lines(std::string_view file);

class MonthlySummaryPrinter : public Program {
 public:
  explicit MonthlySummaryPrinter(Machine& machine) : machine_(machine) {}
  // Prints, writes KZR25008.DAT and chains to KZA27004. What could not be
  // read, written or printed is said on the monthly processing's message
  // line; KZR25008.DAT is then not written.
  Chain run() override;

 private:
  Chain back(std::string notice = {});

  Machine& machine_;
};

}  // namespace firelog
