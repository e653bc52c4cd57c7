// firelog sync against a real PostgreSQL server the tests start for
// themselves: the database holds exactly each department's live reports,
// through changes, deletions and kills, and refuses what it should.
#include "app/sync/sync.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "app/tool_run.h"
#include "platform/postgres.h"
#include "support/firelog_process.h"
#include "support/postgres_server.h"
#include "support/scenario.h"

extern char** environ;

namespace firelog {
namespace {

using testing::FirelogProcess;
using testing::PostgresServer;
using testing::run_firelog;
using testing::TempDir;

constexpr int kResponseLength = 1145;

class Sync : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new PostgresServer; }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override {
    if (!server_->running()) GTEST_SKIP() << server_->why_not();
    // Each test its own tables.
    ASSERT_TRUE(server_->psql("DROP SCHEMA IF EXISTS firelog CASCADE").has_value());
  }

  // A seeded department with the department ID `fdid`.
  static std::string seeded(const TempDir& dir, const std::string& fdid, int reports, int seed) {
    const std::string data = (dir.path() / fdid).string();
    EXPECT_EQ(run_firelog({"seed", data, "--reports", std::to_string(reports), "--seed",
                           std::to_string(seed)})
                  .status,
              0);
    const Directory d(data);
    std::string master = d.read_all("FDMAST.DAT").value_or("");
    EXPECT_GE(master.size(), 5u);
    master.replace(0, 5, fdid);  // positions 1-5: the department ID
    EXPECT_TRUE(d.write_all("FDMAST.DAT", master).is_ok());
    return data;
  }

  static testing::ToolRun sync(const std::string& data) {
    return run_firelog({"sync", "--data", data, "--to", server_->conninfo()});
  }

  // What the database holds of a department: its reports and their
  // digests, and how many attendance lines.
  static std::string held(const std::string& fdid) {
    return server_
        ->psql(
            "SELECT count(*) || ' ' || coalesce(md5(string_agg(report_number || row_digest, "
            "',' ORDER BY report_number)), '') || ' ' || (SELECT count(*) FROM "
            "firelog.attendance a WHERE a.fdid = '" +
            fdid + "') FROM firelog.reports WHERE fdid = '" + fdid + "'")
        .value_or("psql failed");
  }

  // Changes record r (from 1) of the response file at `position`.
  static void change_response(const std::string& data, int r, int position, std::string bytes) {
    const Directory d(data);
    std::string file = d.read_all("KZR25003.DAT").value_or("");
    file.replace(static_cast<size_t>((r - 1) * kResponseLength + position - 1), bytes.size(),
                 bytes);
    ASSERT_TRUE(d.write_all("KZR25003.DAT", file).is_ok());
  }

  static std::string report_number_of(const std::string& data, int r) {
    const std::string file = Directory(data).read_all("KZR25003.DAT").value_or("");
    const std::string stored = file.substr(static_cast<size_t>((r - 1) * kResponseLength), 8);
    std::string call = stored.substr(0, 6);
    call.erase(call.find_last_not_of(' ') + 1);
    return call + "-" + stored.substr(6, 2);
  }

  static PostgresServer* server_;
};
PostgresServer* Sync::server_ = nullptr;

TEST_F(Sync, FirstSyncChangeDeletionPurgeAndUndelete) {
  TempDir dir;
  const std::string data = seeded(dir, "11001", 60, 1);
  const auto first = sync(data);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("60 added, 0 changed, 0 removed"), std::string::npos) << first.out;
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.reports"), "60");
  EXPECT_EQ(server_->psql("SELECT version FROM firelog.schema_version"), "1");
  // Dates and times as the database's own types, under the century rule.
  EXPECT_EQ(
      server_->psql("SELECT pg_typeof(call_date)::text || ' ' || pg_typeof(time_of_call)::text "
                    "FROM firelog.reports LIMIT 1"),
      "date time without time zone");
  EXPECT_EQ(server_->psql("SELECT min(call_date) FROM firelog.reports"), "1987-09-01");
  const std::string lines = server_->psql("SELECT count(*) FROM firelog.attendance").value_or("");
  EXPECT_NE(lines, "0");

  // A second run with nothing changed writes nothing.
  const std::string before = held("11001");
  const std::string stamps =
      server_->psql("SELECT sum(xmin::text::bigint) FROM firelog.reports").value_or("");
  const auto again = sync(data);
  EXPECT_NE(again.out.find("nothing changed"), std::string::npos) << again.out;
  EXPECT_EQ(server_->psql("SELECT sum(xmin::text::bigint) FROM firelog.reports"), stamps);

  // A changed address replaces that report alone.
  const std::string third = report_number_of(data, 3);
  change_response(data, 3, 932, "12 NEW STREET                           ");
  EXPECT_NE(sync(data).out.find("0 added, 1 changed, 0 removed"), std::string::npos);
  EXPECT_EQ(
      server_->psql("SELECT address FROM firelog.reports WHERE report_number = '" + third + "'"),
      "12 NEW STREET");

  // Deleted (its response record marked), it leaves the database with its
  // lines; brought back, it comes again.
  change_response(data, 3, 930, "D");
  EXPECT_NE(sync(data).out.find("0 added, 0 changed, 1 removed"), std::string::npos);
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.attendance WHERE report_number = '" +
                          third + "'"),
            "0");
  change_response(data, 3, 930, " ");
  EXPECT_NE(sync(data).out.find("1 added, 0 changed, 0 removed"), std::string::npos);

  // Purged: the record is gone from the file.
  const Directory d(data);
  std::string file = d.read_all("KZR25003.DAT").value_or("");
  file.erase(0, kResponseLength);
  ASSERT_TRUE(d.write_all("KZR25003.DAT", file).is_ok());
  EXPECT_NE(sync(data).out.find("0 added, 0 changed, 1 removed"), std::string::npos);
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.reports"), "59");
  EXPECT_NE(held("11001"), before);
}

TEST_F(Sync, TwoDepartmentsSideBySide) {
  TempDir dir;
  const std::string a = seeded(dir, "11001", 40, 1);
  const std::string b = seeded(dir, "22002", 30, 2);
  ASSERT_EQ(sync(a).status, 0);
  ASSERT_EQ(sync(b).status, 0);
  EXPECT_EQ(server_->psql("SELECT string_agg(fdid || '=' || n, ' ' ORDER BY fdid) FROM (SELECT "
                          "fdid, count(*) n FROM firelog.reports GROUP BY fdid) c"),
            "11001=40 22002=30");
  const std::string b_before = held("22002");
  const std::string b_state =
      server_->psql("SELECT changed_at FROM firelog.sync_state WHERE fdid = '22002'").value_or("");
  // The same report numbers in both: a deletion in one leaves the other's.
  change_response(a, 1, 930, "D");
  ASSERT_EQ(sync(a).status, 0);
  EXPECT_EQ(held("22002"), b_before);
  EXPECT_EQ(server_->psql("SELECT changed_at FROM firelog.sync_state WHERE fdid = '22002'"),
            b_state);
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.reports WHERE fdid = '11001'"), "39");
}

TEST_F(Sync, HostileTextInEveryFieldIsStoredAsItStands) {
  TempDir dir;
  const std::string data = seeded(dir, "11001", 5, 1);
  // The address, occupant and remarks of record 1 hold quotes, backslashes,
  // a tab, a statement, bytes above 127 and a NUL.
  std::string address = "'); DROP TABLE firelog.reports; --\t\\N";
  address.resize(40, ' ');
  std::string occupant = "\"O'BRIEN\"\\\xe9\xff";
  occupant += '\0';
  occupant.resize(20, ' ');
  change_response(data, 1, 932, address);
  change_response(data, 1, 977, occupant);
  const auto run = sync(data);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string number = report_number_of(data, 1);
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.reports"), "5");
  EXPECT_EQ(server_->psql("SELECT address = E'\\'); DROP TABLE firelog.reports; --\\t\\\\N' FROM "
                          "firelog.reports WHERE report_number = '" +
                          number + "'"),
            "t");
  EXPECT_EQ(server_->psql("SELECT occupant = E'\"O\\'BRIEN\"\\\\\\u00e9\\u00ff\\ufffd' FROM "
                          "firelog.reports WHERE report_number = '" +
                          number + "'"),
            "t");
  EXPECT_NE(sync(data).out.find("nothing changed"), std::string::npos);

  // A department ID with a byte above 127 keys its rows as the same
  // character in every statement, from the first run to the deletion.
  const std::string other = seeded(dir, "1100\xe9", 3, 2);
  const auto first = sync(other);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.reports WHERE fdid = E'1100\\u00e9'"), "3");
  EXPECT_NE(sync(other).out.find("nothing changed"), std::string::npos);
  change_response(other, 1, 930, "D");
  const auto deleted = sync(other);
  EXPECT_NE(deleted.out.find("1 removed"), std::string::npos) << deleted.out << deleted.err;
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.reports WHERE fdid = E'1100\\u00e9'"), "2");

  // So does a report number that a damaged record holds with such a byte,
  // through a change and a deletion.
  change_response(other, 2, 4, "\xe9");
  const auto damaged = sync(other);
  EXPECT_NE(damaged.out.find("1 added, 0 changed, 1 removed"), std::string::npos)
      << damaged.out << damaged.err;
  change_response(other, 2, 932, "1 ELM ST");
  const auto changed = sync(other);
  EXPECT_NE(changed.out.find("0 added, 1 changed, 0 removed"), std::string::npos)
      << changed.out << changed.err;
  change_response(other, 2, 930, "D");
  const auto removed = sync(other);
  EXPECT_NE(removed.out.find("0 added, 0 changed, 1 removed"), std::string::npos)
      << removed.out << removed.err;
  EXPECT_EQ(server_->psql("SELECT count(*) FROM firelog.reports WHERE fdid = E'1100\\u00e9'"), "1");
}

// A read that the data directory's change lock no longer vouches for (its
// lock file was removed or replaced meanwhile) is not committed.
TEST_F(Sync, AReadThatMayMixTwoStatesIsNotCommitted) {
  TempDir dir;
  const std::string data = seeded(dir, "11001", 5, 1);
  ASSERT_EQ(sync(data).status, 0);
  const std::string before = held("11001");
  change_response(data, 1, 930, "D");
  for (const bool whole : {false, true}) {
    std::ostringstream out, err;
    const int status =
        run_sync(Directory(data), {server_->conninfo(), [whole] { return whole; }}, out, err);
    if (whole) {
      EXPECT_EQ(status, 0) << err.str();
      EXPECT_NE(held("11001"), before);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_NE(err.str().find("may mix two states; run sync again; the database is as it was"),
                std::string::npos)
          << err.str();
      EXPECT_EQ(held("11001"), before);
    }
  }
}

TEST_F(Sync, AWrongPasswordOrNoServerChangesNothing) {
  ASSERT_TRUE(server_->add_password_role("clerk", "right horse"));
  TempDir dir;
  const std::string data = seeded(dir, "11001", 5, 1);
  std::map<std::string, std::string> files_before;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    files_before[entry.path().filename()] = TempDir::read_file(entry.path()).value_or("");
  }
  const std::string socket = server_->socket_dir().string();
  FirelogProcess firelog;
  static const struct {
    const char* what;
    std::string to;
    const char* password;
    const char* said;
  } cases[] = {
      {"wrong password", "host=" + socket + " user=clerk dbname=postgres", "wrong",
       "password authentication failed"},
      {"no server", "host=/nonexistent/socket user=clerk dbname=postgres", "right horse",
       "cannot connect to the database"},
      {"password on the command line", "host=" + socket + " user=clerk password=x dbname=postgres",
       nullptr, "holds a password"},
      {"bad connection string", "host=", nullptr, ""},
  };
  for (const auto& c : cases) {
    testing::EnvChanges env;
    if (c.password) env["PGPASSWORD"] = c.password;
    const auto run = firelog.run({"sync", "--data", data, "--to", c.to}, env);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
    // One line, however libpq breaks and indents its message.
    EXPECT_EQ(run.err.find_first_of("\t\r"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.find("right horse"), std::string::npos);
  }
  EXPECT_EQ(server_->psql("SELECT to_regclass('firelog.reports') IS NULL"), "t");
  for (const auto& [name, bytes] : files_before) {
    EXPECT_EQ(TempDir::read_file(std::filesystem::path(data) / name).value_or(""), bytes) << name;
  }
  // The right password goes through.
  const auto run = firelog.run(
      {"sync", "--data", data, "--to", "host=" + socket + " user=clerk dbname=postgres"},
      {{"PGPASSWORD", "right horse"}});
  EXPECT_EQ(run.status, 1) << "clerk may not make the tables";
  ASSERT_TRUE(server_->psql("GRANT CREATE ON DATABASE postgres TO clerk").has_value());
  const auto granted = firelog.run(
      {"sync", "--data", data, "--to", "host=" + socket + " user=clerk dbname=postgres"},
      {{"PGPASSWORD", "right horse"}});
  EXPECT_EQ(granted.status, 0) << granted.err;
}

// The county's set-up of examples/county.sql, as the README shows it: each
// department's role writes its own rows only, the analysts read them all.
TEST_F(Sync, ARolePerDepartmentWritesOnlyItsOwnRows) {
  TempDir dir;
  const std::string a = seeded(dir, "11001", 30, 1);
  const std::string b = seeded(dir, "22002", 20, 2);
  ASSERT_EQ(sync(a).status, 0);
  ASSERT_TRUE(server_->psql_file(std::filesystem::path(FIRELOG_SOURCE_DIR) / "examples/county.sql"))
      << "the county's set-up failed";
  auto as = [&](const std::string& data, const std::string& role) {
    return run_firelog(
        {"sync", "--data", data, "--to",
         "host=" + server_->socket_dir().string() + " user=" + role + " dbname=postgres"});
  };
  EXPECT_EQ(as(b, "fd_22002").status, 0);
  const auto other = as(a, "fd_22002");
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("row-level security"), std::string::npos) << other.err;
  EXPECT_EQ(
      server_->psql_as("fd_22002", "SELECT string_agg(DISTINCT fdid, ' ') FROM firelog.reports"),
      "22002");
  EXPECT_EQ(server_->psql_as("analyst", "SELECT count(*) FROM firelog.reports"), "50");
  EXPECT_FALSE(server_->psql_as("analyst", "DELETE FROM firelog.reports").has_value());
  // Roles outlive the schema that the next test drops.
  ASSERT_TRUE(server_->psql("DROP SCHEMA firelog CASCADE; DROP ROLE fd_11001, fd_22002, analyst"));
}

// Starts firelog with `args`; kills it `after` later unless it has ended.
// Its exit status, or -1 when it was killed.
int run_killed(const std::vector<std::string>& args, std::chrono::microseconds after) {
  std::vector<std::string> strings = {FIRELOG_BIN};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : strings) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
  }
  pid_t child = 0;
  const int spawned = posix_spawn(&child, FIRELOG_BIN, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -2;
  std::this_thread::sleep_for(after);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

TEST_F(Sync, KilledAtRandomMomentsTheDatabaseIsBeforeOrAfter) {
  TempDir dir;
  const std::string original = seeded(dir, "11001", 1500, 3);
  const std::string data = (dir.path() / "changed").string();
  std::filesystem::copy(original, data, std::filesystem::copy_options::recursive);
  // Many changes at once: twenty reports changed, ten deleted.
  for (int r = 1; r <= 30; ++r) change_response(data, r, r <= 20 ? 932 : 930, r <= 20 ? "X" : "D");
  auto start_from = [&](const std::string& files) {
    ASSERT_TRUE(server_->psql("DROP SCHEMA IF EXISTS firelog CASCADE").has_value());
    ASSERT_EQ(sync(files).status, 0);
  };
  start_from(data);
  const std::string after = held("11001");
  start_from(original);
  const std::string before = held("11001");
  ASSERT_NE(before, after);

  std::mt19937 random(20270102);
  int killed = 0;
  for (int k = 0; k < 12; ++k) {
    const auto delay = std::chrono::microseconds(random() % 300000);
    if (run_killed({"sync", "--data", data, "--to", server_->conninfo()}, delay) == -1) ++killed;
    const std::string now = held("11001");
    EXPECT_TRUE(now == before || now == after) << "after a kill at " << delay.count() << " us";
    if (now == after) start_from(original);
  }
  EXPECT_GT(killed, 0);
}

}  // namespace
}  // namespace firelog
