#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>

#include "base/common.h"

namespace firelog {
namespace {

// The commands, in the order of --help. Each entry's words stand the same
// in the manual page doc/firelog.1.
constexpr CommandInfo kCommands[] = {
    {"run", Command::kSuite, "[run PROGRAM] [OPTIONS]", "",
     "start the daily activity records suite at the menu program LOGHOME, or\n"
     "at PROGRAM (named in any case)",
     "--data --config --type --keys --screen --printer --drive --chain-log --lower-case",
     "--data /srv/firelog run logprint"},
    {"seed", Command::kSeed, "seed DIR [--reports N] [--seed S] [--years FIRST-LAST]", "seed DIR",
     "fill DIR (new, or without data files) with a demo data set\n"
     "of N reports (--reports, default 200, at most 100000) made\n"
     "from the number S (--seed, default 1); the same S gives\n"
     "the same files; the calls span September 1987 to April\n"
     "1988, or the years FIRST to LAST (--years 1998-2002)",
     "--reports --seed --years", "seed /tmp/demo --reports 1000 --years 1998-2002"},
    {"dump", Command::kDump, "dump FILE [--data DIR] [--record N] [--raw]", "dump FILE",
     "show the records of a file of the suite, one field a line;\n"
     "a name without a directory is looked for in the data\n"
     "directory (--data, or the default above), in any case;\n"
     "--record N shows record N only, --raw shows the bytes",
     "--data --config --record --raw", "dump KZR25003.DAT --record 1"},
    {"check", Command::kCheck, "check [DIR | --data DIR] [--repair]", "check [DIR]",
     "check the data files of DIR (default: the data directory)\n"
     "and say what is wrong; --repair mends what can be mended\n"
     "safely and says what it did",
     "--data --config --repair", "check --repair"},
    {"pdf", Command::kPdf, "pdf IN OUT", "pdf IN OUT",
     "make the PDF OUT of the printed text file IN: 66 lines a\n"
     "page, 80 columns, a form feed starts a page",
     "", "pdf PRINTER.TXT printout.pdf"},
    {"print-spool", Command::kPrintSpool, "print-spool [--data DIR] [--printer DEST]",
     "print-spool",
     "send the printouts kept in the spool folder of the data\n"
     "directory (--data) to the printer (--printer, else\n"
     "$FIRELOG_PRINTER, else lp), oldest first",
     "--data --config --printer", "print-spool --printer lp:station1"},
    {"import", Command::kImport, "import FILE.csv [--data DIR]", "import FILE.csv",
     "add the calls of FILE.csv (one row per call, a header row\n"
     "naming the columns; see firelog-import(5)) to the data\n"
     "directory as incident and response records; with any\n"
     "problem in the file every problem is listed and nothing\n"
     "is written",
     "--data --config", "import calls.csv"},
    {"undelete", Command::kUndelete, "undelete REPORT [--data DIR]", "undelete REPORT",
     "bring the deleted report REPORT (for example 123-00) back\n"
     "with all its records, before the purge or from the purge\n"
     "archive after it",
     "--data --config", "undelete 123-00"},
    {"purged", Command::kPurged, "purged [--data DIR] [--remove-before YYYY-MM-DD]", "purged",
     "list the reports the purge archive holds and when they\n"
     "were purged, and the oldest purge it holds;\n"
     "--remove-before YYYY-MM-DD removes from it every record\n"
     "purged before that day",
     "--data --config --remove-before", "purged --remove-before 2020-01-01"},
    {"log", Command::kLog,
     "log [REPORT] [--from DATE] [--to DATE] [--kind KIND]\n"
     "[--user NAME] [--data DIR]",
     "log [REPORT]",
     "show the changes and the looks at patients' records of\n"
     "AUDIT.LOG, of REPORT only, from --from to --to\n"
     "(YYYY-MM-DD or YYMMDD), of one --kind (add, change,\n"
     "delete, undelete, purge, restore, import, history, view,\n"
     "retention) or of one --user; --verify follows the chain\n"
     "of its lines and names the first that is not intact,\n"
     "--anchor prints the digest of its last line to keep\n"
     "elsewhere, --verify --anchor HASH checks that the log\n"
     "still holds that line",
     "--data --config --from --to --kind --user --verify --anchor", "log 123-00 --kind view"},
    // The other forms of log, which look at the whole log: their options are
    // those of the first form.
    {"log", Command::kLog, "log --verify [--anchor HASH] [--data DIR]", "", "", "", "log --verify"},
    {"log", Command::kLog, "log --anchor [--data DIR]", "", "", "", "log --anchor"},
    {"export", Command::kExport,
     "export [--data DIR] [--from DATE] [--to DATE]\n"
     "[--format csv|json|sqlite] [--output PATH] [--replace]\n"
     "[--with-patients]",
     "export",
     "write every live report of the data directory with its\n"
     "lines and the code descriptions, called from --from to\n"
     "--to (YYYY-MM-DD or YYMMDD), as CSV files in the folder\n"
     "--output (default firelog-export), one JSON document\n"
     "(--format json; default standard output) or an SQLite\n"
     "database (--format sqlite; default firelog-export.db);\n"
     "dates as YYYY-MM-DD, times as HH:MM; the database\n"
     "writes over a file already there only with --replace;\n"
     "patients' names, addresses and telephones only with\n"
     "--with-patients",
     "--data --config --from --to --format --output --replace --with-patients",
     "export --from 1987-01-01 --to 1987-12-31 --format sqlite --output 1987.db"},
    {"stats", Command::kStats,
     "stats [--data DIR] [--from DATE] [--to DATE] [--station N]\n"
     "[--format pdf|html] [--output PATH] [--history]",
     "stats",
     "draw the calls of the data directory called from --from to\n"
     "--to (YYYY-MM-DD or YYMMDD), of station --station N only,\n"
     "as charts with their figures: a PDF to print (default\n"
     "firelog-stats.pdf) or one web page (--format html;\n"
     "default firelog-stats.html); --history draws the history\n"
     "set last restored instead",
     "--data --config --from --to --station --format --output --history",
     "stats --from 1987-09-01 --to 1987-09-30 --format html"},
    {"sync", Command::kSync, "sync [--data DIR] --to CONNINFO", "sync --to CONNINFO",
     "make the PostgreSQL database of the libpq connection\n"
     "string or URI CONNINFO hold exactly the live reports of\n"
     "the data directory, in one transaction, beside other\n"
     "departments' (the password from PGPASSWORD, ~/.pgpass or\n"
     "a service file, never CONNINFO)",
     "--data --config --to", "sync --to postgresql://county.example/fire"},
    {"neris", Command::kNeris, "neris check [--data DIR] [--from DATE] [--to DATE]", "neris check",
     "list for each live report called from --from to --to what\n"
     "keeps it from being a complete NERIS incident, with counts;\n"
     "export --format neris writes those that are complete, one\n"
     "JSON file a report in the folder --output (default\n"
     "neris-export)",
     "--data --config --from --to", "neris check --from 2026-01-01 --to 2026-12-31"},
    {"neris", Command::kNeris, "neris crosswalk --write", "neris crosswalk --write",
     "copy the NERIS crosswalks into the configuration\n"
     "folder to be corrected",
     "--data --config --write", "neris crosswalk --write"},
    {"config", Command::kConfig, "config [--config FILE] [OPTIONS]", "config",
     "show the settings in force (data directory, printer,\n"
     "drives, lower-case) and where each comes from: an option,\n"
     "the environment, the configuration file or the default",
     "--data --config --printer --drive --lower-case", "config --config /etc/firelog.conf"},
};

struct OptionInfo {
  std::string_view flag;
  std::string_view argument;  // empty for a flag that takes no value
  std::string_view what;
  bool everywhere;                           // listed among the options of --help
  std::optional<Command> of = std::nullopt;  // the one command it means this for
};

constexpr OptionInfo kOptions[] = {
    {"--data", "DIR",
     "the data directory (default $FIRELOG_DATA, else\n"
     "$XDG_DATA_HOME/firelog, else ~/.local/share/firelog)",
     true},
    {"--config", "FILE",
     "read the settings from FILE rather than from\n"
     "$XDG_CONFIG_HOME/firelog/firelog.conf (default\n"
     "~/.config/firelog/firelog.conf); the environment and\n"
     "the options override what it says",
     true},
    {"--type", "KEYS", "run headless on the virtual screen, typing KEYS", true},
    {"--keys", "FILE", "run headless, typing the key script in FILE", true},
    {"--screen", "FILE", "append screen snapshots ({SNAP}) and the final screen", true},
    {"--printer", "DEST",
     "where printouts go: file:PATH (a bare PATH too),\n"
     "dir:PATH, lp, lp:QUEUE or pdf:PATH (default\n"
     "$FIRELOG_PRINTER, else PRINTER.TXT in the data directory)",
     true},
    {"--drive", "X=DIR",
     "diskette drive X is the directory DIR of numbered volume\n"
     "folders (default diskettes/X in the data directory);\n"
     "X=DIR:removable makes DIR itself the one volume",
     true},
    {"--chain-log", "FILE", "append the name of every program as it starts", true},
    {"--lower-case", "",
     "let lower-case letters through to the free-text fields\n"
     "(names, addresses, remarks); without it every letter\n"
     "typed comes as a capital, as on the clerks' terminals",
     true},
    {"--help", "", "show this text (also: firelog help [COMMAND])", true},
    {"--version", "", "show the version", true},
    {"--reports", "N", "the number of reports to make (default 200, at most 100000)", false},
    {"--seed", "S", "the number the demo data are made from (default 1)", false},
    {"--record", "N", "show record N only", false},
    {"--raw", "", "show the bytes of each record as they stand", false},
    {"--repair", "", "mend what can be mended safely and say what was done", false},
    {"--replace", "", "write the database over a file already at the output", false},
    {"--with-patients", "", "write the patients' names, addresses and telephones too", false},
    {"--kind", "KIND", "the lines of this kind only (view: the looks at patients)", false},
    {"--user", "NAME", "the lines of this user only", false},
    {"--verify", "", "follow the chain of the log and name the first line not intact", false},
    {"--anchor", "", "print the digest of the last line; with --verify and a HASH, look for it",
     false},
    {"--remove-before", "YYYY-MM-DD", "remove the records purged before that day", false},
    {"--years", "FIRST-LAST", "the calls in the years FIRST to LAST (1969 to 2068)", false},
    {"--from", "DATE", "from this day on (YYYY-MM-DD or YYMMDD)", false},
    {"--to", "DATE", "up to this day (YYYY-MM-DD or YYMMDD)", false},
    {"--format", "FORMAT", "csv, json, sqlite or neris (default csv)", false},
    {"--output", "PATH", "where the export is written", false},
    {"--station", "N", "the calls of station N only", false},
    {"--format", "FORMAT", "pdf or html (default pdf)", false, Command::kStats},
    {"--output", "PATH", "where the charts are written", false, Command::kStats},
    {"--history", "", "draw the history set last restored", false},
    {"--write", "", "copy the crosswalks to be corrected", false},
    {"--to", "CONNINFO", "the database, as a libpq connection string or URI", false,
     Command::kSync},
};

const OptionInfo* find_option(std::string_view flag) {
  for (const OptionInfo& o : kOptions) {
    if (o.flag == flag) return &o;
  }
  return nullptr;
}

// "  NAME" then `what`, its first line from column 21 and the others below
// it, as the lists of --help are laid out.
void list_entry(std::ostream& out, std::string_view name, std::string_view what) {
  std::string head = "  " + std::string(name);
  head += head.size() < 20 ? std::string(20 - head.size(), ' ') : std::string("  ");
  std::istringstream lines{std::string(what)};
  bool first = true;
  for (std::string line; std::getline(lines, line); first = false) {
    out << (first ? head : std::string(20, ' ')) << line << "\n";
  }
}

std::string option_label(const OptionInfo& o) {
  return o.argument.empty() ? std::string(o.flag)
                            : std::string(o.flag) + " " + std::string(o.argument);
}

// "firelog SYNOPSIS" with its later lines under the first's arguments.
void usage_lines(std::ostream& out, std::string_view lead, const CommandInfo& c) {
  std::istringstream lines{std::string(c.synopsis)};
  const size_t name = c.command == Command::kSuite ? 0 : c.name.size() + 1;
  bool first = true;
  for (std::string line; std::getline(lines, line); first = false) {
    out << (first ? std::string(lead) + "firelog " : std::string(lead.size() + 8 + name, ' '))
        << line << "\n";
  }
}

// Whether the blank-separated list `list` holds `word`.
bool listed(std::string_view list, std::string_view word) {
  std::istringstream words{std::string(list)};
  for (std::string w; words >> w;) {
    if (w == word) return true;
  }
  return false;
}

const char* command_name(Command command) {
  for (const CommandInfo& c : kCommands) {
    if (c.command == command) return c.command == Command::kSuite ? "the suite" : c.name.data();
  }
  return "the suite";
}

std::string command_list() {
  std::string names;
  for (const CommandInfo& c : kCommands) {
    // A command of several forms is named once.
    if (&c != kCommands && c.name == (&c - 1)->name) continue;
    names += (names.empty() ? "" : ", ") + std::string(c.name);
  }
  return names + " and help";
}

// A whole number written in decimal digits only, at most `most`.
std::optional<std::uint64_t> whole_number(const std::string& text, std::uint64_t most) {
  const std::optional<std::uint64_t> value = decimal_number(text, 19);
  if (!value || *value > most) return std::nullopt;
  return value;
}

// How many names `command` takes after it.
size_t names_taken(Command command) {
  switch (command) {
    case Command::kPdf:
      return 2;
    case Command::kSeed:
    case Command::kDump:
    case Command::kCheck:
    case Command::kImport:
    case Command::kUndelete:
    case Command::kLog:
      return 1;
    default:
      return 0;
  }
}

// Whether `text` is a digest of the audit log's chain: 64 hexadecimal digits.
bool is_digest(const std::string& text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// Whether `text` is a day of the calendar written YYYY-MM-DD.
bool is_iso_day(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::optional<std::uint64_t> year = decimal_number(text.substr(0, 4), 4);
  const std::optional<std::uint64_t> month = decimal_number(text.substr(5, 2), 2);
  const std::optional<std::uint64_t> day = decimal_number(text.substr(8, 2), 2);
  if (!year || !month || !day || *year == 0 || *day == 0) return false;
  const bool leap = *year % 400 == 0 || (*year % 4 == 0 && *year % 100 != 0);
  const int last = *month == 2 && leap ? 29 : last_day_of_month(static_cast<int>(*month), 1);
  return static_cast<int>(*day) <= last;
}

constexpr std::string_view kLogKinds[] = {"add",     "change", "delete",  "undelete", "purge",
                                          "restore", "import", "history", "view",     "retention"};

// What log's --verify and --anchor ask: the digest to look for comes as the
// name after --anchor ("log --verify --anchor HASH"); --anchor alone prints
// the log's. Empty when all is well, else why not.
std::string settle_log_checks(Options& o) {
  LogSettings& l = o.logging;
  if (l.print_anchor && o.target && is_digest(o.target->string())) {
    l.anchor = o.target->string();
    std::transform(l.anchor.begin(), l.anchor.end(), l.anchor.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    l.print_anchor = false;
    o.target.reset();
  }
  const bool filtered =
      o.target || o.exporting.from || o.exporting.to || !l.kind.empty() || !l.user.empty();
  if (!l.anchor.empty() && !l.verify) return "--anchor HASH checks the log with --verify";
  if (l.verify && l.print_anchor && o.target) {
    return "--anchor takes the 64 hexadecimal digits that --anchor printed, not \"" +
           o.target->string() + "\"";
  }
  if ((l.verify || l.print_anchor) && filtered) {
    return "--verify and --anchor look at the whole log, not at a part of it";
  }
  if (l.verify && l.print_anchor) return "--verify --anchor needs the digest to look for";
  return "";
}

// The value of one option, taken into `o`; false with `error` said when it
// is no value of that option.
bool take_option(const std::string& flag, const std::string& v, Options& o, std::string& error) {
  if (flag == "--help") {
    o.help = true;
  } else if (flag == "--version") {
    o.version = true;
  } else if (flag == "--data") {
    o.data = v;
  } else if (flag == "--config") {
    o.config = v;
  } else if (flag == "--type") {
    o.type_keys = v;
  } else if (flag == "--keys") {
    o.key_file = v;
  } else if (flag == "--screen") {
    o.screen = v;
  } else if (flag == "--printer") {
    o.printer = v;
  } else if (flag == "--chain-log") {
    o.chain_log = v;
  } else if (flag == "--lower-case") {
    o.lower_case = true;
  } else if (flag == "--drive") {
    std::optional<DriveOption> drive = parse_drive(v);
    if (!drive) {
      error = "--drive takes X=DIR with a drive letter A to P, not \"" + v + "\"";
      return false;
    }
    o.drives.push_back(*drive);
  } else if (flag == "--reports") {
    auto n = whole_number(v, static_cast<std::uint64_t>(kMostSeedReports));
    if (!n) {
      error = "--reports takes a number from 0 to " + std::to_string(kMostSeedReports) +
              ", not \"" + v + "\"";
      return false;
    }
    o.seeding.reports = static_cast<std::int64_t>(*n);
  } else if (flag == "--seed") {
    auto n = whole_number(v, UINT64_MAX);
    if (!n) {
      error = "--seed takes a whole number, not \"" + v + "\"";
      return false;
    }
    o.seeding.seed = *n;
  } else if (flag == "--record") {
    auto n = whole_number(v, 999999);
    if (!n || *n == 0) {
      error = "--record takes a record number from 1 to 999999, not \"" + v + "\"";
      return false;
    }
    o.record = static_cast<std::int64_t>(*n);
  } else if (flag == "--years") {
    const size_t dash = v.find('-');
    auto first = dash == 4 ? whole_number(v.substr(0, 4), 9999) : std::nullopt;
    auto last = dash == 4 && v.size() == 9 ? whole_number(v.substr(5), 9999) : std::nullopt;
    if (!first || !last || *first < static_cast<std::uint64_t>(kFirstFullYear) ||
        *last > static_cast<std::uint64_t>(kLastFullYear) || *first > *last) {
      error = "--years takes two years FIRST-LAST from " + std::to_string(kFirstFullYear) + " to " +
              std::to_string(kLastFullYear) + ", not \"" + v + "\"";
      return false;
    }
    o.seeding.years = {{static_cast<int>(*first), static_cast<int>(*last)}};
  } else if (flag == "--write") {
    o.write = true;
  } else if (flag == "--raw") {
    o.raw = true;
  } else if (flag == "--to" && o.command == Command::kSync) {
    o.sync.conninfo = v;
  } else if ((flag == "--from" || flag == "--to") && o.command == Command::kStats) {
    const std::optional<Date> date = date_of_text(v);
    if (!date) {
      error = flag + " takes a date YYYY-MM-DD or YYMMDD, not \"" + v + "\"";
      return false;
    }
    (flag == "--from" ? o.stats.period.from : o.stats.period.to) = date;
  } else if (flag == "--station") {
    auto n = decimal_number(v, 2);
    if (!n || v.empty()) {
      error = "--station takes a station number of one or two digits, not \"" + v + "\"";
      return false;
    }
    o.stats.period.station = static_cast<int>(*n);
  } else if (flag == "--history") {
    o.stats.period.history = true;
  } else if (flag == "--format" && o.command == Command::kStats) {
    if (v == "pdf") {
      o.stats.format = StatsFormat::kPdf;
    } else if (v == "html") {
      o.stats.format = StatsFormat::kHtml;
    } else {
      error = "--format takes pdf or html, not \"" + v + "\"";
      return false;
    }
  } else if (flag == "--output" && o.command == Command::kStats) {
    o.stats.output = v;
  } else if (flag == "--from" || flag == "--to") {
    const std::optional<Date> date = date_of_text(v);
    if (!date) {
      error = flag + " takes a date YYYY-MM-DD or YYMMDD, not \"" + v + "\"";
      return false;
    }
    (flag == "--from" ? o.exporting.from : o.exporting.to) = date;
  } else if (flag == "--format") {
    if (v == "csv") {
      o.exporting.format = ExportFormat::kCsv;
    } else if (v == "json") {
      o.exporting.format = ExportFormat::kJson;
    } else if (v == "sqlite") {
      o.exporting.format = ExportFormat::kSqlite;
    } else if (v == "neris") {
      o.exporting.format = ExportFormat::kNeris;
    } else {
      error = "--format takes csv, json, sqlite or neris, not \"" + v + "\"";
      return false;
    }
  } else if (flag == "--output") {
    o.exporting.output = v;
  } else if (flag == "--repair") {
    o.repair = true;
  } else if (flag == "--replace") {
    o.exporting.replace = true;
  } else if (flag == "--with-patients") {
    o.exporting.with_patients = true;
  } else if (flag == "--kind") {
    if (std::find(std::begin(kLogKinds), std::end(kLogKinds), v) == std::end(kLogKinds)) {
      error =
          "--kind takes add, change, delete, undelete, purge, restore, import, history, "
          "view or retention, not \"" +
          v + "\"";
      return false;
    }
    o.logging.kind = v;
  } else if (flag == "--user") {
    o.logging.user = v;
  } else if (flag == "--verify") {
    o.logging.verify = true;
  } else if (flag == "--anchor") {
    o.logging.print_anchor = true;
  } else if (flag == "--remove-before") {
    if (!is_iso_day(v)) {
      error = "--remove-before takes a day YYYY-MM-DD, not \"" + v + "\"";
      return false;
    }
    o.remove_before = v;
  }
  return true;
}

std::string home_text() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}

std::string line_source(const ConfigFile& file, int line) {
  return file.file.string() + ", line " + std::to_string(line);
}

}  // namespace

std::span<const CommandInfo> commands() { return kCommands; }

const CommandInfo* find_command(std::string_view name) {
  for (const CommandInfo& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

std::string usage_text() {
  std::ostringstream out;
  bool first = true;
  for (const CommandInfo& c : kCommands) {
    usage_lines(out, first ? "usage: " : "       ", c);
    first = false;
  }
  out << "       firelog help [COMMAND]\n"
         "\n"
         "Starts the daily activity records suite at the menu program LOGHOME, or\n"
         "at PROGRAM (named in any case, for example: firelog run logpost).\n"
         "Options are taken before or after the command, as --name value or\n"
         "--name=value; firelog help COMMAND shows what COMMAND takes.\n"
         "\n"
         "options:\n";
  for (const OptionInfo& o : kOptions) {
    if (o.everywhere && !o.of) list_entry(out, option_label(o), o.what);
  }
  out << "\ntools:\n";
  for (const CommandInfo& c : kCommands) {
    if (!c.entry.empty()) list_entry(out, c.entry, c.what);
  }
  return out.str();
}

std::string command_help(const CommandInfo& command) {
  // A command of several forms (neris check, neris crosswalk) shows them
  // all.
  std::vector<const CommandInfo*> forms;
  for (const CommandInfo& c : kCommands) {
    if (c.name == command.name) forms.push_back(&c);
  }
  std::ostringstream out;
  for (size_t k = 0; k < forms.size(); ++k)
    usage_lines(out, k == 0 ? "usage: " : "       ", *forms[k]);
  out << "\n";
  for (const CommandInfo* c : forms) {
    std::string what(c->what);
    if (!what.empty()) {
      what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
    }
    out << what << ".\n";
  }
  out << "\noptions:\n";
  for (const OptionInfo& o : kOptions) {
    bool taken = false;
    for (const CommandInfo* c : forms) taken = taken || listed(c->options, o.flag);
    if (!taken || (o.of && *o.of != command.command)) continue;
    bool own = false;  // the command has a meaning of its own for the flag
    for (const OptionInfo& other : kOptions) {
      own = own || (other.flag == o.flag && other.of == command.command && !o.of);
    }
    if (!own) list_entry(out, option_label(o), o.what);
  }
  list_entry(out, "--help", "show this text");
  out << "\nexample:\n";
  for (const CommandInfo* c : forms) out << "  firelog " << c->example << "\n";
  return out.str();
}

ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions out;
  Options& o = out.options;
  const CommandInfo* command = nullptr;  // the command named, if any
  bool asked_help = false;               // "firelog help ..."
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> given;  // option, value
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.starts_with("-") && a.size() > 1) {
      const size_t equals = a.find('=');
      std::string flag = a.substr(0, equals);
      if (flag == "-h") flag = "--help";
      const OptionInfo* option = find_option(flag);
      if (!option) {
        out.error = "unknown option \"" + a + "\"";
        return out;
      }
      std::string value;
      if (option->argument.empty()) {
        if (equals != std::string::npos) {
          out.error = flag + " takes no value";
          return out;
        }
      } else if (equals != std::string::npos) {
        value = a.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        out.error = flag + " needs a value";
        return out;
      }
      given.emplace_back(flag, value);
    } else if (!command && !asked_help && a == "help") {
      asked_help = true;
    } else if (!command) {
      command = find_command(a);
      if (!command || (command->command == Command::kSuite && a != "run")) {
        out.error = "unknown command \"" + a + "\"; the commands are " + command_list();
        return out;
      }
      o.command = command->command;
      if (command->command == Command::kSuite && !asked_help) {
        const bool helped = i + 1 < args.size() && (args[i + 1] == "--help" || args[i + 1] == "-h");
        if (!helped && (i + 1 >= args.size() || args[i + 1].starts_with("-"))) {
          out.error = "run needs a program name";
          return out;
        }
        if (!helped) o.program = upper_case(args[++i]);
      }
    } else {
      names.push_back(a);
    }
  }
  if (asked_help) {
    if (!names.empty()) {
      out.error = "help takes one command, not also \"" + names.front() + "\"";
      return out;
    }
    o.help = true;
    if (command) o.help_topic = std::string(command->name);
    return out;
  }
  for (const auto& [flag, value] : given) {
    if (flag == "--help") {
      o.help = true;
      if (command) o.help_topic = std::string(command->name);
      return out;
    }
  }
  const CommandInfo* chosen = command ? command : &kCommands[0];
  // neris names what it does next: check, or crosswalk --write.
  if (o.command == Command::kNeris) {
    if (names.empty()) {
      out.error = "neris takes check or crosswalk --write";
      return out;
    }
    if (names.front() != "check" && names.front() != "crosswalk") {
      out.error = "neris takes check or crosswalk, not \"" + names.front() + "\"";
      return out;
    }
    o.neris_action = names.front();
    names.erase(names.begin());
    for (const CommandInfo& c : kCommands) {
      if (c.command == Command::kNeris && c.entry.starts_with("neris " + o.neris_action)) {
        chosen = &c;
      }
    }
  }
  for (const auto& [flag, value] : given) {
    if (flag != "--version" && !listed(chosen->options, flag)) {
      out.error = flag + " is not an option of " +
                  (o.command == Command::kNeris ? "neris " + o.neris_action
                                                : std::string(command_name(o.command)));
      return out;
    }
    if (!take_option(flag, value, o, out.error)) return out;
  }
  const size_t most = names_taken(o.command);
  if (names.size() > most) {
    out.error = most == 0 ? std::string(command_name(o.command)) + " takes no name, not \"" +
                                names[0] + "\""
                : most == 1 ? std::string(command_name(o.command)) +
                                  " takes one name, not also \"" + names[1] + "\""
                            : std::string(command_name(o.command)) +
                                  " takes two names, not also \"" + names[2] + "\"";
    return out;
  }
  if (!names.empty()) o.target = names[0];
  if (names.size() > 1) o.output = names[1];
  if (o.version) return out;
  if (o.type_keys && o.key_file) out.error = "--type and --keys cannot be used together";
  if (o.command == Command::kSeed && !o.target) out.error = "seed needs a directory to fill";
  if (o.command == Command::kDump && !o.target) out.error = "dump needs a file name";
  if (o.command == Command::kPdf && !o.output) {
    out.error = "pdf needs a printed text file and the PDF file to make";
  }
  if (o.command == Command::kImport && !o.target) out.error = "import needs a CSV file";
  if (o.command == Command::kUndelete && !o.target) out.error = "undelete needs a report number";
  if (o.command == Command::kLog) {
    if (std::string why = settle_log_checks(o); !why.empty()) out.error = why;
  }
  if ((o.command == Command::kExport || o.command == Command::kLog) && o.exporting.from &&
      o.exporting.to && *o.exporting.to < *o.exporting.from) {
    out.error = "--to comes before --from";
  }
  if (o.command == Command::kStats && o.stats.period.from && o.stats.period.to &&
      *o.stats.period.to < *o.stats.period.from) {
    out.error = "--to comes before --from";
  }
  if (o.command == Command::kNeris && o.neris_action == "crosswalk" && !o.write) {
    out.error = "neris crosswalk takes --write, which copies the crosswalks to be corrected";
  }
  if (o.command == Command::kSync && o.sync.conninfo.empty()) {
    out.error = "sync needs the database to keep in step: --to CONNINFO";
  }
  if (o.command == Command::kCheck && o.target && o.data) {
    out.error = "check takes a directory or --data, not both";
  }
  return out;
}

std::optional<Setting<std::string>> printer_setting(const Options& options) {
  if (options.printer) return Setting<std::string>{*options.printer, "--printer"};
  if (const char* env = std::getenv("FIRELOG_PRINTER"); env && *env) {
    return Setting<std::string>{env, "FIRELOG_PRINTER"};
  }
  if (const auto& p = options.configured.printer) {
    return Setting<std::string>{p->value, line_source(options.configured, p->line)};
  }
  return std::nullopt;
}

std::optional<std::string> chosen_printer(const Options& options) {
  if (auto setting = printer_setting(options)) return setting->value;
  return std::nullopt;
}

Setting<std::filesystem::path> data_setting(const Options& options) {
  if (options.data) return {*options.data, "--data"};
  if (const char* env = std::getenv("FIRELOG_DATA"); env && *env) return {env, "FIRELOG_DATA"};
  if (const auto& d = options.configured.data) {
    return {d->value, line_source(options.configured, d->line)};
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return {std::filesystem::path(xdg) / "firelog", "XDG_DATA_HOME"};
  }
  return {std::filesystem::path(home_text()) / ".local" / "share" / "firelog", "default"};
}

std::filesystem::path resolve_data_directory(const Options& options) {
  return data_setting(options).value;
}

std::vector<Setting<DriveOption>> drive_settings(const Options& options) {
  std::vector<Setting<DriveOption>> drives;
  for (const DriveOption& d : options.drives) drives.push_back({d, "--drive"});
  for (const auto& d : options.configured.drives) {
    bool given = false;
    for (const DriveOption& o : options.drives) given = given || o.letter == d.value.letter;
    if (!given) drives.push_back({d.value, line_source(options.configured, d.line)});
  }
  return drives;
}

std::vector<DriveOption> drives_in_force(const Options& options) {
  std::vector<DriveOption> drives;
  for (const auto& d : drive_settings(options)) drives.push_back(d.value);
  return drives;
}

Setting<bool> lower_case_setting(const Options& options) {
  if (options.lower_case) return {true, "--lower-case"};
  if (const auto& l = options.configured.lower_case) {
    return {l->value, line_source(options.configured, l->line)};
  }
  return {false, "default"};
}

}  // namespace firelog
