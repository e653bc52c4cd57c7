/*
 * Adds the rows of a CSV text to the data directory as new incident and response records, all of
 * them or none. run_import takes the directory lock and finishes a leftover journal;
 * import_reports then reads the existing files, for_each_row turns each row into two record images
 * through a RowBuilder, and ImportJournal stages them. Every stage puts its problems in one shared
 * list, and once that list holds anything, rows are still checked but no longer staged. The
 * changes of a run are made only after its last row, when the journal is committed and
 * finish_journal carries it out.
 */
#include "app/exchange/import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <tuple>

#include "app/exchange/csv.h"
#include "app/exchange/report_columns.h"
#include "app/tool_lock.h"
#include "base/common.h"
#include "base/date_time.h"
#include "records/control_record.h"
#include "records/incident_records.h"
#include "records/indexed_file.h"
#include "records/journal.h"
#include "records/master_info.h"
#include "records/master_records.h"
#include "records/record_audit.h"
#include "records/registry.h"
#include "records/report_number.h"
#include "records/response_record.h"
#include "records/sort.h"

namespace firelog {
namespace {

// The columns every row must have.
constexpr std::string_view kRequiredColumns[] = {"report_number", "call_date"};

// An empty text is refused too, which the callers count on: std::stoi and std::stod throw on empty
// text and would take signs, points and exponents, so this test has to come before each
// conversion.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why `value` cannot be stored as text; empty when it can. The records hold
// one byte a character.
std::string unprintable(std::string_view value) {
  // The loop variable is unsigned because bytes above 7Fh would be negative in a signed char, and
  // both the comparison and the shift for the hex digits would go wrong. A byte of E9h gives 14
  // and 9, shown as "E9h".
  for (unsigned char c : value) {
    if (c < 0x20 || c > 0x7E) {
      static const char* const kHex = "0123456789ABCDEF";
      return std::string("holds a character that cannot be stored (byte ") + kHex[c >> 4] +
             kHex[c & 15] + "h); the files take letters, digits, blanks and the signs of the " +
             "keyboard";
    }
  }
  return "";
}

std::string too_long(std::string_view value, int width) {
  return in_quotes(value) + " is longer than the " + std::to_string(width) +
         " characters of the field";
}

// A series of whole records read whole: a data file or an index.
// A data file is only looked through (its report numbers kept), not held.
struct FileBytes {
  std::string name;
  int record_length = 0;
  std::uint64_t length = 0;
  std::string bytes;  // an index's entries; empty for a data file

  // Rounds down, so the count is exact only for a length of whole records, which read_records
  // checks before it fills in the length.
  std::int64_t records() const { return static_cast<std::int64_t>(length) / record_length; }
};

// What the rows are checked against, read from the data directory.
struct Context {
  MasterInfoRecord info;
  std::set<std::string> departments;  // the live mutual aid masters' IDs as stored
  std::set<std::string> on_file;      // report numbers of the incident and response records
};

// The records of a report of which nothing is given, made once.
const std::string& blank_incident() {
  static const std::string record = encode_incident(IncidentRecord{});
  return record;
}
const std::string& blank_response() {
  static const std::string record = ResponseCodec::encode(ResponseRecord{});
  return record;
}

// Builds the two record images of one row. It is made anew for each row: fill is called once per
// column, check_row after the last of them, and incident and response hand over the result.
// Problems go to the caller's list and do not stop the row, so one run can tell of several faults
// in it. The context and the list are held by reference and must outlive the builder.
class RowBuilder {
 public:
  RowBuilder(const Context& context, int line, std::vector<ImportProblem>& problems)
      : context_(context),
        line_(line),
        problems_(problems),
        incident_(blank_incident()),
        response_(blank_response()) {}

  // Fills the fields of `column` from `value` (blank: left as the layouts
  // have them).
  void fill(const ReportColumn& column, const std::string& value);
  // The checks between columns, once every column is filled.
  void check_row();

  // Read back from the response record and not from the CSV value, so it has the stored form. It
  // stays blank when write_report_number refused the value, which for_each_row tells apart from a
  // missing value by asking gave.
  std::string report_number() const {
    return FieldReader(response_.record()).text(kReportNumberKey[0]);
  }
  // Padded to the full record length because the images are strung together in blocks; a short one
  // would shift every record after it.
  std::string incident() { return blank_fill(incident_.record(), kIncidentRecordLength); }
  std::string response() { return response_.record(); }
  // Whether the row gave a value for the column named.
  bool gave(std::string_view column) const { return given_.contains(column); }

 private:
  void problem(std::string_view column, std::string why) {
    problems_.push_back({line_, std::string(column), std::move(why)});
  }
  // Why `value` does not fit `column`; empty when it was written.
  std::string write(const ReportColumn& column, const std::string& value);
  // The same for each form of column.
  std::string write_report_number(const ReportColumn& column, const std::string& value);
  std::string write_text(const ReportColumn& column, const std::string& value);
  std::string write_number(const ReportColumn& column, const std::string& value);
  std::string write_hundredths(const ReportColumn& column, const std::string& value);
  std::string write_choice(const ReportColumn& column, const std::string& value);
  std::string write_code(const ReportColumn& column, const std::string& value);
  std::string write_date(const ReportColumn& column, const std::string& value);
  std::string write_time(const ReportColumn& column, const std::string& value);
  std::string write_telephone(const ReportColumn& column, const std::string& value);
  std::string write_list(const ReportColumn& column, const std::vector<const FieldDef*>& fields,
                         const std::string& value);
  std::string write_lines(const std::vector<const FieldDef*>& fields, const std::string& value);
  // Every field of the column's targets in both records.
  template <typename Each>
  void each_field(const ReportColumn& column, Each each);

  const Context& context_;
  int line_;
  std::vector<ImportProblem>& problems_;
  FieldWriter incident_;
  FieldWriter response_;
  // Views of the column names, so the column definitions must outlive the builder. A refused value
  // counts as given as well.
  std::set<std::string_view> given_;
};

// A column may have targets in the incident record, the response record or both; the callback gets
// the writer that belongs to the field. It is called once per field, so a callback must not use up
// what it captured.
template <typename Each>
void RowBuilder::each_field(const ReportColumn& column, Each each) {
  for (const FieldDef* f : fields_of(column).incident) each(incident_, *f);
  for (const FieldDef* f : fields_of(column).response) each(response_, *f);
}

void RowBuilder::fill(const ReportColumn& column, const std::string& value) {
  // Leaving here before the name is noted is what makes gave false for a blank value, and so lets
  // a blank required column be reported as missing.
  if (value.empty()) return;
  if (std::string why = write(column, value); !why.empty()) problem(column.name, std::move(why));
  // Noted even when the value was refused; otherwise a wrong call date would be reported twice,
  // once as wrong and once as missing.
  given_.insert(column.name);
}

std::string RowBuilder::write(const ReportColumn& c, const std::string& value) {
  // Text of several lines is let through here because its line breaks lie below 20h and would be
  // refused. write_lines makes the same check on each line after splitting.
  if (std::string why = unprintable(value); !why.empty() && c.form != ColumnForm::kLines) {
    return why;
  }
  switch (c.form) {
    case ColumnForm::kReportNumber:
      return write_report_number(c, value);
    case ColumnForm::kText:
      return write_text(c, value);
    case ColumnForm::kNumber:
    case ColumnForm::kAmountText:
      return write_number(c, value);
    case ColumnForm::kHundredths:
      return write_hundredths(c, value);
    case ColumnForm::kChoice:
      return write_choice(c, value);
    case ColumnForm::kCode:
      return write_code(c, value);
    case ColumnForm::kDate:
      return write_date(c, value);
    case ColumnForm::kTime:
      return write_time(c, value);
    case ColumnForm::kTelephone:
      return write_telephone(c, value);
    case ColumnForm::kList:
      // Raised to upper case before splitting, so that station, unit, battalion and department
      // values are compared and stored in one form however they were typed.
      return write_list(c, fields_of(c).response, upper_case(value));
    case ColumnForm::kLines:
      return write_lines(fields_of(c).response, value);
  }
  return "";
}

std::string RowBuilder::write_report_number(const ReportColumn& c, const std::string& value) {
  const size_t dash = value.find('-');
  // Without a dash, find gives npos and substr takes the whole value, and the suffix becomes "0":
  // "1234" is call 1234 with suffix 0. "1234-" has an empty suffix and "1-2-3" the suffix "2-3";
  // both fail the digit test below.
  const std::string call = value.substr(0, dash);
  const std::string suffix = dash == std::string::npos ? "0" : value.substr(dash + 1);
  // The order of the tests matters: std::stoi runs only once the call is known to be one to six
  // digits, so it can neither throw nor overflow. "000000" passes the digit test and is refused
  // for being 0.
  if (!all_digits(call) || call.size() > 6 || !all_digits(suffix) || suffix.size() > 2 ||
      std::stoi(call) == 0) {
    return in_quotes(value) +
           " is no report number: a call number of 1 to 999999, \"-\" and a suffix of 0 to 99";
  }
  // Six digits at most fit a float exactly, since a float holds every whole number up to 16777216;
  // no call number is rounded on the way.
  const std::string number = make_report_number(std::stof(call), std::stof(suffix));
  each_field(c, [&](FieldWriter& w, const FieldDef& f) { w.text(f, number); });
  return "";
}

std::string RowBuilder::write_text(const ReportColumn& c, const std::string& value) {
  std::string why;
  // The width is checked for each target by itself, as the two records may give the same column
  // different room. A text that is too long is refused, not cut.
  each_field(c, [&](FieldWriter& w, const FieldDef& f) {
    if (static_cast<int>(value.size()) > f.width) {
      why = too_long(value, f.width);
    } else {
      w.text(f, value);
    }
  });
  return why;
}

std::string RowBuilder::write_number(const ReportColumn& c, const std::string& value) {
  std::string why;
  each_field(c, [&](FieldWriter& w, const FieldDef& f) {
    if (!all_digits(value) || static_cast<int>(value.size()) > f.width) {
      why = in_quotes(value) + " is no number of at most " + std::to_string(f.width) + " digits";
    } else if (c.form == ColumnForm::kAmountText) {
      // Kept as text with blanks in front: "250" in a field of six characters becomes three blanks
      // and "250".
      w.text(f, right_justify(value, f.width));
    } else {
      w.number(f, std::stod(value));
    }
  });
  return why;
}

// Stores an amount with decimals as a whole number of hundredths. Two digits of the field's width
// go to the decimals, so a field of width 6 takes at most four digits before the point. "123.5"
// has the whole part 123 and the decimals "5", padded to "50", and is stored as 12350.
std::string RowBuilder::write_hundredths(const ReportColumn& c, const std::string& value) {
  const size_t point = value.find('.');
  const std::string whole = value.substr(0, point);
  std::string part = point == std::string::npos ? "" : value.substr(point + 1);
  std::string why;
  each_field(c, [&](FieldWriter& w, const FieldDef& f) {
    // "12." passes, as decimals may be empty, and is stored as 1200; ".5" fails because the whole
    // part must have at least one digit. A second point lands in the decimals and fails their
    // digit test.
    if (!all_digits(whole) || (!part.empty() && !all_digits(part)) || part.size() > 2 ||
        static_cast<int>(whole.size()) > f.width - 2) {
      why = in_quotes(value) + " is no number of at most " + std::to_string(f.width - 2) +
            " digits and two decimals";
      return;
    }
    std::string cents = part;
    // Padded on the right, since a single decimal counts tenths: "5" has to become 50 and not 05.
    cents.resize(2, '0');
    w.number(f, std::stod(whole) * 100 + std::stod(cents));
  });
  return why;
}

std::string RowBuilder::write_choice(const ReportColumn& c, const std::string& value) {
  const std::string code = upper_case(value);
  // Exactly one character is asked for before the search, because only code[0] is looked up: a
  // longer value could otherwise pass on its first letter.
  if (code.size() != 1 || c.choices.find(code[0]) == std::string_view::npos) {
    std::string listed;
    for (char k : c.choices) listed += std::string(listed.empty() ? "" : ", ") + k;
    return in_quotes(value) + " is none of " + listed;
  }
  each_field(c, [&](FieldWriter& w, const FieldDef& f) {
    // The same choice may be a digits field in one place and a text field in another, so the kind
    // of the target decides how it is written: '3' goes in as the number 3 or as the text "3".
    if (f.kind == FieldKind::kDigits) {
      w.number(f, code[0] - '0');
    } else {
      w.text(f, code);
    }
  });
  return "";
}

// Spreads a code over single-digit fields of the incident record, one digit each in the order of
// the column's targets. The value must have exactly as many digits as there are fields: with three
// fields, "421" is written as 4, 2 and 1, while "42" is refused and not filled up.
std::string RowBuilder::write_code(const ReportColumn& c, const std::string& value) {
  const auto fields = fields_of(c).incident;
  if (!all_digits(value) || value.size() != fields.size()) {
    return in_quotes(value) + " is no code of " + plural(fields.size(), "digit", "digits");
  }
  for (size_t k = 0; k < fields.size(); ++k) incident_.number(*fields[k], value[k] - '0');
  return "";
}

// Why `value` is no date the files can keep, as read_date_text found it
// (`date` as far as it was read); empty for a date.
std::string date_problem(const std::string& value, DateTextFault fault, const Date& date) {
  switch (fault) {
    case DateTextFault::kNone:
      return "";
    case DateTextFault::kNotADate:
      return in_quotes(value) + " is no date YYYY-MM-DD or YYMMDD";
    case DateTextFault::kYearOutside:
      return in_quotes(value) + " is outside the years " + std::to_string(kFirstFullYear) + " to " +
             std::to_string(kLastFullYear) + " that the files' two digits can keep";
    case DateTextFault::kNotOnCalendar:
      return in_quotes(value) + " is no day of the calendar (month " + std::to_string(date.month) +
             " of " + std::to_string(date.full_year()) + " has " +
             std::to_string(last_day_of_month(date.month, date.year)) + " days)";
  }
  return "";
}

// The incident record keeps a date as three text fields in the order month, day, year, and the
// response record as one number. 240307 goes in as "03", "07" and "24" in the first and as 240307
// in the second. Nothing is written until the whole date has been accepted.
std::string RowBuilder::write_date(const ReportColumn& c, const std::string& value) {
  Date date;
  const DateTextFault fault = read_date_text(value, date);
  if (fault != DateTextFault::kNone) return date_problem(value, fault, date);
  const auto parts = fields_of(c).incident;
  // Only a column with all three parts is written; one without a target in the incident record has
  // none and passes by.
  if (parts.size() == 3) {
    incident_.text(*parts[0], zero_fill(date.month, 2));
    incident_.text(*parts[1], zero_fill(date.day, 2));
    incident_.text(*parts[2], zero_fill(date.year, 2));
  }
  for (const FieldDef* f : fields_of(c).response) {
    response_.number(*f, date.yymmdd());
  }
  return "";
}

// Takes "9:05" with a colon or "0905" without. Without a colon exactly four digits are needed,
// because "905" does not show where the hours end; such a value leaves both parts empty and fails
// the digit test. The minutes must have two digits in either form.
std::string RowBuilder::write_time(const ReportColumn& c, const std::string& value) {
  std::string hours, minutes;
  if (const size_t colon = value.find(':'); colon != std::string::npos) {
    hours = value.substr(0, colon);
    minutes = value.substr(colon + 1);
  } else if (value.size() == 4) {
    hours = value.substr(0, 2);
    minutes = value.substr(2);
  }
  const bool digits =
      all_digits(hours) && hours.size() <= 2 && all_digits(minutes) && minutes.size() == 2;
  // The parts are converted only when both are digits, as std::stod throws on empty text. Values
  // such as 12:75 get this far and are left to is_valid.
  const ClockTime time =
      digits ? ClockTime::from_parts(std::stod(hours), std::stod(minutes)) : ClockTime{};
  if (!digits || !time.is_valid()) {
    return in_quotes(value) + " is no time from 00:00 to 24:00 (hhmm or hh:mm)";
  }
  each_field(c, [&](FieldWriter& w, const FieldDef& f) { w.number(f, time.hhmm()); });
  return "";
}

std::string RowBuilder::write_telephone(const ReportColumn& c, const std::string& value) {
  std::string digits;
  // Dashes and blanks are dropped wherever they stand, so only the ten digits count and not how
  // they were grouped. Other signs, brackets among them, stay in and make the digit test fail.
  for (char ch : value) {
    if (ch != '-' && ch != ' ') digits += ch;
  }
  if (!all_digits(digits) || digits.size() != 10) {
    return in_quotes(value) + " is no telephone number AAA-EEE-NNNN";
  }
  // Splits the ten digits into groups of three, three and four. A record in which the column has
  // no three parts is left alone, so the same call serves both records.
  auto put = [&](FieldWriter& w, std::vector<const FieldDef*> parts) {
    if (parts.size() != 3) return;
    w.number(*parts[0], std::stod(digits.substr(0, 3)));
    w.number(*parts[1], std::stod(digits.substr(3, 3)));
    w.number(*parts[2], std::stod(digits.substr(6)));
  };
  put(incident_, fields_of(c).incident);
  put(response_, fields_of(c).response);
  return "";
}

// Stores values separated by blanks in the column's fields from the first one on, and leaves the
// fields past the last value as they were. Each value is first brought to its stored form, since
// both the lookup in the master data and the search for duplicates compare stored forms.
std::string RowBuilder::write_list(const ReportColumn& c,
                                   const std::vector<const FieldDef*>& fields,
                                   const std::string& value) {
  std::vector<std::string> values;
  for (size_t at = 0; at < value.size();) {
    const size_t end = std::min(value.find(' ', at), value.size());
    // Runs of blanks give empty pieces, which are skipped, so "1  2" holds two values and not
    // three.
    if (end > at) values.push_back(value.substr(at, end - at));
    at = end + 1;
  }
  if (values.size() > fields.size()) {
    return "holds " + std::to_string(values.size()) + " values where the record has room for " +
           std::to_string(fields.size());
  }
  std::vector<std::string> stored;
  for (size_t k = 0; k < values.size(); ++k) {
    const FieldDef& f = *fields[k];
    const std::string& v = values[k];
    if (static_cast<int>(v.size()) > f.width) return too_long(v, f.width);
    std::string fitted;
    switch (c.list) {
      case ListOf::kStations: {
        fitted = right_justify(v, f.width);
        // Station numbers are looked up in right-justified form, blanks in front included, as the
        // comparison with the master information is byte by byte.
        const auto& stations = context_.info.station_numbers;
        if (std::find(stations.begin(), stations.end(), fitted) == stations.end() ||
            trim_blanks(fitted).empty()) {
          return in_quotes(v) + " is no station number of the master information";
        }
        break;
      }
      case ListOf::kUnits:
        fitted = right_justify(v, f.width);
        break;
      case ListOf::kDepartments:
        fitted = fit_mutual_aid_id(v);
        if (!context_.departments.contains(fitted)) {
          return in_quotes(v) + " is no department of the mutual aid masters";
        }
        break;
      case ListOf::kBattalions:
      case ListOf::kNone:
        fitted = blank_fill(v, f.width);
        break;
    }
    if (std::find(stored.begin(), stored.end(), fitted) != stored.end()) {
      return in_quotes(v) + " is given twice";
    }
    stored.push_back(fitted);
    // Written as soon as it is accepted, so the values ahead of a refused one are already in the
    // record. The refusal goes to the problem list, which keeps the row out of the journal.
    response_.text(f, fitted);
  }
  return "";
}

std::string RowBuilder::write_lines(const std::vector<const FieldDef*>& fields,
                                    const std::string& value) {
  std::vector<std::string> lines;
  // The loop also runs with `at` equal to the length, so text that ends in a line break gives one
  // last empty line: "A", break, "B", break gives "A", "B" and "". The loop below takes off such
  // blank lines at the end before the lines are counted; blank lines in the middle keep their
  // place.
  for (size_t at = 0; at <= value.size();) {
    const size_t end = std::min(value.find('\n', at), value.size());
    std::string line = value.substr(at, end - at);
    // Lines may end in a carriage return and a line feed. The return has to go before the check
    // for unprintable bytes, which would refuse it.
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  while (!lines.empty() && trim_blanks(lines.back()).empty()) lines.pop_back();
  if (lines.size() > fields.size()) {
    return "holds " + std::to_string(lines.size()) + " lines where the record has room for " +
           std::to_string(fields.size());
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    if (std::string why = unprintable(lines[k]); !why.empty()) return why;
    if (static_cast<int>(lines[k].size()) > fields[k]->width) {
      return "line " + std::to_string(k + 1) + " is longer than the " +
             std::to_string(fields[k]->width) + " characters of a line";
    }
    response_.text(*fields[k], lines[k]);
  }
  return "";
}

// A field of the response record's layout, by its name.
const FieldDef& response_field(std::string_view name) {
  // The name must be in the layout: the result of the search is used without a test for the end,
  // so a renamed field has to be changed in check_row as well.
  return *std::ranges::find(ResponseCodec::layout(), name, &FieldDef::name);
}

// Compares fields of the finished response record with each other. It reads the record and not the
// CSV values, so it sees the stored forms and must run after the last fill; earlier, a rule could
// fail merely because its second column was still blank.
void RowBuilder::check_row() {
  // Only the fields the checks look at are read, not the whole record.
  static const FieldDef& alerted_other = response_field("alerted_other");
  static const FieldDef& alerted_other_name = response_field("alerted_other_name");
  static const FieldDef& police_code_1 = response_field("police_code_1");
  static const FieldDef& police_code_2 = response_field("police_code_2");
  static const FieldDef& mutual_aid = response_field("mutual_aid");
  static constexpr std::string_view kKinds[] = {"structure", "contents", "vehicle"};
  static const std::array<const FieldDef*, 3> values = {&response_field("value_structure"),
                                                        &response_field("value_contents"),
                                                        &response_field("value_vehicle")};
  static const std::array<const FieldDef*, 3> losses = {&response_field("loss_structure"),
                                                        &response_field("loss_contents"),
                                                        &response_field("loss_vehicle")};
  const FieldReader r(response_.record());
  if (r.text(alerted_other) != "Y" && !trim_blanks(r.text(alerted_other_name)).empty()) {
    problem("alerted_other_name", "is given only with alerted_other Y");
  }
  const long long second = r.integer(police_code_2);
  // Zero stands for no second code here, so two codes of zero are not reported as the same.
  if (second != 0 && second == r.integer(police_code_1)) {
    problem("police_code_2", "is the same as police_code_1");
  }
  // The three arrays run in step, with structure, contents and vehicle at 0, 1 and 2; a change to
  // the order of one has to be made in all. A loss equal to the value is allowed.
  for (size_t k = 0; k < 3; ++k) {
    if (r.integer(*losses[k]) > r.integer(*values[k])) {
      problem("loss_" + std::string(kKinds[k]),
              "is more than value_" + std::string(kKinds[k]) + " of the same kind");
    }
  }
  static const auto ids = [] {
    std::vector<const FieldDef*> all;
    for (int n = 1; n <= 12; ++n)
      all.push_back(&response_field("department_id_" + std::to_string(n)));
    return all;
  }();
  int given = 0;
  for (const FieldDef* id : ids) {
    if (!trim_blanks(r.text(*id)).empty()) ++given;
  }
  const std::string aid = r.text(mutual_aid);
  // The first test covers ids given without R or G, the second more than one id with G. With R
  // several departments may stand, and R or G without an id is not reported here.
  if (given > 0 && aid != "R" && aid != "G") {
    problem("department_ids", "are given only with mutual_aid R or G");
  } else if (given > 1 && aid == "G") {
    problem("department_ids", "hold one department only with mutual_aid G");
  }
}

// A stored report number as a number that orders as its bytes do.
std::uint64_t packed(std::string_view number) {
  std::uint64_t value = 0;
  for (size_t k = 0; k < kReportNumberWidth; ++k) {
    value = value << 8 | static_cast<unsigned char>(k < number.size() ? number[k] : ' ');
  }
  return value;
}

// A data file or index, checked to hold whole records: an index's bytes
// kept, a data file's report numbers added to `keys` as it is read a few
// megabytes at a time.
Status read_records(const Directory& dir, std::string_view name, int record_length, FileBytes& file,
                    std::vector<std::uint64_t>* keys = nullptr) {
  file.name = std::string(name);
  file.record_length = record_length;
  file.bytes.clear();
  file.length = 0;
  // A file that does not exist counts as one of no records, so an import can start from an empty
  // directory.
  if (!dir.exists(name)) return Status::ok();
  RecordFile open;
  // Opened only to check the file before its bytes are used, and closed again before they are read
  // through the directory.
  if (Status s = dir.open(name, record_length, open); !s.is_ok()) return s;
  if (Status s = appendable(open); !s.is_ok()) return s;
  open.close();
  if (!keys) {
    Status read = dir.read_whole(name, file.bytes);
    file.length = file.bytes.size();
    return read.is_not_found() ? Status::ok() : read;
  }
  // A whole number of records, so no record is split between two pieces and each report number can
  // be taken from the start of its record.
  const size_t window = static_cast<size_t>(record_length) * 4096;
  std::string piece;
  for (;;) {
    if (Status s = dir.files().read_piece(dir.path(name), file.length, window, piece); !s.is_ok()) {
      return s;
    }
    for (size_t at = 0; at + static_cast<size_t>(record_length) <= piece.size();
         at += static_cast<size_t>(record_length)) {
      keys->push_back(packed(std::string_view(piece).substr(at, kReportNumberWidth)));
    }
    file.length += piece.size();
    // A piece shorter than asked for marks the end. A file that fills its last window exactly
    // needs one more read, which gives an empty piece and ends the loop.
    if (piece.size() < window) return Status::ok();
  }
}

// The data file of `kind` and its primary index, which must hold one entry
// per record. A work file left by an interrupted rebuild may hold the live
// records that the data file lacks: the import waits until it is dealt
// with.
Status read_family(const Directory& dir, const FileDef& kind, FileBytes& data, FileBytes& index,
                   std::vector<std::uint64_t>& keys) {
  if (dir.exists(kind.work_name())) {
    return Status::corruption(kind.work_name() + " is left by an interrupted rebuild of " +
                              std::string(kind.data_name) +
                              "; nothing is added until firelog check --repair has dealt with it");
  }
  if (Status s = read_records(dir, kind.data_name, kind.record_length, data, &keys); !s.is_ok()) {
    return s;
  }
  const IndexDef& primary = kind.primary();
  if (Status s = read_records(dir, primary.name, primary.entry_length, index); !s.is_ok()) {
    return s;
  }
  // New index entries get record numbers counted on from the records already there. If the two
  // counts differed before the import, entries could point at the wrong records, so nothing is
  // begun.
  if (index.records() != data.records()) {
    return Status::corruption(std::string(primary.name) + " holds " +
                              std::to_string(index.records()) + " entries for the " +
                              std::to_string(data.records()) + " records of " +
                              std::string(kind.data_name) +
                              "; nothing is added until firelog check --repair has mended it");
  }
  return Status::ok();
}

// Reads the master data the list columns are checked against. A missing file is no failure: the
// context just stays without its entries, and without a mutual aid file every department id in the
// rows is refused.
Status load_context(const Directory& dir, Context& context) {
  std::string bytes;
  if (Status s = dir.read_whole(kMasterInfoFile, bytes); s.is_ok()) {
    context.info = decode_master_info(bytes);
  } else if (!s.is_not_found()) {
    return s;
  }
  if (Status s = dir.read_whole(kMutualAidFile.data_name, bytes); s.is_ok()) {
    for (size_t at = 0; at + kMutualAidFile.record_length <= bytes.size();
         at += kMutualAidFile.record_length) {
      const MasterRecord m =
          decode_master(std::string_view(bytes).substr(at, kMutualAidFile.record_length));
      // Masters marked as deleted are left out, so a row naming one is refused just like a row
      // naming an unknown department.
      if (!m.deleted()) context.departments.insert(m.id_number);
    }
  } else if (!s.is_not_found()) {
    return s;
  }
  return Status::ok();
}

// A row of the CSV text, checked and built.
struct BuiltRow {
  int line = 0;
  std::string report_number;  // empty when the row gave none that could be stored
  std::string incident;
  std::string response;
};

// Reads the CSV text of `pull` row by row: the header, then each row built
// and checked against `context` and handed to `each`; the problems go to
// `problems`. Only one row is held at a time. The status is a failure to
// read the text.
Status for_each_row(CsvReader::Pull pull, const Context& context,
                    std::vector<ImportProblem>& problems,
                    const std::function<Status(BuiltRow&)>& each) {
  CsvReader reader(std::move(pull));
  std::vector<CsvProblem> syntax;
  Status read;
  CsvRow header;
  if (!reader.next(header, syntax, read)) {
    if (!read.is_ok()) return read;
    // No column is known yet, so these problems carry a line only. They end the reading with an ok
    // status, because the status is kept for failures to read and the caller looks at the problem
    // list.
    for (const CsvProblem& p : syntax) problems.push_back({p.line, "", p.why});
    if (syntax.empty()) problems.push_back({1, "", "no header row naming the columns"});
    return Status::ok();
  }
  std::vector<const ReportColumn*> columns;
  std::map<std::string, int> named;
  for (const std::string& raw : header.fields) {
    // Blanks around a name and its capitals do not count: " Call_Date" is looked up as
    // "call_date".
    std::string name = trim_blanks(raw);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const ReportColumn* column = find_report_column(name);
    if (!column) {
      problems.push_back(
          {header.line, name, "no such column (firelog-import(5) lists the columns)"});
    } else if (named.contains(name)) {
      problems.push_back({header.line, name, "is named twice"});
      column = nullptr;
    }
    named.emplace(name, header.line);
    // An unknown or repeated column goes in as null and is not skipped, so that index k means the
    // same column here and in the fields of each row.
    columns.push_back(column);
  }
  for (std::string_view required : kRequiredColumns) {
    if (!named.contains(std::string(required))) {
      problems.push_back({header.line, std::string(required), "missing; every report needs it"});
    }
  }
  auto column_name = [&](size_t k) {
    return k < columns.size() && columns[k] ? std::string(columns[k]->name) : std::string();
  };
  // Also clears the list, because the reader is handed the same one for each row; otherwise old
  // problems would be reported again. It is called for the header only now, when the column names
  // are known.
  auto syntax_problems = [&] {
    for (const CsvProblem& p : syntax) problems.push_back({p.line, column_name(p.field), p.why});
    syntax.clear();
  };
  syntax_problems();

  CsvRow row;
  BuiltRow built;
  while (reader.next(row, syntax, read)) {
    syntax_problems();
    // With a value too many or too few it is unknown which columns have shifted, so none is
    // checked. The row is not handed on, and its report number is not compared with the others.
    if (row.fields.size() != header.fields.size()) {
      problems.push_back({row.line, "",
                          std::to_string(row.fields.size()) + " values where the header names " +
                              std::to_string(header.fields.size()) + " columns"});
      continue;
    }
    RowBuilder builder(context, row.line, problems);
    for (size_t k = 0; k < columns.size(); ++k) {
      // A value the export wrote with a "'" so that no spreadsheet runs it
      // comes back as it was.
      if (columns[k]) {
        builder.fill(*columns[k], std::string(restore_formula(trim_blanks(row.fields[k]))));
      }
    }
    const std::string number = builder.report_number();
    built.line = row.line;
    // The same BuiltRow serves for each row, so the number of the row before has to be wiped; it
    // would stay if this row's number was missing or refused.
    built.report_number.clear();
    if (!builder.gave("report_number")) {
      problems.push_back({row.line, "report_number", "missing; every report needs one"});
    } else if (!trim_blanks(number).empty()) {
      built.report_number = number;  // a value refused is said above
    }
    if (!builder.gave("call_date") && named.contains("call_date")) {
      problems.push_back({row.line, "call_date", "missing; every report needs one"});
    }
    builder.check_row();
    built.incident = builder.incident();
    built.response = builder.response();
    // Rows with problems are handed on as well, after their problems are in the list: the receiver
    // needs their numbers to find duplicates and decides for itself what to keep.
    if (Status s = each(built); !s.is_ok()) return s;
  }
  syntax_problems();
  // The loop ends in the same way at the end of the text and at a failed read; only this status
  // tells the caller which it was.
  return read;
}

// The problems of report numbers given twice in the file or already on
// file: `numbers` holds each row's number and line in the order of the
// file.
void number_problems(std::vector<std::pair<std::uint64_t, int>>& numbers,
                     const std::vector<std::uint64_t>& on_file,
                     std::vector<ImportProblem>& problems) {
  // Equal numbers end up side by side, and the stable sort keeps them in the order of the file, so
  // the first of a group is the one that came first.
  std::stable_sort(numbers.begin(), numbers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  auto text_of = [](std::uint64_t value) {
    std::string stored(kReportNumberWidth, ' ');
    // Undoes packed from the last character to the first, since the lowest byte holds the last
    // character.
    for (size_t k = kReportNumberWidth; k-- > 0; value >>= 8) {
      stored[k] = static_cast<char>(value & 0xFF);
    }
    return report_number_text(stored);
  };
  for (size_t k = 0; k < numbers.size(); ++k) {
    const bool first = k == 0 || numbers[k - 1].first != numbers[k].first;
    if (!first) {
      size_t at = k;
      while (at > 0 && numbers[at - 1].first == numbers[k].first) --at;
      problems.push_back({numbers[k].second, "report_number",
                          text_of(numbers[k].first) + " is given again (first on line " +
                              std::to_string(numbers[at].second) + ")"});
    } else if (std::binary_search(on_file.begin(), on_file.end(), numbers[k].first)) {
      problems.push_back(
          {numbers[k].second, "report_number", text_of(numbers[k].first) + " is already on file"});
    }
  }
}

// Adds the rewritten control record of one file kind to the journal and writes nothing itself. A
// missing control file is no failure: the decoder is then given an empty text and the counter is
// raised from what it makes of that.
Status raise_counter(const Directory& dir, const FileDef& kind, std::int64_t by,
                     JournalWriter& journal) {
  std::string bytes;
  Status read = dir.read_whole(kind.control_name, bytes);
  if (!read.is_ok() && !read.is_not_found()) return read;
  ControlRecord control = decode_control_record(bytes.substr(0, kControlRecordLength));
  control.e(kind.counter) += static_cast<double>(by);
  JournalChange change;
  change.kind = JournalChange::Kind::kWriteAt;
  change.name = std::string(kind.control_name);
  change.bytes = encode_control_record(control);
  return journal.add(change);
}

// The rows of a block of the import, written to the journal together.
constexpr size_t kRowsABlock = 256;

// The journal of the import: the records appended to the two data files a
// block at a time, the indexes with the new entries in order, the
// counters raised.
class ImportJournal {
 public:
  ImportJournal(const FileBytes& incidents, const FileBytes& incident_index,
                const FileBytes& responses, const FileBytes& response_index)
      : incidents_(incidents),
        incident_index_(incident_index),
        responses_(responses),
        response_index_(response_index),
        incident_entries_(incident_index.bytes),
        response_entries_(response_index.bytes),
        incident_at_(incidents.length),
        response_at_(responses.length) {}

  ~ImportJournal() {
    if (lines_) {
      // The file is let go before it is removed, since some platforms do not remove a file that is
      // still open. By then its lines are either in the journal or no longer wanted.
      lines_.reset();
      (void)dir_->remove(kJournalLinesFile);
    }
  }

  // The journal's work file, and beside it the audit lines of the rows,
  // which go into the journal as one change at its end.
  Status open(const Directory& dir) {
    dir_ = &dir;
    log_ = audit_of(dir);
    if (Status s = journal_.open(dir); !s.is_ok()) return s;
    if (!log_) return Status::ok();
    // Lines left by a run that was cut off would otherwise stand in the file this run reads back
    // for its audit change.
    if (Status s = dir.remove(kJournalLinesFile); !s.is_ok()) return s;
    return dir.files().open(dir.path(kJournalLinesFile), lines_);
  }

  Status add(const BuiltRow& row) {
    // Raised before it is used, so that the count is the row's own place among the new records:
    // with 100 records on file, the first row becomes record 101.
    ++count_;
    if (log_) {
      // The audit's lines are held back and taken over as text, not logged at once, because the
      // import may still be given up on a later row.
      log_->hold();
      log_->whole_record_written(kResponseFile, AuditKind::kImport, responses_.records() + count_,
                                 row.response);
      lines_block_ += log_->take_held();
    }
    incident_block_ += row.incident;
    response_block_ += row.response;
    // Adds an entry at the end, out of order; commit sorts the old and new entries together. The
    // incident and response numbers are counted separately, as the two files may hold different
    // numbers of records.
    auto entry = [&](const FileBytes& index, std::int64_t r, std::string& entries) {
      entries += blank_fill(encode_index_entry(row.report_number, r, index.record_length),
                            index.record_length);
    };
    entry(incident_index_, incidents_.records() + count_, incident_entries_);
    entry(response_index_, responses_.records() + count_, response_entries_);
    return ++in_block_ == kRowsABlock ? flush() : Status::ok();
  }

  Status commit(const Directory& dir) {
    // Has to come first: rows of the last, unfilled block are still in memory, and the length of
    // the audit lines stated further down is right only once they are written.
    if (Status s = flush(); !s.is_ok()) return s;
    for (auto [index, entries] : {std::pair{&incident_index_, &incident_entries_},
                                  std::pair{&response_index_, &response_entries_}}) {
      sort_records(*entries, index->record_length);
      if (Status s = journal_.begin(JournalChange::Kind::kReplace, index->name, 0, entries->size());
          !s.is_ok()) {
        return s;
      }
      if (Status s = journal_.put(*entries); !s.is_ok()) return s;
      *entries = std::string();
    }
    if (Status s = raise_counter(dir, kIncidentFile, count_, journal_); !s.is_ok()) return s;
    if (Status s = raise_counter(dir, kResponseFile, count_, journal_); !s.is_ok()) return s;
    if (lines_) {
      if (Status s = journal_.begin(JournalChange::Kind::kAudit, "", 0, lines_at_); !s.is_ok()) {
        return s;
      }
      std::string piece;
      // The length was stated when the change was begun, so exactly that many bytes have to
      // follow, a megabyte at most at a time. An empty piece before the end is taken as a failure;
      // the loop would otherwise never advance.
      for (std::uint64_t at = 0; at < lines_at_; at += piece.size()) {
        if (Status s = lines_->read_at(at, 1 << 20, piece); !s.is_ok()) return s;
        if (piece.empty())
          return Status::io_error(std::string(kJournalLinesFile) + " is cut short");
        if (Status s = journal_.put(piece); !s.is_ok()) return s;
      }
    }
    return journal_.commit();
  }

  std::int64_t count() const { return count_; }

 private:
  Status flush() {
    if (in_block_ == 0) return Status::ok();
    for (auto [name, at, block] : {std::tuple{&incidents_.name, &incident_at_, &incident_block_},
                                   std::tuple{&responses_.name, &response_at_, &response_block_}}) {
      if (Status s = journal_.begin(JournalChange::Kind::kAppend, *name, *at, block->size());
          !s.is_ok()) {
        return s;
      }
      if (Status s = journal_.put(*block); !s.is_ok()) return s;
      *at += block->size();
      block->clear();
    }
    if (lines_ && !lines_block_.empty()) {
      if (Status s = lines_->write_at(lines_at_, lines_block_); !s.is_ok()) return s;
      lines_at_ += lines_block_.size();
      lines_block_.clear();
    }
    in_block_ = 0;
    return Status::ok();
  }

  const FileBytes& incidents_;
  const FileBytes& incident_index_;
  const FileBytes& responses_;
  const FileBytes& response_index_;
  const Directory* dir_ = nullptr;
  RecordAudit* log_ = nullptr;
  JournalWriter journal_;
  std::unique_ptr<OpenFile> lines_;
  std::string lines_block_;
  std::uint64_t lines_at_ = 0;
  std::string incident_entries_, response_entries_;
  std::string incident_block_, response_block_;
  std::uint64_t incident_at_, response_at_;
  std::int64_t count_ = 0;
  size_t in_block_ = 0;
};

}  // namespace

std::string ImportProblem::text() const {
  // A column name comes from the file's header as it stands.
  std::string out = "line " + std::to_string(line);
  if (!column.empty()) out += ", column " + shown_text(column);
  return out + ": " + shown_text(why);
}

Status import_reports(const Directory& dir, const CsvText& csv, ImportOutcome& outcome) {
  // Both families add their report numbers to on_file, so a number found in either file counts as
  // taken. A report with both records is in it twice, which the binary search does not mind.
  FileBytes incidents, incident_index, responses, response_index;
  std::vector<std::uint64_t> on_file;
  if (Status s = read_family(dir, kIncidentFile, incidents, incident_index, on_file); !s.is_ok()) {
    return s;
  }
  if (Status s = read_family(dir, kResponseFile, responses, response_index, on_file); !s.is_ok()) {
    return s;
  }
  Context context;
  if (Status s = load_context(dir, context); !s.is_ok()) return s;
  std::sort(on_file.begin(), on_file.end());

  // Every row is checked, and while none has a problem it goes to the
  // journal as it comes; the journal takes its name, and its changes are
  // made, only when the whole file has none. Of each row only its number and
  // line are kept, to find the numbers given twice.
  ImportJournal journal(incidents, incident_index, responses, response_index);
  if (Status s = journal.open(dir); !s.is_ok()) return s;
  std::vector<std::pair<std::uint64_t, int>> numbers;
  std::int64_t rows = 0;
  auto each = [&](BuiltRow& row) {
    ++rows;
    // Kept even when the row, or one before it, has a problem, so duplicates are found in the
    // whole text. A row without a stored number is left out, or two such rows would count as
    // duplicates of each other.
    if (!row.report_number.empty()) numbers.emplace_back(packed(row.report_number), row.line);
    // One problem anywhere means that nothing is added, so journaling the rows that follow would
    // be wasted work. It also keeps rows with an empty report number out of the index, as each of
    // them has put a problem in the list.
    if (!outcome.problems.empty()) return Status::ok();
    if (journal.count() == 0) outcome.first = row.report_number;
    outcome.last = row.report_number;
    return journal.add(row);
  };
  if (Status s = for_each_row(csv(), context, outcome.problems, each); !s.is_ok()) return s;
  // Waits for the last row, since a repeat may come at the very end. Clean rows may be in the
  // journal by now, which is why it is not committed before this.
  number_problems(numbers, on_file, outcome.problems);
  numbers = {};
  // Duplicates were found last but belong among the other problems of their lines. The stable sort
  // keeps the order in which the problems of one line were found.
  std::stable_sort(outcome.problems.begin(), outcome.problems.end(),
                   [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
  // A text with a header and no rows is a success that adds nothing. Problems give an ok status as
  // well, so a caller must look at outcome.problems before it takes the reports as added.
  if (!outcome.problems.empty() || rows == 0) return Status::ok();
  // The fuller of the two files decides, because each takes one record per row. With room for 1000
  // records and 990 in one file, ten rows fit and eleven do not.
  if (std::max(incidents.records(), responses.records()) + rows > kRecordNumberLimit) {
    return Status::invalid("the reports do not fit: an index names at most " +
                           std::to_string(kRecordNumberLimit) + " records");
  }
  // The audit lines go with the changes, in the journal: a run cut off and
  // finished by the next start logs them all the same, once.
  if (Status s = journal.commit(dir); !s.is_ok()) return s;
  bool finished = false;
  // Committing only makes the journal valid; this step carries its changes out to the files. The
  // count in the outcome is set after it, so a failure here does not report rows as added.
  if (Status s = finish_journal(dir, &finished); !s.is_ok()) return s;
  outcome.added = rows;
  return Status::ok();
}

// Offers a text in memory as a source of pieces: the first call gives all of it and the next an
// empty piece, which marks the end. The view is not copied here, so the text must last until the
// call returns.
Status import_reports(const Directory& dir, std::string_view csv, ImportOutcome& outcome) {
  return import_reports(
      dir,
      [csv] {
        return [csv, given = false](std::string& piece) mutable {
          piece = given ? std::string() : std::string(csv);
          given = true;
          return Status::ok();
        };
      },
      outcome);
}

// The largest file taken to import when it must be read whole (a pipe).
constexpr std::uint64_t kMaxImportBytes = std::uint64_t{8} << 30;

int run_import(const Directory& dir, const std::filesystem::path& csv_path, std::ostream& out,
               std::ostream& err) {
  DirectoryLock lock;
  // The lock comes before anything is read or finished, so the record counts and report numbers
  // taken later cannot be changed meanwhile by another tool that takes the same lock.
  if (!lock_data_directory(dir, "import", lock, err)) return 1;
  bool finished = false;
  // A journal left by an earlier run is carried out before the new text is looked at, because its
  // records count for the record numbers and for the search for duplicates.
  if (Status s = finish_journal(dir, &finished); !s.is_ok()) {
    err << "firelog: import: " << s.message() << "\n";
    return 1;
  }
  if (finished) out << "finished the import that was cut off before\n";
  // A file is read a megabyte at a time, from its start at each pull; one
  // that cannot be read at an offset (a pipe, which the user may name) is
  // read whole, as far as the limit.
  FileSystem& files = dir.files();
  auto whole = std::make_shared<std::string>();
  std::string probe;
  // Reads one byte at offset 0 to learn whether the path can be read by offset. A missing file is
  // not tried a second time, as reading it whole would fail too; its status is reported below.
  Status readable = files.read_piece(csv_path, 0, 1, probe);
  if (!readable.is_ok() && !readable.is_not_found()) {
    readable = files.read_input(csv_path, *whole, kMaxImportBytes);
  } else {
    whole.reset();
  }
  // Each call starts a new reading with its own offset at 0. A null `whole` means reading by
  // offset from the file; otherwise the shared text is handed out in pieces of a megabyte, and an
  // empty piece ends it.
  const CsvText csv = [&files, csv_path, whole] {
    return [&files, csv_path, whole, at = std::uint64_t{0}](std::string& piece) mutable {
      if (whole) {
        piece = at < whole->size() ? whole->substr(at, 1 << 20) : std::string();
        at += piece.size();
        return Status::ok();
      }
      Status s = files.read_piece(csv_path, at, 1 << 20, piece);
      at += piece.size();
      return s;
    };
  };
  if (Status s = readable; !s.is_ok()) {
    err << "firelog: import: cannot read " << csv_path.string() << ": " << reason_of(s) << "\n";
    return 1;
  }
  ImportOutcome outcome;
  if (Status s = import_reports(dir, csv, outcome); !s.is_ok()) {
    err << "firelog: import: " << s.message() << "\n";
    return 1;
  }
  // Problems in the rows are told one to a line on the error stream and give exit code 1, the same
  // as a failure to read or write.
  if (!outcome.problems.empty()) {
    err << "firelog: import: " << csv_path.string() << " is not imported, nothing is written ("
        << plural(outcome.problems.size(), "problem", "problems") << "):\n";
    for (const ImportProblem& p : outcome.problems) err << p.text() << "\n";
    return 1;
  }
  out << "imported " << plural(outcome.added, "report", "reports") << " from " << csv_path.string()
      << " into " << dir.root().string();
  // The range names the first and last report in the order of the file, which need not be the
  // lowest and highest number. A single report is named once.
  if (outcome.added > 0) {
    out << " (" << report_number_text(outcome.first);
    if (outcome.added > 1) out << " to " << report_number_text(outcome.last);
    out << ")";
  }
  out << "\n";
  return 0;
}

}  // namespace firelog
