// The command line of firelog: the suite itself (firelog [run PROGRAM]) or
// one of the tools for the people who run it (firelog TOOL ...). Options
// are taken before or after the command, as --name value or --name=value;
// what each command takes is its row of commands() (app/command_table.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/config.h"
#include "app/exchange/export.h"
#include "app/safety/safety_net.h"
#include "app/seed/seed.h"
#include "app/stats/stats.h"
#include "app/sync/sync.h"
#include "program/program_names.h"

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
  kNeris,
  kConfig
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
  std::optional<std::string> help_topic;  // the command whose help is asked for
  bool version = false;
  std::optional<std::filesystem::path> config;  // --config
  ConfigFile configured;                        // what the configuration file says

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
  std::string action;                           // the form of neris: check | crosswalk
  bool write = false;                           // neris crosswalk --write

  bool headless() const { return type_keys.has_value() || key_file.has_value(); }
};

struct ParsedOptions {
  Options options;
  std::string error;  // one-line reason when the command line is wrong
};

ParsedOptions parse_options(const std::vector<std::string>& args);

// A setting in force and where it came from ("--data", "FIRELOG_DATA",
// "FILE, line N", "default").
template <typename T>
struct Setting {
  T value{};
  std::string source;
};

// The printer: --printer, else $FIRELOG_PRINTER, else the configuration
// file; nullopt when none names one.
std::optional<Setting<std::string>> printer_setting(const Options& options);
std::optional<std::string> chosen_printer(const Options& options);

// The data directory: --data, else $FIRELOG_DATA, else the configuration
// file, else $XDG_DATA_HOME/firelog, else ~/.local/share/firelog.
Setting<std::filesystem::path> data_setting(const Options& options);
std::filesystem::path resolve_data_directory(const Options& options);

// The drives: each --drive, and the configuration file's drives of the
// other letters.
std::vector<Setting<DriveOption>> drive_settings(const Options& options);
std::vector<DriveOption> drives_in_force(const Options& options);

// Whether lower case goes through: --lower-case, else the configuration
// file, else no.
Setting<bool> lower_case_setting(const Options& options);

}  // namespace firelog
