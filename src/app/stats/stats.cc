/*
 * Carries the command through from data directory to finished file: gather the figures, build the
 * document, render it in memory, write it, then report. A step that fails puts one line on err and
 * returns 1 before the next begins, so the output path is not touched until the rendering has
 * succeeded.
 */
#include "app/stats/stats.h"

#include <ostream>

#include "app/stats/charts.h"

namespace firelog {

int run_stats(const Directory& dir, const StatsSettings& settings, std::ostream& out,
              std::ostream& err) {
  if (!dir.files().is_directory(dir.root())) {
    err << "firelog: stats: there is no data directory " << dir.root().string() << "\n";
    return 1;
  }
  StatsFigures figures;
  if (Status s = gather_stats(dir, settings.period, figures); !s.is_ok()) {
    err << "firelog: stats: " << s.message() << "\n";
    return 1;
  }
  const StatsDocument document = build_stats_document(figures);
  const bool pdf = settings.format == StatsFormat::kPdf;
  const std::filesystem::path file =
      settings.output.value_or(pdf ? "firelog-stats.pdf" : "firelog-stats.html");
  std::string bytes;
  if (pdf) {
    if (Status s = stats_pdf(document, bytes); !s.is_ok()) {
      err << "firelog: stats: " << s.message() << "\n";
      return 1;
    }
  } else {
    bytes = stats_html(document);
  }
  if (Status s = dir.files().write_whole(file, bytes); !s.is_ok()) {
    err << "firelog: stats: cannot write " << file.string() << ": " << s.message() << "\n";
    return 1;
  }
  out << "firelog: stats: ";
  // Without dates and without calls the period text is itself "no calls", so this case needs its
  // own wording. With a date asked, zero calls still prints as "0 calls of" the period.
  if (figures.calls == 0 && !settings.period.from && !settings.period.to) {
    out << "no calls to draw; " << document.charts.size() << " empty charts";
  } else {
    out << figures.calls << (figures.calls == 1 ? " call" : " calls") << " of " << figures.period
        << " drawn in " << document.charts.size() << " charts";
  }
  out << " to " << file.string() << "\n";
  for (const std::string& note : figures.left_out)
    out << "firelog: stats: left out: " << note << "\n";
  return 0;
}

}  // namespace firelog
