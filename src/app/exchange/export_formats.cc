// The three forms of an export: CSV files, a JSON document and an SQLite
// database, and the tool that writes them.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <ostream>

#include "app/exchange/csv.h"
#include "app/exchange/export.h"
#include "base/common.h"
#include "platform/files.h"

namespace firelog {
namespace {

constexpr std::string_view kReports = "reports";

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
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

Status sqlite_failure(sqlite3* db, std::string_view doing) {
  return Status::io_error("the database cannot be made (" + std::string(doing) +
                          "): " + sqlite3_errmsg(db));
}

// A name of our own tables in quotes, as SQL writes identifiers.
std::string identifier(std::string_view name) { return "\"" + std::string(name) + "\""; }

Status execute(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return sqlite_failure(db, sql.substr(0, sql.find(' ', 7)));
  }
  return Status::ok();
}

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

Status create_table(sqlite3* db, const ExportTable& table) {
  std::string sql = "CREATE TABLE " + identifier(table.name) + " (";
  for (size_t k = 0; k < table.columns.size(); ++k) {
    if (k > 0) sql += ", ";
    sql += identifier(table.columns[k]) + " " + sql_type(table.types[k]);
    if (k == 0 && table.name == kReports) sql += " PRIMARY KEY";
    if (k == 0 && table.name != kReports) {
      sql +=
          " NOT NULL REFERENCES " + identifier(kReports) + "(" + identifier(table.columns[0]) + ")";
    }
  }
  return execute(db, sql + ")");
}

// The insert of a row of `table`, each value bound to its place.
Status prepare_insert(sqlite3* db, const ExportTable& table, Statement& insert) {
  std::string sql = "INSERT INTO " + identifier(table.name) + " VALUES (";
  for (size_t k = 0; k < table.columns.size(); ++k) sql += k ? ", ?" : "?";
  sql += ")";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    return sqlite_failure(db, "INSERT");
  }
  insert.reset(raw);
  return Status::ok();
}

Status insert_row(sqlite3* db, const ExportTable& table, sqlite3_stmt* insert,
                  const std::vector<std::string>& row) {
  sqlite3_reset(insert);
  for (size_t k = 0; k < row.size(); ++k) {
    const int at = static_cast<int>(k + 1);
    const std::string& v = row[k];
    int bound = SQLITE_OK;
    if (table.types[k] != ValueType::kText && v.empty()) {
      bound = sqlite3_bind_null(insert, at);
    } else if (table.types[k] == ValueType::kInteger) {
      bound = sqlite3_bind_int64(insert, at, std::stoll(v));
    } else if (table.types[k] == ValueType::kReal) {
      bound = sqlite3_bind_double(insert, at, std::stod(v));
    } else {
      bound = sqlite3_bind_text(insert, at, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    }
    if (bound != SQLITE_OK) return sqlite_failure(db, "INSERT");
  }
  if (sqlite3_step(insert) != SQLITE_DONE) return sqlite_failure(db, "INSERT");
  return Status::ok();
}

// The indexes an analyst asks by: the report of every line, the call date,
// the station, unit and department, the person.
constexpr std::pair<std::string_view, std::string_view> kIndexes[] = {
    {"reports", "call_date"},         {"stations", "station"},     {"units", "unit"},
    {"departments", "department_id"}, {"attendance", "id_number"}, {"attendance", "name"},
};

Status create_indexes(sqlite3* db, const std::vector<ExportTable>& tables) {
  for (const ExportTable& table : tables) {
    if (table.name == kReports) continue;
    if (Status s = execute(db, "CREATE INDEX " + identifier(table.name + "_by_report") + " ON " +
                                   identifier(table.name) + " (report_number)");
        !s.is_ok()) {
      return s;
    }
  }
  for (const auto& [table, column] : kIndexes) {
    const std::string name = std::string(table) + "_by_" + std::string(column);
    if (Status s = execute(db, "CREATE INDEX " + identifier(name) + " ON " + identifier(table) +
                                   " (" + identifier(column) + ")");
        !s.is_ok()) {
      return s;
    }
  }
  return Status::ok();
}

const ExportTable* find_table(const std::vector<ExportTable>& tables, std::string_view name) {
  for (const ExportTable& t : tables) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

}  // namespace

std::string csv_table(const ExportTable& table) {
  std::string text = csv_row(table.columns);
  for (const std::vector<std::string>& row : table.rows) append_csv_row(table, row, text);
  return text;
}

void append_csv_row(const ExportTable& table, const std::vector<std::string>& row,
                    std::string& out) {
  for (size_t k = 0; k < row.size(); ++k) {
    if (k > 0) out += ',';
    // A text that a spreadsheet would take for a formula is written so that
    // it shows as the text it is; numbers stay numbers.
    const bool text = k >= table.types.size() || table.types[k] == ValueType::kText;
    if (text && looks_like_formula(row[k])) {
      append_csv_field(neutralise_formula(row[k]), out);
    } else {
      append_csv_field(row[k], out);
    }
  }
  out += "\r\n";
}

void append_json_report(const std::vector<ExportTable>& tables, bool first, std::string& out) {
  const ExportTable* reports = find_table(tables, kReports);
  if (!reports || reports->rows.empty()) return;
  const std::vector<std::string>& own = reports->rows.front();
  out += first ? "\n  {" : ",\n  {";
  // The report's own values first, then its lines.
  for (size_t k = 0; k < reports->columns.size() && k < own.size(); ++k) {
    out += k ? ",\n    " : "\n    ";
    add_json_member(out, reports->columns[k], own[k], reports->types[k]);
  }
  for (const ExportTable& table : tables) {
    if (&table == reports) continue;
    out += ",\n    ";
    append_json_string(out, table.name);
    out += ": [";
    for (size_t r = 0; r < table.rows.size(); ++r) {
      const std::vector<std::string>& row = table.rows[r];
      out += r ? ",\n      " : "\n      ";
      if (table.columns.size() == 2) {
        add_json_value(out, row[1], table.types[1]);
        continue;
      }
      out += "{";
      for (size_t k = 1; k < row.size(); ++k) {
        if (k > 1) out += ", ";
        add_json_member(out, table.columns[k], row[k], table.types[k]);
      }
      out += "}";
    }
    out += table.rows.empty() ? "]" : "\n    ]";
  }
  out += "\n  }";
}

std::string_view json_close(bool any_report) { return any_report ? "\n]}\n" : "]}\n"; }

std::string json_document(const std::vector<ExportTable>& tables) {
  const ExportTable* reports = find_table(tables, kReports);
  std::string text(kJsonOpening);
  if (!reports) return text + std::string(json_close(false));
  // The rows of each report, table by table, as a sink is given them.
  std::map<std::string, size_t> row_of;
  for (size_t r = 0; r < reports->rows.size(); ++r) row_of.emplace(reports->rows[r][0], r);
  std::vector<std::vector<ExportTable>> each(reports->rows.size());
  for (size_t r = 0; r < each.size(); ++r) {
    for (const ExportTable& t : tables) each[r].push_back({t.name, t.columns, t.types, {}});
  }
  for (size_t k = 0; k < tables.size(); ++k) {
    for (const std::vector<std::string>& row : tables[k].rows) {
      auto at = row_of.find(row[0]);
      if (at != row_of.end()) each[at->second][k].rows.push_back(row);
    }
  }
  for (size_t r = 0; r < each.size(); ++r) append_json_report(each[r], r == 0, text);
  return text + std::string(json_close(!each.empty()));
}

namespace {

// The rows of each table counted on the way to another sink.
class CountingSink : public ExportSink {
 public:
  explicit CountingSink(ExportSink& next) : next_(next) {}
  Status begin(const std::vector<ExportTable>& tables) override {
    return output(next_.begin(tables));
  }
  Status report(const std::vector<ExportTable>& tables) override {
    for (const ExportTable& t : tables) rows_[t.name] += t.rows.size();
    return output(next_.report(tables));
  }
  Status end() override { return output(next_.end()); }
  // Whether the export stopped at its output rather than at the data.
  bool output_failed() const { return output_failed_; }
  size_t rows(const std::string& table) const {
    auto at = rows_.find(table);
    return at == rows_.end() ? 0 : at->second;
  }

 private:
  Status output(Status s) {
    if (!s.is_ok()) output_failed_ = true;
    return s;
  }

  ExportSink& next_;
  std::map<std::string, size_t> rows_;
  bool output_failed_ = false;
};

// A folder of NAME.csv files, each written as its rows come.
class CsvSink : public ExportSink {
 public:
  CsvSink(FileSystem& files, std::filesystem::path folder)
      : files_(files), folder_(std::move(folder)) {}
  Status begin(const std::vector<ExportTable>& tables) override {
    if (Status s = files_.create_directories(folder_); !s.is_ok()) return s;
    files_out_ = std::vector<StreamedFile>(tables.size());
    for (size_t k = 0; k < tables.size(); ++k) {
      if (Status s = files_out_[k].open(files_, folder_ / (tables[k].name + ".csv")); !s.is_ok()) {
        return s;
      }
      if (Status s = files_out_[k].put(csv_row(tables[k].columns)); !s.is_ok()) return s;
    }
    return Status::ok();
  }
  Status report(const std::vector<ExportTable>& tables) override {
    for (size_t k = 0; k < tables.size() && k < files_out_.size(); ++k) {
      if (tables[k].rows.empty()) continue;
      text_.clear();
      for (const auto& row : tables[k].rows) append_csv_row(tables[k], row, text_);
      if (Status s = files_out_[k].put(text_); !s.is_ok()) return s;
    }
    return Status::ok();
  }
  Status end() override {
    for (StreamedFile& f : files_out_) {
      if (Status s = f.commit(); !s.is_ok()) return s;
    }
    return Status::ok();
  }

 private:
  FileSystem& files_;
  std::filesystem::path folder_;
  std::vector<StreamedFile> files_out_;
  std::string text_;
};

// The JSON document, written as its reports come: to a file, or to a
// stream a piece at a time.
class JsonSink : public ExportSink {
 public:
  explicit JsonSink(std::ostream& out) : out_(&out) {}
  JsonSink(FileSystem& files, const std::filesystem::path& path) : files_(&files), path_(path) {}
  Status begin(const std::vector<ExportTable>&) override {
    if (files_) {
      if (Status s = file_.open_output(*files_, path_); !s.is_ok()) return s;
    }
    return put(kJsonOpening);
  }
  Status report(const std::vector<ExportTable>& tables) override {
    text_.clear();
    append_json_report(tables, first_, text_);
    first_ = false;
    return put(text_);
  }
  Status end() override {
    if (Status s = put(json_close(!first_)); !s.is_ok()) return s;
    if (files_) return file_.commit();
    out_->flush();
    return *out_ ? Status::ok() : Status::io_error("cannot write the standard output");
  }

 private:
  Status put(std::string_view text) {
    if (files_) return file_.put(text);
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    return *out_ ? Status::ok() : Status::io_error("cannot write the standard output");
  }

  std::ostream* out_ = nullptr;
  FileSystem* files_ = nullptr;
  std::filesystem::path path_;
  StreamedFile file_;
  std::string text_;
  bool first_ = true;
};

// The database, its rows inserted as they come. On the machine's file
// system it is made in a work file beside the output (the name and ".new")
// that takes the output's name once complete and synced, so that the pages
// go to disk as it grows; elsewhere (the file system in memory of the
// tests) it is made in memory and its image written whole.
class SqliteSink : public ExportSink {
 public:
  SqliteSink() = default;
  SqliteSink(FileSystem& files, std::filesystem::path output)
      : files_(&files), output_(std::move(output)) {
    // A device, a FIFO or a link at the output is written as it is: the
    // database is then made in memory and written to it whole.
    const PathKind there = files.kind_of(output_);
    if (files_ == &real_file_system() && (there == PathKind::kNone || there == PathKind::kFile)) {
      work_ = output_;
      work_ += ".new";
    }
  }
  ~SqliteSink() override {
    db_.reset();
    if (!work_.empty() && !placed_) (void)files_->remove(work_);
  }

  Status begin(const std::vector<ExportTable>& tables) override {
    sqlite3* raw = nullptr;
    if (!work_.empty()) {
      if (Status s = files_->remove(work_); !s.is_ok()) return s;
    }
    if (sqlite3_open(work_.empty() ? ":memory:" : work_.c_str(), &raw) != SQLITE_OK) {
      Database failed(raw);
      return Status::io_error("the database cannot be made: " +
                              std::string(raw ? sqlite3_errmsg(raw) : "out of memory"));
    }
    db_.reset(raw);
    // A database made afresh needs no rollback journal: one cut off is a
    // work file, given up.
    if (!work_.empty()) {
      if (Status s = execute(db_.get(), "PRAGMA journal_mode=OFF"); !s.is_ok()) return s;
      if (Status s = execute(db_.get(), "PRAGMA synchronous=FULL"); !s.is_ok()) return s;
    }
    if (Status s = execute(db_.get(), "BEGIN"); !s.is_ok()) return s;
    tables_ = tables;
    inserts_.resize(tables.size());
    for (size_t k = 0; k < tables.size(); ++k) {
      if (Status s = create_table(db_.get(), tables[k]); !s.is_ok()) return s;
      if (Status s = prepare_insert(db_.get(), tables[k], inserts_[k]); !s.is_ok()) return s;
    }
    return Status::ok();
  }
  Status report(const std::vector<ExportTable>& tables) override {
    for (size_t k = 0; k < tables.size() && k < inserts_.size(); ++k) {
      for (const auto& row : tables[k].rows) {
        if (Status s = insert_row(db_.get(), tables[k], inserts_[k].get(), row); !s.is_ok()) {
          return s;
        }
      }
    }
    return Status::ok();
  }
  Status end() override {
    inserts_.clear();
    if (Status s = create_indexes(db_.get(), tables_); !s.is_ok()) return s;
    if (Status s = execute(db_.get(), "COMMIT"); !s.is_ok()) return s;
    if (!work_.empty()) {
      if (sqlite3_close(db_.release()) != SQLITE_OK) {
        return Status::io_error("the database cannot be made: it cannot be closed");
      }
      return Status::ok();
    }
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db_.get(), "main", &size, 0);
    if (!image) return sqlite_failure(db_.get(), "serialize");
    bytes_.assign(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
    sqlite3_free(image);
    db_.reset();
    return Status::ok();
  }
  std::string& bytes() { return bytes_; }

  // Puts the database made at the output.
  Status place() {
    if (work_.empty()) return files_->write_output(output_, bytes_);
    Status s = files_->rename(work_, output_);
    placed_ = s.is_ok();
    return s;
  }

 private:
  FileSystem* files_ = nullptr;
  std::filesystem::path output_;
  std::filesystem::path work_;  // empty: made in memory
  bool placed_ = false;
  Database db_;
  std::vector<ExportTable> tables_;
  std::vector<Statement> inserts_;
  std::string bytes_;
};

}  // namespace

Status sqlite_database(const std::vector<ExportTable>& tables, std::string& bytes) {
  SqliteSink sink;
  std::vector<ExportTable> heads;
  for (const ExportTable& t : tables) heads.push_back({t.name, t.columns, t.types, {}});
  if (Status s = sink.begin(heads); !s.is_ok()) return s;
  if (Status s = sink.report(tables); !s.is_ok()) return s;
  if (Status s = sink.end(); !s.is_ok()) return s;
  bytes = std::move(sink.bytes());
  return Status::ok();
}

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
    if (dir.files().exists(file)) {
      err << "firelog: export: " << file.string()
          << " is there already, and the database would replace it whole; give --replace to"
          << " write over it, or another --output\n";
      return 1;
    }
  }
  FileSystem& files = dir.files();
  std::string where;
  bool to_standard_output = false;
  // Each form is written as the reports come, so that an export of any
  // size holds one report at a time.
  std::unique_ptr<ExportSink> sink;
  SqliteSink* database = nullptr;
  switch (settings.format) {
    case ExportFormat::kCsv: {
      const std::filesystem::path folder = settings.output.value_or("firelog-export");
      where = folder.string();
      sink = std::make_unique<CsvSink>(files, folder);
      break;
    }
    case ExportFormat::kJson:
      if (!settings.output || *settings.output == "-") {
        where = "standard output";
        to_standard_output = true;
        sink = std::make_unique<JsonSink>(out);
      } else {
        where = settings.output->string();
        sink = std::make_unique<JsonSink>(files, *settings.output);
      }
      break;
    case ExportFormat::kNeris:
      // Written a file a report by the NERIS export (app/neris/neris.h).
      err << "firelog: export: the NERIS incidents are written by firelog export --format neris\n";
      return 1;
    case ExportFormat::kSqlite: {
      where = settings.output.value_or("firelog-export.db").string();
      auto made = std::make_unique<SqliteSink>(files, where);
      database = made.get();
      sink = std::move(made);
      break;
    }
  }
  CountingSink counted(*sink);
  if (Status s = stream_export(dir, settings, counted); !s.is_ok()) {
    if (counted.output_failed()) {
      err << "firelog: export: cannot write " << where << ": " << reason_of(s) << "\n";
    } else {
      err << "firelog: export: " << s.message() << "\n";
    }
    return 1;
  }
  if (database) {
    if (Status s = database->place(); !s.is_ok()) {
      err << "firelog: export: cannot write " << where << ": " << reason_of(s) << "\n";
      return 1;
    }
  }
  // With the document on standard output, what was done is said beside it.
  std::ostream& said = to_standard_output ? err : out;
  said << "exported " << plural(counted.rows(std::string(kReports)), "report", "reports") << " ("
       << plural(counted.rows("attendance"), "attendance line", "attendance lines") << ", "
       << plural(counted.rows("ems_patients"), "EMS patient", "EMS patients") << ") to " << where
       << "\n";
  return 0;
}

}  // namespace firelog
