// The command line of the suite:
//   firelog [run PROGRAM] [--data DIR] [--type KEYS | --keys FILE]
//           [--screen FILE] [--printer DEST] [--drive X=DIR[:removable]]...
//           [--chain-log FILE] [--lower-case]
// and of the tools for the people who run it:
//   firelog seed DIR [--reports N] [--seed S] [--years FIRST-LAST]
//   firelog dump FILE [--data DIR] [--record N] [--raw]
//   firelog check [DIR] [--repair]
//   firelog pdf IN OUT
//   firelog print-spool [--data DIR] [--printer DEST]
//   firelog import FILE.csv [--data DIR]
//   firelog export [--data DIR] [--from DATE] [--to DATE]
//                  [--format csv|json|sqlite] [--output PATH] [--with-patients]
//   firelog undelete REPORT [--data DIR]
//   firelog purged [--data DIR] [--remove-before YYYY-MM-DD]
//   firelog log [REPORT] [--from DATE] [--to DATE] [--kind KIND]
//               [--user NAME] [--data DIR]
//   firelog log --verify [--anchor HASH] | --anchor [--data DIR]
//   firelog stats [--data DIR] [--from DATE] [--to DATE] [--station N]
//                 [--format pdf|html] [--output PATH] [--history]
//   firelog sync [--data DIR] --to CONNINFO
//   firelog neris check [--data DIR] [--from DATE] [--to DATE]
//   firelog neris crosswalk --write
// Program names are taken in any case; "firelog help" is "firelog --help".
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/stats/stats.h"
#include "app/sync/sync.h"
#include "app/tools/export.h"
#include "app/tools/safety_net.h"
#include "app/tools/seed.h"
#include "shared/program_names.h"

namespace firelog {

enum class Command {
  kSuite,
  kSeed,
  kDump,
  kCheck,
  kPdf,
  kPrintSpool,
  kImport,
  kExport,
  kUndelete,
  kPurged,
  kLog,
  kStats,
  kSync,
  kNeris
};

// --drive X=DIR[:removable]
struct DriveOption {
  char letter = 'A';
  std::filesystem::path dir;
  bool removable = false;  // DIR is itself the one volume, swapped by the user
};

struct Options {
  Command command = Command::kSuite;
  std::string program = std::string(kHomeMenuProgram);  // in capitals
  std::optional<std::filesystem::path> data;
  std::optional<std::string> type_keys;           // --type
  std::optional<std::filesystem::path> key_file;  // --keys
  std::optional<std::filesystem::path> screen;
  std::optional<std::string> printer;  // a destination, as printers.h names them
  std::vector<DriveOption> drives;
  std::optional<std::filesystem::path> chain_log;
  bool lower_case = false;  // the keyboard lets lower case through
  bool help = false;
  bool version = false;

  // The tools.
  std::optional<std::filesystem::path> target;  // seed DIR, dump FILE, check DIR, pdf IN,
                                                // import FILE
  std::optional<std::filesystem::path> output;  // pdf OUT
  SeedSettings seeding;                         // seed --reports, --seed
  std::optional<std::int64_t> record;           // dump --record
  bool raw = false;                             // dump --raw
  bool repair = false;                          // check --repair
  ExportSettings exporting;                     // export --from, --to, --format, --output,
                                                // --with-patients; log --from, --to
  LogSettings logging;                          // log --kind, --user, --verify, --anchor
  std::optional<std::string> remove_before;     // purged --remove-before, "YYYY-MM-DD"
  StatsSettings stats;                          // stats
  SyncSettings sync;                            // sync --to
  std::string neris_action;                     // neris check | crosswalk
  bool write = false;                           // neris crosswalk --write

  bool headless() const { return type_keys.has_value() || key_file.has_value(); }
};

struct ParsedOptions {
  Options options;
  std::string error;  // one-line reason when the command line is wrong
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// The printer: --printer, else $FIRELOG_PRINTER; nullopt when neither
// names one.
std::optional<std::string> chosen_printer(const Options& options);

// The data directory: --data, else $FIRELOG_DATA, else
// $XDG_DATA_HOME/firelog, else ~/.local/share/firelog.
std::filesystem::path resolve_data_directory(const Options& options);

extern const char kUsage[];

}  // namespace firelog
