/*
 * Turns the live records of a data directory into tables of text values with a type for each
 * column. gather_export first loads the Vocabulary that explains the codes, then the journal, then
 * the four record files whole into memory. It picks the reports by call date and hands them, with
 * their incident records, to Gathering, which has laid out the tables in its constructor and
 * appends rows to them. Attendance and patient lines follow for the picked reports. Records are
 * passed about as views into the loaded buffers, so those buffers must stay unchanged until the
 * last row is added.
 */
#include "app/tools/export.h"

#include <cstdio>
#include <map>
#include <ostream>

#include "app/tools/report_columns.h"
#include "shared/common.h"
#include "shared/records/attendance_record.h"
#include "shared/records/ems_record.h"
#include "shared/records/incident_masters.h"
#include "shared/records/incident_records.h"
#include "shared/records/journal.h"
#include "shared/records/master_info.h"
#include "shared/records/master_records.h"
#include "shared/records/registry.h"
#include "shared/records/report_number.h"
#include "shared/records/response_record.h"

namespace firelog {
namespace {

constexpr std::string_view kAmbulanceCall = "AMBULANCE CALL";
constexpr std::string_view kOther = "OTHER";
// In the order of the condition codes, which count from 1: code 3 is CRITICAL.
constexpr std::string_view kConditions[] = {"GOOD", "FAIR", "CRITICAL", "OTHER"};

// The whole records of a data file, read whole, once.
struct Records {
  std::string bytes;
  int length = 0;

  // A partial record at the end is not counted: 1050 bytes at a length of 500 make 2 records. A
  // length of 0, as before reading, gives none instead of dividing by zero.
  size_t count() const { return length ? bytes.size() / static_cast<size_t>(length) : 0; }
  // The view points into `bytes` and ends with it; `k` must be below count().
  std::string_view at(size_t k) const {
    return std::string_view(bytes).substr(k * static_cast<size_t>(length),
                                          static_cast<size_t>(length));
  }
};

Status read_records(const Directory& dir, const FileDef& kind, Records& records,
                    const std::optional<Journal>& journal) {
  records.length = kind.record_length;
  Status s = dir.read_whole(kind.data_name, records.bytes);
  // A missing file is no failure: it leaves no records, unless the work file below has them.
  if (!s.is_ok() && !s.is_not_found()) return s;
  // A rebuild cut off after giving up the data file left the live records
  // in its work file, which the next start gives the data file's name.
  if (records.bytes.empty() && dir.exists(kind.work_name())) {
    if (Status w = dir.read_whole(kind.work_name(), records.bytes); !w.is_ok()) return w;
  }
  // Laid over the bytes last, so that the journal's changes reach the records whichever of the two
  // files they came from.
  if (journal) apply_journal(*journal, dir, kind.data_name, records.bytes);
  return Status::ok();
}

std::string integer_text(long long n) { return std::to_string(n); }

// A time as it leaves the suite, HH:MM; empty for one never filled in (0),
// which the screens leave as underscores.
std::string time_text(long long hhmm) {
  return hhmm == 0 ? "" : ClockTime::from_hhmm(static_cast<double>(hhmm)).text();
}

// The time dismissed, which the screens always show: HH:MM as it stands.
std::string shown_time_text(long long hhmm) {
  return ClockTime::from_hhmm(static_cast<double>(hhmm)).text();
}

// Empty only when all three parts are 0. Otherwise the parts are filled with zeros to 3, 3 and 4
// digits: 555, 42 and 7 give 555-042-0007.
std::string telephone_text(long long area, long long exchange, long long number) {
  if (area == 0 && exchange == 0 && number == 0) return "";
  return zero_fill(static_cast<double>(area), 3) + "-" +
         zero_fill(static_cast<double>(exchange), 3) + "-" +
         zero_fill(static_cast<double>(number), 4);
}

// A date as it leaves the suite, YYYY-MM-DD with the year in full; empty
// for one never filled in.
std::string date_text(const Date& date) { return date.is_unset() ? "" : date.iso_text(); }

// What the directory says about the codes: the master information, the
// mutual aid masters and the code descriptions of the incident reporting.
class Vocabulary {
 public:
  // Files that are missing leave the lookups with nothing to find, and the export goes on with
  // empty descriptions; any other read error ends it.
  Status load(const Directory& dir) {
    std::string bytes;
    if (Status s = dir.read_whole(kMasterInfoFile, bytes); s.is_ok()) {
      info_ = decode_master_info(bytes);
    } else if (!s.is_not_found()) {
      return s;
    }
    Records masters;
    // Read without a journal: the words are loaded before gather_export has read one.
    if (Status s = read_records(dir, kMutualAidFile, masters, std::nullopt); !s.is_ok()) return s;
    for (size_t k = 0; k < masters.count(); ++k) {
      const MasterRecord m = decode_master(masters.at(k));
      // Where an ID occurs twice among the masters not deleted, emplace keeps the first.
      if (!m.deleted()) departments_.emplace(m.id_number, trim_blanks(m.name));
    }
    Records codes;
    if (Status s = read_records(dir, kCodeDescriptionFile, codes, std::nullopt); !s.is_ok()) {
      return s;
    }
    for (size_t k = 0; k < codes.count(); ++k) {
      CodeDescriptionRecord group = decode_code_description(codes.at(k));
      // The key is copied before the group is moved from, since a pair builds its first member
      // before its second.
      groups_.emplace(group.group_key, std::move(group));
    }
    return Status::ok();
  }

  const MasterInfoRecord& info() const { return info_; }

  // The description of a classification code (its digits) of the group
  // with base key `base`, as the incident report finds it.
  std::string code(std::string_view base, std::string_view digits) const {
    // Found in two steps: the base and digits choose the group, then the group is asked for the
    // digits. An unknown group gives an empty description.
    auto group = groups_.find(code_group_key(base, digits));
    return group == groups_.end() ? "" : trim_blanks(group->second.description_of(digits));
  }
  // The ID must match the master's byte for byte, so it is passed as stored, with its blanks.
  std::string department(const std::string& id) const {
    auto found = departments_.find(id);
    return found == departments_.end() ? "" : found->second;
  }
  // Types count from 1 and the titles from 0, so type 3 reads call_titles[2]. Type 6 has a fixed
  // title, and anything outside 1 to 6 has none.
  std::string activity(long long type) const {
    if (type >= 1 && type <= 5) return trim_blanks(info_.call_titles[type - 1]);
    return type == 6 ? std::string(kAmbulanceCall) : "";
  }
  std::string police(long long code) const {
    if (code >= 1 && code <= 5) return trim_blanks(info_.pd_names[code - 1]);
    return code == 6 ? std::string(kOther) : "";
  }
  std::string hospital(long long code) const {
    if (code >= 1 && code <= 5) return trim_blanks(info_.hospital_names[code - 1]);
    return code == 6 ? std::string(kOther) : "";
  }
  // `item` counts from 0, unlike the item number in the equipment table.
  std::string equipment(size_t item) const {
    return trim_blanks(info_.equipment_descriptions.at(item));
  }

 private:
  MasterInfoRecord info_;
  std::map<std::string, std::string> departments_;
  std::map<std::string, CodeDescriptionRecord> groups_;
};

// The fields of a column in the record the export reads it from: the
// response record's copy where there is one.
const std::vector<const FieldDef*>& source_fields(const ReportColumn& c) {
  return c.response.empty() ? fields_of(c).incident : fields_of(c).response;
}

// What a column's values are: numbers for digits, text for the rest.
ValueType type_of(const ReportColumn& c) {
  // Must agree with the text column_value makes for the same form. Classification codes fall to
  // the default and stay text, which keeps a leading zero.
  switch (c.form) {
    case ColumnForm::kNumber:
    case ColumnForm::kAmountText:
      return ValueType::kInteger;
    case ColumnForm::kHundredths:
      return ValueType::kReal;
    case ColumnForm::kChoice:
      // A choice may be stored as digits or as a letter; its first field decides, by the same test
      // column_value uses.
      return !source_fields(c).empty() && source_fields(c).front()->kind == FieldKind::kDigits
                 ? ValueType::kInteger
                 : ValueType::kText;
    case ColumnForm::kDate:
    case ColumnForm::kTime:
      return ValueType::kDateOrTime;
    default:
      return ValueType::kText;
  }
}

// The value of a column read from the record that holds it, in the form
// the import takes; empty when the report has no such record.
std::string column_value(const ReportColumn& c, std::string_view incident,
                         std::string_view response) {
  // The same choice as in source_fields: a field describes a place in one record layout and would
  // read the wrong bytes from the other.
  const std::string_view record = c.response.empty() ? incident : response;
  const std::vector<const FieldDef*>& fields = source_fields(c);
  FieldReader reader(record);
  // Without this a report that has no incident record would be read past an empty view, and a
  // column without fields would have no front().
  if (fields.empty() || record.empty()) return "";
  const FieldDef& f = *fields.front();
  switch (c.form) {
    case ColumnForm::kReportNumber:
      return report_number_text(reader.text(f));
    case ColumnForm::kText:
      return trim_blanks(reader.text(f));
    case ColumnForm::kNumber:
    case ColumnForm::kAmountText:
      return integer_text(reader.integer(f));
    case ColumnForm::kHundredths: {
      char text[32];
      // The stored integer counts hundredths: 1234 becomes 12.34.
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(reader.integer(f)) / 100);
      return text;
    }
    case ColumnForm::kChoice:
      if (f.kind == FieldKind::kDigits) return integer_text(reader.integer(f));
      return trim_blanks(reader.text(f));
    case ColumnForm::kCode: {
      std::string digits;
      // One digit for each field, so the code is as long as its list of fields and zeros hold
      // their place: 4, 0 and 1 give 401.
      for (const FieldDef* d : fields) digits += std::to_string(reader.integer(*d) % 10);
      return digits;
    }
    case ColumnForm::kDate:
      // Dates are stored either as three separate fields or as one YYMMDD number.
      if (fields.size() == 3) {
        return date_text(Date::from_fields(reader.text(*fields[0]), reader.text(*fields[1]),
                                           reader.text(*fields[2])));
      }
      return date_text(Date::from_yymmdd(reader.number(f)));
    case ColumnForm::kTime:
      if (c.name == "time_dismissed") return shown_time_text(reader.integer(f));
      return time_text(reader.integer(f));
    case ColumnForm::kTelephone:
      if (fields.size() != 3) return "";
      return telephone_text(reader.integer(*fields[0]), reader.integer(*fields[1]),
                            reader.integer(*fields[2]));
    case ColumnForm::kLines: {
      // Empty lines at the end are dropped, but those between are kept so that the rest stay in
      // their places: A, empty, B, empty gives A, an empty line and B.
      std::vector<std::string> lines;
      for (const FieldDef* line : fields) lines.push_back(trim_blanks(reader.text(*line)));
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      std::string text;
      for (size_t k = 0; k < lines.size(); ++k) text += (k ? "\n" : "") + lines[k];
      return text;
    }
    case ColumnForm::kList:
      // A list has no single value; Gathering::add_list writes its entries to a table of their
      // own.
      return "";
  }
  return "";
}

// The columns with a description beside them: the classification codes,
// the activity type, the police departments and the mutual aid.
bool has_description(const ReportColumn& c) {
  // Asked both when the columns are laid out and when a row is filled, which keeps the extra
  // description cell under its heading.
  return !c.description_base.empty() || c.name == "activity_type" || c.name == "police_code_1" ||
         c.name == "police_code_2" || c.name == "mutual_aid";
}

std::string description_of(const ReportColumn& c, const std::string& value,
                           const Vocabulary& words) {
  if (!c.description_base.empty()) return words.code(c.description_base, value);
  // Must come before the conversion below, since std::stoll throws on a letter.
  if (c.name == "mutual_aid") return value == "R" ? "RECEIVED" : value == "G" ? "GIVEN" : "";
  // An empty value counts as code 0, which has no description. A column newly given a description
  // here must hold a number or be handled above.
  const long long code = value.empty() ? 0 : std::stoll(value);
  return c.name == "activity_type" ? words.activity(code) : words.police(code);
}

// These columns are left out of the reports table; their quantities become rows of the equipment
// table.
bool is_equipment(const ReportColumn& c) { return c.name.starts_with("equipment_quantity_"); }

// The columns of the EMS patients that tell who a patient is.
bool identifies_patient(std::string_view column) {
  // The names must be spelled as in kPatientColumns. A new column that tells who a patient is has
  // to be added here too, or it would go out even when patients are not asked for.
  return column == "patient_name" || column == "patient_address" || column == "city_state_zip" ||
         column == "telephone";
}

// Lays out the tables once, then appends rows by position: a row has no column names, so the order
// in each add method must match the columns set in the constructor.
class Gathering {
 public:
  Gathering(const Vocabulary& words, std::vector<ExportTable>& tables, bool with_patients)
      : words_(words), tables_(tables), with_patients_(with_patients) {
    ExportTable& reports = table("reports");
    for (const ReportColumn& c : report_columns()) {
      // add_report leaves out the same columns; the two tests must change together or values would
      // slide under the wrong headings.
      if (c.form == ColumnForm::kList || is_equipment(c)) continue;
      reports.columns.emplace_back(c.name);
      reports.types.push_back(type_of(c));
      if (has_description(c)) {
        reports.columns.push_back(std::string(c.name) + "_description");
        reports.types.push_back(ValueType::kText);
      }
    }
    for (const ReportColumn& c : report_columns()) {
      if (c.form != ColumnForm::kList) continue;
      ExportTable& list = table(list_table(c));
      list.columns = {"report_number", list_column(c)};
      list.types = {ValueType::kText, ValueType::kText};
      if (c.list == ListOf::kDepartments) {
        list.columns.push_back("name");
        list.types.push_back(ValueType::kText);
      }
    }
    ExportTable& equipment = table("equipment");
    equipment.columns = {"report_number", "item", "description", "quantity"};
    equipment.types = {ValueType::kText, ValueType::kInteger, ValueType::kText,
                       ValueType::kInteger};
    ExportTable& attendance = table("attendance");
    attendance.columns = {"report_number",  "id_number", "name",     "status",
                          "unit",           "td_time",   "position", "attendance_date",
                          "attendance_time"};
    attendance.types = {ValueType::kText, ValueType::kInteger,    ValueType::kText,
                        ValueType::kText, ValueType::kText,       ValueType::kDateOrTime,
                        ValueType::kText, ValueType::kDateOrTime, ValueType::kDateOrTime};
    ExportTable& patients = table("ems_patients");
    patients.columns = kPatientColumns;
    patients.types = {ValueType::kText,    ValueType::kInteger, ValueType::kText,
                      ValueType::kText,    ValueType::kText,    ValueType::kText,
                      ValueType::kInteger, ValueType::kText,    ValueType::kText,
                      ValueType::kInteger, ValueType::kText,    ValueType::kInteger,
                      ValueType::kText};
    if (!with_patients_) {
      // Types and columns are cut by the same full list of names, so they still pair up
      // afterwards.
      drop_identity(kPatientColumns, patients.types);
      drop_identity(kPatientColumns, patients.columns);
    }
  }

  void add_report(std::string_view response, std::string_view incident) {
    ExportTable& reports = table("reports");
    std::vector<std::string> row;
    for (const ReportColumn& c : report_columns()) {
      if (c.form == ColumnForm::kList) {
        // Adds to other tables while `reports` is still held. That reference stays good because
        // the constructor has made these tables already, so table() adds none here.
        add_list(c, response);
        continue;
      }
      if (is_equipment(c)) continue;
      std::string value = column_value(c, incident, response);
      const bool described = has_description(c);
      // Worked out before `value` is moved into the row, as it is looked up from it.
      std::string description = described ? description_of(c, value, words_) : "";
      row.push_back(std::move(value));
      if (described) row.push_back(std::move(description));
    }
    reports.rows.push_back(std::move(row));
    const ResponseRecord r = decode_response(response);
    const std::string number = report_number_text(r.report_number);
    for (size_t k = 0; k < r.equipment_quantities.size(); ++k) {
      // Equipment that was not used gets no row, so a report may have none in this table.
      if (r.equipment_quantities[k] == 0) continue;
      // The item number counts from 1 while the description is looked up from 0: the quantity at
      // index 2 is written as item 3.
      table("equipment")
          .rows.push_back({number, integer_text(static_cast<long long>(k + 1)), words_.equipment(k),
                           integer_text(static_cast<long long>(r.equipment_quantities[k]))});
    }
  }

  // One row for each record, in the order of the attendance columns; a time stored as 0 comes out
  // empty.
  void add_attendance(std::string_view record) {
    const AttendanceRecord a = decode_attendance(record);
    table("attendance")
        .rows.push_back({report_number_text(a.report_number),
                         integer_text(static_cast<long long>(a.id_number)), trim_blanks(a.name),
                         trim_blanks(a.status), trim_blanks(a.unit),
                         time_text(static_cast<long long>(a.td_time)), trim_blanks(a.position),
                         date_text(Date::from_yymmdd(a.attendance_date)),
                         time_text(static_cast<long long>(a.attendance_time))});
  }

  // The row is built in full, one value for each name in kPatientColumns, and cut down afterwards.
  void add_patient(std::string_view record) {
    const EmsRecord p = decode_ems(record);
    const auto transported = static_cast<long long>(p.transported_to);
    const auto condition = static_cast<long long>(p.patient_condition);
    std::vector<std::string> row = {
        report_number_text(p.report_number),
        integer_text(static_cast<long long>(p.patient_number)),
        trim_blanks(p.patient_name),
        trim_blanks(p.patient_address),
        trim_blanks(p.city_state_zip),
        telephone_text(static_cast<long long>(p.telephone_area),
                       static_cast<long long>(p.telephone_exchange),
                       static_cast<long long>(p.telephone_line)),
        integer_text(static_cast<long long>(p.age)),
        trim_blanks(std::string(1, p.refused_service)),
        trim_blanks(std::string(1, p.signed_refusal)),
        integer_text(transported),
        words_.hospital(transported),
        integer_text(condition),
        condition >= 1 && condition <= 4 ? std::string(kConditions[condition - 1]) : ""};
    // Must follow the last value, because drop_identity matches values to names by position.
    if (!with_patients_) drop_identity(kPatientColumns, row);
    table("ems_patients").rows.push_back(std::move(row));
  }

 private:
  // The EMS patients' columns with everything, in their order.
  static inline const std::vector<std::string> kPatientColumns = {"report_number",
                                                                  "patient_number",
                                                                  "patient_name",
                                                                  "patient_address",
                                                                  "city_state_zip",
                                                                  "telephone",
                                                                  "age",
                                                                  "refused_service",
                                                                  "signed_refusal",
                                                                  "transported_to",
                                                                  "transported_to_description",
                                                                  "patient_condition",
                                                                  "patient_condition_description"};

  // Takes out of `values` (one for each of `columns`) those of the columns
  // that tell who a patient is.
  template <typename Values>
  static void drop_identity(const std::vector<std::string>& columns, Values& values) {
    // A value is judged by the name at its own index, so `values` must still be complete: a second
    // pass over a shortened row would drop the wrong ones.
    Values kept;
    for (size_t k = 0; k < columns.size() && k < values.size(); ++k) {
      if (!identifies_patient(columns[k])) kept.push_back(values[k]);
    }
    values = std::move(kept);
  }

  // Also decides which table add_list fills, so that layout and rows meet under one name.
  static std::string list_table(const ReportColumn& c) {
    return c.list == ListOf::kDepartments ? "departments" : std::string(c.name);
  }
  static std::string list_column(const ReportColumn& c) {
    return c.list == ListOf::kDepartments ? "department_id" : std::string(c.response);
  }

  // Turns the fields of one list in the response record into rows, one for each field that is not
  // blank, all under the report's number.
  void add_list(const ReportColumn& c, std::string_view response) {
    FieldReader reader(response);
    const std::string number = report_number_text(reader.text(kReportNumberKey[0]));
    ExportTable& list = table(list_table(c));
    for (const FieldDef* f : fields_of(c).response) {
      const std::string stored = reader.text(*f);
      const std::string value = trim_blanks(stored);
      if (value.empty()) continue;
      std::vector<std::string> row = {number, value};
      // Looked up by the ID as stored, since the masters' IDs were not trimmed when loaded; the
      // trimmed one is what the row shows.
      if (c.list == ListOf::kDepartments) row.push_back(words_.department(stored));
      list.rows.push_back(std::move(row));
    }
  }

  // Finds the table by name or adds it at the end. Adding may move the others, so a reference
  // taken earlier must not be used after a new table is made; the constructor is done with each
  // one before it asks for the next.
  ExportTable& table(const std::string& name) {
    for (ExportTable& t : tables_) {
      if (t.name == name) return t;
    }
    tables_.push_back({name, {}, {}, {}});
    return tables_.back();
  }

  // Held by reference: the vocabulary and the caller's tables must outlive this object.
  const Vocabulary& words_;
  std::vector<ExportTable>& tables_;
  bool with_patients_;
};

// Both ends count as inside: from March 1 to March 31 takes in calls on either day. A bound that
// is not set leaves its side open.
bool in_range(const ExportSettings& settings, double call_date) {
  const Date date = Date::from_yymmdd(call_date);
  if (settings.from && date < *settings.from) return false;
  if (settings.to && date > *settings.to) return false;
  return true;
}

}  // namespace

Status gather_export(const Directory& dir, const ExportSettings& settings,
                     std::vector<ExportTable>& tables) {
  // Cleared first, and filled only once all the files are read, so a failed call leaves no tables.
  tables.clear();
  Vocabulary words;
  if (Status s = words.load(dir); !s.is_ok()) return s;
  // An import cut off in the middle is read as the next start of the suite
  // finishes it, so that its reports come whole or not at all.
  std::optional<Journal> journal;
  if (Status s = read_journal(dir, journal); !s.is_ok()) return s;
  // These own the bytes that the maps below merely view, so they must live until the end of the
  // function.
  Records responses, incidents, attendance, patients;
  if (Status s = read_records(dir, kResponseFile, responses, journal); !s.is_ok()) return s;
  if (Status s = read_records(dir, kIncidentFile, incidents, journal); !s.is_ok()) return s;
  if (Status s = read_records(dir, kAttendanceFile, attendance, journal); !s.is_ok()) return s;
  if (Status s = read_records(dir, kEmsPatientFile, patients, journal); !s.is_ok()) return s;

  std::map<std::string, std::string_view> incident_of;
  for (size_t k = 0; k < incidents.count(); ++k) {
    const std::string_view record = incidents.at(k);
    if (kIncidentFile.is_marked(record)) continue;
    // Keyed by the report number as stored, so that the lookup for a response record compares the
    // same raw bytes. For a number that occurs twice the first record stays.
    incident_of.emplace(std::string(record.substr(0, kReportNumberWidth)), record);
  }
  // The reports in order of their report numbers, as the printed reports
  // list them.
  std::map<std::string, std::string_view> reports;
  for (size_t k = 0; k < responses.count(); ++k) {
    const std::string_view record = responses.at(k);
    if (kResponseFile.is_marked(record)) continue;
    const ResponseRecord r = decode_response(record);
    // A report outside the dates stays out of `reports`, and with it its attendance and patients,
    // which are chosen by that map.
    if (!in_range(settings, r.call_date)) continue;
    reports.emplace(std::string(record.substr(0, kReportNumberWidth)), record);
  }

  Gathering gathering(words, tables, settings.with_patients);
  for (const auto& [number, record] : reports) {
    auto incident = incident_of.find(number);
    // A report without an incident record is still exported; the columns read from that record
    // come out empty.
    gathering.add_report(record, incident == incident_of.end() ? "" : incident->second);
  }
  // Gathers the unmarked lines of the chosen reports and adds them in the order of the file's
  // primary key, not as they lie in the file. A multimap keeps lines with equal keys, in their
  // file order, where a map would drop all but the first.
  auto lines_of = [&](const Records& records, const FileDef& kind, auto add) {
    std::multimap<std::string, std::string_view> sorted;
    for (size_t k = 0; k < records.count(); ++k) {
      const std::string_view record = records.at(k);
      if (kind.is_marked(record)) continue;
      const std::string number(record.substr(0, kReportNumberWidth));
      if (reports.contains(number)) sorted.emplace(build_key(kind.primary(), record), record);
    }
    for (const auto& [key, record] : sorted) add(record);
  };
  lines_of(attendance, kAttendanceFile, [&](std::string_view r) { gathering.add_attendance(r); });
  lines_of(patients, kEmsPatientFile, [&](std::string_view r) { gathering.add_patient(r); });
  return Status::ok();
}

}  // namespace firelog
