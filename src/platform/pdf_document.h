// Printed text as a PDF a person can open: the pages the line printer
// would have put out, in a monospaced font, 66 lines to a page and 80
// columns across it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace firelog {

inline constexpr int kPageLines = 66;
inline constexpr int kPageColumns = 80;

// One page: its lines from the top, each at most kPageColumns long.
using PrintedPage = std::vector<std::string>;

// The pages of printed text, as the printer feeds its paper: a line feed
// ends a line, a form feed ends the page, and a page that has its 66 lines
// goes on to the next one at the 67th. A line longer than 80 columns goes
// on in the next line. A carriage return is dropped, a tab moves to the
// next column that follows a multiple of 8, and any other byte outside
// blank to tilde prints as "?". Text after the last form feed is a page
// only when it holds something; text without any page gives one empty page.
std::vector<PrintedPage> printed_pages(std::string_view text);

// The most pages one PDF holds. A PDF reader and the library that writes
// it both hold a document's pages in one list, which cannot be longer.
inline constexpr size_t kMostPdfPages = 30000;

// The PDFs of printed text (letter size, Courier), the same bytes for the
// same text: they carry no time stamp. One PDF, unless the text runs to
// more than kMostPdfPages pages: then the first kMostPdfPages are the first
// PDF, the next as many the second, and so on. Any failure of the library
// is the answer, with no PDF.
Status pdfs_of_text(std::string_view text, std::vector<std::string>& pdfs);

// The one PDF of a text of at most kMostPdfPages pages; a longer text is
// refused (invalid), as it takes several.
Status pdf_of_text(std::string_view text, std::string& pdf);

// The names of `parts` PDFs of one printout whose first is `first`:
// "x.pdf", then "x-2.pdf", "x-3.pdf", ... beside it, as printouts are
// numbered.
std::vector<std::filesystem::path> pdf_part_names(const std::filesystem::path& first, size_t parts);

}  // namespace firelog
