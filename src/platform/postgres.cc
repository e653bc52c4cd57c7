/*
 * Runs statements and bulk copies over one libpq connection and turns failures into a Status with
 * a one-line message. connect checks the string, opens the connection and hands out the object
 * that owns it until its destructor. run converts its parameters with text_for_database itself,
 * while copy_in sends its data as given, so a caller first builds that data with append_copy_field
 * or append_copy_text.
 */
#include "platform/postgres.h"

#include <libpq-fe.h>

namespace firelog {
namespace {

PGconn* pg(void* conn) { return static_cast<PGconn*>(conn); }

struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// libpq's message on one line: its line ends, tabs and runs of blanks as
// one blank each, none at the end.
std::string message_of(const char* text) {
  std::string m;
  for (const char* c = text ? text : ""; *c; ++c) {
    const bool blank = *c == '\n' || *c == '\t' || *c == '\r' || *c == ' ';
    if (!blank) {
      m += *c;
    } else if (!m.empty() && m.back() != ' ') {
      m += ' ';
    }
  }
  while (!m.empty() && m.back() == ' ') m.pop_back();
  return m;
}

bool carries_password(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (error) PQfreemem(error);
  if (!options) return false;
  bool found = false;
  // The parse fills in only what the string itself sets, as keywords or as a URI, so a password
  // from the environment is not found here. An empty password counts as none.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (std::string_view(o->keyword) == "password" && o->val && *o->val) found = true;
  }
  PQconninfoFree(options);
  return found;
}

}  // namespace

PgConnection::~PgConnection() { PQfinish(pg(conn_)); }

Status PgConnection::connect(const std::string& conninfo, std::unique_ptr<PgConnection>& out) {
  out.reset();
  {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (!options) {
      // The text is copied before the buffer it lies in is freed.
      std::string why = message_of(error);
      if (error) PQfreemem(error);
      return Status::invalid("the connection string cannot be read: " + why);
    }
    PQconninfoFree(options);
  }
  if (carries_password(conninfo)) {
    return Status::invalid(
        "the connection string holds a password; give it through PGPASSWORD, the password "
        "file ~/.pgpass or a service file instead, where other users cannot read it");
  }
  PGconn* conn = PQconnectdb(conninfo.c_str());
  if (!conn) return Status::io_error("cannot connect to the database: out of memory");
  // A failed attempt still returns a connection object, which holds the error text: read the
  // message first, then finish it.
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string why = message_of(PQerrorMessage(conn));
    PQfinish(conn);
    return Status::io_error("cannot connect to the database: " + why);
  }
  // From here `out` owns the connection, even when the SET below fails, so the Status tells
  // whether connect worked.
  out.reset(new PgConnection(conn));
  // Messages of the server in the form libpq gives them, in English.
  return out->run("SET client_min_messages = warning");
}

// Reads the connection's latest error, so call it before any other libpq call on the connection.
Status PgConnection::failure(const std::string& what) const {
  return Status::io_error(what + ": " + message_of(PQerrorMessage(pg(conn_))));
}

Status PgConnection::run(const std::string& sql, const PgParams& params, PgRows* rows) {
  // The values as the database takes text, as COPY data is: a byte above
  // 127 of a record (a department ID, a report number) is the same
  // character in a parameter as in the rows it picks out.
  std::vector<std::optional<std::string>> texts;
  texts.reserve(params.size());
  for (const auto& p : params) {
    texts.push_back(p ? std::optional(text_for_database(*p)) : std::nullopt);
  }
  std::vector<const char*> values;
  values.reserve(texts.size());
  // These pointers reach into `texts`, which must stay unchanged until the statement has run. A
  // null pointer is sent as SQL NULL.
  for (const auto& t : texts) values.push_back(t ? t->c_str() : nullptr);
  Result result(PQexecParams(pg(conn_), sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0));
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    std::string why = result ? message_of(PQresultErrorMessage(result.get()))
                             : message_of(PQerrorMessage(pg(conn_)));
    return Status::io_error("the database refused a statement: " + why);
  }
  if (rows) {
    // Reached only on success: a refused statement leaves the caller's rows as they were.
    rows->clear();
    const int n = PQntuples(result.get());
    const int fields = PQnfields(result.get());
    rows->reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
      auto& row = rows->emplace_back();
      for (int f = 0; f < fields; ++f) {
        // PQgetvalue gives an empty string for NULL as well, so only this test keeps the two
        // apart.
        if (PQgetisnull(result.get(), r, f)) {
          row.emplace_back(std::nullopt);
        } else {
          row.emplace_back(std::string(PQgetvalue(result.get(), r, f),
                                       static_cast<size_t>(PQgetlength(result.get(), r, f))));
        }
      }
    }
  }
  return Status::ok();
}

Status PgConnection::copy_in(const std::string& copy_sql, std::string_view data) {
  Result start(PQexec(pg(conn_), copy_sql.c_str()));
  if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN) {
    return Status::io_error(
        "the database refused a copy: " +
        message_of(start ? PQresultErrorMessage(start.get()) : PQerrorMessage(pg(conn_))));
  }
  constexpr size_t kPiece = 1 << 20;
  // A piece may end in mid-row, as COPY reads one stream: 2,500,000 bytes go as 1,048,576 twice,
  // then 402,848.
  for (size_t at = 0; at < data.size(); at += kPiece) {
    const std::string_view piece = data.substr(at, kPiece);
    if (PQputCopyData(pg(conn_), piece.data(), static_cast<int>(piece.size())) != 1) {
      return failure("the copy was cut off");
    }
  }
  if (PQputCopyEnd(pg(conn_), nullptr) != 1) return failure("the copy was cut off");
  Status outcome = Status::ok();
  // Bad rows may be reported only here. Results are read until null, even after an error, or the
  // connection would stay busy for the next statement; the first error is kept.
  while (PGresult* r = PQgetResult(pg(conn_))) {
    Result done(r);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && outcome.is_ok()) {
      outcome =
          Status::io_error("the database refused a copy: " + message_of(PQresultErrorMessage(r)));
    }
  }
  return outcome;
}

std::string PgConnection::where() const {
  const char* db = PQdb(pg(conn_));
  const char* user = PQuser(pg(conn_));
  return std::string("database ") + (db ? db : "?") + " as " + (user ? user : "?");
}

std::string text_for_database(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Unsigned, so that bytes above 127 do not compare as negative and pass for ASCII.
  for (unsigned char c : bytes) {
    if (c == 0) {
      out += "\xEF\xBF\xBD";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Byte 0xE9 becomes 0xC3 0xA9. Converting twice would encode those two again, so text goes
      // through here once.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void append_copy_field(std::string& line, const std::optional<std::string>& value) {
  if (!value) {
    // A value that itself reads \N gets its backslash doubled below, so it stays distinct from
    // NULL.
    line += "\\N";
    return;
  }
  append_copy_text(line, text_for_database(*value));
}

void append_copy_text(std::string& line, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\r':
        line += "\\r";
        break;
      default:
        line += c;
    }
  }
}

}  // namespace firelog
