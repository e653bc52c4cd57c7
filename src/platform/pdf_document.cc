#include "platform/pdf_document.h"

#include <hpdf.h>

#include <memory>

namespace firelog {
namespace {

// Letter paper in points; Courier 11 puts 80 columns in 528 points and 66
// lines of 11 points in 726, leaving an even margin around them.
constexpr float kPageWidth = 612;
constexpr float kPageHeight = 792;
constexpr float kFontSize = 11;
constexpr float kLeading = 11;
constexpr float kColumnWidth = kFontSize * 0.6f;
constexpr float kLeftMargin = (kPageWidth - kPageColumns * kColumnWidth) / 2;
constexpr float kTopMargin = (kPageHeight - kPageLines * kLeading) / 2;
// Courier's ascent, as a part of its size.
constexpr float kAscent = 0.629f;

// The first failure libharu reports, kept until it is asked for.
struct HaruErrors {
  HPDF_STATUS error = HPDF_OK;
  HPDF_STATUS detail = 0;
};

void on_haru_error(HPDF_STATUS error, HPDF_STATUS detail, void* user_data) {
  auto* errors = static_cast<HaruErrors*>(user_data);
  if (errors->error == HPDF_OK) {
    errors->error = error;
    errors->detail = detail;
  }
}

struct HaruDocFree {
  void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
};

// Adds `c` to the page being filled, starting pages and lines as the paper
// moves on.
class PageFiller {
 public:
  std::vector<PrintedPage> finish() {
    if (!page_open_ && pages_.empty()) pages_.emplace_back();
    return std::move(pages_);
  }

  void put(char c) {
    switch (c) {
      case '\n':
        open_line();
        line_open_ = false;
        return;
      case '\f':
        if (!page_open_) pages_.emplace_back();
        page_open_ = false;
        line_open_ = false;
        return;
      case '\r':
        return;
      case '\t':
        do put_printable(' ');
        while (pages_.back().back().size() % 8 != 0 &&
               pages_.back().back().size() < static_cast<size_t>(kPageColumns));
        return;
      default:
        put_printable(c >= ' ' && c <= '~' ? c : '?');
    }
  }

 private:
  // Makes sure a line is open to print in.
  void open_line() {
    if (line_open_) return;
    if (!page_open_ || pages_.back().size() == static_cast<size_t>(kPageLines)) {
      pages_.emplace_back();
      page_open_ = true;
    }
    pages_.back().emplace_back();
    line_open_ = true;
  }

  void put_printable(char c) {
    if (line_open_ && pages_.back().back().size() == static_cast<size_t>(kPageColumns)) {
      line_open_ = false;
    }
    open_line();
    pages_.back().back() += c;
  }

  std::vector<PrintedPage> pages_;
  bool page_open_ = false;  // the last page takes more lines
  bool line_open_ = false;  // the last line of the last page takes more characters
};

}  // namespace

std::vector<PrintedPage> printed_pages(std::string_view text) {
  PageFiller filler;
  for (char c : text) filler.put(c);
  return filler.finish();
}

Status pdf_of_text(std::string_view text, std::string& pdf) {
  pdf.clear();
  HaruErrors errors;
  std::unique_ptr<_HPDF_Doc_Rec, HaruDocFree> doc(HPDF_New(on_haru_error, &errors));
  if (!doc) return Status::io_error("cannot make a PDF: out of memory");
  HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);
  HPDF_Font font = HPDF_GetFont(doc.get(), "Courier", "WinAnsiEncoding");
  for (const PrintedPage& lines : printed_pages(text)) {
    if (errors.error != HPDF_OK) break;
    HPDF_Page page = HPDF_AddPage(doc.get());
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, kFontSize);
    for (size_t i = 0; i < lines.size(); ++i) {
      const float baseline = kPageHeight - kTopMargin - kAscent * kFontSize - i * kLeading;
      // Each word at its own column, so that a reader of the PDF finds the
      // columns where the printer put them.
      const std::string& line = lines[i];
      for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
        size_t end = line.find(' ', at);
        std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        HPDF_Page_TextOut(page, kLeftMargin + at * kColumnWidth, baseline, word.c_str());
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
      }
    }
    HPDF_Page_EndText(page);
  }
  if (errors.error == HPDF_OK) HPDF_SaveToStream(doc.get());
  if (errors.error == HPDF_OK) {
    HPDF_UINT32 size = HPDF_GetStreamSize(doc.get());
    pdf.resize(size);
    HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(pdf.data()), &size);
    pdf.resize(size);
  }
  if (errors.error != HPDF_OK && errors.error != HPDF_STREAM_EOF) {
    pdf.clear();
    return Status::io_error("cannot make a PDF: libharu error " + std::to_string(errors.error) +
                            " (" + std::to_string(errors.detail) + ")");
  }
  return Status::ok();
}

}  // namespace firelog
