/*
 * The constructor builds a throwaway server step by step; a step that fails puts its reason in
 * why_not_ and returns before running_ is set. Starting and stopping go through as_server_user,
 * which changes user under root, while psql runs as the tests' own user and reaches the server by
 * the socket in dir_. The destructor stops the server before it removes that folder, which also
 * holds the data, the log and the last psql output.
 */
#include "support/postgres_server.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace firelog::testing {
namespace {

// A quote inside the text closes the string, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. This lets as_server_user quote a command that already has quoted paths in it.
std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What a shell command wrote on its standard output.
std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// Without this the line feed after pg_config's answer would stand in the middle of every path
// built from bin_.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

PostgresServer::PostgresServer() {
  bin_ = trimmed(output_of("pg_config --bindir 2>/dev/null"));
  if (bin_.empty() || !std::filesystem::exists(bin_ + "/initdb")) {
    std::error_code absent;
    // With the error code a missing folder gives an empty loop instead of an exception. Where
    // several versions have initdb, the last one visited is taken, in no fixed order.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", absent)) {
      if (std::filesystem::exists(entry.path() / "bin/initdb")) {
        bin_ = (entry.path() / "bin").string();
      }
    }
  }
  if (bin_.empty() || !std::filesystem::exists(bin_ + "/initdb")) {
    why_not_ = "PostgreSQL's initdb is not installed (Debian's package postgresql)";
    return;
  }
  std::string templ = (std::filesystem::temp_directory_path() / "firelog-pg-XXXXXX").string();
  if (!::mkdtemp(templ.data())) {
    why_not_ = "cannot make a temporary folder";
    return;
  }
  // mkdtemp has filled in the name in place. From here on the destructor removes the folder, even
  // when a later step fails.
  dir_ = templ;
  // initdb refuses to run as root, and mkdtemp opens the folder to its owner alone, so nobody has
  // to own it.
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      why_not_ = "cannot give the server's folder to the user nobody";
      return;
    }
  }
  const std::string data = (dir_ / "data").string();
  if (!as_server_user(bin_ + "/initdb -D " + shell_quoted(data) +
                      " -U firelog --auth=trust -E UTF8 --no-locale >/dev/null 2>&1")) {
    why_not_ = "initdb failed";
    return;
  }
  // Fsync off: the tests' server is thrown away, and it is fast that way.
  if (!as_server_user(bin_ + "/pg_ctl -D " + shell_quoted(data) + " -l " +
                      shell_quoted((dir_ / "log").string()) + " -o " +
                      shell_quoted("-k " + dir_.string() +
                                   " -c listen_addresses= -c fsync=off -c full_page_writes=off") +
                      " -w start >/dev/null 2>&1")) {
    why_not_ =
        "the server did not start: " + output_of("cat " + shell_quoted((dir_ / "log").string()));
    return;
  }
  // With -w, pg_ctl returned only once the server was ready, so queries can follow at once.
  running_ = true;
}

PostgresServer::~PostgresServer() {
  if (running_) {
    // Immediate mode skips the orderly shutdown, which costs nothing as the data is deleted next.
    as_server_user(bin_ + "/pg_ctl -D " + shell_quoted((dir_ / "data").string()) +
                   " -m immediate -w stop >/dev/null 2>&1");
  }
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool PostgresServer::as_server_user(const std::string& command) const {
  // The change to / is there because nobody may have no access to the folder the tests were
  // started in.
  const std::string line = ::geteuid() == 0
                               ? "runuser -u nobody -- sh -c " + shell_quoted("cd / && " + command)
                               : command;
  return std::system(line.c_str()) == 0;
}

std::string PostgresServer::conninfo() const {
  return "host=" + dir_.string() + " user=firelog dbname=postgres";
}

std::optional<std::string> PostgresServer::psql(const std::string& sql) const {
  return run_psql(conninfo(), "-c " + shell_quoted(sql));
}

std::optional<std::string> PostgresServer::psql_as(const std::string& role,
                                                   const std::string& sql) const {
  return run_psql("host=" + dir_.string() + " user=" + role + " dbname=postgres",
                  "-c " + shell_quoted(sql));
}

std::optional<std::string> PostgresServer::psql_file(const std::filesystem::path& file) const {
  return run_psql(conninfo(), "-f " + shell_quoted(file.string()));
}

// `what` goes into the command as it stands, so callers quote it. ON_ERROR_STOP makes a failing
// statement in a file fail the whole call. Each call overwrites the output file; success without
// rows gives an empty string, not nullopt.
std::optional<std::string> PostgresServer::run_psql(const std::string& to,
                                                    const std::string& what) const {
  const std::string file = (dir_ / "psql.out").string();
  const std::string command = bin_ + "/psql -X -q -A -t -v ON_ERROR_STOP=1 " + shell_quoted(to) +
                              " " + what + " >" + shell_quoted(file) + " 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  if (!ok) return std::nullopt;
  return trimmed(text.str());
}

bool PostgresServer::add_password_role(const std::string& role, const std::string& password) const {
  if (!psql("CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "'")) return false;
  // The role signs in with its password over the socket; the superuser of
  // the tests stays trusted.
  const std::filesystem::path hba = dir_ / "data" / "pg_hba.conf";
  std::ifstream in(hba);
  std::stringstream old;
  old << in.rdbuf();
  in.close();
  std::ofstream out(hba);
  // The first line that matches a connection decides, so the role's line must come before the
  // trust lines. The old text is read in full beforehand because opening the file for writing
  // empties it.
  out << "local all " << role << " scram-sha-256\n" << old.str();
  out.close();
  return psql("SELECT pg_reload_conf()").has_value();
}

}  // namespace firelog::testing
