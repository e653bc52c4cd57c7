// firelog sync of 100,000 reports into an empty PostgreSQL database, and
// its re-run with nothing changed, against psql's \copy of the export's CSV
// files of the same reports into plain tables.
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/seed/seed.h"
#include "ratio_table.h"
#include "support/postgres_server.h"

namespace firelog {
namespace {

// Registers two timed pairs that share one County, built on first use with a scratch directory and
// a PostgreSQL server. Its constructor does the slow preparation once: seed, export as CSV, create
// the reference tables. Each measuring method then puts the database in the state it needs, calls
// bench::settle(), and returns only the figure of the final run.
constexpr std::int64_t kReports = 100000;
constexpr const char* kTables[] = {"reports",    "departments", "stations",   "units",
                                   "battalions", "equipment",   "attendance", "ems_patients"};

class County {
 public:
  County() {
    if (!server_.running()) throw std::runtime_error("no PostgreSQL server: " + server_.why_not());
    std::filesystem::create_directories(dir_ / "seeded");
    SeedSummary summary;
    if (!seed_directory(Directory(dir_ / "seeded"), {kReports, 1}, &summary).is_ok()) {
      throw std::runtime_error("cannot seed a scratch directory");
    }
    bench::run_firelog(
        {"export", "--data", (dir_ / "seeded").string(), "--output", (dir_ / "csv").string()});
    // The reference's tables: a text column for each column of the CSV.
    std::string create = "DROP SCHEMA IF EXISTS plain CASCADE; CREATE SCHEMA plain;";
    for (const char* table : kTables) {
      std::string header = bench::read_file(dir_ / "csv" / (std::string(table) + ".csv"));
      header = header.substr(0, header.find('\n'));
      std::string columns;
      // The bound is <= so that the last column, which no comma follows, is handled and then ends
      // the loop. For "a,b" (size 3), at goes 0, 2, 4 and columns becomes "a text, b text".
      for (size_t at = 0; at <= header.size();) {
        size_t comma = header.find(',', at);
        if (comma == std::string::npos) comma = header.size();
        columns += (columns.empty() ? "" : ", ") + header.substr(at, comma - at) + " text";
        at = comma + 1;
      }
      create += " CREATE TABLE plain." + std::string(table) + " (" + columns + ");";
    }
    if (!server_.psql(create)) throw std::runtime_error("cannot make the reference's tables");
  }

  // Dropping the schema comes before settle(), so its cost stays out of the figure and each run
  // starts with nothing to compare against.
  double sync_into_empty() const {
    if (!server_.psql("DROP SCHEMA IF EXISTS firelog CASCADE")) throw std::runtime_error("psql");
    bench::settle();
    return sync();
  }

  double sync_unchanged() const {
    // to_regclass gives null for a table that does not exist, so psql prints t or f. Anything but
    // t, a failed query included, leads to an untimed sync first, so this method does not depend
    // on sync_into_empty having run.
    if (!server_.psql("SELECT to_regclass('firelog.reports') IS NOT NULL")
             .value_or("")
             .starts_with("t"))
      sync();
    bench::settle();
    return sync();
  }

  double copy_csv() const {
    std::string truncate;
    for (const char* table : kTables) truncate += "TRUNCATE plain." + std::string(table) + ";";
    if (!server_.psql(truncate)) throw std::runtime_error("psql");
    // One psql process runs every -c in turn in one session, so BEGIN and COMMIT enclose all the
    // copies. Each \copy needs a -c of its own, as psql does not mix backslash commands with SQL
    // in one. ON_ERROR_STOP ends the run at the first failure.
    std::vector<std::string> args = {
        "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", server_.conninfo(), "-c", "BEGIN"};
    for (const char* table : kTables) {
      args.push_back("-c");
      args.push_back("\\copy plain." + std::string(table) + " FROM '" +
                     (dir_ / "csv" / (std::string(table) + ".csv")).string() + "' CSV HEADER");
    }
    args.push_back("-c");
    args.push_back("COMMIT");
    bench::settle();
    return bench::run_process(args);
  }

 private:
  double sync() const {
    return bench::run_firelog(
        {"sync", "--data", (dir_ / "seeded").string(), "--to", server_.conninfo()});
  }

  bench::ScratchDir dir_;
  testing::PostgresServer server_;
};

const County& county() {
  static std::unique_ptr<County> made;
  // If the constructor throws, made stays null and the next call tries again.
  if (!made) made = std::make_unique<County>();
  return *made;
}

// Runs during static initialisation, so the lambdas matter: the server and the seeding wait until
// a measurement is called for.
const bool registered =
    bench::add_pair({"sync-100000", "`sync` of 100,000 reports into an empty database",
                     "psql's \\copy of their CSV files", "within 10 s",
                     [] { return county().sync_into_empty(); },
                     [] { return county().copy_csv(); }}) &&
    bench::add_pair({"sync-100000-unchanged", "`sync` of the same reports again, unchanged",
                     "psql's \\copy of their CSV files", "within 2 s",
                     [] { return county().sync_unchanged(); }, [] { return county().copy_csv(); }});

}  // namespace
}  // namespace firelog
