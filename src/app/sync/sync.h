// `firelog sync [--data DIR] --to CONNINFO`: keeps a PostgreSQL database in
// step with the department's live reports, for a county's analysts and
// dashboards. Several departments sync into one database side by side.
//
// The database holds, in the schema "firelog", the tables of the export
// (reports, departments, stations, units, battalions, equipment,
// attendance, ems_patients), each row keyed by the department's ID from its
// department master FDMAST.DAT as well as the report number (and, for the
// lines of a report, their place in it); dates as date and times as time
// under the century rule. firelog.schema_version says which layout the
// tables have; firelog.sync_state when each department last changed.
//
// Each run, in one transaction: new reports are added, changed ones
// replaced, and reports no longer live (deleted, purged, moved to history)
// removed, so a reader never sees a sync half done and a run cut off at any
// moment leaves the database as it was. A run that finds nothing changed
// writes nothing. Every value travels as a bound parameter or as COPY data.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/files.h"

namespace firelog {

// The layout of the tables this version of the suite writes.
inline constexpr int kSyncSchemaVersion = 1;

struct SyncSettings {
  std::string conninfo;  // a libpq connection string or URI, without a password
  // Whether what was read is still one state of the files (the data
  // directory's change lock still stands as taken), asked before the run
  // is committed; none to ask when empty.
  std::function<bool()> read_whole;
};

// Exit status 0, or 1 with the reason on `err` and the database unchanged.
int run_sync(const Directory& dir, const SyncSettings& settings, std::ostream& out,
             std::ostream& err);

}  // namespace firelog
