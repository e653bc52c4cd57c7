// The web page of `firelog stats`: one file with its charts as inline SVG
// and each chart's figures as a real table, readable on a phone and by a
// screen reader, fetching nothing and running no script.
#include <cstdio>
#include <sstream>

#include "app/stats/chart_drawing.h"
#include "app/stats/charts.h"

namespace firelog {
namespace {

// The charts' box, and their text half as large again as on the printed
// page: on a phone's width of about 360 pixels the box is drawn about at
// its size, so its smallest text stays at some 9 pixels.
constexpr double kWidth = 400;
constexpr double kHeight = 300;
constexpr double kTextScale = 1.5;

// Text as it may stand in HTML and SVG: markup characters as references,
// and bytes outside printable ASCII as "?" (the records hold ASCII).
std::string escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
  }
  return out;
}

// Coordinates to at most two places, without idle zeros, to keep the page small: 12.50 becomes
// "12.5" and 400.00 becomes "400". The zeros are stripped only as far as the decimal point, so
// those of the 400 itself stay.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Takes 0 for black to 1 for white and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128,
// written #808080. Beyond that range the colour would no longer have two digits a channel.
std::string grey(double g) {
  const int v = static_cast<int>(g * 255 + 0.5);
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", v, v, v);
  return text;
}

// Writes each drawing call as one SVG element, in the order of the calls, so a later shape is
// painted over an earlier one. str() gives the elements alone; stats_html puts the svg element
// around them.
class SvgCanvas : public Canvas {
 public:
  void box(double x, double y, double w, double h, double fill) override {
    out_ << "<rect x=\"" << number(x) << "\" y=\"" << number(y) << "\" width=\"" << number(w)
         << "\" height=\"" << number(h) << "\" fill=\"" << grey(fill)
         << "\" stroke=\"#000\" stroke-width=\"0.3\"/>\n";
  }
  void line(const std::vector<std::pair<double, double>>& points, double shade, double width,
            int dash) override {
    // Dash 0 is a solid line and writes no dash attribute. Higher numbers wrap round the four
    // entries, so 5 draws like 1.
    static constexpr const char* kDashes[] = {"", "5 3", "1.5 2", "6 2 1.5 2"};
    out_ << "<polyline fill=\"none\" stroke=\"" << grey(shade) << "\" stroke-width=\""
         << number(width) << "\"";
    if (dash) out_ << " stroke-dasharray=\"" << kDashes[dash % 4] << "\"";
    out_ << " points=\"";
    for (const auto& [x, y] : points) out_ << number(x) << "," << number(y) << " ";
    out_ << "\"/>\n";
  }
  void text(double x, double y, double size, const std::string& s, Anchor anchor,
            bool bold = false) override {
    // Indexed by the value of the Anchor, so the order here must follow the order of that enum.
    static constexpr const char* kAnchors[] = {"start", "middle", "end"};
    out_ << "<text x=\"" << number(x) << "\" y=\"" << number(y) << "\" font-size=\"" << number(size)
         << "\" text-anchor=\"" << kAnchors[static_cast<int>(anchor)] << "\"";
    if (bold) out_ << " font-weight=\"bold\"";
    // The only string from outside the canvas, and so the only one that needs escaping; the rest
    // are numbers, greys and fixed words.
    out_ << ">" << escaped(s) << "</text>\n";
  }
  std::string str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

}  // namespace

std::string stats_html(const StatsDocument& doc) {
  std::ostringstream page;
  const std::string heading = doc.title + (doc.department.empty() ? "" : " - " + doc.department);
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       << "<title>" << escaped(heading) << "</title>\n"
       << "<style>\n"
       << "body{font-family:Helvetica,Arial,sans-serif;margin:0 auto;max-width:960px;"
          "padding:12px;color:#000;background:#fff}\n"
       << "h1{font-size:1.4em}h2{font-size:1.1em;margin:1.6em 0 .4em}\n"
       << "section{break-inside:avoid}\n"
       << "svg{width:100%;max-width:600px;height:auto;display:block;font-family:Helvetica,Arial,"
          "sans-serif}\n"
       << ".figures{overflow-x:auto}\n"
       << "table{border-collapse:collapse;font-size:.8em;margin:.4em 0}\n"
       << "th,td{border:1px solid #999;padding:2px 6px;text-align:right}\n"
       << "th:first-child,td:first-child{text-align:left}\n"
       << "caption{text-align:left;font-style:italic;padding:2px 0}\n"
       << ".note{font-size:.85em}\n"
       << "</style>\n</head>\n<body>\n"
       << "<h1>" << escaped(heading) << "</h1>\n"
       << "<p>Period: " << escaped(doc.period) << "</p>\n";
  for (const std::string& note : doc.notes)
    page << "<p class=\"note\">" << escaped(note) << "</p>\n";
  int k = 0;
  for (const Chart& chart : doc.charts) {
    ++k;
    // Numbered to be unique in the page, because the section and the drawing both take their
    // accessible name from the heading with this id.
    const std::string id = "chart" + std::to_string(k);
    // A new canvas for each chart, as str() returns everything drawn on it so far.
    SvgCanvas canvas;
    // Drawn from the origin in the same box the viewBox names, so the coordinates go out unchanged
    // and the style sheet alone scales the drawing to the screen.
    draw_chart(canvas, chart, 0, 0, kWidth, kHeight, kTextScale);
    page << "<section aria-labelledby=\"" << id << "\">\n<h2 id=\"" << id << "\">"
         << escaped(chart.title) << "</h2>\n"
         << "<svg viewBox=\"0 0 " << number(kWidth) << " " << number(kHeight)
         << "\" role=\"img\" aria-labelledby=\"" << id << "\">\n"
         << canvas.str() << "</svg>\n";
    if (!chart.note.empty()) page << "<p class=\"note\">" << escaped(chart.note) << "</p>\n";
    page << "<div class=\"figures\"><table>\n<caption>Figures of the chart: "
         << escaped(chart.title) << "</caption>\n<thead><tr>";
    for (const std::string& h : chart.table_head)
      page << "<th scope=\"col\">" << escaped(h) << "</th>";
    page << "</tr></thead>\n<tbody>\n";
    for (const auto& row : chart.table_rows) {
      page << "<tr>";
      // The first cell names the row and is marked as its heading, so that a screen reader can
      // announce it with the figures. Cells are counted from the row itself, not from table_head.
      for (size_t c = 0; c < row.size(); ++c) {
        page << (c == 0 ? "<th scope=\"row\">" : "<td>") << escaped(row[c])
             << (c == 0 ? "</th>" : "</td>");
      }
      page << "</tr>\n";
    }
    page << "</tbody></table></div>\n</section>\n";
  }
  page << "</body>\n</html>\n";
  return page.str();
}

}  // namespace firelog
