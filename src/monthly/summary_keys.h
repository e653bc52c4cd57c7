// The summary keys of the monthly activity report file: which lines of
// KZR25007.DAT and which records of KZR25006.DAT each call and each
// attendance gives. Every line counts one occurrence; the monthly report
// printers add the lines of equal key.
//
// Key codes and their qualifiers (8 characters, blank unless said):
//   01101        a call of alarm type t (1-6): column t = 1
//   01201-01203  structure, content, vehicle value or loss not 0: 1 = value, 2 = loss
//   01300        company inspection district: 1 = 1
//   02100        census tract, as a number without leading zeros: 1 = 1
//   04101        first responding station s (1-5): column s = 1
//   04102        each of stations 1-5 of the call whose number s is 1-5: column s = 1
//   0420d        day of week d (1-7), first station s: column s = 1
//   0430t        alarm type t, first station s: column s = 1
//   04400        district, each of stations 1-5 whose number s is 1-5: column s = 1
//   05...        a copy of each 04 line right after it
//   061hh        first station s, hh = hour of the call + 1, at most 24: column s = 1
//   071hh        a copy of each 06 line right after it
//   081kk        special equipment item kk used: 1 = quantity
//   09100        each responding unit: 1 = 1
//   10100        ID number, each attendance of a call of the month: 1 = 1
//   11100        mutual aid department: 1 = 1 received ("R"), 2 = 1 given ("G")
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "records/monthly_records.h"
#include "records/response_record.h"

namespace firelog {

// What a call's lines take from its incident record. A call without one
// has a blank district and address, census tract 0 and day of week 0 (no
// day-of-week line).
struct IncidentFacts {
  int day_of_week = 0;
  int census_tract = 0;
  std::string district;  // 3
  std::string address;   // 40
};

// The lines and value and loss details of one call.
struct CallSummary {
  std::vector<SummaryLine> lines;
  std::vector<ValueLossDetail> details;
};

// The 113 lines with every column 0 and a blank qualifier that start the
// file, one for each fixed key: 01101, 01201-01203, 04101, 04102,
// 04201-04207, 04301-04306, the same with 05, 06101-06124, 07101-07124,
// 08101-08130, 11100.
std::vector<SummaryLine> fixed_key_lines();

// The lines of a response record taken into the month, in the order they
// are written: 01101, 01300, 01201-01203, 02100, 04101 and 05101, 04102 and
// 05102 for stations 1 to 5, 0420d and 0520d, 0430t and 0530t, 04400 and
// 05400 for stations 1 to 5, 061hh and 071hh, 081kk, 09100 for units 1 to
// 20, 11100 for departments 1 to 12. The value and loss details are there
// when at least one of the six amounts is not 0: one per kind whose value
// plus loss is not 0.
CallSummary call_summary(const ResponseRecord& call, const IncidentFacts& incident);

// The 10100 line of an attendance of ID number `id_number`.
SummaryLine attendance_line(double id_number);

// The report numbers of the calls taken into the month, in a table of a
// fixed number of entries: a call is stored while an entry is free, and
// only the attendance of a stored call is counted.
class ReportTable {
 public:
  explicit ReportTable(std::size_t entries = 0) : entries_(entries) {}

  // Every entry free again, the table `entries` long.
  void reset(std::size_t entries);
  // False, storing nothing, when no entry is free.
  bool store(const std::string& report_number);
  bool contains(const std::string& report_number) const;

 private:
  std::size_t entries_;
  std::size_t used_ = 0;
  std::unordered_set<std::string> stored_;
};

}  // namespace firelog
