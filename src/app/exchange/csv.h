// Comma-separated values as spreadsheets and dispatch systems write them:
// fields separated by commas, rows by line ends (CR LF or LF), a field in
// double quotes may hold commas, line ends and doubled quotes ("") standing
// for one quote.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace firelog {

struct CsvRow {
  int line = 0;  // the line of the file on which the row starts, from 1
  std::vector<std::string> fields;
};

// Where a text is no well-formed CSV.
struct CsvProblem {
  int line = 0;
  size_t field = 0;  // the field of its row, from 0
  std::string why;
};

// The rows of `text`. Empty lines are passed over; a byte order mark at the
// start is dropped. A quote that is not closed, or a closing quote followed
// by anything but a comma or a line end, is a problem of its field; the rest
// of the text is still read, so every problem is listed.
std::vector<CsvRow> parse_csv(std::string_view text, std::vector<CsvProblem>& problems);

// The rows of CSV text that comes a piece at a time (a file read a
// megabyte at a time), one row at a time, read as parse_csv reads them;
// only the row being read is held. A row longer than kLongestRow (a quote
// opened and never closed, say) is a problem of its line, and reading
// stops there.
class CsvReader {
 public:
  // The next piece of the text into `piece`; an empty piece: the text ends.
  using Pull = std::function<Status(std::string& piece)>;
  static constexpr size_t kLongestRow = 1 << 20;

  explicit CsvReader(Pull pull) : pull_(std::move(pull)) {}

  // The next row into `row`, its problems added to `problems`; false at the
  // end of the text (or of what can be read: `failure` then says why).
  bool next(CsvRow& row, std::vector<CsvProblem>& problems, Status& failure);

 private:
  // Where the row from pos_ ends (one past its line feed), or npos when the
  // text so far ends within it.
  size_t row_end() const;

  Pull pull_;
  std::string text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool started_ = false;
  bool ended_ = false;
};

// One field as it is written: in double quotes (quotes doubled) when it
// holds a comma, a quote, a line end or a blank at either end; as it stands
// otherwise.
std::string csv_field(std::string_view value);
// The same added to `out`.
void append_csv_field(std::string_view value, std::string& out);
// A row of fields and CR LF.
std::string csv_row(const std::vector<std::string>& fields);

// A text value as a spreadsheet can open it without running it: a value
// beginning with "=", "+", "-", "@", a tab or a carriage return would be
// taken for a formula, so it gets a "'" in front, which the spreadsheet
// shows as text. A value that is wholly a number or a time ("-5", "-0.25",
// "-01:30") is left as it is: a spreadsheet reads it as the number it is.
std::string neutralise_formula(std::string_view value);
// Whether neutralise_formula puts a "'" in front of `value`.
bool looks_like_formula(std::string_view value);
// The value neutralise_formula was given: a leading "'" before one of those
// characters is taken off; any other value is as it stands.
std::string_view restore_formula(std::string_view value);

}  // namespace firelog
