// The tools of the safety net under the suite:
//   firelog undelete REPORT [--data DIR]   brings a deleted report back
//   firelog purged [--data DIR]            lists what the purge archive holds
//   firelog purged --remove-before YYYY-MM-DD   empties it of what was
//                                          purged before that day
//   firelog log [REPORT] [--from DATE] [--to DATE] [--kind KIND]
//               [--user NAME] [--data DIR] the lines of AUDIT.LOG, readable
//   firelog log --verify [--anchor HASH]   follows the chain of its lines
//   firelog log --anchor                   the digest of its last line
// REPORT is the report number as the clerks write it: the call number, and
// after a "-" the suffix ("123-00", "123-1"); without one the suffix is 00.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "platform/files.h"

namespace firelog {

// The stored form ("123   00") of a report number as typed; nullopt when
// it is none (not digits, a call number of more than six digits or 0, a
// suffix of more than two).
std::optional<std::string> parse_report_argument(std::string_view text);

// What `firelog log` shows or checks.
struct LogSettings {
  std::string kind;           // only the lines of this kind; empty: all
  std::string user;           // only the lines of this user; empty: all
  bool verify = false;        // follow the chain instead of showing the lines
  std::string anchor;         // with verify: a digest the log must still hold
  bool print_anchor = false;  // print the digest of the last line
};

// An undelete holds the session lock of `dir` and its change lock alone
// while it works; purged reads under the change lock shared, beside a
// session. Exit status 0; 1 with the reason on `err`; 2 for a REPORT that
// is no report number.
int run_undelete(const Directory& dir, std::string_view report, std::ostream& out,
                 std::ostream& err);
int run_purged(const Directory& dir, std::ostream& out, std::ostream& err);
// Removes from the purge archive of `dir` every record purged before the
// day `before` ("YYYY-MM-DD"), logging it in AUDIT.LOG as `user`'s; holds
// the session lock of `dir` and its change lock alone while it works.
int run_retention(const Directory& dir, const std::string& before, const std::string& user,
                  std::ostream& out, std::ostream& err);
// Reads AUDIT.LOG, beside a session (firelog log holds the change lock
// shared around it). `from` and `to` choose by the day of each change, both
// included. Dates among the fields changed are shown with their years in
// full. A REPORT that is no report number gives 2.
int run_log(const Directory& dir, const std::optional<std::string>& report,
            const std::optional<Date>& from, const std::optional<Date>& to,
            const LogSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace firelog
