#include "app/exchange/export.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>

#include "app/exchange/report_columns.h"
#include "base/common.h"
#include "records/attendance_record.h"
#include "records/ems_record.h"
#include "records/incident_masters.h"
#include "records/incident_records.h"
#include "records/journal.h"
#include "records/master_info.h"
#include "records/master_records.h"
#include "records/record_audit.h"
#include "records/registry.h"
#include "records/report_number.h"
#include "records/response_record.h"

namespace firelog {
namespace {

constexpr std::string_view kAmbulanceCall = "AMBULANCE CALL";
constexpr std::string_view kOther = "OTHER";
constexpr std::string_view kConditions[] = {"GOOD", "FAIR", "CRITICAL", "OTHER"};

// The whole records of a data file, read whole, once.
struct Records {
  std::string bytes;
  int length = 0;

  size_t count() const { return length ? bytes.size() / static_cast<size_t>(length) : 0; }
  std::string_view at(size_t k) const {
    return std::string_view(bytes).substr(k * static_cast<size_t>(length),
                                          static_cast<size_t>(length));
  }
};

Status read_records(const Directory& dir, const FileDef& kind, Records& records,
                    const std::optional<Journal>& journal) {
  records.length = kind.record_length;
  Status s = dir.read_whole(kind.data_name, records.bytes);
  if (!s.is_ok() && !s.is_not_found()) return s;
  // A rebuild cut off after giving up the data file left the live records
  // in its work file, which the next start gives the data file's name.
  if (records.bytes.empty() && dir.exists(kind.work_name())) {
    if (Status w = dir.read_whole(kind.work_name(), records.bytes); !w.is_ok()) return w;
  }
  if (journal) apply_journal(*journal, dir, kind.data_name, records.bytes);
  return Status::ok();
}

// The records of one of the report files, read a window at a time in the
// order they are asked for, mostly the order they stand in: memory stays
// the same whatever the file's size. Where a journal must be applied (an
// import cut off) the file is read whole, as the journal sees it.
class RecordSource {
 public:
  Status open(const Directory& dir, const FileDef& kind, const std::optional<Journal>& journal) {
    length_ = kind.record_length;
    name_ = std::string(kind.data_name);
    if (journal) {
      whole_ = true;
      Records records;
      if (Status s = read_records(dir, kind, records, journal); !s.is_ok()) return s;
      bytes_ = std::move(records.bytes);
      count_ = static_cast<std::int64_t>(bytes_.size() / static_cast<size_t>(length_));
      return Status::ok();
    }
    // A rebuild cut off after giving up the data file left the live
    // records in its work file, which the next start gives the data file's
    // name.
    if (dir.length(name_) == 0 && dir.exists(kind.work_name())) name_ = kind.work_name();
    if (!dir.exists(name_)) return Status::ok();
    files_ = &dir.files();
    path_ = dir.path(name_);
    // A link or a special file in its place is refused, naming it.
    if (Status s = files_->read_piece(path_, 0, 1, window_); !s.is_ok()) return s;
    window_.clear();
    count_ = static_cast<std::int64_t>(dir.length(name_) / static_cast<std::uint64_t>(length_));
    return Status::ok();
  }

  std::int64_t count() const { return count_; }

  // Record k (from 0) of the file, valid until the next call.
  Status at(std::int64_t k, std::string_view& record) {
    const auto length = static_cast<std::uint64_t>(length_);
    const std::uint64_t offset = static_cast<std::uint64_t>(k) * length;
    if (whole_) {
      record = std::string_view(bytes_).substr(static_cast<size_t>(offset), length_);
      return Status::ok();
    }
    if (offset < window_start_ || offset + length > window_start_ + window_.size()) {
      const std::uint64_t records = std::max<std::uint64_t>(kWindow / length, 1);
      window_start_ = offset;
      if (Status s =
              files_->read_piece(path_, offset, static_cast<size_t>(records * length), window_);
          !s.is_ok()) {
        return s;
      }
      if (window_.size() < length) {
        return Status::io_error("cannot read " + name_ + ": it is shorter than it was");
      }
    }
    record = std::string_view(window_).substr(static_cast<size_t>(offset - window_start_),
                                              static_cast<size_t>(length));
    return Status::ok();
  }

 private:
  static constexpr std::uint64_t kWindow = 256 * 1024;

  std::string name_;
  int length_ = 0;
  std::int64_t count_ = 0;
  bool whole_ = false;
  std::string bytes_;
  const FileSystem* files_ = nullptr;
  std::filesystem::path path_;
  std::string window_;
  std::uint64_t window_start_ = 0;
};

// The first `width` bytes of a record's key (up to 16), for ordering the
// records without holding them: compared as the keys are, byte by byte.
struct OrderKey {
  std::array<char, 16> key{};
  std::int64_t record = 0;  // from 0

  static OrderKey of(std::string_view bytes, size_t width, std::int64_t record) {
    OrderKey k;
    std::copy_n(bytes.data(), std::min({width, bytes.size(), k.key.size()}), k.key.data());
    k.record = record;
    return k;
  }
  std::string_view report() const { return {key.data(), kReportNumberWidth}; }
  bool operator<(const OrderKey& other) const {
    return std::memcmp(key.data(), other.key.data(), key.size()) < 0;
  }
};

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
  Status load(const Directory& dir) {
    std::string bytes;
    if (Status s = dir.read_whole(kMasterInfoFile, bytes); s.is_ok()) {
      info_ = decode_master_info(bytes);
    } else if (!s.is_not_found()) {
      return s;
    }
    Records masters;
    if (Status s = read_records(dir, kMutualAidFile, masters, std::nullopt); !s.is_ok()) return s;
    for (size_t k = 0; k < masters.count(); ++k) {
      const MasterRecord m = decode_master(masters.at(k));
      if (!m.deleted()) departments_.emplace(m.id_number, trim_blanks(m.name));
    }
    Records codes;
    if (Status s = read_records(dir, kCodeDescriptionFile, codes, std::nullopt); !s.is_ok()) {
      return s;
    }
    for (size_t k = 0; k < codes.count(); ++k) {
      CodeDescriptionRecord group = decode_code_description(codes.at(k));
      groups_.emplace(group.group_key, std::move(group));
    }
    return Status::ok();
  }

  const MasterInfoRecord& info() const { return info_; }

  // The description of a classification code (its digits) of the group
  // with base key `base`, as the incident report finds it.
  std::string code(std::string_view base, std::string_view digits) const {
    auto group = groups_.find(code_group_key(base, digits));
    return group == groups_.end() ? "" : trim_blanks(group->second.description_of(digits));
  }
  std::string department(const std::string& id) const {
    auto found = departments_.find(id);
    return found == departments_.end() ? "" : found->second;
  }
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
  switch (c.form) {
    case ColumnForm::kNumber:
    case ColumnForm::kAmountText:
      return ValueType::kInteger;
    case ColumnForm::kHundredths:
      return ValueType::kReal;
    case ColumnForm::kChoice:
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
  const std::string_view record = c.response.empty() ? incident : response;
  const std::vector<const FieldDef*>& fields = source_fields(c);
  FieldReader reader(record);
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
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(reader.integer(f)) / 100);
      return text;
    }
    case ColumnForm::kChoice:
      if (f.kind == FieldKind::kDigits) return integer_text(reader.integer(f));
      return trim_blanks(reader.text(f));
    case ColumnForm::kCode: {
      std::string digits;
      for (const FieldDef* d : fields) digits += std::to_string(reader.integer(*d) % 10);
      return digits;
    }
    case ColumnForm::kDate:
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
      std::vector<std::string> lines;
      for (const FieldDef* line : fields) lines.push_back(trim_blanks(reader.text(*line)));
      while (!lines.empty() && lines.back().empty()) lines.pop_back();
      std::string text;
      for (size_t k = 0; k < lines.size(); ++k) text += (k ? "\n" : "") + lines[k];
      return text;
    }
    case ColumnForm::kList:
      return "";
  }
  return "";
}

// The columns with a description beside them: the classification codes,
// the activity type, the police departments and the mutual aid.
bool has_description(const ReportColumn& c) {
  return !c.description_base.empty() || c.name == "activity_type" || c.name == "police_code_1" ||
         c.name == "police_code_2" || c.name == "mutual_aid";
}

std::string description_of(const ReportColumn& c, const std::string& value,
                           const Vocabulary& words) {
  if (!c.description_base.empty()) return words.code(c.description_base, value);
  if (c.name == "mutual_aid") return value == "R" ? "RECEIVED" : value == "G" ? "GIVEN" : "";
  const long long code = value.empty() ? 0 : std::stoll(value);
  return c.name == "activity_type" ? words.activity(code) : words.police(code);
}

bool is_equipment(const ReportColumn& c) { return c.name.starts_with("equipment_quantity_"); }

// The columns of the EMS patients that tell who a patient is.
bool identifies_patient(std::string_view column) {
  return column == "patient_name" || column == "patient_address" || column == "city_state_zip" ||
         column == "telephone";
}

class Gathering {
 public:
  Gathering(const Vocabulary& words, std::vector<ExportTable>& tables, bool with_patients)
      : words_(words), tables_(tables), with_patients_(with_patients) {
    ExportTable& reports = table("reports");
    for (const ReportColumn& c : report_columns()) {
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
      drop_identity(kPatientColumns, patients.types);
      drop_identity(kPatientColumns, patients.columns);
    }
  }

  void add_report(std::string_view response, std::string_view incident) {
    ExportTable& reports = table("reports");
    // What each column is, found once.
    enum : char { kListed, kEquipment, kPlain, kDescribed };
    static const std::vector<char> kinds = [] {
      std::vector<char> all;
      for (const ReportColumn& c : report_columns()) {
        all.push_back(c.form == ColumnForm::kList ? kListed
                      : is_equipment(c)           ? kEquipment
                      : has_description(c)        ? kDescribed
                                                  : kPlain);
      }
      return all;
    }();
    std::vector<std::string> row;
    row.reserve(reports.columns.size());
    for (size_t k = 0; k < report_columns().size(); ++k) {
      const ReportColumn& c = report_columns()[k];
      if (kinds[k] == kListed) {
        add_list(c, response);
        continue;
      }
      if (kinds[k] == kEquipment) continue;
      std::string value = column_value(c, incident, response);
      const bool described = kinds[k] == kDescribed;
      std::string description = described ? description_of(c, value, words_) : "";
      row.push_back(std::move(value));
      if (described) row.push_back(std::move(description));
    }
    reports.rows.push_back(std::move(row));
    // Only the fields the equipment rows need are read of the record.
    static const std::vector<const FieldDef*> quantities = [] {
      std::vector<const FieldDef*> all;
      for (const FieldDef& f : ResponseCodec::layout()) {
        if (f.name.starts_with("equipment_quantity_")) all.push_back(&f);
      }
      return all;
    }();
    const FieldReader r(response);
    const std::string number = report_number_text(r.text(kReportNumberKey[0]));
    for (size_t k = 0; k < quantities.size(); ++k) {
      const long long quantity = r.integer(*quantities[k]);
      if (quantity == 0) continue;
      table("equipment")
          .rows.push_back({number, integer_text(static_cast<long long>(k + 1)), words_.equipment(k),
                           integer_text(quantity)});
    }
  }

  void add_attendance(std::string_view record) {
    const AttendanceRecord a = AttendanceCodec::decode(record);
    table("attendance")
        .rows.push_back({report_number_text(a.report_number),
                         integer_text(static_cast<long long>(a.id_number)), trim_blanks(a.name),
                         trim_blanks(a.status), trim_blanks(a.unit),
                         time_text(static_cast<long long>(a.td_time)), trim_blanks(a.position),
                         date_text(Date::from_yymmdd(a.attendance_date)),
                         time_text(static_cast<long long>(a.attendance_time))});
  }

  void add_patient(std::string_view record) {
    const EmsRecord p = EmsCodec::decode(record);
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
    if (!with_patients_) drop_identity(kPatientColumns, row);
    table("ems_patients").rows.push_back(std::move(row));
  }

 private:
  static std::string list_table(const ReportColumn& c) {
    return c.list == ListOf::kDepartments ? "departments" : std::string(c.name);
  }
  static std::string list_column(const ReportColumn& c) {
    return c.list == ListOf::kDepartments ? "department_id" : std::string(c.response);
  }

  void add_list(const ReportColumn& c, std::string_view response) {
    FieldReader reader(response);
    const std::string number = report_number_text(reader.text(kReportNumberKey[0]));
    ExportTable& list = table(list_table(c));
    for (const FieldDef* f : fields_of(c).response) {
      const std::string stored = reader.text(*f);
      const std::string value = trim_blanks(stored);
      if (value.empty()) continue;
      std::vector<std::string> row = {number, value};
      if (c.list == ListOf::kDepartments) row.push_back(words_.department(stored));
      list.rows.push_back(std::move(row));
    }
  }

  ExportTable& table(const std::string& name) {
    for (ExportTable& t : tables_) {
      if (t.name == name) return t;
    }
    tables_.push_back({name, {}, {}, {}});
    return tables_.back();
  }

 public:
  // The rows made so far are given up: those of the report handed on.
  void clear_rows() {
    for (ExportTable& t : tables_) t.rows.clear();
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
    Values kept;
    for (size_t k = 0; k < columns.size() && k < values.size(); ++k) {
      if (!identifies_patient(columns[k])) kept.push_back(values[k]);
    }
    values = std::move(kept);
  }

  const Vocabulary& words_;
  std::vector<ExportTable>& tables_;
  bool with_patients_;
};

bool in_range(const ExportSettings& settings, double call_date) {
  const Date date = Date::from_yymmdd(call_date);
  if (settings.from && date < *settings.from) return false;
  if (settings.to && date > *settings.to) return false;
  return true;
}

}  // namespace

Status stream_export(const Directory& dir, const ExportSettings& settings, ExportSink& sink) {
  Vocabulary words;
  if (Status s = words.load(dir); !s.is_ok()) return s;
  // An import cut off in the middle is read as the next start of the suite
  // finishes it, so that its reports come whole or not at all.
  std::optional<Journal> journal;
  if (Status s = read_journal(dir, journal); !s.is_ok()) return s;
  RecordSource responses, incidents, attendance, patients;
  if (Status s = responses.open(dir, kResponseFile, journal); !s.is_ok()) return s;
  if (Status s = incidents.open(dir, kIncidentFile, journal); !s.is_ok()) return s;
  if (Status s = attendance.open(dir, kAttendanceFile, journal); !s.is_ok()) return s;
  if (Status s = patients.open(dir, kEmsPatientFile, journal); !s.is_ok()) return s;

  // The order of the records, by key; of records repeating a key the first
  // in the file stands.
  auto order = [](RecordSource& source, const FileDef& kind, size_t width, auto wanted,
                  std::vector<OrderKey>& keys, bool first_only) -> Status {
    std::string_view record;
    for (std::int64_t k = 0; k < source.count(); ++k) {
      if (Status s = source.at(k, record); !s.is_ok()) return s;
      if (kind.is_marked(record) || !wanted(record)) continue;
      keys.push_back(OrderKey::of(record, width, k));
    }
    std::stable_sort(keys.begin(), keys.end());
    if (first_only) {
      keys.erase(std::unique(keys.begin(), keys.end(),
                             [](const OrderKey& a, const OrderKey& b) { return a.key == b.key; }),
                 keys.end());
    }
    return Status::ok();
  };
  // The reports in order of their report numbers, as the printed reports
  // list them; only the call date of a record is read to choose it.
  const FieldDef& call_date =
      *std::ranges::find(ResponseCodec::layout(), std::string_view("call_date"), &FieldDef::name);
  std::vector<OrderKey> reports, incident_keys, line_keys, patient_keys;
  if (Status s = order(
          responses, kResponseFile, kReportNumberWidth,
          [&](std::string_view r) {
            return in_range(settings, static_cast<double>(FieldReader(r).integer(call_date)));
          },
          reports, true);
      !s.is_ok()) {
    return s;
  }
  auto exported = [&](std::string_view record) {
    const OrderKey k = OrderKey::of(record, kReportNumberWidth, 0);
    return std::binary_search(reports.begin(), reports.end(), k);
  };
  if (Status s = order(incidents, kIncidentFile, kReportNumberWidth, exported, incident_keys, true);
      !s.is_ok()) {
    return s;
  }
  const auto key_width = [](const FileDef& kind) {
    return static_cast<size_t>(index_key_width(kind.primary().entry_length));
  };
  if (Status s = order(attendance, kAttendanceFile, key_width(kAttendanceFile), exported, line_keys,
                       false);
      !s.is_ok()) {
    return s;
  }
  if (Status s = order(patients, kEmsPatientFile, key_width(kEmsPatientFile), exported,
                       patient_keys, false);
      !s.is_ok()) {
    return s;
  }

  std::vector<ExportTable> buffer;
  Gathering gathering(words, buffer, settings.with_patients);
  // Patients written with who they are are looks at their records: one
  // line for each report, to the audit log accounting for `dir`.
  RecordAudit* const looks = settings.with_patients ? audit_of(dir) : nullptr;
  if (Status s = sink.begin(buffer); !s.is_ok()) return s;
  auto incident_at = incident_keys.begin();
  auto line_at = line_keys.begin();
  auto patient_at = patient_keys.begin();
  std::string response_copy;
  std::string_view record;
  for (const OrderKey& report : reports) {
    if (Status s = responses.at(report.record, record); !s.is_ok()) return s;
    response_copy.assign(record);
    while (incident_at != incident_keys.end() && incident_at->report() < report.report()) {
      ++incident_at;
    }
    std::string_view incident;
    if (incident_at != incident_keys.end() && incident_at->report() == report.report()) {
      if (Status s = incidents.at(incident_at->record, incident); !s.is_ok()) return s;
    }
    gathering.add_report(response_copy, incident);
    for (; line_at != line_keys.end() && line_at->report() == report.report(); ++line_at) {
      if (Status s = attendance.at(line_at->record, record); !s.is_ok()) return s;
      gathering.add_attendance(record);
    }
    for (; patient_at != patient_keys.end() && patient_at->report() == report.report();
         ++patient_at) {
      if (Status s = patients.at(patient_at->record, record); !s.is_ok()) return s;
      gathering.add_patient(record);
      if (looks) {
        looks->viewed(kEmsPatientFile.data_name,
                      report_number_text(record.substr(0, kReportNumberWidth)));
      }
    }
    if (Status s = sink.report(buffer); !s.is_ok()) return s;
    gathering.clear_rows();
  }
  return sink.end();
}

namespace {

// Every report's rows kept, table by table.
class CollectingSink : public ExportSink {
 public:
  explicit CollectingSink(std::vector<ExportTable>& tables) : tables_(tables) {}
  Status begin(const std::vector<ExportTable>& tables) override {
    tables_ = tables;
    return Status::ok();
  }
  Status report(const std::vector<ExportTable>& tables) override {
    for (size_t k = 0; k < tables.size() && k < tables_.size(); ++k) {
      for (const auto& row : tables[k].rows) tables_[k].rows.push_back(row);
    }
    return Status::ok();
  }
  Status end() override { return Status::ok(); }

 private:
  std::vector<ExportTable>& tables_;
};

}  // namespace

Status gather_export(const Directory& dir, const ExportSettings& settings,
                     std::vector<ExportTable>& tables) {
  tables.clear();
  CollectingSink sink(tables);
  return stream_export(dir, settings, sink);
}

}  // namespace firelog
