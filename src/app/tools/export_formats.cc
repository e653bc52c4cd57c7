// The three forms of an export: CSV files, a JSON document and an SQLite
// database, and the tool that writes them.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <ostream>

#include "app/tools/csv.h"
#include "app/tools/export.h"
#include "shared/common.h"
#include "shared/records/audit_log.h"

namespace firelog {
namespace {

// Matched by name to pick out the parent table: its first column becomes the primary key, and the
// rows of the other tables hang under its rows by their own first column.
constexpr std::string_view kReports = "reports";

// Empty text stays an empty string, while an empty number, date or time becomes null. A filled
// number goes out bare, so its characters must already form a JSON number: an integer "12" gives
// 12, the text "12" gives "12" in quotes.
void add_json_value(std::string& out, const std::string& value, ValueType type) {
  if (type == ValueType::kText || (type == ValueType::kDateOrTime && !value.empty())) {
    append_json_string(out, value);
  } else {
    out += value.empty() ? "null" : value;
  }
}

// `"name": value`.
void add_json_member(std::string& out, std::string_view name, const std::string& value,
                     ValueType type) {
  append_json_string(out, name);
  out += ": ";
  add_json_value(out, value, type);
}

// Closes an SQLite database or statement when it goes.
struct DatabaseCloser {
  // sqlite3_close refuses a connection that still has unfinalized statements, so a Statement has
  // to go before its Database does.
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// sqlite3_errmsg tells of the latest call on this connection, so this must run before anything
// else is asked of the database.
Status sqlite_failure(sqlite3* db, std::string_view doing) {
  return Status::io_error("the database cannot be made (" + std::string(doing) +
                          "): " + sqlite3_errmsg(db));
}

// A name of our own tables in quotes, as SQL writes identifiers.
std::string identifier(std::string_view name) { return "\"" + std::string(name) + "\""; }

Status execute(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    // The message names the statement by its first two words. The search starts at position 7,
    // just past "CREATE ", so a table's statement is cut at position 12 to "CREATE TABLE"; "BEGIN"
    // and "COMMIT" are shorter than that, nothing is found, and they stay whole.
    return sqlite_failure(db, sql.substr(0, sql.find(' ', 7)));
  }
  return Status::ok();
}

// Dates and times share TEXT with plain text: their cases break out of the switch to the last
// return.
const char* sql_type(ValueType type) {
  switch (type) {
    case ValueType::kInteger:
      return "INTEGER";
    case ValueType::kReal:
      return "REAL";
    case ValueType::kText:
    case ValueType::kDateOrTime:
      break;
  }
  return "TEXT";
}

// The column list is built from names and types that run in parallel, so table.types needs an
// entry for each column.
Status create_table(sqlite3* db, const ExportTable& table) {
  std::string sql = "CREATE TABLE " + identifier(table.name) + " (";
  for (size_t k = 0; k < table.columns.size(); ++k) {
    if (k > 0) sql += ", ";
    sql += identifier(table.columns[k]) + " " + sql_type(table.types[k]);
    if (k == 0 && table.name == kReports) sql += " PRIMARY KEY";
    if (k == 0 && table.name != kReports) {
      // The first column of a line table refers to a column of the same name in the reports table,
      // so both must call the report number alike.
      sql +=
          " NOT NULL REFERENCES " + identifier(kReports) + "(" + identifier(table.columns[0]) + ")";
    }
  }
  return execute(db, sql + ")");
}

// The rows, each value bound to its place in one prepared statement.
Status insert_rows(sqlite3* db, const ExportTable& table) {
  std::string sql = "INSERT INTO " + identifier(table.name) + " VALUES (";
  // One place for each column: three columns give VALUES (?, ?, ?).
  for (size_t k = 0; k < table.columns.size(); ++k) sql += k ? ", ?" : "?";
  sql += ")";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    return sqlite_failure(db, "INSERT");
  }
  Statement insert(raw);
  for (const std::vector<std::string>& row : table.rows) {
    // A statement that has been stepped takes no new bindings until it is reset. The reset keeps
    // the old bindings, so every row has to bind all its places, or a value of the row before
    // would be stored again. On the first row it has no effect.
    sqlite3_reset(insert.get());
    for (size_t k = 0; k < row.size(); ++k) {
      // SQLite counts the places of a statement from 1, the row from 0.
      const int at = static_cast<int>(k + 1);
      const std::string& v = row[k];
      int bound = SQLITE_OK;
      // The same rule as in the JSON document: an empty number, date or time is stored as NULL, an
      // empty text as an empty string.
      if (table.types[k] != ValueType::kText && v.empty()) {
        bound = sqlite3_bind_null(insert.get(), at);
      } else if (table.types[k] == ValueType::kInteger) {
        // std::stoll and std::stod throw on text that starts with no number, so the gathered rows
        // must hold numbers in these columns.
        bound = sqlite3_bind_int64(insert.get(), at, std::stoll(v));
      } else if (table.types[k] == ValueType::kReal) {
        bound = sqlite3_bind_double(insert.get(), at, std::stod(v));
      } else {
        // SQLITE_TRANSIENT has SQLite take its own copy of the bytes, so the binding does not
        // depend on how long the row's string lives.
        bound = sqlite3_bind_text(insert.get(), at, v.data(), static_cast<int>(v.size()),
                                  SQLITE_TRANSIENT);
      }
      if (bound != SQLITE_OK) return sqlite_failure(db, "INSERT");
    }
    // An INSERT returns no rows, so one step has to end in SQLITE_DONE; any other result is a
    // failure.
    if (sqlite3_step(insert.get()) != SQLITE_DONE) return sqlite_failure(db, "INSERT");
  }
  return Status::ok();
}

// The indexes an analyst asks by: the report of every line, the call date,
// the station, unit and department, the person.
constexpr std::pair<std::string_view, std::string_view> kIndexes[] = {
    {"reports", "call_date"},         {"stations", "station"},     {"units", "unit"},
    {"departments", "department_id"}, {"attendance", "id_number"}, {"attendance", "name"},
};

// Runs after the rows are in. Each table named in kIndexes must be among those created, since
// CREATE INDEX on an absent table fails and ends the whole export.
Status create_indexes(sqlite3* db, const std::vector<ExportTable>& tables) {
  for (const ExportTable& table : tables) {
    // The reports are found by their primary key already.
    if (table.name == kReports) continue;
    if (Status s = execute(db, "CREATE INDEX " + identifier(table.name + "_by_report") + " ON " +
                                   identifier(table.name) + " (report_number)");
        !s.is_ok()) {
      return s;
    }
  }
  for (const auto& [table, column] : kIndexes) {
    // The name joins table and column, as in attendance_by_name, which keeps the two attendance
    // indexes apart from each other and from attendance_by_report.
    const std::string name = std::string(table) + "_by_" + std::string(column);
    if (Status s = execute(db, "CREATE INDEX " + identifier(name) + " ON " + identifier(table) +
                                   " (" + identifier(column) + ")");
        !s.is_ok()) {
      return s;
    }
  }
  return Status::ok();
}

// The pointer leads into the vector given, so it holds as long as that vector is not changed;
// json_document also compares it to tell the reports table from the others.
const ExportTable* find_table(const std::vector<ExportTable>& tables, std::string_view name) {
  for (const ExportTable& t : tables) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

}  // namespace

// A table without rows still gives its header row.
std::string csv_table(const ExportTable& table) {
  std::string text = csv_row(table.columns);
  for (const std::vector<std::string>& row : table.rows) text += csv_row(row);
  return text;
}

// Works table by table instead of searching the lines of each report: row_of leads from a report
// number to its row, and each line's text is added to that report's slot. The slots are joined at
// the end, so reports come out in the order of the reports table and lines in the order of their
// own table.
std::string json_document(const std::vector<ExportTable>& tables) {
  const ExportTable* reports = find_table(tables, kReports);
  if (!reports) return "{\"reports\": []}\n";
  std::map<std::string, size_t> row_of;
  // Column 0 is the report number. emplace keeps the first row of a number, so lines would go to
  // that one if a number came twice.
  for (size_t r = 0; r < reports->rows.size(); ++r) row_of.emplace(reports->rows[r][0], r);
  // The members of each report, its own values first, then its lines.
  std::vector<std::string> members(reports->rows.size());
  for (size_t r = 0; r < reports->rows.size(); ++r) {
    for (size_t k = 0; k < reports->columns.size(); ++k) {
      members[r] += k ? ",\n    " : "\n    ";
      add_json_member(members[r], reports->columns[k], reports->rows[r][k], reports->types[k]);
    }
  }
  for (const ExportTable& table : tables) {
    if (&table == reports) continue;
    // One slot for each report, new for every table; a slot still empty at the end marks a report
    // without lines there.
    std::vector<std::string> items(reports->rows.size());
    for (const std::vector<std::string>& row : table.rows) {
      auto at = row_of.find(row[0]);
      // A line whose report is not among the exported ones is left out.
      if (at == row_of.end()) continue;
      std::string& list = items[at->second];
      list += list.empty() ? "\n      " : ",\n      ";
      // With just a report number and one value, the value stands in the list by itself: a units
      // row of number and E1 adds "E1", not an object with one member.
      if (table.columns.size() == 2) {
        add_json_value(list, row[1], table.types[1]);
        continue;
      }
      list += "{";
      // Starts at 1 because the report around the line already carries the number.
      for (size_t k = 1; k < row.size(); ++k) {
        if (k > 1) list += ", ";
        add_json_member(list, table.columns[k], row[k], table.types[k]);
      }
      list += "}";
    }
    for (size_t r = 0; r < items.size(); ++r) {
      // The comma needs no test, as the report's own values stand before it. A table without lines
      // for this report still gets its member, as an empty list.
      members[r] += ",\n    ";
      append_json_string(members[r], table.name);
      members[r] += ": [";
      members[r] += items[r];
      members[r] += items[r].empty() ? "]" : "\n    ]";
    }
  }
  std::string text = "{\"reports\": [";
  for (size_t r = 0; r < members.size(); ++r) {
    text += r ? ",\n  {" : "\n  {";
    text += members[r];
    text += "\n  }";
  }
  return text + (members.empty() ? "]}\n" : "\n]}\n");
}

// Builds the database in memory and hands back its file image; bytes is assigned at the very end,
// so a failure on the way leaves it as it was.
Status sqlite_database(const std::vector<ExportTable>& tables, std::string& bytes) {
  sqlite3* raw = nullptr;
  if (sqlite3_open(":memory:", &raw) != SQLITE_OK) {
    // sqlite3_open can hand back a connection even when it fails, and that has to be closed too.
    Database failed(raw);
    return Status::io_error("the database cannot be made: out of memory");
  }
  Database db(raw);
  // One transaction spans tables, rows and indexes. After an early return the connection closes
  // and the unfinished database goes with it.
  if (Status s = execute(db.get(), "BEGIN"); !s.is_ok()) return s;
  for (const ExportTable& table : tables) {
    if (Status s = create_table(db.get(), table); !s.is_ok()) return s;
    if (Status s = insert_rows(db.get(), table); !s.is_ok()) return s;
  }
  if (Status s = create_indexes(db.get(), tables); !s.is_ok()) return s;
  if (Status s = execute(db.get(), "COMMIT"); !s.is_ok()) return s;
  sqlite3_int64 size = 0;
  unsigned char* image = sqlite3_serialize(db.get(), "main", &size, 0);
  if (!image) return sqlite_failure(db.get(), "serialize");
  bytes.assign(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
  // The image is memory that SQLite allocated for the caller, so it goes back through sqlite3_free
  // once copied.
  sqlite3_free(image);
  return Status::ok();
}

// Returns 0 when the export is written and 1 for every failure, with the reason on err.
int run_export(const Directory& dir, const ExportSettings& settings, std::ostream& out,
               std::ostream& err) {
  if (!dir.files().is_directory(dir.root())) {
    err << "firelog: export: there is no data directory " << dir.root().string() << "\n";
    return 1;
  }
  if (settings.format == ExportFormat::kSqlite && !settings.replace) {
    // A database is written whole: one already there, a user's own tables
    // in it perhaps, would be gone.
    const std::filesystem::path file = settings.output.value_or("firelog-export.db");
    // Asked before anything is gathered, so a refused run ends early. The default name here has to
    // agree with the one used for writing further down.
    if (dir.files().exists(file)) {
      err << "firelog: export: " << file.string()
          << " is there already, and the database would replace it whole; give --replace to"
          << " write over it, or another --output\n";
      return 1;
    }
  }
  std::vector<ExportTable> tables;
  if (Status s = gather_export(dir, settings, tables); !s.is_ok()) {
    err << "firelog: export: " << s.message() << "\n";
    return 1;
  }
  FileSystem& files = dir.files();
  std::string where;
  bool to_standard_output = false;
  Status written;
  switch (settings.format) {
    case ExportFormat::kCsv: {
      const std::filesystem::path folder = settings.output.value_or("firelog-export");
      where = folder.string();
      written = files.create_directories(folder);
      // The first failure stays in written and the remaining tables are skipped; files written
      // before it stay in the folder.
      for (const ExportTable& table : tables) {
        if (written.is_ok())
          written = Directory(files, folder).write_all(table.name + ".csv", csv_table(table));
      }
      break;
    }
    case ExportFormat::kJson:
      if (!settings.output || *settings.output == "-") {
        out << json_document(tables);
        where = "standard output";
        to_standard_output = true;
      } else {
        where = settings.output->string();
        written = files.write_output(*settings.output, json_document(tables));
      }
      break;
    case ExportFormat::kNeris:
      // Written a file a report by the NERIS export (app/neris/neris.h).
      written = Status::invalid("the NERIS incidents are written by firelog export --format neris");
      break;
    case ExportFormat::kSqlite: {
      const std::filesystem::path file = settings.output.value_or("firelog-export.db");
      where = file.string();
      std::string bytes;
      written = sqlite_database(tables, bytes);
      // The file is touched after the whole database has been built, so a failed build leaves an
      // existing file alone.
      if (written.is_ok()) written = files.write_output(file, bytes);
      break;
    }
  }
  if (!written.is_ok()) {
    err << "firelog: export: cannot write " << where << ": " << reason_of(written) << "\n";
    return 1;
  }
  // Every report whose patients left the suite with their names is a look
  // at their records.
  if (AuditLog* log = audit_log_of(dir); log && settings.with_patients) {
    if (const ExportTable* patients = find_table(tables, "ems_patients")) {
      // Reached after a successful write, so a failed export logs no view. Each patient row makes
      // one call with its report number, the row's first value.
      for (const std::vector<std::string>& row : patients->rows) {
        log->viewed(kEmsPatientFile.data_name, row.front());
      }
    }
  }
  // A table that was not gathered counts as no rows, as the patients may be.
  auto rows = [&](std::string_view name) {
    const ExportTable* t = find_table(tables, name);
    return t ? t->rows.size() : 0;
  };
  // With the document on standard output, what was done is said beside it.
  std::ostream& said = to_standard_output ? err : out;
  said << "exported " << plural(rows(kReports), "report", "reports") << " ("
       << plural(rows("attendance"), "attendance line", "attendance lines") << ", "
       << plural(rows("ems_patients"), "EMS patient", "EMS patients") << ") to " << where << "\n";
  return 0;
}

}  // namespace firelog
