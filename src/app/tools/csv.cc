/*
 * Reads and writes comma-separated text. parse_csv walks the text once with a single position and
 * line count, collecting problems beside the rows rather than stopping at the first. csv_row
 * builds a line out of csv_field, which quotes by the same rules the parser undoes. The formula
 * pair is separate: neither the parser nor csv_row applies it, so callers do.
 */
#include "app/tools/csv.h"

namespace firelog {

std::vector<CsvRow> parse_csv(std::string_view text, std::vector<CsvProblem>& problems) {
  // A UTF-8 byte order mark would otherwise become part of the first value and keep a quote there
  // from being seen as an opening one.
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
        // Line breaks inside quotes advance `line`, so the opening line is kept for the message
        // about a missing closing quote.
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
          // The stray text is kept in the value and parsing goes on at the next comma or line end,
          // so the later columns keep their places.
          problems.push_back(
              {line, row.fields.size(), "a closing quote must end the value, or be doubled"});
          while (at < text.size() && text[at] != ',' && text[at] != '\n') field += text[at++];
          if (field.ends_with('\r')) field.pop_back();
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\n') field += text[at++];
        // The carriage return goes when it belongs to the line end; one just before a comma stays
        // in the value.
        if (field.ends_with('\r') && (at == text.size() || text[at] == '\n')) field.pop_back();
      }
      row.fields.push_back(field);
      if (at < text.size() && text[at] == ',') {
        // The row stays open after a comma, so "a," at the end of the text gives two values, the
        // second empty.
        ++at;
      } else {
        // After a quoted value the position still stands on the carriage return; an unquoted one
        // has taken in its own already.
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

// A quote inside is doubled: 5" hose becomes "5"" hose".
std::string csv_field(std::string_view value) {
  const bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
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
    // A separator needs a digit on both sides: -12.5 and -1:30 pass, while -.5, -5. and -1.2.3 do
    // not.
    if ((c != '.' && c != ':') || separated || k == 1 || k + 1 == value.size()) return false;
    separated = true;
  }
  return true;
}

}  // namespace

// =A1 becomes '=A1, while -5 stays as it is and remains a number.
std::string neutralise_formula(std::string_view value) {
  if (value.empty() || !starts_formula(value.front()) || negative_number_or_time(value)) {
    return std::string(value);
  }
  return "'" + std::string(value);
}

// The apostrophe goes only before a character that starts_formula knows, so 'TIS keeps its own.
std::string_view restore_formula(std::string_view value) {
  if (value.size() >= 2 && value.front() == '\'' && starts_formula(value[1])) {
    value.remove_prefix(1);
  }
  return value;
}

std::string csv_row(const std::vector<std::string>& fields) {
  std::string out;
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) out += ',';
    out += csv_field(fields[k]);
  }
  out += "\r\n";
  return out;
}

}  // namespace firelog
