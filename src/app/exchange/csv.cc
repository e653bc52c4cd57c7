/*
 * Reads CSV text into rows and writes values back as CSV. CsvReader gathers pieces in a buffer
 * until row_end finds a whole row, hands that slice to parse_csv and shifts the line numbers it
 * gets back. The two scanners must therefore agree on where a row ends: a change to the quoting
 * rules in one needs the same change in the other. The formula functions stand apart from the
 * quoting, which does not call them.
 */
#include "app/exchange/csv.h"

#include <algorithm>

namespace firelog {

std::vector<CsvRow> parse_csv(std::string_view text, std::vector<CsvProblem>& problems) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<CsvRow> rows;
  int line = 1;
  size_t at = 0;
  while (at < text.size()) {
    // An empty line holds no row.
    if (text[at] == '\n' || text.substr(at).starts_with("\r\n")) {
      at += text[at] == '\n' ? 1 : 2;
      ++line;
      continue;
    }
    CsvRow row;
    row.line = line;
    std::string field;
    bool row_done = false;
    while (!row_done) {
      field.clear();
      if (at < text.size() && text[at] == '"') {
        // A quoted value may run over several lines, so the opening line is kept for the problem
        // report while `line` moves on.
        const int opened = line;
        ++at;
        bool closed = false;
        while (at < text.size()) {
          const char c = text[at++];
          if (c == '"') {
            if (at < text.size() && text[at] == '"') {
              field += '"';
              ++at;
              continue;
            }
            closed = true;
            break;
          }
          if (c == '\n') ++line;
          field += c;
        }
        if (!closed) {
          problems.push_back({opened, row.fields.size(), "the quote opened here is never closed"});
        } else if (at < text.size() && text[at] != ',' && text[at] != '\n' &&
                   !text.substr(at).starts_with("\r\n")) {
          // The stray text is still joined to the value, so `"ab"c,d` gives abc and d with one
          // problem.
          problems.push_back(
              {line, row.fields.size(), "a closing quote must end the value, or be doubled"});
          while (at < text.size() && text[at] != ',' && text[at] != '\n') field += text[at++];
          if (field.ends_with('\r')) field.pop_back();
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\n') field += text[at++];
        // The loop above stops only at a comma, a line feed or the end, so a CR is dropped at a
        // line end or the end of the text but kept before a comma.
        if (field.ends_with('\r') && (at == text.size() || text[at] == '\n')) field.pop_back();
      }
      row.fields.push_back(field);
      if (at < text.size() && text[at] == ',') {
        // A comma promises another field: `a,` at the end of the text goes round once more and
        // gives a and an empty field.
        ++at;
      } else {
        // Only a quoted field leaves its CR to be skipped here; an unquoted one has already taken
        // it in and dropped it.
        if (at < text.size() && text.substr(at).starts_with("\r\n")) ++at;
        if (at < text.size() && text[at] == '\n') {
          ++at;
          ++line;
        }
        row_done = true;
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void append_csv_field(std::string_view value, std::string& out) {
  bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
  for (size_t k = 0; !quote && k < value.size(); ++k) {
    const char c = value[k];
    quote = c == ',' || c == '"' || c == '\r' || c == '\n';
  }
  if (!quote) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csv_field(std::string_view value) {
  std::string out;
  append_csv_field(value, out);
  return out;
}

size_t CsvReader::row_end() const {
  size_t at = pos_;
  const size_t size = text_.size();
  for (;;) {
    // A field: quoted, or up to the next comma or line feed.
    if (at < size && text_[at] == '"') {
      ++at;
      for (;;) {
        if (at >= size) return std::string::npos;
        if (text_[at] == '"') {
          if (at + 1 >= size) return std::string::npos;  // a doubled quote, or the close?
          if (text_[at + 1] == '"') {
            at += 2;
            continue;
          }
          // Text after the closing quote is passed over up to the comma or line feed, as parse_csv
          // does.
          ++at;
          break;
        }
        ++at;
      }
    }
    while (at < size && text_[at] != ',' && text_[at] != '\n') ++at;
    if (at >= size) return std::string::npos;
    if (text_[at] == '\n') return at + 1;
    ++at;  // the comma
  }
}

bool CsvReader::next(CsvRow& row, std::vector<CsvProblem>& problems, Status& failure) {
  failure = Status::ok();
  for (;;) {
    size_t end = row_end();
    while (end == std::string::npos && !ended_) {
      // Tested only while no row end is found, so a longer row that is already complete in the
      // buffer is still returned.
      if (text_.size() - pos_ > kLongestRow) {
        problems.push_back({line_, 0,
                            "the row starting here is longer than any row of the files (a quote "
                            "that is never closed?); the file is read no further"});
        ended_ = true;
        // With nothing left to read and ended_ set, later calls return false without pulling
        // again.
        pos_ = text_.size();
        return false;
      }
      text_.erase(0, pos_);
      pos_ = 0;
      std::string piece;
      if (Status s = pull_(piece); !s.is_ok()) {
        failure = s;
        return false;
      }
      if (piece.empty()) {
        ended_ = true;
      } else {
        text_ += piece;
      }
      // The byte order mark may be split between pieces, so no row is looked for until three bytes
      // are in or the text has ended.
      if (!started_ && (text_.size() >= 3 || ended_)) {
        started_ = true;
        if (std::string_view(text_).substr(pos_).starts_with("\xEF\xBB\xBF")) pos_ += 3;
      }
      end = started_ ? row_end() : std::string::npos;
    }
    // The end of the text closes the last row, even inside an open quote, which parse_csv then
    // reports.
    if (end == std::string::npos) end = text_.size();
    if (end <= pos_) return false;
    const std::string_view text = std::string_view(text_).substr(pos_, end - pos_);
    const int first_line = line_;
    line_ += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    pos_ = end;
    std::vector<CsvProblem> found;
    std::vector<CsvRow> rows = parse_csv(text, found);
    for (CsvProblem& p : found) {
      p.line += first_line - 1;
      problems.push_back(std::move(p));
    }
    if (rows.empty()) continue;  // an empty line
    row = std::move(rows.front());
    row.line += first_line - 1;
    return true;
  }
}

namespace {

bool starts_formula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "-" then digits, with at most one "." or one ":" between digits.
bool negative_number_or_time(std::string_view value) {
  if (value.size() < 2 || value[0] != '-') return false;
  bool separated = false;
  for (size_t k = 1; k < value.size(); ++k) {
    const char c = value[k];
    if (is_digit(c)) continue;
    // A separator needs a digit on both sides and may come once: "-01:30" passes, while "-.5",
    // "-5." and "-1:30:00" do not.
    if ((c != '.' && c != ':') || separated || k == 1 || k + 1 == value.size()) return false;
    separated = true;
  }
  return true;
}

}  // namespace

bool looks_like_formula(std::string_view value) {
  return !value.empty() && starts_formula(value.front()) && !negative_number_or_time(value);
}

std::string neutralise_formula(std::string_view value) {
  return looks_like_formula(value) ? "'" + std::string(value) : std::string(value);
}

std::string_view restore_formula(std::string_view value) {
  // Tests the first character alone, so "'-5" also becomes "-5". The result points into the
  // caller's text, which must outlive it.
  if (value.size() >= 2 && value.front() == '\'' && starts_formula(value[1])) {
    value.remove_prefix(1);
  }
  return value;
}

std::string csv_row(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out += ',';
    // Only quoting is applied here; a value meant to carry the "'" of neutralise_formula must
    // already have it.
    out += csv_field(fields[k]);
  }
  out += "\r\n";
  return out;
}

}  // namespace firelog
