// The printed documents of the suite: lines with items at print columns,
// numbers in edit masks, pages of counted lines with a heading at the top of
// each and page numbers, and the form-feed rules between documents.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/printer.h"
#include "platform/status.h"

namespace firelog {

// One printed line, built by placing items at print columns from 1. An item
// whose column the line has already passed follows on directly, so nothing
// printed is ever overwritten. The line is printed without trailing blanks.
class PrintLine {
 public:
  PrintLine& at(int column, std::string_view text);
  // `value` in the numeric edit mask `mask` (masks.h) at `column`.
  PrintLine& number(int column, std::string_view mask, double value);
  // The text, without trailing blanks; the line is empty afterwards.
  std::string take();
  // The text without trailing blanks, for printing it as it stands.
  std::string_view text() const;
  // Empties the line, keeping its room for the next.
  void clear() { text_.clear(); }

 private:
  // Room for a whole print line, taken at once rather than grown item by
  // item.
  static constexpr size_t kRoom = 96;
  std::string text_;
};

// The telephone stored as three numbers: area code zero-filled to 3 digits,
// "-", exchange to 3, "-", line number to 4.
std::string telephone_text(double area, double exchange, double line);

// Writes the documents of one run of a program on the printer.
//
// A document is begun by `start_document`: every document after the first
// starts on a new sheet (a form feed first), the first one does not. A
// listing of pages sets a heading; `count` adds the lines of what was just
// printed to the page's line count, and a count above the page length
// prints the next page's heading, which begins its own document and sets the
// line count. `finish`, when the program leaves, sends the last form feed
// only when a document was begun, and all the printer holds: lines printed
// outside any document (the totals of a listing that found nothing, which
// print without a heading) end without one. A sheet just fed out is not fed out
// again: a document begun right after a form feed starts on that sheet, so
// no blank sheet comes between two documents.
//
// A printer that fails stops the output: nothing more is sent, and `status`
// keeps the first failure for the program to report.
class ReportWriter {
 public:
  // The line count a page may reach before the next one is begun.
  static constexpr int kPageLength = 57;
  using Heading = std::function<void(ReportWriter&)>;

  explicit ReportWriter(Printer& printer, int page_length = kPageLength)
      : printer_(printer), page_length_(page_length) {}

  // Documents.
  void start_document();
  bool document_started() const { return document_started_; }
  bool printed_any() const { return printed_any_; }

  // Lines.
  void print(std::string_view text);
  // Prints `line` and empties it.
  void print(PrintLine& line) {
    print(line.text());
    line.clear();
  }
  void blank(int count = 1);
  void form_feed();

  // Pages. `set_heading` names what begins each page and numbers the pages
  // from 1 again; `new_page` raises the page number and prints the heading.
  void set_heading(Heading heading);
  void new_page();
  int page_number() const { return page_number_; }
  // The next page is number 1 again.
  void restart_page_numbers() { page_number_ = 0; }
  int line_count() const { return line_count_; }
  void set_line_count(int lines) { line_count_ = lines; }
  // Adds `lines` to the line count; above the page length the next page
  // begins.
  void count(int lines);

  // What the printer still holds goes out (a printing done, its sheet not
  // yet fed out), so that a failure to print it is in status().
  void flush();
  // Leaving: a form feed when anything was printed, and flush.
  void finish();

  [[nodiscard]] const Status& status() const { return status_; }
  // The first failure, after which the printer is tried again.
  [[nodiscard]] Status take_status() { return std::exchange(status_, Status::ok()); }

 private:
  void send(Status result);

  Printer& printer_;
  int page_length_;
  bool document_started_ = false;
  bool printed_any_ = false;
  bool fresh_sheet_ = false;  // the last thing sent was a form feed
  Heading heading_;
  int page_number_ = 0;
  int line_count_ = 0;
  Status status_;
};

}  // namespace firelog
