// What the two monthly report printers, KZA27008 and KZA27009, print alike:
// the month-end date they take from RPTDAT.DAT, the heading of their pages
// and tables of a label and columns of numbers.
//
// Every page begins:
//   KZA2700n                  <title, centred>                     PAGE nnn
//                            MONTH ENDING mm-dd-yy
//   (blank line)
// A table is a blank line, its title, its column headings and its rows:
// the label from column 1 (30 characters unless the table says), the
// numbers right-justified in fields from two columns after it. A table that
// would start within a few lines of the page's end starts on the next page.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "platform/files.h"
#include "screen/report_writer.h"

namespace firelog {

// What the monthly menu says when a printer finds no work file to print.
inline constexpr std::string_view kNoMonthlyFile =
    "NO MONTHLY ACTIVITY REPORT FILE - FUNCTION 1 CREATES IT";

// The month-end date of RPTDAT.DAT (mmddyy); nullopt when the file is
// missing or its first line is not a valid date.
std::optional<Date> read_month_end(const Directory& data);

// The columns of a table: the heading of each number field and the mask its
// numbers are printed in; every field is as wide as the mask plus one.
struct TableColumns {
  std::span<const std::string_view> headings;
  std::string_view mask;
  int label_width = 30;
};

// A monthly listing on the pages of `writer`. A table that runs on to the
// next page starts it again with "(CONTINUED)" after its title and its
// column headings.
class MonthlyListing {
 public:
  // Sets the page heading and begins the first page.
  MonthlyListing(ReportWriter& writer, std::string_view program, std::string_view title,
                 const std::optional<Date>& month_end);
  MonthlyListing(const MonthlyListing&) = delete;
  MonthlyListing& operator=(const MonthlyListing&) = delete;

  // A table's title and column headings, on a new page when fewer than
  // `rows_with_it` lines (the title included) are left on this one.
  void start_table(std::string_view title, const TableColumns& columns, int rows_with_it = 4);
  // One row of the table begun last: `label` and the numbers of `values`,
  // one a column.
  void row(std::string_view label, std::span<const double> values);

 private:
  void page_heading(ReportWriter& writer);
  void table_heading(std::string_view title);

  ReportWriter& writer_;
  std::string program_;
  std::string title_;
  std::string ending_;
  std::string table_title_;  // empty between tables
  TableColumns columns_;
};

}  // namespace firelog
