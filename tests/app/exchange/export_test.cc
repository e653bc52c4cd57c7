// firelog export: a seeded directory written as CSV, JSON and SQLite and
// read back gives the reports, lines and totals that firelog dump shows of
// the files.
#include "app/exchange/export.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/exchange/csv.h"
#include "app/tool_run.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::lines_of;
using testing::run_firelog;

// What a report is, as a reader of an export and a reader of the dump both
// see it.
struct Report {
  std::string call_date;     // YYYY-MM-DD
  std::string time_of_call;  // hh:mm, empty for 0000
  std::string situation_found;
  long long value_structure = 0;
  std::vector<std::string> stations;
  std::vector<std::string> attendance;  // "ID STATUS UNIT" of each line
  int patients = 0;

  friend bool operator==(const Report&, const Report&) = default;
};
using Reports = std::map<std::string, Report>;  // by report number, "1042-00"

std::ostream& operator<<(std::ostream& os, const Report& r) {
  os << r.call_date << " " << r.time_of_call << " " << r.situation_found << " " << r.value_structure
     << " stations";
  for (const auto& s : r.stations) os << " " << s;
  os << " lines";
  for (const auto& a : r.attendance) os << " [" << a << "]";
  return os << " patients " << r.patients;
}

// ---------------------------------------------------------------------------
// The files as firelog dump shows them.

using Fields = std::map<std::string, std::string>;

// Each record of the dump of `file`: its fields, the quotes taken off.
std::vector<Fields> dumped(FileSystem& files, const std::string& file) {
  testing::ToolRun said = run_firelog(files, {"dump", file, "--data", "/data"});
  EXPECT_EQ(said.status, 0) << said.err;
  std::vector<Fields> records;
  for (const std::string& line : lines_of(said.out)) {
    if (line.starts_with("record: ")) {
      records.emplace_back();
    } else if (!records.empty() && line.find(": ") != std::string::npos) {
      const size_t colon = line.find(": ");
      std::string value = line.substr(colon + 2);
      if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
      records.back()[line.substr(0, colon)] = value;
    }
  }
  return records;
}

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string shown(const std::string& stored) {
  return trimmed(stored.substr(0, 6)) + "-" + stored.substr(6, 2);
}

std::string line_of(const std::string& id, const std::string& status, const std::string& unit) {
  return std::to_string(std::stoll(id)) + " " + trimmed(status) + " " + trimmed(unit);
}

// The stored YYMMDD as YYYY-MM-DD: 69-99 are 19xx, 00-68 20xx.
std::string iso_of(const std::string& yymmdd) {
  return (yymmdd.substr(0, 2) >= "69" ? "19" : "20") + yymmdd.substr(0, 2) + "-" +
         yymmdd.substr(2, 2) + "-" + yymmdd.substr(4, 2);
}

// The live reports called from `from` to `to` (YYYY-MM-DD), from the dump.
Reports reports_of_dump(FileSystem& files, const std::string& from = "0000-00-00",
                        const std::string& to = "9999-99-99") {
  Reports reports;
  for (const Fields& r : dumped(files, "KZR25003.DAT")) {
    const std::string called = iso_of(r.at("call_date"));
    if (r.at("deletion_mark") == "D" || called < from || called > to) continue;
    Report& report = reports[shown(r.at("report_number"))];
    report.call_date = called;
    const std::string& time = r.at("time_of_call");
    report.time_of_call = time == "0000" ? "" : time.substr(0, 2) + ":" + time.substr(2);
    report.value_structure = std::stoll(r.at("value_structure"));
    for (int k = 1; k <= 10; ++k) {
      const std::string station = trimmed(r.at("station_" + std::to_string(k)));
      if (!station.empty()) report.stations.push_back(station);
    }
  }
  for (const Fields& i : dumped(files, "KZR04001.DAT")) {
    auto found = reports.find(shown(i.at("report_number")));
    if (found == reports.end() || i.at("deletion_mark") == "X") continue;
    found->second.situation_found = i.at("situation_found_1") + i.at("situation_found_2");
  }
  // Lines in the order of their index key: report number, then ID number.
  std::map<std::string, std::vector<std::string>> lines;
  for (const Fields& a : dumped(files, "KZR25002.DAT")) {
    auto found = reports.find(shown(a.at("report_number")));
    if (found == reports.end() || a.at("deletion_mark") == "D") continue;
    lines[a.at("report_number") + a.at("id_number")].push_back(
        line_of(a.at("id_number"), a.at("status"), a.at("unit")));
    (void)found;
  }
  for (const auto& [key, each] : lines) {
    for (const std::string& line : each) {
      reports[shown(key.substr(0, 8))].attendance.push_back(line);
    }
  }
  for (const Fields& p : dumped(files, "KZR25004.DAT")) {
    auto found = reports.find(shown(p.at("report_number")));
    if (found != reports.end() && p.at("deletion_mark") != "D") ++found->second.patients;
  }
  return reports;
}

// ---------------------------------------------------------------------------
// The three forms read back.

using Rows = std::vector<std::map<std::string, std::string>>;

Rows csv_rows(FileSystem& files, const std::string& path) {
  std::string text;
  EXPECT_TRUE(files.read_whole(path, text).is_ok()) << path;
  std::vector<CsvProblem> problems;
  const std::vector<CsvRow> rows = parse_csv(text, problems);
  EXPECT_TRUE(problems.empty()) << path;
  Rows out;
  for (size_t r = 1; r < rows.size(); ++r) {
    std::map<std::string, std::string>& row = out.emplace_back();
    for (size_t k = 0; k < rows[0].fields.size(); ++k) {
      row[rows[0].fields[k]] = rows[r].fields.at(k);
    }
  }
  return out;
}

// Rows of the reports and of their lines (each with its report number) to
// the reports they describe.
Reports reports_of_rows(const Rows& reports, const Rows& stations, const Rows& attendance,
                        const Rows& patients) {
  Reports out;
  for (const auto& r : reports) {
    Report& report = out[r.at("report_number")];
    report.call_date = r.at("call_date");
    report.time_of_call = r.at("time_of_call");
    report.situation_found = r.at("situation_found");
    report.value_structure = std::stoll(r.at("value_structure"));
  }
  for (const auto& s : stations) out.at(s.at("report_number")).stations.push_back(s.at("station"));
  for (const auto& a : attendance) {
    out.at(a.at("report_number"))
        .attendance.push_back(line_of(a.at("id_number"), a.at("status"), a.at("unit")));
  }
  for (const auto& p : patients) ++out.at(p.at("report_number")).patients;
  return out;
}

Reports reports_of_csv(FileSystem& files, const std::string& folder) {
  return reports_of_rows(
      csv_rows(files, folder + "/reports.csv"), csv_rows(files, folder + "/stations.csv"),
      csv_rows(files, folder + "/attendance.csv"), csv_rows(files, folder + "/ems_patients.csv"));
}

Reports reports_of_json(const std::string& text) {
  Reports out;
  const nlohmann::json document = nlohmann::json::parse(text);
  for (const nlohmann::json& r : document.at("reports")) {
    Report& report = out[r.at("report_number").get<std::string>()];
    report.call_date = r.at("call_date").get<std::string>();
    report.time_of_call =
        r.at("time_of_call").is_null() ? "" : r.at("time_of_call").get<std::string>();
    report.situation_found = r.at("situation_found").get<std::string>();
    report.value_structure = r.at("value_structure").get<long long>();
    for (const auto& s : r.at("stations")) report.stations.push_back(s.get<std::string>());
    for (const auto& a : r.at("attendance")) {
      report.attendance.push_back(line_of(std::to_string(a.at("id_number").get<long long>()),
                                          a.at("status").get<std::string>(),
                                          a.at("unit").get<std::string>()));
    }
    report.patients = static_cast<int>(r.at("ems_patients").size());
  }
  return out;
}

// A database image opened in memory.
class Database {
 public:
  explicit Database(const std::string& image) {
    EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    std::copy(image.begin(), image.end(), copy);
    EXPECT_EQ(sqlite3_deserialize(db_, "main", copy, static_cast<sqlite3_int64>(image.size()),
                                  static_cast<sqlite3_int64>(image.size()),
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE),
              SQLITE_OK);
  }
  ~Database() { sqlite3_close(db_); }

  // Every row the query answers, each value as text.
  Rows query(const std::string& sql) const {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(db_);
    Rows rows;
    while (s && sqlite3_step(s) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int k = 0; k < sqlite3_column_count(s); ++k) {
        const auto* text = sqlite3_column_text(s, k);
        row[sqlite3_column_name(s, k)] = text ? reinterpret_cast<const char*>(text) : "";
      }
    }
    sqlite3_finalize(s);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

Reports reports_of_database(const Database& db) {
  return reports_of_rows(
      db.query("SELECT * FROM reports"), db.query("SELECT * FROM stations ORDER BY rowid"),
      db.query("SELECT * FROM attendance ORDER BY rowid"), db.query("SELECT * FROM ems_patients"));
}

// ---------------------------------------------------------------------------

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_firelog(files_, {"seed", "/data", "--reports", "40"}).status, 0);
    // Report 1005-00 deleted, its purge still pending: not exported.
    mark("KZR25003.DAT", 1145, 5, "1005  00", 930, "D");
  }
  // Puts `mark` at `position` of record `r` of `file`, which holds report
  // `number`.
  void mark(const std::string& file, int length, int r, const std::string& number, int position,
            std::string_view mark) {
    std::unique_ptr<OpenFile> open;
    ASSERT_TRUE(files_.open("/data/" + file, open).is_ok());
    std::string stored;
    const auto start = static_cast<std::uint64_t>((r - 1) * length);
    ASSERT_TRUE(open->read_at(start, 8, stored).is_ok());
    ASSERT_EQ(stored, number);
    ASSERT_TRUE(open->write_at(start + static_cast<std::uint64_t>(position - 1), mark).is_ok());
  }
  std::map<std::string, std::string> snapshot() {
    std::vector<std::string> names;
    EXPECT_TRUE(files_.list("/data", names).is_ok());
    std::map<std::string, std::string> all;
    for (const std::string& name : names) {
      EXPECT_TRUE(files_.read_whole("/data/" + name, all[name]).is_ok());
    }
    return all;
  }
  // The database that an export to SQLite writes, as its bytes.
  std::string sqlite_image() {
    testing::ToolRun run = run_firelog(
        files_, {"export", "--data", "/data", "--format", "sqlite", "--output", "/out.db"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string image;
    EXPECT_TRUE(files_.read_whole("/out.db", image).is_ok());
    return image;
  }

  MemFileSystem files_;
};

TEST_F(ExportTest, EachFormatReadBackGivesTheReportsLinesAndTotalsOfTheDump) {
  const Reports expected = reports_of_dump(files_);
  ASSERT_EQ(expected.size(), 39u);
  ASSERT_FALSE(expected.contains("1005-00"));
  size_t lines = 0, patients = 0;
  long long values = 0;
  for (const auto& [number, r] : expected) {
    lines += r.attendance.size();
    patients += static_cast<size_t>(r.patients);
    values += r.value_structure;
  }
  const auto before = snapshot();
  const std::string summary = "exported 39 reports (" + std::to_string(lines) +
                              " attendance lines, " + std::to_string(patients) + " EMS patients)";

  testing::ToolRun csv = run_firelog(files_, {"export", "--data", "/data", "--output", "/csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, summary + " to /csv\n");
  EXPECT_EQ(reports_of_csv(files_, "/csv"), expected);

  testing::ToolRun json = run_firelog(files_, {"export", "--data", "/data", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.err, summary + " to standard output\n");
  EXPECT_EQ(reports_of_json(json.out), expected);

  const Database db(sqlite_image());
  EXPECT_EQ(reports_of_database(db), expected);
  const Rows totals = db.query(
      "SELECT (SELECT count(*) FROM reports) AS reports, (SELECT count(*) FROM attendance) AS "
      "lines, (SELECT count(*) FROM ems_patients) AS patients, (SELECT sum(value_structure) FROM "
      "reports) AS value");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0].at("reports"), "39");
  EXPECT_EQ(totals[0].at("lines"), std::to_string(lines));
  EXPECT_EQ(totals[0].at("patients"), std::to_string(patients));
  EXPECT_EQ(totals[0].at("value"), std::to_string(values));

  // Export only reads.
  EXPECT_EQ(snapshot(), before);
}

// Files of many windows whose records stand against the order of their
// report numbers, written byte by byte: the reports and their lines come
// out in report-number order all the same, each line with its own report.
TEST(ExportOrder, RecordsInAnyOrderOfTheFileComeOutInReportOrder) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  constexpr int kCount = 600;  // 687,000 bytes of response records
  std::string responses, lines;
  for (int n = kCount; n >= 1; --n) {
    const std::string call = std::to_string(n);
    const std::string number = call + std::string(6 - call.size(), ' ') + "00";
    responses += testing::record_of(
        1145, {{1, number}, {920, "880430"}, {932, call + " MAIN ST"}, {930, n == 7 ? "D" : " "}});
    lines += testing::record_of(60, {{1, number}, {9, "00012"}, {14, "JONES, MARY"}, {34, "OD"}});
  }
  ASSERT_TRUE(files.write_whole("/data/KZR25003.DAT", responses).is_ok());
  ASSERT_TRUE(files.write_whole("/data/KZR25002.DAT", lines).is_ok());
  testing::ToolRun run = run_firelog(files, {"export", "--data", "/data", "--output", "/csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "exported 599 reports (599 attendance lines, 0 EMS patients) to /csv\n");
  const Rows reports = csv_rows(files, "/csv/reports.csv");
  const Rows attendance = csv_rows(files, "/csv/attendance.csv");
  ASSERT_EQ(reports.size(), 599u);
  ASSERT_EQ(attendance.size(), 599u);
  // Report numbers in the order of their stored form: "1     00" before
  // "10    00" before "100   00" before "101   00" ...
  std::vector<std::string> stored;
  for (int n = 1; n <= kCount; ++n) {
    if (n != 7) stored.push_back(std::to_string(n));
  }
  std::sort(stored.begin(), stored.end());
  for (size_t k = 0; k < stored.size(); ++k) {
    SCOPED_TRACE(stored[k]);
    EXPECT_EQ(reports[k].at("report_number"), stored[k] + "-00");
    EXPECT_EQ(reports[k].at("address"), stored[k] + " MAIN ST");
    EXPECT_EQ(attendance[k].at("report_number"), stored[k] + "-00");
  }
}

// On the machine's disk the database is made in a work file beside the
// output, which takes the output's name when complete.
TEST(ExportOnDisk, TheDatabaseIsMadeBesideItsOutputAndPutInPlace) {
  testing::TempDir dir;
  ASSERT_EQ(run_firelog({"seed", (dir / "data").string(), "--reports", "12"}).status, 0);
  const std::string output = (dir / "out.db").string();
  testing::ToolRun run = run_firelog(
      {"export", "--data", (dir / "data").string(), "--format", "sqlite", "--output", output});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(output + ".new"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(output.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM reports", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 12);
  sqlite3_finalize(count);
  sqlite3_close(db);
}

// The database answers what no printed report asks, through its indexes.
TEST_F(ExportTest, TheDatabaseIsKeyedByReportAndIndexedForAnalysts) {
  const Database db(sqlite_image());
  std::set<std::string> indexes;
  for (const auto& row : db.query("SELECT name FROM sqlite_master WHERE type = 'index'")) {
    indexes.insert(row.at("name"));
  }
  for (const char* name : {"reports_by_call_date", "stations_by_station", "attendance_by_id_number",
                           "attendance_by_name", "attendance_by_report", "units_by_unit"}) {
    EXPECT_TRUE(indexes.contains(name)) << name;
  }
  // Who attended most calls of station 1, with the description of the code.
  const Rows busiest = db.query(
      "SELECT a.name, count(*) AS calls FROM attendance a JOIN stations s USING (report_number) "
      "WHERE s.station = '1' GROUP BY a.id_number ORDER BY calls DESC, a.name LIMIT 1");
  ASSERT_EQ(busiest.size(), 1u);
  EXPECT_FALSE(busiest[0].at("name").empty());
  const Rows fires = db.query(
      "SELECT DISTINCT situation_found_description AS d FROM reports WHERE situation_found = '11'");
  for (const auto& row : fires) EXPECT_EQ(row.at("d"), "STRUCTURE FIRE");
  EXPECT_TRUE(db.query("SELECT * FROM reports WHERE report_number = '1005-00'").empty());
}

// A report whose incident record is marked deleted has the incident's
// columns empty: numbers null, not zero, and still numbers in the others.
TEST_F(ExportTest, AReportWithoutItsIncidentHasNoIncidentValues) {
  mark("KZR04001.DAT", 450, 2, "1002  00", 439, "X");

  testing::ToolRun json = run_firelog(files_, {"export", "--data", "/data", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json reports = nlohmann::json::parse(json.out).at("reports");
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports[1].at("report_number"), "1002-00");
  EXPECT_TRUE(reports[1].at("personnel_responding").is_null());
  EXPECT_EQ(reports[1].at("situation_found"), "");
  EXPECT_EQ(reports[1].at("situation_found_description"), "");
  EXPECT_TRUE(reports[2].at("personnel_responding").is_number());

  const Rows types =
      Database(sqlite_image())
          .query(
              "SELECT report_number, typeof(personnel_responding) AS t FROM reports "
              "WHERE report_number IN ('1002-00', '1003-00') ORDER BY report_number");
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].at("t"), "null");
  EXPECT_EQ(types[1].at("t"), "integer");
}

// A rebuild cut off after giving up its data file leaves the live records in
// the work file, where export finds them as the next start will.
TEST_F(ExportTest, TheWorkFileOfACutOffRebuildStandsInForItsDataFile) {
  const Reports expected = reports_of_dump(files_);
  ASSERT_TRUE(files_.rename("/data/KZR25002.DAT", "/data/KZR25002.TMP").is_ok());
  testing::ToolRun json = run_firelog(files_, {"export", "--data", "/data", "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(reports_of_json(json.out), expected);
}

// --from and --to choose by call date, both days included.
TEST_F(ExportTest, TheDateRangeChoosesByCallDate) {
  const Reports october = reports_of_dump(files_, "1987-10-01", "1987-10-31");
  ASSERT_FALSE(october.empty());
  testing::ToolRun json = run_firelog(files_, {"export", "--data", "/data", "--format", "json",
                                               "--from", "871001", "--to", "871031"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(reports_of_json(json.out), october);
}

// Calls on both sides of 2000, written byte by byte: the dates leave the
// suite in full and in order, times as HH:MM, and what was never filled in
// is null, but for the time dismissed, which is written as it stands.
class ExportAcrossTheCentury : public ::testing::Test {
 protected:
  void SetUp() override {
    using testing::record_of;
    ASSERT_TRUE(files_.create_directories("/data").is_ok());
    const Directory dir(files_, "/data");
    auto put = [&](std::string_view name, const std::string& bytes) {
      ASSERT_TRUE(dir.write_all(name, bytes).is_ok()) << name;
    };
    // Response records: time dismissed 9-12, call date 920-925, time of
    // call 926-929.
    put("KZR25003.DAT",
        testing::concat({
            record_of(1145, {{1, "1001  00"}, {9, "0000"}, {920, "991215"}, {926, "2316"}}),
            record_of(1145, {{1, "1002  00"}, {9, "0130"}, {920, "000110"}, {926, "0000"}}),
            record_of(1145, {{1, "1003  00"}, {9, "1215"}, {920, "270131"}, {926, "1200"}}),
            record_of(1145, {{1, "1004  00"}, {9, "0000"}, {920, "000000"}, {926, "0000"}}),
        }));
    // The incident of 1002-00: call date 11-16 and officer date 232-237 as
    // mmddyy, alarm, arrival and in-service times 18-29; its report date
    // 268-273 left blank.
    put("KZR04001.DAT",
        record_of(450, {{1, "1002  00"}, {11, "011000"}, {18, "000000050000"}, {232, "011000"}}));
    // An attendance line of 1002-00: T/D time 39-42 never set, the date
    // 46-51 and time 52-55.
    put("KZR25002.DAT", record_of(60, {{1, "1002  00"},
                                       {9, "00101"},
                                       {14, "HARRISON R"},
                                       {34, "ODE71"},
                                       {39, "0000ENG"},
                                       {46, "0001100005"}}));
  }
  testing::ToolRun exported(std::vector<std::string> args) {
    args.insert(args.begin(), {"export", "--data", "/data"});
    testing::ToolRun run = run_firelog(files_, args);
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
  }

  MemFileSystem files_;
};

TEST_F(ExportAcrossTheCentury, JsonGivesDatesInFullAndNullsForWhatWasNeverFilledIn) {
  const nlohmann::json reports =
      nlohmann::json::parse(exported({"--format", "json"}).out).at("reports");
  ASSERT_EQ(reports.size(), 4u);
  const nlohmann::json& r1 = reports[0];
  EXPECT_EQ(r1.at("call_date"), "1999-12-15");
  EXPECT_EQ(r1.at("time_of_call"), "23:16");
  EXPECT_EQ(r1.at("time_dismissed"), "00:00");
  EXPECT_TRUE(r1.at("officer_date").is_null());  // no incident record
  const nlohmann::json& r2 = reports[1];
  EXPECT_EQ(r2.at("call_date"), "2000-01-10");
  EXPECT_TRUE(r2.at("time_of_call").is_null());
  EXPECT_EQ(r2.at("time_dismissed"), "01:30");
  EXPECT_EQ(r2.at("arrival_time"), "00:05");
  EXPECT_TRUE(r2.at("in_service_time").is_null());
  EXPECT_EQ(r2.at("officer_date"), "2000-01-10");
  EXPECT_TRUE(r2.at("report_date").is_null());
  ASSERT_EQ(r2.at("attendance").size(), 1u);
  const nlohmann::json& line = r2.at("attendance")[0];
  EXPECT_EQ(line.at("attendance_date"), "2000-01-10");
  EXPECT_EQ(line.at("attendance_time"), "00:05");
  EXPECT_TRUE(line.at("td_time").is_null());
  EXPECT_EQ(reports[2].at("call_date"), "2027-01-31");
  EXPECT_TRUE(reports[3].at("call_date").is_null());
  EXPECT_EQ(reports[3].at("time_dismissed"), "00:00");
}

TEST_F(ExportAcrossTheCentury, TheDatabaseOrdersAndChoosesDatesAcross2000) {
  exported({"--format", "sqlite", "--output", "/out.db"});
  std::string image;
  ASSERT_TRUE(files_.read_whole("/out.db", image).is_ok());
  const Database db(image);
  const Rows winter = db.query(
      "SELECT report_number, call_date FROM reports "
      "WHERE call_date BETWEEN '1999-12-01' AND '2000-01-31' ORDER BY call_date");
  ASSERT_EQ(winter.size(), 2u);
  EXPECT_EQ(winter[0].at("report_number"), "1001-00");
  EXPECT_EQ(winter[1].at("call_date"), "2000-01-10");
  const Rows kinds = db.query(
      "SELECT typeof(call_date) AS d, typeof(time_of_call) AS t, typeof(time_dismissed) AS x "
      "FROM reports ORDER BY report_number");
  ASSERT_EQ(kinds.size(), 4u);
  EXPECT_EQ(kinds[1].at("t"), "null");
  EXPECT_EQ(kinds[3].at("d"), "null");
  EXPECT_EQ(kinds[3].at("x"), "text");
  const Rows line = db.query("SELECT attendance_date, typeof(td_time) AS td FROM attendance");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].at("attendance_date"), "2000-01-10");
  EXPECT_EQ(line[0].at("td"), "null");
}

// CSV leaves what was never filled in empty.
TEST_F(ExportAcrossTheCentury, CsvLeavesWhatWasNeverFilledInEmpty) {
  exported({"--output", "/csv"});
  const Rows reports = csv_rows(files_, "/csv/reports.csv");
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[1].at("call_date"), "2000-01-10");
  EXPECT_EQ(reports[1].at("time_of_call"), "");
  EXPECT_EQ(reports[3].at("call_date"), "");
  EXPECT_EQ(reports[3].at("time_dismissed"), "00:00");
}

// --from and --to choose across 2000 in either form; a date never filled
// in is in no range.
TEST_F(ExportAcrossTheCentury, RangesAcross2000InEitherForm) {
  static const struct {
    const char* from;
    const char* to;
    std::vector<std::string> reports;
  } kCases[] = {
      {"1999-12-01", "2000-01-31", {"1001-00", "1002-00"}},
      {"991201", "000131", {"1001-00", "1002-00"}},
      {"000101", "2027-12-31", {"1002-00", "1003-00"}},
      {"1999-12-16", "2000-01-09", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    const nlohmann::json reports =
        nlohmann::json::parse(exported({"--format", "json", "--from", c.from, "--to", c.to}).out)
            .at("reports");
    std::vector<std::string> numbers;
    for (const auto& r : reports) numbers.push_back(r.at("report_number").get<std::string>());
    EXPECT_EQ(numbers, c.reports);
  }
}

// Export reads beside a session of the suite, which holds the directory's
// lock, and reads an import that was cut off as the next start finishes it.
TEST_F(ExportTest, ExportReadsBesideTheSuiteAndSeesACutOffImportFinished) {
  ASSERT_TRUE(files_
                  .write_whole("/in.csv",
                               "report_number,call_date,situation_found,stations\n"
                               "9001-00,880502,11,1\n9002-00,880502,32,\n")
                  .is_ok());
  files_.stop_after_write(8);  // the journal written and named, the added records
  EXPECT_THROW((void)run_firelog(files_, {"import", "/in.csv", "--data", "/data"}), ProcessStopped);
  files_.restart();
  ASSERT_TRUE(files_.exists("/data/FIRELOG.JNL"));

  std::unique_ptr<DirectoryLease> session;
  ASSERT_TRUE(files_.lock("/data", session).is_ok());
  testing::ToolRun cut_off = run_firelog(files_, {"export", "--data", "/data", "--format", "json"});
  ASSERT_EQ(cut_off.status, 0) << cut_off.err;
  const Reports seen = reports_of_json(cut_off.out);
  ASSERT_TRUE(seen.contains("9001-00"));
  EXPECT_EQ(seen.at("9001-00").situation_found, "11");
  EXPECT_EQ(seen.at("9001-00").stations, std::vector<std::string>{"1"});
  EXPECT_TRUE(seen.contains("9002-00"));
  session.reset();

  ASSERT_EQ(run_firelog(files_, {"check", "/data", "--repair"}).status, 0);
  EXPECT_EQ(reports_of_dump(files_), seen);
}

// A database is written whole, so one already at the output (with a user's
// own tables) is kept unless --replace is given; the JSON file and the CSV
// folder are written as ever.
TEST_F(ExportTest, AFileAtTheDatabaseOutputIsKeptUnlessReplaceIsGiven) {
  const std::string own = "SQLite format 3" + std::string(1, '\0') + "the analyst's own tables";
  static const struct {
    std::vector<std::string> args;
    const char* output;
    int status;
    bool kept;
  } kCases[] = {
      {{"--format", "sqlite", "--output", "/mine.db"}, "/mine.db", 1, true},
      {{"--format", "sqlite", "--output", "/mine.db", "--replace"}, "/mine.db", 0, false},
      {{"--format", "json", "--output", "/mine.json"}, "/mine.json", 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.output + std::string(c.args.size() > 4 ? " --replace" : ""));
    ASSERT_TRUE(files_.write_whole(c.output, own).is_ok());
    std::vector<std::string> args{"export", "--data", "/data"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    testing::ToolRun run = run_firelog(files_, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::string now;
    ASSERT_TRUE(files_.read_whole(c.output, now).is_ok());
    EXPECT_EQ(now == own, c.kept);
    if (c.kept) {
      EXPECT_EQ(run.err, std::string("firelog: export: ") + c.output +
                             " is there already, and the database would replace it whole; give "
                             "--replace to write over it, or another --output\n");
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_EQ(reports_of_database(Database(sqlite_image())), reports_of_dump(files_));
}

TEST(ExportOptions, ADataDirectoryThatIsNotThereIsAFailure) {
  MemFileSystem files;
  testing::ToolRun said = run_firelog(files, {"export", "--data", "/nowhere", "--format", "json"});
  EXPECT_EQ(said.status, 1);
  EXPECT_EQ(said.err, "firelog: export: there is no data directory /nowhere\n");
  EXPECT_EQ(said.out, "");
}

TEST(ExportOptions, BadValuesAreUsageErrors) {
  static const struct {
    std::vector<std::string> args;
    const char* error;
  } kCases[] = {
      {{"export", "--format", "xml"}, "--format takes csv, json, sqlite or neris, not \"xml\""},
      {{"export", "--from", "870229"}, "--from takes a date YYYY-MM-DD or YYMMDD, not \"870229\""},
      {{"export", "--to", "8710"}, "--to takes a date YYYY-MM-DD or YYMMDD, not \"8710\""},
      {{"export", "--to", "2069-01-01"},
       "--to takes a date YYYY-MM-DD or YYMMDD, not \"2069-01-01\""},
      {{"log", "--from", "1968-12-31"},
       "--from takes a date YYYY-MM-DD or YYMMDD, not \"1968-12-31\""},
      {{"export", "--from", "1987-02-29"},
       "--from takes a date YYYY-MM-DD or YYMMDD, not \"1987-02-29\""},
      {{"export", "--from", "000101", "--to", "991231"}, "--to comes before --from"},
      {{"export", "--from", "871002", "--to", "871001"}, "--to comes before --from"},
      {{"export", "somewhere"}, "export takes no name, not \"somewhere\""},
      {{"import", "a.csv", "--format", "csv"}, "--format is not an option of import"},
      {{"import", "a.csv", "--replace"}, "--replace is not an option of import"},
  };
  for (const auto& c : kCases) {
    testing::ToolRun said = run_firelog(c.args);
    EXPECT_EQ(said.status, 2) << c.error;
    EXPECT_EQ(said.err, std::string("firelog: ") + c.error + " (try --help)\n");
  }
}

}  // namespace
}  // namespace firelog

namespace firelog {
namespace {

// Without --with-patients the EMS table keeps what the statistics need and
// nothing that tells who a patient is; with it the names are there, and
// each report whose patients left is a view line of AUDIT.LOG.
TEST(ExportOfPatients, LeavesOutWhoThePatientIsUnlessAsked) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  // A response record of report 45-00 (1145 bytes) and its patient
  // (KZR25004.DAT, 120 bytes): name 12-41, address 42-71, city 72-101,
  // telephone 102-111, age 112-113, refused 114, signed 115, transported
  // 116, condition 117.
  ASSERT_TRUE(dir.write_all("KZR25003.DAT", testing::record_of(1145, {{1, "45    00"}})).is_ok());
  ASSERT_TRUE(dir.write_all("KZR25004.DAT", testing::record_of(120, {{1, "45    00001DOE, JANE"},
                                                                     {42, "1 ELM ST"},
                                                                     {72, "OAK PARK IL"},
                                                                     {102, "708555121267NN32"}}))
                  .is_ok());
  testing::ToolRun plain = run_firelog(files, {"export", "--data", "/data", "--output", "/out"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::string text;
  ASSERT_TRUE(files.read_whole("/out/ems_patients.csv", text).is_ok());
  EXPECT_EQ(lines_of(text).at(0),
            "report_number,patient_number,age,refused_service,signed_refusal,transported_to,"
            "transported_to_description,patient_condition,patient_condition_description\r");
  EXPECT_EQ(lines_of(text).at(1), "45-00,1,67,N,N,3,,2,FAIR\r");
  EXPECT_FALSE(dir.exists("AUDIT.LOG"));

  testing::ToolRun named =
      run_firelog(files, {"export", "--data", "/data", "--output", "/named", "--with-patients"});
  ASSERT_EQ(named.status, 0) << named.err;
  const Rows rows = csv_rows(files, "/named/ems_patients.csv");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].at("patient_name"), "DOE, JANE");
  EXPECT_EQ(rows[0].at("telephone"), "708-555-1212");
  const std::string log = dir.read_all("AUDIT.LOG").value_or("");
  EXPECT_NE(log.find("\"program\":\"export\",\"kind\":\"view\",\"file\":\"KZR25004.DAT\","
                     "\"record\":0,\"report\":\"45-00\""),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace firelog
