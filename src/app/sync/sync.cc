#include "app/sync/sync.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

#include "app/exchange/export.h"
#include "app/exchange/report_columns.h"
#include "base/date_time.h"
#include "platform/postgres.h"
#include "records/incident_masters.h"

namespace firelog {
namespace {

constexpr std::string_view kReports = "reports";
// The advisory locks: one while the tables are first made, one a
// department while its rows are replaced, so that two runs for the same
// department wait for each other and runs for others do not.
constexpr const char* kSchemaLock = "1179797580";  // "FIRE"
constexpr const char* kDepartmentLockClass = "1179797581";

enum class PgType { kText, kBigint, kDouble, kDate, kTime };

PgType pg_type(const std::string& column, ValueType type) {
  if (column.ends_with("_date")) return PgType::kDate;
  if (column.starts_with("time_") || column.ends_with("_time")) return PgType::kTime;
  switch (type) {
    case ValueType::kInteger:
      return PgType::kBigint;
    case ValueType::kReal:
      return PgType::kDouble;
    case ValueType::kText:
    case ValueType::kDateOrTime:
      break;
  }
  return PgType::kText;
}

const char* type_name(PgType type) {
  switch (type) {
    case PgType::kBigint:
      return "bigint";
    case PgType::kDouble:
      return "double precision";
    case PgType::kDate:
      return "date";
    case PgType::kTime:
      return "time";
    case PgType::kText:
      break;
  }
  return "text";
}

std::string sql_name(std::string_view name) { return "\"" + std::string(name) + "\""; }
std::string table_name(std::string_view name) { return "firelog." + sql_name(name); }

// A value of the export as the database column takes it: a date as
// YYYY-MM-DD under the century rule (the six digits YYMMDD as well), a
// time as HH:MM; nothing for an empty value or for one that is not a day
// of the calendar or a time of day (counted in `unreadable`).
std::optional<std::string> pg_value(PgType type, const std::string& v, int& unreadable) {
  if (v.empty()) return std::nullopt;
  if (type == PgType::kDate) {
    const std::optional<Date> d = date_of_text(v);
    if (!d) {
      ++unreadable;
      return std::nullopt;
    }
    return d->iso_text();
  }
  if (type == PgType::kTime) {
    if (v.size() != 5 || v[2] != ':') {
      ++unreadable;
      return std::nullopt;
    }
    const ClockTime t =
        ClockTime::from_parts(std::atoi(v.substr(0, 2).c_str()), std::atoi(v.substr(3, 2).c_str()));
    if (!t.is_valid() || v.find_first_not_of("0123456789:") != std::string::npos) {
      ++unreadable;
      return std::nullopt;
    }
    return v;
  }
  return v;
}

// The statements that make the tables where they are not there yet.
std::vector<std::string> schema_statements(const std::vector<ExportTable>& tables) {
  std::vector<std::string> sql = {
      "CREATE SCHEMA IF NOT EXISTS firelog",
      "CREATE TABLE IF NOT EXISTS firelog.schema_version (version integer PRIMARY KEY)",
      "CREATE TABLE IF NOT EXISTS firelog.sync_state (fdid text PRIMARY KEY, "
      "changed_at timestamptz NOT NULL, reports integer NOT NULL, data_digest text NOT NULL)"};
  for (const ExportTable& t : tables) {
    const bool reports = t.name == kReports;
    std::string create = "CREATE TABLE IF NOT EXISTS " + table_name(t.name) +
                         " (fdid text NOT NULL, report_number text NOT NULL";
    if (!reports) create += ", line integer NOT NULL";
    for (size_t k = 1; k < t.columns.size(); ++k) {
      create += ", " + sql_name(t.columns[k]) + " " + type_name(pg_type(t.columns[k], t.types[k]));
    }
    if (reports) {
      create += ", row_digest text NOT NULL, PRIMARY KEY (fdid, report_number))";
    } else {
      // No foreign key: the lines go and come with their report in the same
      // transaction, and a check of each line as it is loaded would take
      // longer than the load.
      create += ", PRIMARY KEY (fdid, report_number, line))";
    }
    sql.push_back(create);
  }
  static constexpr struct {
    std::string_view table;
    std::string_view name;
    std::string_view columns;
  } kIndexes[] = {{"reports", "reports_by_call_date", "fdid, call_date"},
                  {"stations", "stations_by_station", "station"},
                  {"units", "units_by_unit", "unit"},
                  {"departments", "departments_by_department_id", "department_id"},
                  {"attendance", "attendance_by_id_number", "id_number"},
                  {"attendance", "attendance_by_name", "name"}};
  for (const auto& index : kIndexes) {
    sql.push_back("CREATE INDEX IF NOT EXISTS " + sql_name(index.name) + " ON " +
                  table_name(index.table) + " (" + std::string(index.columns) + ")");
  }
  return sql;
}

// A digest of the values of a report and of its lines, each with its
// length, so that any change of any value changes it: two 64-bit lanes
// mixed a word at a time.
class Digest {
 public:
  void add(std::string_view s) {
    mix(s.size());
    size_t k = 0;
    for (; k + 8 <= s.size(); k += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + k, 8);
      mix(w);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, s.data() + k, s.size() - k);
    mix(rest);
  }
  std::string hex() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::uint64_t h : {a_, b_}) {
      for (int k = 60; k >= 0; k -= 4) out += kDigits[(h >> k) & 0xF];
    }
    return out;
  }

 private:
  void mix(std::uint64_t w) {
    a_ = (a_ ^ w) * 0x9e3779b97f4a7c15ULL;
    a_ ^= a_ >> 29;
    b_ = (b_ + w) * 0xff51afd7ed558ccdULL;
    b_ ^= b_ >> 32;
  }
  std::uint64_t a_ = 0xcbf29ce484222325ULL;
  std::uint64_t b_ = 0x84222325cbf29ce4ULL;
};

Status department_id(const Directory& dir, std::string& id) {
  std::string bytes;
  Status s = dir.read_whole(kDepartmentMasterFileName, bytes);
  if (!s.is_ok() && !s.is_not_found()) return s;
  if (bytes.size() >= static_cast<size_t>(kDepartmentMasterWrittenLength)) {
    id = trim_blanks(
        decode_department_master(bytes.substr(0, kDepartmentMasterRecordLength)).department_id);
  }
  if (id.empty()) {
    return Status::invalid(
        "the department master FDMAST.DAT holds no department ID, by which the database keeps "
        "this department's rows apart from the others'");
  }
  return Status::ok();
}

// The report numbers of a plan are in the database's form (text_for_database),
// as the database gives them back, so that one a damaged record holds with a
// byte above 127 is matched with its row like any other.
struct Plan {
  std::vector<ExportTable> tables;  // gathered only when the files changed
  std::set<std::string> gone;       // in the database, no longer live or changed
  std::set<std::string> written;    // live and new or changed
  int added = 0, changed = 0, removed = 0;
  size_t live = 0;
  bool state_only = false;  // only the digest of the files was brought up to date
  bool changes() const { return !gone.empty() || !written.empty() || state_only; }
};

// What every file the export reads says, in one digest: the data files of
// the suite and of the incident reporting (.DAT), their work files (.TMP)
// and the journal (.JNL), with the layout the rows are written in.
Status data_digest_of(const Directory& dir, std::string& digest) {
  std::vector<std::string> names;
  if (Status s = dir.list(names); !s.is_ok()) return s;
  std::sort(names.begin(), names.end());
  Digest d;
  d.add(std::to_string(kSyncSchemaVersion));
  for (const std::string& name : names) {
    if (!name.ends_with(".DAT") && !name.ends_with(".TMP") && !name.ends_with(".JNL")) continue;
    FileView view;
    if (Status s = dir.view_whole(name, view); !s.is_ok()) {
      if (s.is_not_found()) continue;
      return s;
    }
    d.add(name);
    d.add(view.view());
  }
  digest = d.hex();
  return Status::ok();
}

Status run_in_transaction(PgConnection& db, const Directory& dir, const std::string& fdid,
                          const std::string& data_digest, Plan& plan, int& unreadable) {
  auto one = [&](const std::string& sql, const PgParams& params = {}, PgRows* rows = nullptr) {
    return db.run(sql, params, rows);
  };
  std::vector<ExportTable>& tables = plan.tables;
  bool gathered = false;
  auto gather = [&] {
    if (gathered) return Status::ok();
    gathered = true;
    return gather_export(dir, ExportSettings{}, tables);
  };
  // The tables, made by the first run that finds them missing.
  PgRows found;
  if (Status s = one("SELECT to_regclass('firelog.reports') IS NULL", {}, &found); !s.is_ok()) {
    return s;
  }
  if (found.at(0).at(0) == std::optional<std::string>("t")) {
    if (Status s = gather(); !s.is_ok()) return s;
    if (Status s = one("SELECT pg_advisory_xact_lock($1::bigint)", {kSchemaLock}); !s.is_ok()) {
      return s;
    }
    for (const std::string& sql : schema_statements(tables)) {
      if (Status s = one(sql); !s.is_ok()) return s;
    }
  }
  PgRows version;
  if (Status s = one("SELECT max(version) FROM firelog.schema_version", {}, &version); !s.is_ok()) {
    return s;
  }
  const std::optional<std::string>& v = version.at(0).at(0);
  if (v && std::atoi(v->c_str()) > kSyncSchemaVersion) {
    return Status::invalid(
        "the database's tables were made by a later version of firelog "
        "(layout " +
        *v + "); this one writes layout " + std::to_string(kSyncSchemaVersion));
  }
  if (!v) {
    if (Status s = one("INSERT INTO firelog.schema_version VALUES ($1::integer)",
                       {std::to_string(kSyncSchemaVersion)});
        !s.is_ok()) {
      return s;
    }
  }
  if (Status s = one("SELECT pg_advisory_xact_lock($1::integer, hashtext($2))",
                     {kDepartmentLockClass, fdid});
      !s.is_ok()) {
    return s;
  }

  // Nothing to do when the files are as they were at the department's last
  // change and the database still holds as many of its reports.
  PgRows state;
  if (Status s = one("SELECT s.data_digest, s.reports, (SELECT count(*) FROM firelog.reports r "
                     "WHERE r.fdid = s.fdid) FROM firelog.sync_state s WHERE s.fdid = $1",
                     {fdid}, &state);
      !s.is_ok()) {
    return s;
  }
  if (!state.empty() && state[0][0] == data_digest && state[0][1] == state[0][2]) {
    plan.live = state[0][1] ? std::strtoul(state[0][1]->c_str(), nullptr, 10) : 0;
    return Status::ok();
  }
  if (Status s = gather(); !s.is_ok()) return s;

  // What the database holds of the department, and what the files hold.
  PgRows held;
  if (Status s = one("SELECT report_number, row_digest FROM firelog.reports WHERE fdid = $1",
                     {fdid}, &held);
      !s.is_ok()) {
    return s;
  }
  std::map<std::string, std::string> digest_held;
  for (const auto& row : held) digest_held[row.at(0).value_or("")] = row.at(1).value_or("");

  const ExportTable* reports = nullptr;
  for (const ExportTable& t : tables) {
    if (t.name == kReports) reports = &t;
  }
  if (!reports) return Status::invalid("the export gave no reports table");
  plan.live = reports->rows.size();
  std::map<std::string, Digest> digests;
  for (const ExportTable& t : tables) {
    // The lines of a report follow each other.
    const std::string* last = nullptr;
    Digest* d = nullptr;
    for (const auto& row : t.rows) {
      if (!last || row.at(0) != *last) d = &digests[text_for_database(row[0])];
      last = &row[0];
      d->add(t.name);
      for (const std::string& value : row) d->add(value);
    }
  }
  for (const auto& [number, digest] : digests) {
    auto at = digest_held.find(number);
    if (at == digest_held.end()) {
      plan.written.insert(number);
      ++plan.added;
    } else if (at->second != digest.hex()) {
      plan.written.insert(number);
      plan.gone.insert(number);
      ++plan.changed;
    }
  }
  for (const auto& [number, digest] : digest_held) {
    if (!digests.count(number)) {
      plan.gone.insert(number);
      ++plan.removed;
    }
  }
  if (plan.gone.empty() && plan.written.empty()) {
    // The files changed, but not what they say: remember them as they are.
    plan.state_only = true;
    return one("UPDATE firelog.sync_state SET data_digest = $2 WHERE fdid = $1",
               {fdid, data_digest});
  }

  if (!plan.gone.empty()) {
    if (Status s = one("CREATE TEMP TABLE firelog_gone (report_number text) ON COMMIT DROP");
        !s.is_ok()) {
      return s;
    }
    std::string data;
    for (const std::string& number : plan.gone) {
      append_copy_text(data, number);
      data += '\n';
    }
    if (Status s = db.copy_in("COPY firelog_gone FROM STDIN", data); !s.is_ok()) return s;
    for (const ExportTable& t : tables) {
      if (Status s = one("DELETE FROM " + table_name(t.name) +
                             " r USING firelog_gone g "
                             "WHERE r.fdid = $1 AND r.report_number = g.report_number",
                         {fdid});
          !s.is_ok()) {
        return s;
      }
    }
  }
  // The reports first, then their lines, which refer to them.
  std::vector<const ExportTable*> order{reports};
  for (const ExportTable& t : tables) {
    if (&t != reports) order.push_back(&t);
  }
  for (const ExportTable* t : order) {
    const bool is_reports = t == reports;
    std::vector<PgType> types;
    std::string columns = "fdid, report_number";
    if (!is_reports) columns += ", line";
    for (size_t k = 1; k < t->columns.size(); ++k) {
      types.push_back(pg_type(t->columns[k], t->types[k]));
      columns += ", " + sql_name(t->columns[k]);
    }
    if (is_reports) columns += ", row_digest";
    std::string data;
    std::map<std::string, int> lines;
    for (const auto& row : t->rows) {
      const std::string number = text_for_database(row.at(0));
      if (!plan.written.count(number)) continue;
      append_copy_field(data, fdid);
      data += '\t';
      append_copy_field(data, row[0]);
      if (!is_reports) data += '\t' + std::to_string(++lines[row[0]]);
      for (size_t k = 1; k < row.size(); ++k) {
        data += '\t';
        append_copy_field(data, pg_value(types[k - 1], row[k], unreadable));
      }
      if (is_reports) {
        data += '\t';
        append_copy_field(data, digests[number].hex());
      }
      data += '\n';
    }
    if (data.empty()) continue;
    // Through a table of the session's own: a county that keeps each
    // department to its own rows with row security takes no COPY into
    // its tables, only INSERT.
    const std::string incoming = sql_name("firelog_in_" + t->name);
    if (Status s = one("CREATE TEMP TABLE " + incoming + " (LIKE " + table_name(t->name) +
                       ") ON COMMIT DROP");
        !s.is_ok()) {
      return s;
    }
    if (Status s = db.copy_in("COPY " + incoming + " (" + columns + ") FROM STDIN", data);
        !s.is_ok()) {
      return s;
    }
    if (Status s = one("INSERT INTO " + table_name(t->name) + " (" + columns + ") SELECT " +
                       columns + " FROM " + incoming);
        !s.is_ok()) {
      return s;
    }
  }
  return one(
      "INSERT INTO firelog.sync_state (fdid, changed_at, reports, data_digest) "
      "VALUES ($1, now(), $2::integer, $3) ON CONFLICT (fdid) DO UPDATE SET "
      "changed_at = excluded.changed_at, reports = excluded.reports, "
      "data_digest = excluded.data_digest",
      {fdid, std::to_string(digests.size()), data_digest});
}

}  // namespace

int run_sync(const Directory& dir, const SyncSettings& settings, std::ostream& out,
             std::ostream& err) {
  if (!dir.files().is_directory(dir.root())) {
    err << "firelog: sync: there is no data directory " << dir.root().string() << "\n";
    return 1;
  }
  std::string fdid;
  if (Status s = department_id(dir, fdid); !s.is_ok()) {
    err << "firelog: sync: " << s.message() << "\n";
    return 1;
  }
  std::string data_digest;
  if (Status s = data_digest_of(dir, data_digest); !s.is_ok()) {
    err << "firelog: sync: " << s.message() << "\n";
    return 1;
  }
  std::unique_ptr<PgConnection> db;
  if (Status s = PgConnection::connect(settings.conninfo, db); !s.is_ok()) {
    err << "firelog: sync: " << s.message() << "\n";
    return 1;
  }
  Plan plan;
  int unreadable = 0;
  Status s = db->run("BEGIN ISOLATION LEVEL READ COMMITTED");
  if (s.is_ok()) s = run_in_transaction(*db, dir, fdid, data_digest, plan, unreadable);
  if (s.is_ok() && !plan.changes()) {
    s = db->run("ROLLBACK");
  } else if (s.is_ok() && settings.read_whole && !settings.read_whole()) {
    s = Status::invalid("the lock file " + std::string(kLockFileName) +
                        " was removed or replaced while the files were read, so what was read "
                        "may mix two states; run sync again");
  } else if (s.is_ok()) {
    s = db->run("COMMIT");
  }
  if (!s.is_ok()) {
    (void)db->run("ROLLBACK");
    err << "firelog: sync: " << s.message() << "; the database is as it was\n";
    return 1;
  }
  out << "firelog: sync: department " << fdid << ", " << plan.live << " live reports, to "
      << db->where() << ": ";
  if (plan.gone.empty() && plan.written.empty()) {
    out << "nothing changed\n";
  } else {
    out << plan.added << " added, " << plan.changed << " changed, " << plan.removed << " removed\n";
  }
  if (unreadable > 0) {
    out << "firelog: sync: " << unreadable
        << " dates or times that are no day of the calendar or time of day were left empty "
           "(firelog check names their records)\n";
  }
  return 0;
}

}  // namespace firelog
