// One way of drawing a chart on any surface: the PDF page and the SVG of
// the web page each give a Canvas, and draw_chart lays the chart out on it
// the same way. Coordinates are points from the top left corner.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/stats/charts.h"

namespace firelog {

enum class Anchor { kStart, kMiddle, kEnd };

class Canvas {
 public:
  virtual ~Canvas() = default;
  // A rectangle filled with the grey `fill` (0 black, 1 white) and edged in
  // black.
  virtual void box(double x, double y, double w, double h, double fill) = 0;
  // A line `width` wide in the grey `shade`; `dash` 0 is solid, 1 dashed,
  // 2 dotted, 3 dash and dot.
  virtual void line(const std::vector<std::pair<double, double>>& points, double shade,
                    double width, int dash) = 0;
  // Text whose baseline starts, is centred or ends at (x, y).
  virtual void text(double x, double y, double size, const std::string& s, Anchor anchor,
                    bool bold = false) = 0;
};

// The greys of the series in turn, dark to light, which stay apart when
// printed in black and white; lines also differ by their dashes.
double series_grey(size_t series);
int series_dash(size_t series);

// A width of text in Helvetica at `size`, near enough to lay labels out.
double text_width(const std::string& s, double size);

// Draws the chart (its plot, axes, labels and legend, not its title or
// table) in the box of `width` by `height` at (x, y), its text and the room
// kept for it `text_scale` times the printed size.
void draw_chart(Canvas& canvas, const Chart& chart, double x, double y, double width, double height,
                double text_scale = 1);

}  // namespace firelog
