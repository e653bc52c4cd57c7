// Test support: a PostgreSQL server of the test's own, made with initdb in a
// temporary folder and started with pg_ctl on a Unix socket in it (no TCP),
// as the unprivileged user "nobody" when the tests run as root, stopped and
// removed again when the object goes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace firelog::testing {

class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Whether the server is running; when not, why (no PostgreSQL installed).
  bool running() const { return running_; }
  const std::string& why_not() const { return why_not_; }

  // A connection string for the superuser "firelog", who needs no password,
  // to the database "postgres".
  std::string conninfo() const;
  const std::filesystem::path& socket_dir() const { return dir_; }

  // Runs `sql` through psql as the superuser; what it printed (unaligned,
  // tuples only), nullopt when psql failed.
  std::optional<std::string> psql(const std::string& sql) const;
  // The same as `role` (who needs no password over the socket), or with the
  // statements of the file `file`.
  std::optional<std::string> psql_as(const std::string& role, const std::string& sql) const;
  std::optional<std::string> psql_file(const std::filesystem::path& file) const;
  // A role that logs in only with its password (scram-sha-256).
  bool add_password_role(const std::string& role, const std::string& password) const;

 private:
  bool as_server_user(const std::string& command) const;
  std::optional<std::string> run_psql(const std::string& to, const std::string& what) const;

  std::filesystem::path dir_;
  std::string bin_;
  bool running_ = false;
  std::string why_not_;
};

}  // namespace firelog::testing
