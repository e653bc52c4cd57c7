/*
 * Turns a chart's categories and series into boxes, lines and text on a Canvas, so the surfaces
 * that implement Canvas share one layout. draw_chart picks the layout by the chart's kind: columns
 * and lines share one function, bars and the grid have their own. Each layout sets aside margins
 * for text, finds the largest value, scales the plot to it and then draws. Widths are estimated by
 * text_width and not asked of the canvas. The layouts index a series by category number without a
 * check, so a series needs at least as many values as the chart has categories.
 */
#include "app/stats/chart_drawing.h"

#include <algorithm>
#include <cmath>

namespace firelog {
namespace {

constexpr double kLabelSize = 7;
constexpr double kTickSize = 6.5;

// The sizes of the text and of the room kept for it, at a scale of the
// sizes above: the web page draws its charts in a narrow box with larger
// text, so that a phone shows them at a size that can be read.
struct Type {
  double scale = 1;
  double label() const { return kLabelSize * scale; }
  double tick() const { return kTickSize * scale; }
  // Distances that make way for text go through here, so they grow with the letters; line widths
  // stay as they are at any scale.
  double room(double points) const { return points * scale; }
};
// Dark and light alternate, so columns side by side differ by at least 0.25 in grey.
constexpr double kGreys[] = {0.15, 0.6, 0.35, 0.82};

// A round upper end for an axis whose largest value is `top`, and the step
// between its five or so ticks.
std::pair<double, double> axis_scale(double top) {
  // With nothing to show the axis still runs from 0 to 1; this also keeps zero out of the
  // logarithm and out of the callers' division by the upper end.
  if (top <= 0) return {1, 1};
  const double raw = top / 5;
  // The power of ten at or below the raw step. For a top of 23 the raw step is 4.6 and the
  // magnitude 1; the first round multiple that reaches 4.6 is 5, so the axis ends at 25 with ticks
  // 5 apart.
  const double magnitude = std::pow(10, std::floor(std::log10(raw)));
  double step = magnitude;
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * magnitude >= raw) {
      step = m * magnitude;
      break;
    }
  }
  return {std::ceil(top / step) * step, step};
}

// Missing values are passed over, and a chart without values gives 0, which axis_scale and grid
// each handle.
double largest(const Chart& c) {
  double top = 0;
  for (const ChartSeries& s : c.series) {
    for (const auto& v : s.values) {
      if (v) top = std::max(top, *v);
    }
  }
  return top;
}

// Shortens a figure only where one decimal, all that figure_text prints, still gives it exactly:
// 1500000 becomes 1.5M and 12500 becomes 12.5K, but 1250000 becomes 1250K and 10050 stays whole.
std::string tick_text(double v) {
  if (v >= 1e6 && std::fmod(v, 1e5) == 0) return figure_text(v / 1e6) + "M";
  if (v >= 1e4 && std::fmod(v, 100) == 0) return figure_text(v / 1e3) + "K";
  return figure_text(v);
}

// Every how many categories a label fits under the axis.
size_t label_every(const Chart& c, double slot, const Type& t) {
  // The widest label plus a gap of 4 decides for the whole axis. With slots of 10 and a widest
  // label of 21 the labels need 25, so every third category gets one. The slot must be wider than
  // zero for the search to end.
  double widest = 0;
  for (const std::string& s : c.categories) widest = std::max(widest, text_width(s, t.tick()));
  size_t every = 1;
  while (slot * static_cast<double>(every) < widest + t.room(4)) ++every;
  return every;
}

// The room a series takes in the legend: its key and its name.
double legend_entry(const Chart& c, size_t k, const Type& t) {
  return t.room(17) + text_width(c.series[k].name, t.label()) + t.room(14);
}

// How many rows the legend takes within `width`: the series side by side,
// on as many rows as they need.
int legend_rows(const Chart& c, double width, const Type& t) {
  if (c.series.size() < 2) return 0;
  int rows = 1;
  double at = 0;
  for (size_t k = 0; k < c.series.size(); ++k) {
    const double entry = legend_entry(c, k, t);
    // An entry wider than the whole row still goes on it when it comes first, so no empty row is
    // counted.
    if (at > 0 && at + entry > width) {
      ++rows;
      at = 0;
    }
    at += entry;
  }
  return rows;
}

constexpr double kLegendRow = 11;

// Draws the keys and names with the same wrapping rule as legend_rows. The two must change
// together and be given the same width, since the plot is pushed down by the rows counted there. A
// single series gets no legend.
void legend(Canvas& canvas, const Chart& c, double x, double y, double width, bool lines,
            const Type& t) {
  if (c.series.size() < 2) return;
  double at = x;
  for (size_t k = 0; k < c.series.size(); ++k) {
    if (at > x && at + legend_entry(c, k, t) > x + width) {
      at = x;
      y += t.room(kLegendRow);
    }
    // The key is a dashed stroke for lines and a grey box for columns, both set just above the
    // text's baseline at y.
    if (lines) {
      canvas.line({{at, y - t.room(2.5)}, {at + t.room(14), y - t.room(2.5)}}, 0, 1.4,
                  series_dash(k));
    } else {
      canvas.box(at, y - t.room(6), t.room(10), t.room(6), series_grey(k));
    }
    canvas.text(at + t.room(17), y, t.label(), c.series[k].name, Anchor::kStart);
    at += legend_entry(c, k, t);
  }
}

// The value axis at the left of the plot and its grid lines.
void value_axis(Canvas& canvas, double px, double py, double pw, double ph, double top, double step,
                const std::string& label, const Type& t) {
  // Half a step of slack keeps the top tick when repeated addition of a fractional step ends
  // slightly above the upper end.
  for (double v = 0; v <= top + step / 2; v += step) {
    // Coordinates grow downwards, so a value is measured up from the bottom edge of the plot.
    const double y = py + ph - v / top * ph;
    canvas.line({{px, y}, {px + pw, y}}, 0.85, 0.4, 0);
    canvas.text(px - t.room(3), y + t.room(2.2), t.tick(), tick_text(v), Anchor::kEnd);
  }
  canvas.text(px, py - t.room(6), t.label(), label, Anchor::kEnd, true);
  canvas.line({{px, py}, {px, py + ph}, {px + pw, py + ph}}, 0, 0.8, 0);
}

void columns_or_lines(Canvas& canvas, const Chart& c, double x, double y, double w, double h,
                      const Type& t) {
  // The legend's rows after the first push the plot down.
  const double more = t.room(kLegendRow) * std::max(legend_rows(c, w - t.room(42), t) - 1, 0);
  // The plot leaves 42 at the left for the tick figures and 10 at the right, 22 above for the
  // legend and the axis name, and 36 below for the category labels and their name.
  const double px = x + t.room(42), py = y + t.room(22) + more, pw = w - t.room(52),
               ph = h - t.room(58) - more;
  const auto [top, step] = axis_scale(largest(c));
  value_axis(canvas, px, py, pw, ph, top, step, c.y_label, t);
  // Counting at least one category keeps the slot's width finite for an empty chart.
  const size_t n = std::max<size_t>(c.categories.size(), 1);
  const double slot = pw / static_cast<double>(n);
  const size_t every = label_every(c, slot, t);
  for (size_t k = 0; k < c.categories.size(); k += every) {
    canvas.text(px + slot * (static_cast<double>(k) + 0.5), py + ph + t.room(9), t.tick(),
                c.categories[k], Anchor::kMiddle);
  }
  canvas.text(px + pw / 2, py + ph + t.room(22), t.label(), c.x_label, Anchor::kMiddle, true);
  const bool lines = c.kind == ChartKind::kLines;
  legend(canvas, c, px, y + t.room(8), w - t.room(42), lines, t);
  if (lines) {
    for (size_t s = 0; s < c.series.size(); ++s) {
      // Neighbouring points that have values gather here and are drawn as one stroke. A missing
      // value ends the run, so the line shows a gap instead of dropping to zero or bridging it.
      std::vector<std::pair<double, double>> run;
      auto flush = [&] {
        if (run.size() > 1) canvas.line(run, 0, 1.4, series_dash(s));
        // A lone point would make no stroke, so it becomes a small square centred on its place.
        if (run.size() == 1) canvas.box(run[0].first - 1.5, run[0].second - 1.5, 3, 3, 0);
        run.clear();
      };
      for (size_t k = 0; k < c.categories.size(); ++k) {
        const auto& v = c.series[s].values[k];
        if (!v) {
          flush();
          continue;
        }
        run.emplace_back(px + slot * (static_cast<double>(k) + 0.5), py + ph - *v / top * ph);
      }
      // The last run has no missing value after it to end it.
      flush();
    }
    return;
  }
  // The columns of a category fill the middle 80% of its slot. With a slot of 50 and two series
  // each column is 20 wide, and they start at 5 and 25.
  const double group = slot * 0.8;
  const double bar = group / static_cast<double>(std::max<size_t>(c.series.size(), 1));
  for (size_t k = 0; k < c.categories.size(); ++k) {
    for (size_t s = 0; s < c.series.size(); ++s) {
      const auto& v = c.series[s].values[k];
      // A box has an edge, so a zero drawn as one would still leave a mark on the axis.
      if (!v || *v <= 0) continue;
      const double bh = *v / top * ph;
      canvas.box(px + slot * static_cast<double>(k) + slot * 0.1 + bar * static_cast<double>(s),
                 py + ph - bh, bar, bh, series_grey(s));
    }
  }
}

// Lays the categories out as rows from the top down, with their values running right. Only the
// first series is drawn, and there is no legend.
void bars(Canvas& canvas, const Chart& c, double x, double y, double w, double h, const Type& t) {
  double label_width = 0;
  for (const std::string& s : c.categories) {
    label_width = std::max(label_width, text_width(s, t.tick()));
  }
  // Long labels may take at most 45% of the width, or the bars would have no room. The axis name
  // is measured after this cap, with 15% added as it is drawn bold, and so can widen the column
  // again.
  label_width = std::min(label_width, w * 0.45);
  // Room for the axis's name over the labels, which ends where they end.
  label_width = std::max(label_width, text_width(c.x_label, t.label()) * 1.15);
  // Of the 40 taken from the width, 8 separate the labels from the axis and 32 stay free at the
  // right for the figure after a full-length bar.
  const double px = x + label_width + t.room(8), py = y + t.room(22),
               pw = w - label_width - t.room(40), ph = h - t.room(50);
  const auto [top, step] = axis_scale(largest(c));
  const size_t n = std::max<size_t>(c.categories.size(), 1);
  const double slot = ph / static_cast<double>(n);
  for (double v = 0; v <= top + step / 2; v += step) {
    const double gx = px + v / top * pw;
    canvas.line({{gx, py}, {gx, py + ph}}, 0.85, 0.4, 0);
    canvas.text(gx, py + ph + t.room(9), t.tick(), tick_text(v), Anchor::kMiddle);
  }
  canvas.line({{px, py}, {px, py + ph}}, 0, 0.8, 0);
  canvas.text(px + pw / 2, py + ph + t.room(22), t.label(), c.y_label, Anchor::kMiddle, true);
  canvas.text(px - t.room(4), py - t.room(6), t.label(), c.x_label, Anchor::kEnd, true);
  // With many categories the rows get lower than the usual text, so the text shrinks with them.
  const double size = std::min(t.tick(), slot * 0.8);
  for (size_t k = 0; k < c.categories.size(); ++k) {
    const double cy = py + slot * static_cast<double>(k);
    // A copy is cut from its end until it fits, but keeps at least three characters; the chart's
    // own category is unchanged.
    std::string label = c.categories[k];
    while (label.size() > 3 && text_width(label, size) > label_width) label.pop_back();
    canvas.text(px - t.room(4), cy + slot / 2 + size * 0.35, size, label, Anchor::kEnd);
    const auto& v = c.series.empty() ? std::optional<double>() : c.series[0].values[k];
    if (!v) continue;
    const double bw = *v / top * pw;
    // A zero gets no bar but still has its figure, while a missing value gets neither.
    if (bw > 0) canvas.box(px, cy + slot * 0.15, bw, slot * 0.7, series_grey(0));
    canvas.text(px + bw + t.room(3), cy + slot / 2 + size * 0.35, size, figure_text(*v),
                Anchor::kStart);
  }
}

void grid(Canvas& canvas, const Chart& c, double x, double y, double w, double h, const Type& t) {
  const double px = x + t.room(34), py = y + t.room(18);
  const double cols = static_cast<double>(std::max<size_t>(c.categories.size(), 1));
  const double rows = static_cast<double>(std::max<size_t>(c.series.size(), 1));
  // Cells are square, so the tighter of the two directions sets their size.
  const double cell = std::min((w - t.room(44)) / cols, (h - t.room(60)) / rows);
  // At least 1, so a grid without calls divides by 1 and comes out white.
  const double top = std::max(largest(c), 1.0);
  for (size_t r = 0; r < c.series.size(); ++r) {
    const double cy = py + cell * static_cast<double>(r);
    canvas.text(px - t.room(4), cy + cell / 2 + t.room(2.3), t.tick(), c.series[r].name,
                Anchor::kEnd);
    for (size_t k = 0; k < c.categories.size(); ++k) {
      const double v = c.series[r].values[k].value_or(0);
      // Zero is white and the largest value 0.15, short of black: 5 calls where the most is 10
      // give 0.575.
      canvas.box(px + cell * static_cast<double>(k), cy, cell, cell, 1 - 0.85 * v / top);
    }
  }
  // Every other hour, or every fourth where the cells are narrower than
  // the labels.
  const size_t every = cell * 2 < text_width("00", t.tick()) + t.room(3) ? 4 : 2;
  for (size_t k = 0; k < c.categories.size(); k += every) {
    canvas.text(px + cell * (static_cast<double>(k) + 0.5), py + cell * rows + t.room(9), t.tick(),
                c.categories[k], Anchor::kMiddle);
  }
  canvas.text(px + cell * cols / 2, py + cell * rows + t.room(22), t.label(), c.x_label,
              Anchor::kMiddle, true);
  canvas.text(x, py - t.room(5), t.label(), c.y_label, Anchor::kStart, true);
  // The key of the shades.
  const double ky = py + cell * rows + t.room(30);
  canvas.text(px, ky + t.room(7), t.tick(), "0", Anchor::kEnd);
  // Five steps by the same formula as the cells, from white for 0 to the darkest for the largest
  // value; a change to one must be made to both.
  for (int k = 0; k < 5; ++k) {
    canvas.box(px + t.room(4 + k * 14), ky, t.room(14), t.room(8), 1 - 0.85 * k / 4.0);
  }
  canvas.text(px + t.room(78), ky + t.room(7), t.tick(), figure_text(top) + " calls",
              Anchor::kStart);
}

}  // namespace

// The fifth series starts again with the first grey, and likewise with the first dash below.
double series_grey(size_t series) { return kGreys[series % std::size(kGreys)]; }
int series_dash(size_t series) { return static_cast<int>(series % 4); }

double text_width(const std::string& s, double size) {
  // Adds up rough widths in three classes, with M and W wider still, as fractions of the text
  // size. "JAN" at size 7 comes to 3 x 0.68 x 7, about 14.3. Digits other than 1 count 0.55.
  double units = 0;
  for (char ch : s) {
    if (ch == ' ' || ch == '.' || ch == ',' || ch == ':' || ch == 'I' || ch == 'l' || ch == '1' ||
        ch == 'i') {
      units += 0.3;
    } else if (ch >= 'A' && ch <= 'Z') {
      units += ch == 'M' || ch == 'W' ? 0.85 : 0.68;
    } else {
      units += 0.55;
    }
  }
  return units * size;
}

void draw_chart(Canvas& canvas, const Chart& chart, double x, double y, double width, double height,
                double text_scale) {
  const Type t{text_scale};
  switch (chart.kind) {
    case ChartKind::kColumns:
    case ChartKind::kLines:
      columns_or_lines(canvas, chart, x, y, width, height, t);
      return;
    case ChartKind::kBars:
      bars(canvas, chart, x, y, width, height, t);
      return;
    case ChartKind::kGrid:
      grid(canvas, chart, x, y, width, height, t);
      return;
  }
}

}  // namespace firelog
