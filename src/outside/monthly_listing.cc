#include "outside/monthly_listing.h"

#include <string>

#include "shared/common.h"
#include "shared/masks.h"
#include "shared/records/registry.h"

namespace firelog {
namespace {

constexpr int kPageNumberColumn = 72;

int field_width(const TableColumns& columns) { return static_cast<int>(columns.mask.size()) + 1; }

int first_number_column(const TableColumns& columns) { return columns.label_width + 3; }

void print_counted(ReportWriter& writer, PrintLine& line) {
  writer.print(line);
  writer.count(1);
}

}  // namespace

std::optional<Date> read_month_end(const Directory& data) {
  std::optional<std::string> text = data.read_all(kMonthEndDateFile.data_name);
  if (!text || text->size() < 6) return std::nullopt;
  std::string_view mmddyy(*text);
  for (char c : mmddyy.substr(0, 6)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  Date date = Date::from_fields(mmddyy.substr(0, 2), mmddyy.substr(2, 2), mmddyy.substr(4, 2));
  if (!date.is_valid()) return std::nullopt;
  return date;
}

void begin_monthly_listing(ReportWriter& writer, std::string_view program, std::string_view title,
                           const std::optional<Date>& month_end) {
  const std::string program_name(program);
  const std::string title_text(title);
  const std::string ending =
      month_end ? "MONTH ENDING " + month_end->text() : std::string("MONTH-END DATE NOT KNOWN");
  writer.set_heading([=](ReportWriter& w) {
    w.start_document();
    PrintLine first;
    first.at(1, program_name)
        .at(41 - static_cast<int>(title_text.size()) / 2, title_text)
        .at(kPageNumberColumn, "PAGE")
        .number(77, "###", w.page_number());
    w.print(first);
    PrintLine second;
    second.at(41 - static_cast<int>(ending.size()) / 2, ending);
    w.print(second);
    w.blank();
    w.set_line_count(kMonthlyHeadingLines);
  });
  writer.new_page();
}

void start_table(ReportWriter& writer, std::string_view title, const TableColumns& columns,
                 int rows_with_it) {
  if (writer.line_count() + rows_with_it + 1 > ReportWriter::kPageLength) writer.new_page();
  PrintLine gap;
  print_counted(writer, gap);
  PrintLine heading;
  heading.at(1, title);
  print_counted(writer, heading);
  PrintLine labels;
  const int width = field_width(columns);
  for (size_t k = 0; k < columns.headings.size(); ++k) {
    std::string_view text = columns.headings[k];
    int end = first_number_column(columns) + static_cast<int>(k + 1) * width - 1;
    labels.at(end - static_cast<int>(text.size()) + 1, text);
  }
  print_counted(writer, labels);
}

void print_row(ReportWriter& writer, const TableColumns& columns, std::string_view label,
               std::span<const double> values) {
  PrintLine row;
  row.at(1, blank_fill(label, columns.label_width));
  const int width = field_width(columns);
  for (size_t k = 0; k < values.size(); ++k) {
    row.number(first_number_column(columns) + static_cast<int>(k) * width + 1, columns.mask,
               values[k]);
  }
  print_counted(writer, row);
}

}  // namespace firelog
