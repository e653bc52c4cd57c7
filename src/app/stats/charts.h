// The charts of `firelog stats`, described once and drawn twice: as pages of
// a PDF and as inline SVG in one web page. Each chart carries the figures
// it is drawn from as a small table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/stats/stats_figures.h"
#include "platform/status.h"

namespace firelog {

enum class ChartKind {
  kColumns,  // vertical bars over the categories, one bar a series side by side
  kBars,     // horizontal bars, one a category, largest first
  kLines,    // one line a series over the categories
  kGrid,     // shades: a row a series, a cell a category
};

struct ChartSeries {
  std::string name;
  std::vector<std::optional<double>> values;  // one a category; none: no figure
};

struct Chart {
  std::string title;
  std::string x_label;
  std::string y_label;
  ChartKind kind = ChartKind::kColumns;
  std::vector<std::string> categories;
  std::vector<ChartSeries> series;
  // The figures as a table: a heading row, then a row a category (or for a
  // grid a row a series).
  std::vector<std::string> table_head;
  std::vector<std::vector<std::string>> table_rows;
  std::string note;  // a line under the chart, or blank
};

struct StatsDocument {
  std::string title;  // "CALL STATISTICS"
  std::string department;
  std::string period;
  std::vector<std::string> notes;  // what was left out and why
  std::vector<Chart> charts;
};

// The charts of the figures, in the order they are printed.
StatsDocument build_stats_document(const StatsFigures& figures);

// A number as the tables show it: whole numbers without a fraction, others
// to one decimal place; dollars with thousands separated.
std::string figure_text(double value);
std::string dollar_text(double value);

// The two forms. The PDF is letter size, a title page then one chart a
// page, drawn in black and greys so it prints in black and white. The page
// is one self-contained HTML file: inline SVG, no script, nothing fetched.
Status stats_pdf(const StatsDocument& document, std::string& pdf);
std::string stats_html(const StatsDocument& document);

}  // namespace firelog
