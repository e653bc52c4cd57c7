/*
 * Builds lines in PrintLine and sends them through ReportWriter to the printer, with send storing
 * each result. Once status_ holds a failure, the output calls skip the printer until take_status
 * clears it, while page and line counting carries on.
 */
#include "screen/report_writer.h"

#include <utility>

#include "base/common.h"
#include "base/masks.h"

namespace firelog {

PrintLine& PrintLine::at(int column, std::string_view text) {
  if (text_.capacity() < kRoom) text_.reserve(kRoom);
  // Columns count from 1, so an item at column 10 on a 4-character line is preceded by padding to
  // 9 characters. The column must be at least 1, as the difference becomes an unsigned size.
  size_t start = static_cast<size_t>(column - 1);
  if (text_.size() < start) text_.resize(start, ' ');
  text_ += text;
  return *this;
}

PrintLine& PrintLine::number(int column, std::string_view mask, double value) {
  return at(column, format_mask(mask, value));
}

std::string_view PrintLine::text() const {
  return std::string_view(text_).substr(0, static_cast<size_t>(last_nonblank(text_)));
}

std::string PrintLine::take() {
  text_.resize(static_cast<size_t>(last_nonblank(text_)));
  return std::exchange(text_, std::string());
}

std::string telephone_text(double area, double exchange, double line) {
  return zero_fill(area, 3) + "-" + zero_fill(exchange, 3) + "-" + zero_fill(line, 4);
}

void ReportWriter::start_document() {
  if (document_started_ && !fresh_sheet_) form_feed();
  document_started_ = true;
  printed_any_ = true;
}

void ReportWriter::print(std::string_view text) {
  fresh_sheet_ = false;
  if (status_.is_ok()) send(printer_.print_line(text));
}

void ReportWriter::blank(int count) {
  for (int i = 0; i < count; ++i) print("");
}

void ReportWriter::form_feed() {
  if (status_.is_ok()) send(printer_.form_feed());
  fresh_sheet_ = true;
}

void ReportWriter::set_heading(Heading heading) {
  heading_ = std::move(heading);
  page_number_ = 0;
}

void ReportWriter::new_page() {
  ++page_number_;
  // The heading has to call set_line_count: line_count_ is not lowered here, and if it stayed
  // above page_length_ the next count would begin yet another page.
  if (heading_) heading_(*this);
}

void ReportWriter::count(int lines) {
  line_count_ += lines;
  if (line_count_ > page_length_) new_page();
}

void ReportWriter::flush() {
  if (status_.is_ok()) send(printer_.flush());
}

void ReportWriter::finish() {
  if (printed_any_ && !fresh_sheet_) form_feed();
  flush();
}

void ReportWriter::send(Status result) { status_ = std::move(result); }

}  // namespace firelog
