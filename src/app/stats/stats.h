// `firelog stats [--data DIR] [--from DATE] [--to DATE] [--station N]
// [--format pdf|html] [--output PATH] [--history]`: the department's calls
// of a period as charts, in a PDF to print (default firelog-stats.pdf) or
// one web page (default firelog-stats.html). Only reads the data files.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "app/stats/stats_figures.h"
#include "platform/files.h"

namespace firelog {

enum class StatsFormat { kPdf, kHtml };

struct StatsSettings {
  StatsPeriod period;
  StatsFormat format = StatsFormat::kPdf;
  std::optional<std::filesystem::path> output;
};

// Draws the charts and writes them, saying where. Exit status 0, or 1 with
// the reason on `err`.
int run_stats(const Directory& dir, const StatsSettings& settings, std::ostream& out,
              std::ostream& err);

}  // namespace firelog
