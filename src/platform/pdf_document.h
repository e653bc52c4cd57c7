// Printed text as a PDF a person can open: the pages the line printer
// would have put out, in a monospaced font, 66 lines to a page and 80
// columns across it.
#pragma once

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

// The PDF of printed text (letter size, Courier), the same bytes for the
// same text: it carries no time stamp.
Status pdf_of_text(std::string_view text, std::string& pdf);

}  // namespace firelog
