/*
 * Adds the reports of a CSV file to the incident and response files, all of them or none.
 * run_import takes the lock, finishes a journal left by a run that was cut off, and reads the CSV;
 * import_reports then loads the present files and what the rows are checked against. build_rows
 * gives each row a RowBuilder, which writes the values into one incident and one response record
 * and puts what it finds wrong into one shared list. If that list stays empty, the new records,
 * the sorted indexes, the counters and the audit lines go into a single journal, which is
 * committed as the last step.
 */
#include "app/tools/import.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <set>

#include "app/tools/csv.h"
#include "app/tools/report_columns.h"
#include "app/tools/tool_lock.h"
#include "shared/common.h"
#include "shared/date_time.h"
#include "shared/records/audit_log.h"
#include "shared/records/control_record.h"
#include "shared/records/incident_records.h"
#include "shared/records/indexed_file.h"
#include "shared/records/journal.h"
#include "shared/records/master_info.h"
#include "shared/records/master_records.h"
#include "shared/records/registry.h"
#include "shared/records/report_number.h"
#include "shared/records/response_record.h"
#include "shared/records/sort.h"

namespace firelog {
namespace {

// The columns every row must have.
constexpr std::string_view kRequiredColumns[] = {"report_number", "call_date"};

// An empty string is no number. Passing this test is what lets the callers below use std::stoi and
// std::stod, which throw on text without a number.
bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Why `value` cannot be stored as text; empty when it can. The records hold
// one byte a character.
std::string unprintable(std::string_view value) {
  // Taken as unsigned, so a byte above 7F is not negative: the comparison holds and c >> 4 stays
  // within the 16 hex digits. Byte E9 is reported as E9h.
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
struct FileBytes {
  std::string name;
  int record_length = 0;
  std::string bytes;

  // Needs record_length set, as read_records does, since the default 0 would divide by zero.
  std::int64_t records() const { return static_cast<std::int64_t>(bytes.size()) / record_length; }
};

// What the rows are checked against, read from the data directory.
struct Context {
  // Filled before the first row is built and not changed by the rows: a number that comes twice
  // within the CSV is caught by build_rows, not through on_file.
  MasterInfoRecord info;
  std::set<std::string> departments;  // the live mutual aid masters' IDs as stored
  std::set<std::string> on_file;      // report numbers of the incident and response records
};

// Builds the two records of one row. Both start as encoded empty records, so a column left blank
// or absent keeps what the layouts put there. A refused value may leave a record partly filled;
// that does no harm because import_reports writes nothing once a problem is listed. The context
// and the problem list are held by reference and must outlive the builder.
class RowBuilder {
 public:
  RowBuilder(const Context& context, int line, std::vector<ImportProblem>& problems)
      : context_(context),
        line_(line),
        problems_(problems),
        incident_(encode_incident(IncidentRecord{})),
        response_(encode_response(ResponseRecord{})) {}

  // Fills the fields of `column` from `value` (blank: left as the layouts
  // have them).
  void fill(const ReportColumn& column, const std::string& value);
  // The checks between columns, once every column is filled.
  void check_row();

  // Read back from the response record, so it has the stored form that the keys on file have. It
  // is blank while no valid number has been written.
  std::string report_number() const {
    return FieldReader(response_.record()).text(kReportNumberKey[0]);
  }
  // Filled up to the full record length, since records lie end to end in the data file and a short
  // one would shift all that follow.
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
  // Views of the column names, so the columns must outlive the builder.
  std::set<std::string_view> given_;
};

// A column may have its place in the incident record, in the response record or in both, at
// different positions and widths; each field is therefore paired with the writer of its own
// record.
template <typename Each>
void RowBuilder::each_field(const ReportColumn& column, Each each) {
  for (const FieldDef* f : fields_of(column).incident) each(incident_, *f);
  for (const FieldDef* f : fields_of(column).response) each(response_, *f);
}

void RowBuilder::fill(const ReportColumn& column, const std::string& value) {
  if (value.empty()) return;
  if (std::string why = write(column, value); !why.empty()) problem(column.name, std::move(why));
  // Noted even when the value was refused, so a wrong call date is not reported as missing as
  // well.
  given_.insert(column.name);
}

std::string RowBuilder::write(const ReportColumn& c, const std::string& value) {
  // Text of several lines is let through here because its line breaks are below 20h; write_lines
  // tests each line by itself.
  if (std::string why = unprintable(value); !why.empty() && c.form != ColumnForm::kLines) {
    return why;
  }
  // Choices and lists are matched in capitals; the other forms use the value as it was typed.
  const std::string code = upper_case(value);
  switch (c.form) {
    case ColumnForm::kReportNumber: {
      const size_t dash = value.find('-');
      const std::string call = value.substr(0, dash);
      // Without a dash the suffix is 0: "123" is the same report as "123-0". A dash with nothing
      // after it leaves an empty suffix, which is refused. The limit of six digits also keeps
      // std::stoi in range.
      const std::string suffix = dash == std::string::npos ? "0" : value.substr(dash + 1);
      if (!all_digits(call) || call.size() > 6 || !all_digits(suffix) || suffix.size() > 2 ||
          std::stoi(call) == 0) {
        return in_quotes(value) +
               " is no report number: a call number of 1 to 999999, \"-\" and a suffix of 0 to 99";
      }
      // A float holds whole numbers up to 16,777,216 exactly, so even 999999 passes through
      // unrounded.
      const std::string number = make_report_number(std::stof(call), std::stof(suffix));
      each_field(c, [&](FieldWriter& w, const FieldDef& f) { w.text(f, number); });
      return "";
    }
    case ColumnForm::kText: {
      std::string why;
      // Each target is measured by its own width. If one of two refuses, the other may already be
      // written, but the reason returned still stops the import.
      each_field(c, [&](FieldWriter& w, const FieldDef& f) {
        if (static_cast<int>(value.size()) > f.width) {
          why = too_long(value, f.width);
        } else {
          w.text(f, value);
        }
      });
      return why;
    }
    case ColumnForm::kNumber:
    case ColumnForm::kAmountText: {
      std::string why;
      each_field(c, [&](FieldWriter& w, const FieldDef& f) {
        if (!all_digits(value) || static_cast<int>(value.size()) > f.width) {
          why =
              in_quotes(value) + " is no number of at most " + std::to_string(f.width) + " digits";
        } else if (c.form == ColumnForm::kAmountText) {
          // An amount kept as text is set to the right of its field: "250" in six characters has
          // three blanks before it.
          w.text(f, right_justify(value, f.width));
        } else {
          w.number(f, std::stod(value));
        }
      });
      return why;
    }
    case ColumnForm::kHundredths: {
      const size_t point = value.find('.');
      const std::string whole = value.substr(0, point);
      std::string part = point == std::string::npos ? "" : value.substr(point + 1);
      std::string why;
      // Two of the field's digits are for the decimals, so a width of 6 leaves four before the
      // point. "12." passes as 12.00, but ".5" is refused, as it has no digit before the point.
      each_field(c, [&](FieldWriter& w, const FieldDef& f) {
        if (!all_digits(whole) || (!part.empty() && !all_digits(part)) || part.size() > 2 ||
            static_cast<int>(whole.size()) > f.width - 2) {
          why = in_quotes(value) + " is no number of at most " + std::to_string(f.width - 2) +
                " digits and two decimals";
          return;
        }
        std::string cents = part;
        // Zeros are added on the right, so one decimal counts as tenths: "12.5" gives "50" and is
        // stored as 12 * 100 + 50 = 1250. The lambda pads a copy, as it may run for more than one
        // field.
        cents.resize(2, '0');
        w.number(f, std::stod(whole) * 100 + std::stod(cents));
      });
      return why;
    }
    case ColumnForm::kChoice: {
      // One character that must be among the choices; the size is tested first, so code[0] is
      // there to be read.
      if (code.size() != 1 || c.choices.find(code[0]) == std::string_view::npos) {
        std::string listed;
        for (char k : c.choices) listed += std::string(listed.empty() ? "" : ", ") + k;
        return in_quotes(value) + " is none of " + listed;
      }
      each_field(c, [&](FieldWriter& w, const FieldDef& f) {
        if (f.kind == FieldKind::kDigits) {
          // A digit choice is stored as its value, '3' as 3, so the choices of such a column have
          // to be digits.
          w.number(f, code[0] - '0');
        } else {
          w.text(f, code);
        }
      });
      return "";
    }
    case ColumnForm::kCode: {
      const auto fields = fields_of(c).incident;
      // Each digit has a field of its own in the incident record, so the length must match exactly
      // and leading zeros have to be given: "041" fills three fields with 0, 4 and 1.
      if (!all_digits(value) || value.size() != fields.size()) {
        return in_quotes(value) + " is no code of " + plural(fields.size(), "digit", "digits");
      }
      for (size_t k = 0; k < fields.size(); ++k) incident_.number(*fields[k], value[k] - '0');
      return "";
    }
    case ColumnForm::kDate: {
      Date date;
      // The faults are told apart so that the message can name the real cause. Past the switch,
      // the date is good.
      switch (read_date_text(value, date)) {
        case DateTextFault::kNone:
          break;
        case DateTextFault::kNotADate:
          return in_quotes(value) + " is no date YYYY-MM-DD or YYMMDD";
        case DateTextFault::kYearOutside:
          return in_quotes(value) + " is outside the years " + std::to_string(kFirstFullYear) +
                 " to " + std::to_string(kLastFullYear) + " that the files' two digits can keep";
        case DateTextFault::kNotOnCalendar:
          return in_quotes(value) + " is no day of the calendar (month " +
                 std::to_string(date.month) + " of " + std::to_string(date.full_year()) + " has " +
                 std::to_string(last_day_of_month(date.month, date.year)) + " days)";
      }
      // The incident record keeps the date as month, day and year in three texts, the response
      // record as one number: 990305 becomes "03", "05" and "99" in the one and 990305 in the
      // other. A column without three incident fields leaves that record alone.
      const auto parts = fields_of(c).incident;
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
    case ColumnForm::kTime: {
      std::string hours, minutes;
      // With a colon the hour may have one digit, so "7:05" and "0705" mean the same. Without one
      // exactly four characters are needed: "705" leaves both parts empty and is refused below.
      if (const size_t colon = value.find(':'); colon != std::string::npos) {
        hours = value.substr(0, colon);
        minutes = value.substr(colon + 1);
      } else if (value.size() == 4) {
        hours = value.substr(0, 2);
        minutes = value.substr(2);
      }
      const bool digits =
          all_digits(hours) && hours.size() <= 2 && all_digits(minutes) && minutes.size() == 2;
      // The parts are converted after the digit test, since std::stod would throw on empty text.
      const ClockTime time =
          digits ? ClockTime::from_parts(std::stod(hours), std::stod(minutes)) : ClockTime{};
      if (!digits || !time.is_valid()) {
        return in_quotes(value) + " is no time from 00:00 to 24:00 (hhmm or hh:mm)";
      }
      each_field(c, [&](FieldWriter& w, const FieldDef& f) { w.number(f, time.hhmm()); });
      return "";
    }
    case ColumnForm::kTelephone: {
      std::string digits;
      for (char ch : value) {
        // Dashes and blanks are dropped wherever they stand, so ten digits in a row pass too.
        if (ch != '-' && ch != ' ') digits += ch;
      }
      if (!all_digits(digits) || digits.size() != 10) {
        return in_quotes(value) + " is no telephone number AAA-EEE-NNNN";
      }
      auto put = [&](FieldWriter& w, std::vector<const FieldDef*> parts) {
        // A record without the three fields of this column is passed over.
        if (parts.size() != 3) return;
        // The ten digits are split 3, 3 and 4, each part stored as a number.
        w.number(*parts[0], std::stod(digits.substr(0, 3)));
        w.number(*parts[1], std::stod(digits.substr(3, 3)));
        w.number(*parts[2], std::stod(digits.substr(6)));
      };
      put(incident_, fields_of(c).incident);
      put(response_, fields_of(c).response);
      return "";
    }
    case ColumnForm::kList:
      return write_list(c, fields_of(c).response, code);
    case ColumnForm::kLines:
      return write_lines(fields_of(c).response, value);
  }
  return "";
}

// Splits the value at blanks and puts each part, in its stored form, into the next free field, so
// the list is filled from the front without gaps.
std::string RowBuilder::write_list(const ReportColumn& c,
                                   const std::vector<const FieldDef*>& fields,
                                   const std::string& value) {
  std::vector<std::string> values;
  for (size_t at = 0; at < value.size();) {
    // std::min turns "no further blank" into the end of the text. In "E1  E2" the second blank
    // gives an empty piece, which the next line skips.
    const size_t end = std::min(value.find(' ', at), value.size());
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
        // Compared as the master information stores it, set to the right: "3" in a field of three
        // characters is looked up with two blanks before it.
        fitted = right_justify(v, f.width);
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
        // Brings the ID to the form in which the departments were loaded, without which the lookup
        // would miss.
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
    // Compared after fitting, so two spellings that would be stored alike count as the same value.
    if (std::find(stored.begin(), stored.end(), fitted) != stored.end()) {
      return in_quotes(v) + " is given twice";
    }
    stored.push_back(fitted);
    response_.text(f, fitted);
  }
  return "";
}

// Unlike a list, the text keeps its blank lines in the middle, each taking a field; those at the
// end are dropped before the lines are counted.
std::string RowBuilder::write_lines(const std::vector<const FieldDef*>& fields,
                                    const std::string& value) {
  std::vector<std::string> lines;
  // With <= the piece after a last line break is taken too, as an empty line; the step to end + 1
  // then goes past the size and ends the loop.
  for (size_t at = 0; at <= value.size();) {
    const size_t end = std::min(value.find('\n', at), value.size());
    std::string line = value.substr(at, end - at);
    // Lines ended by CR LF leave the CR at their end, which unprintable would refuse.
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
      // Lines are counted from 1 within the value, not within the CSV file.
      return "line " + std::to_string(k + 1) + " is longer than the " +
             std::to_string(fields[k]->width) + " characters of a line";
    }
    response_.text(*fields[k], lines[k]);
  }
  return "";
}

// Works on the decoded response record and not on the typed values, so columns left blank or
// refused take part with what the record holds for them.
void RowBuilder::check_row() {
  const ResponseRecord r = decode_response(response_.record());
  if (r.alerted_other != 'Y' && !trim_blanks(r.alerted_other_name).empty()) {
    problem("alerted_other_name", "is given only with alerted_other Y");
  }
  // Zero stands for no code, so two codes left out are not the same code given twice.
  if (r.police_code_2 != 0 && r.police_code_2 == r.police_code_1) {
    problem("police_code_2", "is the same as police_code_1");
  }
  static constexpr std::string_view kKinds[] = {"structure", "contents", "vehicle"};
  for (size_t k = 0; k < 3; ++k) {
    // The two arrays run in the order of kKinds. A loss equal to the value passes.
    if (r.estimated_losses[k] > r.estimated_values[k]) {
      problem("loss_" + std::string(kKinds[k]),
              "is more than value_" + std::string(kKinds[k]) + " of the same kind");
    }
  }
  const auto given = std::count_if(r.department_ids.begin(), r.department_ids.end(),
                                   [](const std::string& id) { return !trim_blanks(id).empty(); });
  // R takes any number of departments the record has room for, G takes one, and any other letter
  // takes none.
  if (given > 0 && r.mutual_aid != 'R' && r.mutual_aid != 'G') {
    problem("department_ids", "are given only with mutual_aid R or G");
  } else if (given > 1 && r.mutual_aid == 'G') {
    problem("department_ids", "hold one department only with mutual_aid G");
  }
}

// The bytes of a data file or index, checked to hold whole records.
Status read_records(const Directory& dir, std::string_view name, int record_length,
                    FileBytes& file) {
  // The length is set even for a missing file, so records() works and gives 0.
  file.name = std::string(name);
  file.record_length = record_length;
  file.bytes.clear();
  // A data file or index not made yet counts as empty.
  if (!dir.exists(name)) return Status::ok();
  RecordFile open;
  // Opened just to ask whether records can be added, then closed before the bytes are read as a
  // whole.
  if (Status s = dir.open(name, record_length, open); !s.is_ok()) return s;
  if (Status s = appendable(open); !s.is_ok()) return s;
  open.close();
  Status read = dir.read_whole(name, file.bytes);
  // A file gone since the test above is treated like one that was missing from the start.
  return read.is_not_found() ? Status::ok() : read;
}

// The data file of `kind` and its primary index, which must hold one entry
// per record. A work file left by an interrupted rebuild may hold the live
// records that the data file lacks: the import waits until it is dealt
// with.
Status read_family(const Directory& dir, const FileDef& kind, FileBytes& data, FileBytes& index) {
  if (dir.exists(kind.work_name())) {
    return Status::corruption(kind.work_name() + " is left by an interrupted rebuild of " +
                              std::string(kind.data_name) +
                              "; nothing is added until firelog check --repair has dealt with it");
  }
  if (Status s = read_records(dir, kind.data_name, kind.record_length, data); !s.is_ok()) return s;
  const IndexDef& primary = kind.primary();
  if (Status s = read_records(dir, primary.name, primary.entry_length, index); !s.is_ok()) {
    return s;
  }
  // The new index is made from the bytes of the old one plus the entries of the added records, so
  // a missing or surplus entry would be carried along.
  if (index.records() != data.records()) {
    return Status::corruption(std::string(primary.name) + " holds " +
                              std::to_string(index.records()) + " entries for the " +
                              std::to_string(data.records()) + " records of " +
                              std::string(kind.data_name) +
                              "; nothing is added until firelog check --repair has mended it");
  }
  return Status::ok();
}

// Neither file has to exist. Without the master information its default stays, and without the
// mutual aid masters the set is empty, so any department given in a row is refused.
Status load_context(const Directory& dir, Context& context) {
  std::string bytes;
  if (Status s = dir.read_whole(kMasterInfoFile, bytes); s.is_ok()) {
    context.info = decode_master_info(bytes);
  } else if (!s.is_not_found()) {
    return s;
  }
  if (Status s = dir.read_whole(kMutualAidFile.data_name, bytes); s.is_ok()) {
    // Steps through whole records; a shorter piece at the end is not decoded.
    for (size_t at = 0; at + kMutualAidFile.record_length <= bytes.size();
         at += kMutualAidFile.record_length) {
      const MasterRecord m =
          decode_master(std::string_view(bytes).substr(at, kMutualAidFile.record_length));
      // Deleted masters are left out, so a new report cannot name a department that is gone.
      if (!m.deleted()) context.departments.insert(m.id_number);
    }
  } else if (!s.is_not_found()) {
    return s;
  }
  return Status::ok();
}

void collect_keys(const FileBytes& data, std::set<std::string>& keys) {
  for (std::int64_t r = 0; r < data.records(); ++r) {
    // In both files the report number is the first field of the record. Duplicates fall together
    // in the set.
    keys.insert(data.bytes.substr(static_cast<size_t>(r * data.record_length), kReportNumberWidth));
  }
}

// The rows of the CSV text, checked and built; the problems go to `problems`.
struct BuiltRow {
  // The key is kept beside the two finished records, as the index entries, the audit lines and the
  // outcome need it.
  std::string report_number;
  std::string incident;
  std::string response;
};

// Goes on after a problem, so one run reports as many as it can find. Rows with problems are
// returned as well, so the caller must not use the result unless the problem list is empty.
std::vector<BuiltRow> build_rows(std::string_view csv, const Context& context,
                                 std::vector<ImportProblem>& problems) {
  std::vector<CsvProblem> syntax;
  const std::vector<CsvRow> rows = parse_csv(csv, syntax);
  if (rows.empty()) {
    problems.push_back({1, "", "no header row naming the columns"});
    return {};
  }
  const CsvRow& header = rows.front();
  // One place for each header field, with nullptr for a name unknown or given twice, so that
  // column k stays matched to value k of every row.
  std::vector<const ReportColumn*> columns;
  std::map<std::string, int> named;
  for (const std::string& raw : header.fields) {
    std::string name = trim_blanks(raw);
    // Goes through unsigned char because std::tolower is undefined for negative values other than
    // EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    const ReportColumn* column = find_report_column(name);
    if (!column) {
      problems.push_back({header.line, name, "no such column (the README lists the columns)"});
    } else if (named.contains(name)) {
      problems.push_back({header.line, name, "is named twice"});
      // The first column of that name keeps its values; the second is not filled in over it.
      column = nullptr;
    }
    named.emplace(name, header.line);
    columns.push_back(column);
  }
  for (std::string_view required : kRequiredColumns) {
    if (!named.contains(std::string(required))) {
      problems.push_back({header.line, std::string(required), "missing; every report needs it"});
    }
  }
  auto column_name = [&](size_t k) {
    // A syntax problem may lie beyond the last header field or in a column not recognised; its
    // column name is then left empty.
    return k < columns.size() && columns[k] ? std::string(columns[k]->name) : std::string();
  };
  // Waits until the header has been read, because the parser knows fields by number and the
  // message names the column.
  for (const CsvProblem& p : syntax) problems.push_back({p.line, column_name(p.field), p.why});

  std::vector<BuiltRow> built;
  // The line on which each number was first seen, for the message about a second one.
  std::map<std::string, int> first_line;
  for (size_t n = 1; n < rows.size(); ++n) {
    const CsvRow& row = rows[n];
    // With a wrong count there is no telling which value belongs to which column, so the row is
    // not looked at further.
    if (row.fields.size() != header.fields.size()) {
      problems.push_back({row.line, "",
                          std::to_string(row.fields.size()) + " values where the header names " +
                              std::to_string(header.fields.size()) + " columns"});
      continue;
    }
    RowBuilder builder(context, row.line, problems);
    for (size_t k = 0; k < columns.size(); ++k) {
      if (columns[k]) builder.fill(*columns[k], trim_blanks(row.fields[k]));
    }
    // The tests that follow are a chain, so a number gives one message at most: missing, refused
    // earlier, given again in this file, or already on file.
    const std::string number = builder.report_number();
    if (!builder.gave("report_number")) {
      problems.push_back({row.line, "report_number", "missing; every report needs one"});
    } else if (trim_blanks(number).empty()) {
      // The value was refused: said above.
    } else if (auto [at, added] = first_line.emplace(number, row.line); !added) {
      problems.push_back({row.line, "report_number",
                          report_number_text(number) + " is given again (first on line " +
                              std::to_string(at->second) + ")"});
    } else if (context.on_file.contains(number)) {
      problems.push_back(
          {row.line, "report_number", report_number_text(number) + " is already on file"});
    }
    // A header without the column was reported once already; this is for rows that leave the value
    // blank.
    if (!builder.gave("call_date") && named.contains("call_date")) {
      problems.push_back({row.line, "call_date", "missing; every report needs one"});
    }
    // Has to come after all columns are filled, since their order in the CSV is free.
    builder.check_row();
    built.push_back({number, builder.incident(), builder.response()});
  }
  return built;
}

// The journal entries adding `rows` to the data file of `kind`, its sorted
// index and its counter.
void add_to_journal(const FileDef& kind, const FileBytes& data, const FileBytes& index,
                    const std::vector<BuiltRow>& rows, std::string BuiltRow::*record,
                    Journal& journal) {
  // The member pointer chooses which of a row's two records is added, so one function serves both
  // files.
  std::string added;
  std::string entries = index.bytes;
  // New records are numbered on from the last one: with 120 on file, the first row becomes record
  // 121. The audit lines count in the same way and must stay in step.
  std::int64_t r = data.records();
  for (const BuiltRow& row : rows) {
    added += row.*record;
    ++r;
    entries += blank_fill(encode_index_entry(row.report_number, r, index.record_length),
                          index.record_length);
  }
  // The new entries stand at the end until here; sorting old and new together brings them to their
  // places among the keys.
  sort_records(entries, index.record_length);
  // The data file is added to at its present size, while the index is replaced whole, since new
  // entries may fall anywhere in it.
  journal.append(kind.data_name, data.bytes.size(), std::move(added));
  journal.replace(index.name, std::move(entries));
}

// Reads the control record from disk and not from the journal, so the two kinds need control files
// of their own: with a shared one, the second write would undo the first.
Status raise_counter(const Directory& dir, const FileDef& kind, std::int64_t by, Journal& journal) {
  std::string bytes;
  Status read = dir.read_whole(kind.control_name, bytes);
  if (!read.is_ok() && !read.is_not_found()) return read;
  // A missing file is decoded from empty bytes. The whole record is written back, with the one
  // counter raised and the rest as decoded.
  ControlRecord control = decode_control_record(bytes.substr(0, kControlRecordLength));
  control.e(kind.counter) += static_cast<double>(by);
  journal.write_at(kind.control_name, 0, encode_control_record(control));
  return Status::ok();
}

}  // namespace

std::string ImportProblem::text() const {
  std::string out = "line " + std::to_string(line);
  if (!column.empty()) out += ", column " + column;
  return out + ": " + why;
}

// Returns ok also when the rows have problems: a failed Status means the files could not be used
// or written, so the caller has to look at outcome.problems besides.
Status import_reports(const Directory& dir, std::string_view csv, ImportOutcome& outcome) {
  FileBytes incidents, incident_index, responses, response_index;
  if (Status s = read_family(dir, kIncidentFile, incidents, incident_index); !s.is_ok()) return s;
  if (Status s = read_family(dir, kResponseFile, responses, response_index); !s.is_ok()) return s;
  Context context;
  if (Status s = load_context(dir, context); !s.is_ok()) return s;
  // A number counts as taken when either file has it, even if the other lacks its record.
  collect_keys(incidents, context.on_file);
  collect_keys(responses, context.on_file);

  std::vector<BuiltRow> rows = build_rows(csv, context, outcome.problems);
  // Header, syntax and row problems were found in separate passes. The stable sort brings them
  // into line order and keeps those of one line as they were found.
  std::stable_sort(outcome.problems.begin(), outcome.problems.end(),
                   [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
  // A CSV with a header alone ends here as a success with no reports.
  if (!outcome.problems.empty() || rows.empty()) return Status::ok();

  const auto count = static_cast<std::int64_t>(rows.size());
  // Record numbers go on from each file's own count, so the longer of the two decides whether the
  // rows fit.
  if (std::max(incidents.records(), responses.records()) + count > kRecordNumberLimit) {
    return Status::invalid("the reports do not fit: an index names at most " +
                           std::to_string(kRecordNumberLimit) + " records");
  }
  Journal journal;
  // Nothing is changed on disk yet: both files, their indexes and their counters gather in one
  // journal, so a report cannot end up in one file without the other.
  add_to_journal(kIncidentFile, incidents, incident_index, rows, &BuiltRow::incident, journal);
  add_to_journal(kResponseFile, responses, response_index, rows, &BuiltRow::response, journal);
  if (Status s = raise_counter(dir, kIncidentFile, count, journal); !s.is_ok()) return s;
  if (Status s = raise_counter(dir, kResponseFile, count, journal); !s.is_ok()) return s;
  // The audit lines go with the changes: a run cut off and finished by the
  // next start logs them all the same, once.
  if (AuditLog* log = audit_log_of(dir)) {
    // Held back here and handed to the journal below, so that lines are not logged for an import
    // that is never committed.
    log->hold();
    for (std::int64_t k = 0; k < count; ++k) {
      const BuiltRow& row = rows[static_cast<size_t>(k)];
      // The empty text is the record before the change, as an added record has none.
      log->record_written(kIncidentFile, AuditKind::kImport, incidents.records() + k + 1, "",
                          row.incident);
      log->record_written(kResponseFile, AuditKind::kImport, responses.records() + k + 1, "",
                          row.response);
    }
    journal.audit(log->take_held());
  }
  if (Status s = commit_journal(dir, journal); !s.is_ok()) return s;
  // Filled after the commit, so the outcome lists reports that are really on file, in the order of
  // the CSV.
  for (const BuiltRow& row : rows) outcome.reports.push_back(row.report_number);
  return Status::ok();
}

// The largest file taken to import, read whole.
constexpr std::uint64_t kMaxImportBytes = std::uint64_t{8} << 30;

int run_import(const Directory& dir, const std::filesystem::path& csv_path, std::ostream& out,
               std::ostream& err) {
  DirectoryLock lock;
  // Taken before anything is read and kept by the local variable, since the counts and keys read
  // later must still hold at the commit.
  if (!lock_data_directory(dir, "import", lock, err)) return 1;
  bool finished = false;
  // Must come before import_reports reads the files: otherwise record counts and report numbers
  // would lack what the earlier run was still to add.
  if (Status s = finish_journal(dir, &finished); !s.is_ok()) {
    err << "firelog: import: " << s.message() << "\n";
    return 1;
  }
  if (finished) out << "finished the import that was cut off before\n";
  std::string csv;
  // The file to import is the user's to name: a link or a pipe is read.
  if (Status s = dir.files().read_input(csv_path, csv, kMaxImportBytes); !s.is_ok()) {
    err << "firelog: import: cannot read " << csv_path.string() << ": " << reason_of(s) << "\n";
    return 1;
  }
  ImportOutcome outcome;
  if (Status s = import_reports(dir, csv, outcome); !s.is_ok()) {
    err << "firelog: import: " << s.message() << "\n";
    return 1;
  }
  // Here the Status was ok, but problems were found; each is printed on a line of its own and the
  // run ends with 1.
  if (!outcome.problems.empty()) {
    err << "firelog: import: " << csv_path.string() << " is not imported, nothing is written ("
        << plural(outcome.problems.size(), "problem", "problems") << "):\n";
    for (const ImportProblem& p : outcome.problems) err << p.text() << "\n";
    return 1;
  }
  out << "imported " << plural(outcome.reports.size(), "report", "reports") << " from "
      << csv_path.string() << " into " << dir.root().string();
  if (!outcome.reports.empty()) {
    // First and last in the order of the CSV, which need not be the lowest and highest numbers. A
    // single report is named once, without "to".
    out << " (" << report_number_text(outcome.reports.front());
    if (outcome.reports.size() > 1) out << " to " << report_number_text(outcome.reports.back());
    out << ")";
  }
  out << "\n";
  return 0;
}

}  // namespace firelog
