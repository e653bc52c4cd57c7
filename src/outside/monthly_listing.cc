/*
 * Lays out titled tables of labels and numbers on a ReportWriter's pages. The constructor
 * registers page_heading with the writer, so a page begun in the middle of a table repeats that
 * table's title and column headings from table_title_ and columns_. start_table must come before
 * row, because row takes its widths from columns_. read_month_end stands apart and supplies the
 * date for the second heading line.
 */
#include "outside/monthly_listing.h"

#include <string>

#include "base/common.h"
#include "base/masks.h"
#include "records/registry.h"

namespace firelog {
namespace {

constexpr int kPageNumberColumn = 72;
// Lines of a page heading.
constexpr int kHeadingLines = 3;

int field_width(const TableColumns& columns) { return static_cast<int>(columns.mask.size()) + 1; }

// A label 30 wide ends in column 30, columns 31 and 32 stay blank, and the first field starts at
// 33.
int first_number_column(const TableColumns& columns) { return columns.label_width + 3; }

// A line counted on the page; a page the last line filled is followed by
// the next one first, so a listing never ends on a page of headings alone.
void print_counted(ReportWriter& writer, PrintLine& line) {
  writer.count(0);
  writer.print(line);
  writer.set_line_count(writer.line_count() + 1);
}

}  // namespace

std::optional<Date> read_month_end(const Directory& data) {
  std::optional<std::string> text = data.read_all(kMonthEndDateFile.data_name);
  if (!text || text->size() < 6) return std::nullopt;
  std::string_view mmddyy(*text);
  // Only the first six characters count: "063024" is split into 06, 30 and 24, and anything after
  // them is ignored.
  for (char c : mmddyy.substr(0, 6)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  Date date = Date::from_fields(mmddyy.substr(0, 2), mmddyy.substr(2, 2), mmddyy.substr(4, 2));
  if (!date.is_valid()) return std::nullopt;
  return date;
}

MonthlyListing::MonthlyListing(ReportWriter& writer, std::string_view program,
                               std::string_view title, const std::optional<Date>& month_end)
    : writer_(writer),
      program_(program),
      title_(title),
      ending_(month_end ? "MONTH ENDING " + month_end->text()
                        : std::string("MONTH-END DATE NOT KNOWN")) {
  // The callback holds this object's address, so the writer must begin no page after the listing
  // is gone. It is set before new_page so that the first page gets its heading.
  writer_.set_heading([this](ReportWriter& w) { page_heading(w); });
  writer_.new_page();
}

void MonthlyListing::page_heading(ReportWriter& w) {
  w.start_document();
  PrintLine first;
  // A title of 24 characters starts at 41 - 12 = 29 and ends at 52, the middle of 80 columns.
  first.at(1, program_)
      .at(41 - static_cast<int>(title_.size()) / 2, title_)
      .at(kPageNumberColumn, "PAGE")
      .number(77, "###", w.page_number());
  w.print(first);
  PrintLine second;
  second.at(41 - static_cast<int>(ending_.size()) / 2, ending_);
  w.print(second);
  w.blank();
  // Set before the table heading, whose lines are then added to these three.
  w.set_line_count(kHeadingLines);
  if (!table_title_.empty()) table_heading(table_title_ + " (CONTINUED)");
}

void MonthlyListing::start_table(std::string_view title, const TableColumns& columns,
                                 int rows_with_it) {
  // Cleared first, or a page begun on the next line would announce the previous table as
  // continued.
  table_title_.clear();
  // The extra 1 is the blank line before the title. The default of 4 thus asks for five lines:
  // blank, title, column headings and two rows.
  if (writer_.line_count() + rows_with_it + 1 > ReportWriter::kPageLength) writer_.new_page();
  table_title_ = std::string(title);
  columns_ = columns;
  PrintLine gap;
  print_counted(writer_, gap);
  table_heading(title);
}

void MonthlyListing::table_heading(std::string_view title) {
  PrintLine heading;
  heading.at(1, title);
  print_counted(writer_, heading);
  PrintLine labels;
  const int width = field_width(columns_);
  for (size_t k = 0; k < columns_.headings.size(); ++k) {
    std::string_view text = columns_.headings[k];
    // The last column of field k, where its numbers end too. With a label of 30 and the mask
    // "###,###", field 0 ends at 33 + 8 - 1 = 40, so "STA 1" starts at 36.
    int end = first_number_column(columns_) + static_cast<int>(k + 1) * width - 1;
    labels.at(end - static_cast<int>(text.size()) + 1, text);
  }
  print_counted(writer_, labels);
}

void MonthlyListing::row(std::string_view label, std::span<const double> values) {
  PrintLine row;
  // Fitted to the label width, so a long label cannot run into the numbers.
  row.at(1, blank_fill(label, columns_.label_width));
  const int width = field_width(columns_);
  for (size_t k = 0; k < values.size(); ++k) {
    row.number(first_number_column(columns_) + static_cast<int>(k) * width + 1, columns_.mask,
               values[k]);
  }
  print_counted(writer_, row);
}

}  // namespace firelog
