// A connection to a PostgreSQL server through libpq: statements with bound
// parameters, and COPY for bulk loads. Nothing here builds SQL from values;
// a value always travels as a parameter or as COPY data.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace firelog {

// The rows of a query, each value as text (nullopt for NULL).
using PgRows = std::vector<std::vector<std::optional<std::string>>>;
using PgParams = std::vector<std::optional<std::string>>;

class PgConnection {
 public:
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Connects with a libpq connection string or URI. A connection string
  // that carries a password itself is refused: the password comes from
  // libpq's PGPASSWORD, password file or service file, never the command
  // line, where every user of the machine can read it.
  static Status connect(const std::string& conninfo, std::unique_ptr<PgConnection>& out);

  // A statement with its parameters ($1, $2, ...); the rows it returns, if
  // `rows` is given.
  Status run(const std::string& sql, const PgParams& params = {}, PgRows* rows = nullptr);
  // COPY ... FROM STDIN with `data` in COPY's text form (copy_text below).
  Status copy_in(const std::string& copy_sql, std::string_view data);

  // Where the connection went, for messages: the database, user and host.
  std::string where() const;

 private:
  explicit PgConnection(void* conn) : conn_(conn) {}
  Status failure(const std::string& what) const;

  void* conn_;  // PGconn
};

// `value` as one field of COPY's text form: backslash, tab, line feed and
// carriage return escaped, NULL as \N. The text is made valid UTF-8 first
// (text_for_database).
void append_copy_field(std::string& line, const std::optional<std::string>& value);
// The same for text already in the database's form (as it gave it back).
void append_copy_text(std::string& line, std::string_view text);

// The bytes of a record's text as a database takes text: printable ASCII
// as it is, other bytes as the characters of the same number (Latin-1), so
// nothing is lost, and a NUL byte, which no text may hold, as U+FFFD.
std::string text_for_database(std::string_view bytes);

}  // namespace firelog
