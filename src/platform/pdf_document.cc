#include "platform/pdf_document.h"

#include <hpdf.h>

#include <algorithm>
#include <memory>
#include <span>

#include "platform/haru.h"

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

namespace {

Status haru_failure(const HaruErrors& errors, std::string_view call) {
  std::string message = "cannot make a PDF: " + std::string(call) + " failed";
  if (errors.error != HPDF_OK) {
    message += " (libharu error " + std::to_string(errors.error) + ", " +
               std::to_string(errors.detail) + ")";
  }
  return Status::io_error(message);
}

// The PDF of `pages`, every call into libharu checked: a failure is the
// answer, never a page written on nothing.
Status pdf_of_pages(std::span<const PrintedPage> pages, std::string& pdf) {
  pdf.clear();
  HaruErrors errors;
  std::unique_ptr<_HPDF_Doc_Rec, HaruDocFree> doc(HPDF_New(on_haru_error, &errors));
  if (!doc) return Status::io_error("cannot make a PDF: out of memory");
  auto checked = [&](HPDF_STATUS status, std::string_view call) {
    return status == HPDF_OK && errors.error == HPDF_OK ? Status::ok() : haru_failure(errors, call);
  };
  if (Status s = checked(HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL), "SetCompressionMode");
      !s.is_ok()) {
    return s;
  }
  HPDF_Font font = HPDF_GetFont(doc.get(), "Courier", "WinAnsiEncoding");
  if (!font) return haru_failure(errors, "GetFont");
  for (const PrintedPage& lines : pages) {
    HPDF_Page page = HPDF_AddPage(doc.get());
    if (!page) return haru_failure(errors, "AddPage");
    Status s = checked(HPDF_Page_SetWidth(page, kPageWidth), "Page_SetWidth");
    if (s.is_ok()) s = checked(HPDF_Page_SetHeight(page, kPageHeight), "Page_SetHeight");
    if (s.is_ok()) s = checked(HPDF_Page_BeginText(page), "Page_BeginText");
    if (s.is_ok())
      s = checked(HPDF_Page_SetFontAndSize(page, font, kFontSize), "Page_SetFontAndSize");
    for (size_t i = 0; s.is_ok() && i < lines.size(); ++i) {
      const float baseline = kPageHeight - kTopMargin - kAscent * kFontSize - i * kLeading;
      // Each word at its own column, so that a reader of the PDF finds the
      // columns where the printer put them.
      const std::string& line = lines[i];
      for (size_t at = line.find_first_not_of(' '); s.is_ok() && at != std::string::npos;) {
        size_t end = line.find(' ', at);
        std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        s = checked(
            HPDF_Page_TextOut(page, kLeftMargin + at * kColumnWidth, baseline, word.c_str()),
            "Page_TextOut");
        at = end == std::string::npos ? end : line.find_first_not_of(' ', end);
      }
    }
    if (s.is_ok()) s = checked(HPDF_Page_EndText(page), "Page_EndText");
    if (!s.is_ok()) return s;
  }
  if (Status s = checked(HPDF_SaveToStream(doc.get()), "SaveToStream"); !s.is_ok()) return s;
  HPDF_UINT32 size = HPDF_GetStreamSize(doc.get());
  if (errors.error != HPDF_OK) return haru_failure(errors, "GetStreamSize");
  pdf.resize(size);
  const HPDF_STATUS read =
      HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(pdf.data()), &size);
  // The whole stream read at once ends in its end, which is no failure.
  if ((read != HPDF_OK && read != HPDF_STREAM_EOF) ||
      (errors.error != HPDF_OK && errors.error != HPDF_STREAM_EOF)) {
    pdf.clear();
    return haru_failure(errors, "ReadFromStream");
  }
  pdf.resize(size);
  return Status::ok();
}

}  // namespace

Status pdfs_of_text(std::string_view text, std::vector<std::string>& pdfs) {
  pdfs.clear();
  const std::vector<PrintedPage> pages = printed_pages(text);
  const std::span<const PrintedPage> all(pages);
  for (size_t first = 0; first < all.size(); first += kMostPdfPages) {
    const size_t count = std::min(kMostPdfPages, all.size() - first);
    std::string pdf;
    if (Status s = pdf_of_pages(all.subspan(first, count), pdf); !s.is_ok()) {
      pdfs.clear();
      return s;
    }
    pdfs.push_back(std::move(pdf));
  }
  return Status::ok();
}

Status pdf_of_text(std::string_view text, std::string& pdf) {
  pdf.clear();
  std::vector<std::string> pdfs;
  if (Status s = pdfs_of_text(text, pdfs); !s.is_ok()) return s;
  if (pdfs.size() != 1) {
    return Status::invalid("the text is more than " + std::to_string(kMostPdfPages) +
                           " pages, more than one PDF holds");
  }
  pdf = std::move(pdfs.front());
  return Status::ok();
}

std::vector<std::filesystem::path> pdf_part_names(const std::filesystem::path& first,
                                                  size_t parts) {
  std::vector<std::filesystem::path> names{first};
  const std::string stem = first.stem().string();
  const std::string extension = first.extension().string();
  for (size_t n = 2; n <= parts; ++n) {
    names.push_back(first.parent_path() / (stem + "-" + std::to_string(n) + extension));
  }
  return names;
}

}  // namespace firelog
