// The tools on a department of 10,000, 100,000 and 999,000 reports (a file
// holds at most 999,999 records): the import of that many calls against
// sqlite3's durable keyed import of the same CSV, the export of them in each
// form against cp of its output, and firelog log of one report against grep
// of the log, each run as a firelog process whose peak memory is noted, so
// that memory that grows with the data shows in the table. And the cost of
// a clerk's confirmed save, made durable with its audit line, against the
// same record written in place without a sync.
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/exchange/import.h"
#include "app/seed/seed.h"
#include "platform/clock.h"
#include "ratio_table.h"
#include "records/audit_log.h"
#include "records/control_record.h"
#include "records/maintained_file.h"
#include "records/registry.h"

namespace firelog {
namespace {

constexpr std::int64_t kSizes[] = {10000, 100000, 999000};

std::string thousands(std::int64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

// A small department, and `calls` calls for it as the import takes them:
// call numbers from 100000 up, ten suffixes each.
class BulkData {
 public:
  explicit BulkData(std::int64_t calls) {
    const std::filesystem::path small = dir_ / "department";
    std::filesystem::create_directories(small);
    SeedSummary summary;
    if (!seed_directory(Directory(small), {10, 1}, &summary).is_ok()) {
      throw std::runtime_error("cannot seed a scratch directory");
    }
    std::string csv = "report_number,call_date,time_of_call,stations,units,address\n";
    for (std::int64_t k = 0; k < calls; ++k) {
      csv += std::to_string(100000 + k / 10) + "-" + std::to_string(k % 10) +
             ",880502,1412,1 3,E1 T3," + std::to_string(k) + " MAIN ST\n";
    }
    bench::write_file(dir_ / "calls.csv", csv);
    csv = {};
    // The department with the calls: what the exports read.
    std::filesystem::copy(small, dir_ / "reports", std::filesystem::copy_options::recursive);
    std::ostringstream out, err;
    if (run_import(Directory(dir_ / "reports"), dir_ / "calls.csv", out, err) != 0) {
      throw std::runtime_error("import failed: " + err.str());
    }
    // A log of a line a call, a correction of one of a thousand reports each.
    std::string log;
    for (std::int64_t k = 0; k < calls; ++k) {
      log +=
          "{\"time\":\"2026-12-20 08:01:02\",\"user\":\"clerk\",\"program\":\"LOGPOST\","
          "\"kind\":\"change\",\"file\":\"KZR25003.DAT\",\"record\":" +
          std::to_string(k + 1) + ",\"report\":\"" + std::to_string(1001 + k % 1000) +
          "-00\",\"fields\":{\"address\":{\"old\":\"1 MAIN ST\",\"new\":\"2 MAIN ST\"}}}\n";
    }
    std::filesystem::create_directories(dir_ / "logged");
    bench::write_file(dir_ / "logged" / "AUDIT.LOG", log);
  }

  double import(const std::string& job) const {
    const std::filesystem::path target = dir_ / "imported";
    std::filesystem::remove_all(target);
    std::filesystem::copy(dir_ / "department", target, std::filesystem::copy_options::recursive);
    bench::settle();
    return bench::run_firelog_noting_memory(
        job, {"import", (dir_ / "calls.csv").string(), "--data", target.string()});
  }

  // sqlite3 on a table keyed by report number, in one transaction, synced
  // at its commit as sqlite3 does by default.
  double sqlite_import() const {
    const std::filesystem::path db = dir_ / "calls.db";
    std::filesystem::remove(db);
    bench::write_file(dir_ / "import.sql",
                      "PRAGMA synchronous=FULL;\n"
                      "CREATE TABLE calls (report_number TEXT PRIMARY KEY, call_date TEXT, "
                      "time_of_call TEXT, stations TEXT, units TEXT, address TEXT);\n"
                      ".import --csv --skip 1 " +
                          (dir_ / "calls.csv").string() + " calls\n");
    return bench::run_process({"sqlite3", db.string(), ".read " + (dir_ / "import.sql").string()});
  }

  double export_as(const std::string& job, const std::string& format) const {
    const std::filesystem::path out = output(format);
    std::filesystem::remove_all(out);
    return bench::run_firelog_noting_memory(job, {"export", "--data", (dir_ / "reports").string(),
                                                  "--format", format, "--output", out.string()});
  }

  // cp of what the export writes (made once, untimed, for the reference).
  double copy_output(const std::string& format) const {
    const std::filesystem::path made = output(format + "-made");
    if (!std::filesystem::exists(made)) {
      bench::run_firelog({"export", "--data", (dir_ / "reports").string(), "--format", format,
                          "--output", made.string()});
    }
    const std::filesystem::path copy = output(format + "-copy");
    std::filesystem::remove_all(copy);
    return bench::run_process({"cp", "-r", made.string(), copy.string()});
  }

  double log(const std::string& job) const {
    return bench::run_firelog_noting_memory(
        job, {"log", "1500-00", "--data", (dir_ / "logged").string()});
  }

  double grep_log() const {
    return bench::run_process(
        {"grep", "-c", "\"1500-00\"", (dir_ / "logged" / "AUDIT.LOG").string()});
  }

 private:
  std::filesystem::path output(const std::string& format) const {
    return dir_ / ("export-" + format);
  }

  bench::ScratchDir dir_;
};

const BulkData& data_of(std::int64_t calls) {
  static std::map<std::int64_t, std::unique_ptr<BulkData>> made;
  auto& data = made[calls];
  if (!data) data = std::make_unique<BulkData>(calls);
  return *data;
}

bool register_sizes() {
  for (std::int64_t n : kSizes) {
    const std::string count = thousands(n);
    const std::string tag = std::to_string(n);
    const std::string import_job = "`import` of " + count + " calls";
    bench::add_pair({"bulk-import-" + tag, import_job,
                     "`sqlite3` `.import` of the same CSV into a keyed table, synced", "at most 2",
                     [n, import_job] { return data_of(n).import(import_job); },
                     [n] { return data_of(n).sqlite_import(); }});
    for (const char* format : {"csv", "json", "sqlite"}) {
      const std::string job = "`export` of " + count + " reports as " +
                              (std::string(format) == "csv"    ? "CSV"
                               : std::string(format) == "json" ? "JSON"
                                                               : "SQLite");
      bench::add_pair({"bulk-export-" + std::string(format) + "-" + tag, job,
                       "`cp -r` of its output", "at most 10",
                       [n, job, format] { return data_of(n).export_as(job, format); },
                       [n, format] { return data_of(n).copy_output(format); }});
    }
    const std::string log_job = "`log` of one report in a log of " + count + " lines";
    bench::add_pair({"bulk-log-" + tag, log_job, "`grep -c` of the report in the log", "",
                     [n, log_job] { return data_of(n).log(log_job); },
                     [n] { return data_of(n).grep_log(); }});
  }
  return true;
}

// An attendance file of 10,000 lines kept as the detail program keeps it,
// with its audit log.
class SavedLines {
 public:
  SavedLines() {
    std::string lines, entries;
    for (int k = 0; k < kLines; ++k) {
      std::string id = std::to_string(10000 + k);
      std::string line = "1001  00" + id + "JONES, MARY";
      line.resize(33, ' ');
      line += "ODE1 0830F/F8805021412";
      line.resize(60, ' ');
      lines += line;
      std::string entry = "1001  00" + id + std::string(6 - std::to_string(k + 1).size(), '0') +
                          std::to_string(k + 1);
      entry.resize(21, ' ');
      entries += entry;
    }
    bench::write_file(dir_ / "KZR25002.DAT", lines);
    bench::write_file(dir_ / "KZR25002.IDX", entries);
    ControlRecord counters;
    counters.e(2) = kLines;
    bench::write_file(dir_ / "EOD25.DAT", encode_control_record(counters));
  }

  // A save of a changed line: its record, its audit line, through the
  // journal, synced. The seconds of one save, over `kSaves` of them.
  double confirmed() const {
    const Directory data(dir_.path());
    AuditLog audit(data, system_clock(), "clerk");
    MaintainedFile file(kAttendanceFile);
    if (!file.open(data.accounted_by(&audit), kLines).is_ok()) {
      throw std::runtime_error("cannot open the attendance file");
    }
    std::string record;
    const double s = bench::seconds_of([&] {
      for (int k = 0; k < kSaves; ++k) {
        const std::int64_t r = 1 + (k * 37) % kLines;
        if (!file.find(key_of(r), record).found()) throw std::runtime_error("no such line");
        record[34] = k % 2 ? 'C' : 'O';
        if (!file.change(r, record).is_ok()) throw std::runtime_error("cannot save");
      }
    });
    return s / kSaves;
  }

  // The same records written in place, nothing synced, nothing logged.
  double in_place() const {
    RecordFile file;
    if (!Directory(dir_.path()).open("KZR25002.DAT", 60, file).is_ok()) {
      throw std::runtime_error("cannot open the attendance file");
    }
    std::string record;
    const double s = bench::seconds_of([&] {
      for (int k = 0; k < kSaves; ++k) {
        const std::int64_t r = 1 + (k * 37) % kLines;
        if (!file.read(r, record).is_ok()) throw std::runtime_error("no such line");
        record[34] = k % 2 ? 'C' : 'O';
        if (!file.write(r, record).is_ok()) throw std::runtime_error("cannot write");
      }
    });
    return s / kSaves;
  }

 private:
  static constexpr int kLines = 10000;
  static constexpr int kSaves = 200;

  static std::string key_of(std::int64_t r) { return "1001  00" + std::to_string(10000 + r - 1); }

  bench::ScratchDir dir_;
};

const SavedLines& saved_lines() {
  static std::unique_ptr<SavedLines> made;
  if (!made) made = std::make_unique<SavedLines>();
  return *made;
}

const bool registered =
    register_sizes() && bench::add_pair({"confirmed-save",
                                         "one confirmed change of an attendance line (record and "
                                         "audit line through the journal, synced)",
                                         "the same record written in place, unsynced", "a few ms",
                                         [] { return saved_lines().confirmed(); },
                                         [] { return saved_lines().in_place(); }});

}  // namespace
}  // namespace firelog
