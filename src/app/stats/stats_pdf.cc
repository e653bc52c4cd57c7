// The PDF of `firelog stats`: letter pages, a title page, then a chart a
// page with its figures under it, in black and greys.
#include <hpdf.h>

#include <algorithm>
#include <memory>

#include "app/stats/chart_drawing.h"
#include "app/stats/charts.h"
#include "platform/haru.h"

namespace firelog {
namespace {

// Lays out the statistics as a PDF in memory with libharu and hands back its bytes. The title page
// is written first and lists where each chart starts, so the page breaks of the tables are worked
// out from row counts before a chart is drawn. That list and the chart pages take their breaks
// from the same calculation. Drawing goes through a canvas that measures y downwards from the top.
// Library failures collect in one shared error record, which silences later drawing and is turned
// into a status at the end.
constexpr float kPageWidth = 612;
constexpr float kPageHeight = 792;
// Lengths are in points, 72 to the inch: a half-inch margin, leaving 540 points across.
constexpr float kMargin = 36;
constexpr float kChartHeight = 330;
constexpr float kRowHeight = 9;
constexpr float kTableSize = 6.5f;

// Text as the standard fonts take it: printable ASCII, the rest as "?".
std::string printable(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (c < ' ' || c > '~') c = '?';
  }
  return out;
}

// A page of the document: the canvas the charts are drawn on. Every call
// into the library goes through the document's error handler; once it has
// reported a failure nothing more is drawn.
class PdfPage : public Canvas {
 public:
  PdfPage(HPDF_Doc doc, HPDF_Page page, HPDF_Font regular, HPDF_Font bold, const HaruErrors& errors)
      : doc_(doc), page_(page), regular_(regular), bold_(bold), errors_(&errors) {}

  bool ok() const { return page_ != nullptr && errors_->error == HPDF_OK; }

  void box(double x, double y, double w, double h, double fill) override {
    if (!ok()) return;
    HPDF_Page_SetGrayFill(page_, static_cast<HPDF_REAL>(fill));
    HPDF_Page_SetGrayStroke(page_, 0);
    HPDF_Page_SetLineWidth(page_, 0.3f);
    HPDF_Page_SetDash(page_, nullptr, 0, 0);
    // PDF rectangles grow upwards from their lower left corner, hence y + h: a box at y 100 of
    // height 50 starts at 792 - 150 = 642.
    HPDF_Page_Rectangle(page_, px(x), py(y + h), static_cast<HPDF_REAL>(w),
                        static_cast<HPDF_REAL>(h));
    HPDF_Page_FillStroke(page_);
  }

  void line(const std::vector<std::pair<double, double>>& points, double shade, double width,
            int dash) override {
    if (!ok() || points.size() < 2) return;
    static const HPDF_UINT16 kDashed[] = {5, 3};
    static const HPDF_UINT16 kDotted[] = {1, 2};
    static const HPDF_UINT16 kDashDot[] = {6, 2, 1, 2};
    // The pattern repeats after four: 0 is solid, 5 is dashed like 1.
    switch (dash % 4) {
      case 1:
        HPDF_Page_SetDash(page_, kDashed, 2, 0);
        break;
      case 2:
        HPDF_Page_SetDash(page_, kDotted, 2, 0);
        break;
      case 3:
        HPDF_Page_SetDash(page_, kDashDot, 4, 0);
        break;
      default:
        HPDF_Page_SetDash(page_, nullptr, 0, 0);
    }
    // Shade, width and dash have to be set before MoveTo, as libharu refuses such settings while a
    // path is open.
    HPDF_Page_SetGrayStroke(page_, static_cast<HPDF_REAL>(shade));
    HPDF_Page_SetLineWidth(page_, static_cast<HPDF_REAL>(width));
    HPDF_Page_MoveTo(page_, px(points[0].first), py(points[0].second));
    for (size_t k = 1; k < points.size(); ++k) {
      HPDF_Page_LineTo(page_, px(points[k].first), py(points[k].second));
    }
    HPDF_Page_Stroke(page_);
    HPDF_Page_SetDash(page_, nullptr, 0, 0);
  }

  void text(double x, double y, double size, const std::string& s, Anchor anchor,
            bool bold = false) override {
    if (!ok() || s.empty()) return;
    const std::string t = printable(s);
    HPDF_Font font = bold ? bold_ : regular_;
    // Letters are painted in the fill colour, which box() may have left at some grey.
    HPDF_Page_SetGrayFill(page_, 0);
    HPDF_Page_BeginText(page_);
    HPDF_Page_SetFontAndSize(page_, font, static_cast<HPDF_REAL>(size));
    // The width is measured in the font and size now set on the page, so this must follow
    // SetFontAndSize.
    HPDF_REAL w = HPDF_Page_TextWidth(page_, t.c_str());
    HPDF_REAL at = px(x);
    if (anchor == Anchor::kMiddle) at -= w / 2;
    if (anchor == Anchor::kEnd) at -= w;
    HPDF_Page_TextOut(page_, at, py(y), t.c_str());
    HPDF_Page_EndText(page_);
  }

 private:
  static HPDF_REAL px(double x) { return static_cast<HPDF_REAL>(x); }
  // Turns the canvas's downward y into PDF's upward one, whose zero is the bottom edge.
  static HPDF_REAL py(double y) { return static_cast<HPDF_REAL>(kPageHeight - y); }

  [[maybe_unused]] HPDF_Doc doc_;
  HPDF_Page page_;
  HPDF_Font regular_;
  HPDF_Font bold_;
  // A pointer and not a reference, so that a PdfPage can be assigned; chart_pages replaces its
  // page that way.
  const HaruErrors* errors_;
};

class Writer {
 public:
  // The error record is given to the library as the handler's user data, so it must outlive the
  // Writer.
  explicit Writer(HaruErrors& errors) : errors_(errors), doc_(HPDF_New(on_haru_error, &errors)) {
    if (!doc_) return;
    HPDF_SetCompressionMode(doc_.get(), HPDF_COMP_ALL);
    regular_ = HPDF_GetFont(doc_.get(), "Helvetica", "WinAnsiEncoding");
    bold_ = HPDF_GetFont(doc_.get(), "Helvetica-Bold", "WinAnsiEncoding");
  }

  bool ok() const { return doc_ && errors_.error == HPDF_OK && regular_ && bold_; }
  HPDF_Doc doc() const { return doc_.get(); }

  // A new page, or a page that draws nothing once the library has failed.
  PdfPage page() {
    HPDF_Page p = ok() ? HPDF_AddPage(doc_.get()) : nullptr;
    if (p) {
      HPDF_Page_SetWidth(p, kPageWidth);
      HPDF_Page_SetHeight(p, kPageHeight);
    }
    return PdfPage(doc_.get(), p, regular_, bold_, errors_);
  }

 private:
  HaruErrors& errors_;
  // Pages and fonts belong to this document, so a PdfPage must not be drawn on after its Writer is
  // gone.
  std::unique_ptr<_HPDF_Doc_Rec, HaruDocFree> doc_;
  HPDF_Font regular_ = nullptr;
  HPDF_Font bold_ = nullptr;
};

// Where the figures under a chart run on to a new page: the rows each such
// page begins with, none when they all fit under the chart.
std::vector<size_t> continued_at(const Chart& chart) {
  std::vector<size_t> rows;
  // These steps of y must match those of chart_pages, or the breaks come at the wrong rows.
  // Without a note the first row is at 402 + 11 = 413; row 38 is at 755 and row 39 at 764, past
  // the limit of 756, so 39 rows fit. A note takes 16 points and leaves 37.
  double y = kMargin + 26 + kChartHeight + 10;
  if (!chart.note.empty()) y += 16;
  y += kRowHeight + 2;
  for (size_t k = 0; k < chart.table_rows.size(); ++k) {
    if (y > kPageHeight - kMargin) {
      rows.push_back(k);
      // Row k itself goes to 36 + 34 + 11 = 81 on the new page, which takes 76 rows; after a break
      // at 39 the next is at 115.
      y = kMargin + 34 + kRowHeight + 2;
    }
    y += kRowHeight;
  }
  return rows;
}

void title_page(Writer& writer, const StatsDocument& doc) {
  PdfPage page = writer.page();
  double y = 220;
  if (!doc.department.empty()) {
    page.text(kPageWidth / 2, y, 20, doc.department, Anchor::kMiddle, true);
    y += 34;
  }
  page.text(kPageWidth / 2, y, 16, doc.title, Anchor::kMiddle, true);
  y += 26;
  page.text(kPageWidth / 2, y, 11, doc.period, Anchor::kMiddle);
  y += 40;
  for (const std::string& note : doc.notes) {
    page.text(kMargin + 20, y, 9, note, Anchor::kStart);
    y += 13;
  }
  y += 10;
  page.text(kMargin + 20, y, 10, "Charts", Anchor::kStart, true);
  y += 15;
  // Each chart's first page, after those its figures run on to before it.
  int first_page = 2;
  for (const Chart& chart : doc.charts) {
    page.text(kMargin + 20, y, 9, std::to_string(first_page) + "   " + chart.title, Anchor::kStart);
    // A chart of 50 rows without a note breaks once, so if it starts on page 2 the next is listed
    // at page 4.
    first_page += 1 + static_cast<int>(continued_at(chart).size());
    y += 12;
  }
}

// The widths of the table's columns across the page.
std::vector<double> column_widths(const Chart& chart) {
  // The heading sets the number of columns, at least one, which also keeps the division below from
  // n - 1 = 0.
  const size_t n = std::max<size_t>(chart.table_head.size(), 1);
  double first = text_width(chart.table_head.empty() ? "" : chart.table_head[0], kTableSize);
  for (const auto& row : chart.table_rows) {
    if (!row.empty()) first = std::max(first, text_width(row[0], kTableSize));
  }
  // The first column fits its widest text plus 8, but takes at most 45% of the width, 243 points.
  first = std::min<double>(first + 8, (kPageWidth - 2 * kMargin) * 0.45);
  std::vector<double> widths{first};
  const double rest = n > 1 ? (kPageWidth - 2 * kMargin - first) / static_cast<double>(n - 1) : 0;
  // The others share what is left, up to 90 each: with a first column of 100 and five columns, 440
  // / 4 = 110 is cut to 90.
  for (size_t k = 1; k < n; ++k) widths.push_back(std::min(rest, 90.0));
  return widths;
}

void table_row(PdfPage& page, const std::vector<std::string>& cells,
               const std::vector<double>& widths, double y, bool bold) {
  double x = kMargin;
  // Cells beyond the heading's columns are not drawn; a short row leaves its last columns blank.
  for (size_t k = 0; k < cells.size() && k < widths.size(); ++k) {
    if (k == 0) {
      page.text(x, y, kTableSize, cells[k], Anchor::kStart, bold);
    } else {
      // Figures end 3 points inside the column's right edge, so that their last digits line up.
      page.text(x + widths[k] - 3, y, kTableSize, cells[k], Anchor::kEnd, bold);
    }
    x += widths[k];
  }
}

void chart_pages(Writer& writer, const Chart& chart) {
  PdfPage page = writer.page();
  page.text(kMargin, kMargin + 14, 14, chart.title, Anchor::kStart, true);
  draw_chart(page, chart, kMargin, kMargin + 26, kPageWidth - 2 * kMargin, kChartHeight);
  double y = kMargin + 26 + kChartHeight + 10;
  if (!chart.note.empty()) {
    page.text(kMargin, y, 8, chart.note, Anchor::kStart);
    y += 16;
  }
  // Measured once over the whole table, so the columns keep their places on continued pages.
  const std::vector<double> widths = column_widths(chart);
  table_row(page, chart.table_head, widths, y, true);
  y += kRowHeight + 2;
  const std::vector<size_t> breaks = continued_at(chart);
  auto next_break = breaks.begin();
  for (size_t k = 0; k < chart.table_rows.size(); ++k) {
    if (next_break != breaks.end() && *next_break == k) {
      ++next_break;
      // The old page stays in the document; only the handle drawn through changes.
      page = writer.page();
      page.text(kMargin, kMargin + 14, 12, chart.title + " (continued)", Anchor::kStart, true);
      y = kMargin + 34;
      table_row(page, chart.table_head, widths, y, true);
      y += kRowHeight + 2;
    }
    table_row(page, chart.table_rows[k], widths, y, false);
    y += kRowHeight;
  }
}

}  // namespace

Status stats_pdf(const StatsDocument& doc, std::string& pdf) {
  pdf.clear();
  HaruErrors errors;
  Writer writer(errors);
  if (!writer.ok()) return Status::io_error("cannot make a PDF: out of memory");
  title_page(writer, doc);
  for (const Chart& chart : doc.charts) chart_pages(writer, chart);
  // Drawing reports no status of its own, so a failure on any page shows up here and nothing is
  // saved.
  if (errors.error == HPDF_OK) HPDF_SaveToStream(writer.doc());
  if (errors.error == HPDF_OK) {
    HPDF_UINT32 size = HPDF_GetStreamSize(writer.doc());
    pdf.resize(size);
    HPDF_ReadFromStream(writer.doc(), reinterpret_cast<HPDF_BYTE*>(pdf.data()), &size);
    // The read sets size to the bytes it delivered, and the string is cut to that.
    pdf.resize(size);
  }
  // End of stream only says that the read reached the end of the data, so it does not count as a
  // failure. On a real one the caller gets an empty string.
  if (errors.error != HPDF_OK && errors.error != HPDF_STREAM_EOF) {
    pdf.clear();
    return Status::io_error("cannot make the PDF of the statistics: libharu error " +
                            std::to_string(errors.error) + " (" + std::to_string(errors.detail) +
                            ")");
  }
  return Status::ok();
}

}  // namespace firelog
