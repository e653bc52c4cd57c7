#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "shared/common.h"

namespace firelog {

// Each entry's words stand the same in the manual page doc/firelog.1.
const char kUsage[] =
    "usage: firelog [run PROGRAM] [OPTIONS]\n"
    "       firelog seed DIR [--reports N] [--seed S] [--years FIRST-LAST]\n"
    "       firelog dump FILE [--data DIR] [--record N] [--raw]\n"
    "       firelog check [DIR | --data DIR] [--repair]\n"
    "       firelog pdf IN OUT\n"
    "       firelog print-spool [--data DIR] [--printer DEST]\n"
    "       firelog import FILE.csv [--data DIR]\n"
    "       firelog export [--data DIR] [--from DATE] [--to DATE]\n"
    "                      [--format csv|json|sqlite] [--output PATH] [--with-patients]\n"
    "       firelog undelete REPORT [--data DIR]\n"
    "       firelog purged [--data DIR] [--remove-before YYYY-MM-DD]\n"
    "       firelog log [REPORT] [--from DATE] [--to DATE] [--kind KIND] [--user NAME]\n"
    "                   [--data DIR]\n"
    "       firelog log --verify [--anchor HASH] [--data DIR]\n"
    "       firelog log --anchor [--data DIR]\n"
    "       firelog stats [--data DIR] [--from DATE] [--to DATE] [--station N]\n"
    "                     [--format pdf|html] [--output PATH] [--history]\n"
    "       firelog sync [--data DIR] --to CONNINFO\n"
    "       firelog neris check [--data DIR] [--from DATE] [--to DATE]\n"
    "       firelog neris crosswalk --write\n"
    "\n"
    "Starts the daily activity records suite at the menu program LOGHOME, or\n"
    "at PROGRAM (named in any case, for example: firelog run logpost).\n"
    "\n"
    "options:\n"
    "  --data DIR        the data directory (default $FIRELOG_DATA, else\n"
    "                    $XDG_DATA_HOME/firelog, else ~/.local/share/firelog)\n"
    "  --type KEYS       run headless on the virtual screen, typing KEYS\n"
    "  --keys FILE       run headless, typing the key script in FILE\n"
    "  --screen FILE     append screen snapshots ({SNAP}) and the final screen\n"
    "  --printer DEST    where printouts go: file:PATH (a bare PATH too),\n"
    "                    dir:PATH, lp, lp:QUEUE or pdf:PATH (default\n"
    "                    $FIRELOG_PRINTER, else PRINTER.TXT in the data directory)\n"
    "  --drive X=DIR     diskette drive X is the directory DIR of numbered volume\n"
    "                    folders (default diskettes/X in the data directory);\n"
    "                    X=DIR:removable makes DIR itself the one volume\n"
    "  --chain-log FILE  append the name of every program as it starts\n"
    "  --lower-case      let lower-case letters through to the free-text fields\n"
    "                    (names, addresses, remarks); without it every letter\n"
    "                    typed comes as a capital, as on the clerks' terminals\n"
    "  --help            show this text (also: firelog help)\n"
    "  --version         show the version\n"
    "\n"
    "tools:\n"
    "  seed DIR          fill DIR (new, or without data files) with a demo data set\n"
    "                    of N reports (--reports, default 200, at most 100000) made\n"
    "                    from the number S (--seed, default 1); the same S gives\n"
    "                    the same files; the calls span September 1987 to April\n"
    "                    1988, or the years FIRST to LAST (--years 1998-2002)\n"
    "  dump FILE         show the records of a file of the suite, one field a line;\n"
    "                    a name without a directory is looked for in the data\n"
    "                    directory (--data, or the default above), in any case;\n"
    "                    --record N shows record N only, --raw shows the bytes\n"
    "  check [DIR]       check the data files of DIR (default: the data directory)\n"
    "                    and say what is wrong; --repair mends what can be mended\n"
    "                    safely and says what it did\n"
    "  pdf IN OUT        make the PDF OUT of the printed text file IN: 66 lines a\n"
    "                    page, 80 columns, a form feed starts a page\n"
    "  print-spool       send the printouts kept in the spool folder of the data\n"
    "                    directory (--data) to the printer (--printer, else\n"
    "                    $FIRELOG_PRINTER, else lp), oldest first\n"

    "  import FILE.csv   add the calls of FILE.csv (one row per call, a header row\n"
    "                    naming the columns; see README) to the data directory as\n"
    "                    incident and response records; with any problem in the\n"
    "                    file every problem is listed and nothing is written\n"
    "  undelete REPORT   bring the deleted report REPORT (for example 123-00) back\n"
    "                    with all its records, before the purge or from the purge\n"
    "                    archive after it\n"
    "  purged            list the reports the purge archive holds and when they\n"
    "                    were purged, and the oldest purge it holds;\n"
    "                    --remove-before YYYY-MM-DD removes from it every record\n"
    "                    purged before that day\n"
    "  log [REPORT]      show the changes and the looks at patients' records of\n"
    "                    AUDIT.LOG, of REPORT only, from --from to --to\n"
    "                    (YYYY-MM-DD or YYMMDD), of one --kind (add, change,\n"
    "                    delete, undelete, purge, restore, import, history, view,\n"
    "                    retention) or of one --user; --verify follows the chain\n"
    "                    of its lines and names the first that is not intact,\n"
    "                    --anchor prints the digest of its last line to keep\n"
    "                    elsewhere, --verify --anchor HASH checks that the log\n"
    "                    still holds that line\n"

    "  export            write every live report of the data directory with its\n"
    "                    lines and the code descriptions, called from --from to\n"
    "                    --to (YYYY-MM-DD or YYMMDD), as CSV files in the folder\n"
    "                    --output (default firelog-export), one JSON document\n"
    "                    (--format json; default standard output) or an SQLite\n"
    "                    database (--format sqlite; default firelog-export.db);\n"
    "                    dates as YYYY-MM-DD, times as HH:MM; patients' names,\n"
    "                    addresses and telephones only with --with-patients\n"
    "  stats             draw the calls of the data directory called from --from to\n"
    "                    --to (YYYY-MM-DD or YYMMDD), of station --station N only,\n"
    "                    as charts with their figures: a PDF to print (default\n"
    "                    firelog-stats.pdf) or one web page (--format html;\n"
    "                    default firelog-stats.html); --history draws the history\n"
    "                    set last restored instead\n"
    "  sync --to CONNINFO  make the PostgreSQL database of the libpq connection\n"
    "                    string or URI CONNINFO hold exactly the live reports of\n"
    "                    the data directory, in one transaction, beside other\n"
    "                    departments' (the password from PGPASSWORD, ~/.pgpass or\n"
    "                    a service file, never CONNINFO)\n"
    "  neris check       list for each live report called from --from to --to what\n"
    "                    keeps it from being a complete NERIS incident, with counts;\n"
    "                    export --format neris writes those that are complete, one\n"
    "                    JSON file a report in the folder --output (default\n"
    "                    neris-export)\n"
    "  neris crosswalk --write  copy the NERIS crosswalks into the configuration\n"
    "                    folder to be corrected\n";

namespace {

constexpr std::pair<std::string_view, Command> kTools[] = {{"seed", Command::kSeed},
                                                           {"dump", Command::kDump},
                                                           {"check", Command::kCheck},
                                                           {"pdf", Command::kPdf},
                                                           {"print-spool", Command::kPrintSpool},
                                                           {"import", Command::kImport},
                                                           {"export", Command::kExport},
                                                           {"undelete", Command::kUndelete},
                                                           {"purged", Command::kPurged},
                                                           {"log", Command::kLog},
                                                           {"stats", Command::kStats},
                                                           {"sync", Command::kSync},
                                                           {"neris", Command::kNeris}};

const char* command_name(Command command) {
  for (const auto& [name, c] : kTools) {
    if (c == command) return name.data();
  }
  return "the suite";
}

// A whole number written in decimal digits only, at most `most`.
std::optional<std::uint64_t> whole_number(const std::string& text, std::uint64_t most) {
  const std::optional<std::uint64_t> value = decimal_number(text, 19);
  if (!value || *value > most) return std::nullopt;
  return value;
}

// Whether `command` takes names of files or directories after it.
bool takes_names(Command command) {
  return command != Command::kSuite && command != Command::kPrintSpool &&
         command != Command::kExport && command != Command::kStats &&
         command != Command::kSync && command != Command::kNeris;
}

// The options of `firelog stats` but --data; false when `a` is none of them.
bool stats_option(const std::vector<std::string>& args, size_t& i, Options& o,
                  std::string& error) {
  const std::string& a = args[i];
  if (a != "--from" && a != "--to" && a != "--station" && a != "--format" && a != "--output" &&
      a != "--history") {
    return false;
  }
  if (a == "--history") {
    o.stats.period.history = true;
    return true;
  }
  if (i + 1 >= args.size()) {
    error = a + " needs a value";
    return true;
  }
  const std::string& v = args[++i];
  if (a == "--from" || a == "--to") {
    const std::optional<Date> date = date_of_text(v);
    if (!date) {
      error = a + " takes a date YYYY-MM-DD or YYMMDD, not \"" + v + "\"";
      return true;
    }
    (a == "--from" ? o.stats.period.from : o.stats.period.to) = date;
  } else if (a == "--station") {
    auto n = decimal_number(v, 2);
    if (!n || v.empty()) {
      error = "--station takes a station number of one or two digits, not \"" + v + "\"";
      return true;
    }
    o.stats.period.station = static_cast<int>(*n);
  } else if (a == "--format") {
    if (v == "pdf") {
      o.stats.format = StatsFormat::kPdf;
    } else if (v == "html") {
      o.stats.format = StatsFormat::kHtml;
    } else {
      error = "--format takes pdf or html, not \"" + v + "\"";
    }
  } else {
    o.stats.output = v;
  }
  return true;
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

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions out;
  Options& o = out.options;
  size_t i = 0;
  if (i < args.size() && args[i] == "help") {
    o.help = true;
    return out;
  }
  if (i < args.size() && args[i] == "run") {
    if (i + 1 >= args.size() || args[i + 1].starts_with("-")) {
      out.error = "run needs a program name";
      return out;
    }
    o.program = upper_case(args[i + 1]);
    i += 2;
  } else if (i < args.size()) {
    for (const auto& [name, command] : kTools) {
      if (args[i] == name) {
        o.command = command;
        ++i;
        break;
      }
    }
  }
  if (o.command == Command::kNeris) {
    if (i < args.size() && (args[i] == "check" || args[i] == "crosswalk")) {
      o.neris_action = args[i++];
    } else if (i < args.size() && args[i] != "--help" && args[i] != "-h") {
      out.error = "neris takes check or crosswalk, not \"" + args[i] + "\"";
      return out;
    }
  }
  const bool suite = o.command == Command::kSuite;
  auto value = [&](const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      out.error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  // Whether `flag` belongs to the command given; says so when not.
  auto belongs = [&](const std::string& flag, bool allowed) {
    if (!allowed) out.error = flag + " is not an option of " + command_name(o.command);
    return allowed;
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    if (o.command == Command::kStats && stats_option(args, i, o, out.error)) {
      if (!out.error.empty()) return out;
    } else if (o.command == Command::kNeris && (a == "--from" || a == "--to")) {
      if (!(v = value(a))) return out;
      const std::optional<Date> date = date_of_text(*v);
      if (!date) {
        out.error = a + " takes a date YYYY-MM-DD or YYMMDD, not \"" + *v + "\"";
        return out;
      }
      (a == "--from" ? o.exporting.from : o.exporting.to) = date;
    } else if (o.command == Command::kNeris && a == "--write") {
      if (!belongs(a, o.neris_action == "crosswalk")) return out;
      o.write = true;
    } else if (a == "--to" && o.command == Command::kSync) {
      if (!(v = value(a))) return out;
      o.sync.conninfo = *v;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data") {
      if (!belongs(a, o.command != Command::kSeed && o.command != Command::kPdf) || !(v = value(a)))
        return out;
      o.data = *v;
    } else if (a == "--type") {
      if (!belongs(a, suite) || !(v = value(a))) return out;
      o.type_keys = *v;
    } else if (a == "--keys") {
      if (!belongs(a, suite) || !(v = value(a))) return out;
      o.key_file = *v;
    } else if (a == "--screen") {
      if (!belongs(a, suite) || !(v = value(a))) return out;
      o.screen = *v;
    } else if (a == "--printer") {
      if (!belongs(a, suite || o.command == Command::kPrintSpool) || !(v = value(a))) return out;
      o.printer = *v;
    } else if (a == "--chain-log") {
      if (!belongs(a, suite) || !(v = value(a))) return out;
      o.chain_log = *v;
    } else if (a == "--lower-case") {
      if (!belongs(a, suite)) return out;
      o.lower_case = true;
    } else if (a == "--drive") {
      if (!belongs(a, suite) || !(v = value(a))) return out;
      char letter = v->empty() ? 0 : static_cast<char>(std::toupper(*v->begin()));
      if (v->size() < 3 || (*v)[1] != '=' || letter < 'A' || letter > 'P') {
        out.error = "--drive takes X=DIR with a drive letter A to P, not \"" + *v + "\"";
        return out;
      }
      std::string dir = v->substr(2);
      constexpr std::string_view kRemovable = ":removable";
      const bool removable = dir.size() > kRemovable.size() && dir.ends_with(kRemovable);
      if (removable) dir.resize(dir.size() - kRemovable.size());
      o.drives.push_back({letter, dir, removable});
    } else if (a == "--reports") {
      if (!belongs(a, o.command == Command::kSeed) || !(v = value(a))) return out;
      auto n = whole_number(*v, static_cast<std::uint64_t>(kMostSeedReports));
      if (!n) {
        out.error = "--reports takes a number from 0 to " + std::to_string(kMostSeedReports) +
                    ", not \"" + *v + "\"";
        return out;
      }
      o.seeding.reports = static_cast<std::int64_t>(*n);
    } else if (a == "--seed") {
      if (!belongs(a, o.command == Command::kSeed) || !(v = value(a))) return out;
      auto n = whole_number(*v, UINT64_MAX);
      if (!n) {
        out.error = "--seed takes a whole number, not \"" + *v + "\"";
        return out;
      }
      o.seeding.seed = *n;
    } else if (a == "--years") {
      if (!belongs(a, o.command == Command::kSeed) || !(v = value(a))) return out;
      const size_t dash = v->find('-');
      auto first = dash == 4 ? whole_number(v->substr(0, 4), 9999) : std::nullopt;
      auto last = dash == 4 && v->size() == 9 ? whole_number(v->substr(5), 9999) : std::nullopt;
      if (!first || !last || *first < kFirstFullYear || *last > kLastFullYear || *first > *last) {
        out.error = "--years takes two years FIRST-LAST from " + std::to_string(kFirstFullYear) +
                    " to " + std::to_string(kLastFullYear) + ", not \"" + *v + "\"";
        return out;
      }
      o.seeding.years = {{static_cast<int>(*first), static_cast<int>(*last)}};
    } else if (a == "--record") {
      if (!belongs(a, o.command == Command::kDump) || !(v = value(a))) return out;
      auto n = whole_number(*v, 999999);
      if (!n || *n == 0) {
        out.error = "--record takes a record number from 1 to 999999, not \"" + *v + "\"";
        return out;
      }
      o.record = static_cast<std::int64_t>(*n);
    } else if (a == "--raw") {
      if (!belongs(a, o.command == Command::kDump)) return out;
      o.raw = true;
    } else if (a == "--from" || a == "--to") {
      if (!belongs(a, o.command == Command::kExport || o.command == Command::kLog) ||
          !(v = value(a))) {
        return out;
      }
      const std::optional<Date> date = date_of_text(*v);
      if (!date) {
        out.error = a + " takes a date YYYY-MM-DD or YYMMDD, not \"" + *v + "\"";
        return out;
      }
      (a == "--from" ? o.exporting.from : o.exporting.to) = date;
    } else if (a == "--format") {
      if (!belongs(a, o.command == Command::kExport) || !(v = value(a))) return out;
      if (*v == "csv") {
        o.exporting.format = ExportFormat::kCsv;
      } else if (*v == "json") {
        o.exporting.format = ExportFormat::kJson;
      } else if (*v == "sqlite") {
        o.exporting.format = ExportFormat::kSqlite;
      } else if (*v == "neris") {
        o.exporting.format = ExportFormat::kNeris;
      } else {
        out.error = "--format takes csv, json, sqlite or neris, not \"" + *v + "\"";
        return out;
      }
    } else if (a == "--output") {
      if (!belongs(a, o.command == Command::kExport) || !(v = value(a))) return out;
      o.exporting.output = *v;
    } else if (a == "--with-patients") {
      if (!belongs(a, o.command == Command::kExport)) return out;
      o.exporting.with_patients = true;
    } else if (a == "--kind") {
      if (!belongs(a, o.command == Command::kLog) || !(v = value(a))) return out;
      if (std::find(std::begin(kLogKinds), std::end(kLogKinds), *v) == std::end(kLogKinds)) {
        out.error =
            "--kind takes add, change, delete, undelete, purge, restore, import, "
            "history, view or retention, not \"" +
            *v + "\"";
        return out;
      }
      o.logging.kind = *v;
    } else if (a == "--user") {
      if (!belongs(a, o.command == Command::kLog) || !(v = value(a))) return out;
      o.logging.user = *v;
    } else if (a == "--verify") {
      if (!belongs(a, o.command == Command::kLog)) return out;
      o.logging.verify = true;
    } else if (a == "--anchor") {
      if (!belongs(a, o.command == Command::kLog)) return out;
      // The digest to look for is given with --verify; alone, --anchor
      // prints the log's.
      if (o.logging.verify && i + 1 < args.size() && !args[i + 1].starts_with("-") &&
          !is_digest(args[i + 1])) {
        out.error = "--anchor takes the 64 hexadecimal digits that --anchor printed, not \"" +
                    args[i + 1] + "\"";
        return out;
      }
      if (i + 1 < args.size() && is_digest(args[i + 1])) {
        o.logging.anchor = args[++i];
        std::transform(o.logging.anchor.begin(), o.logging.anchor.end(), o.logging.anchor.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      } else {
        o.logging.print_anchor = true;
      }
    } else if (a == "--remove-before") {
      if (!belongs(a, o.command == Command::kPurged) || !(v = value(a))) return out;
      if (!is_iso_day(*v)) {
        out.error = "--remove-before takes a day YYYY-MM-DD, not \"" + *v + "\"";
        return out;
      }
      o.remove_before = *v;
    } else if (a == "--repair") {
      if (!belongs(a, o.command == Command::kCheck)) return out;
      o.repair = true;
    } else if (takes_names(o.command) && !a.starts_with("-") && !o.target) {
      o.target = a;
    } else if (o.command == Command::kPdf && !a.starts_with("-") && !o.output) {
      o.output = a;
    } else if (takes_names(o.command) && !a.starts_with("-")) {
      out.error = std::string(command_name(o.command)) +
                  (o.command == Command::kPdf ? " takes two names" : " takes one name") +
                  ", not also \"" + a + "\"";
      return out;
    } else {
      out.error = "unknown option \"" + a + "\"";
      return out;
    }
  }
  if (o.help || o.version) return out;
  if (o.type_keys && o.key_file) out.error = "--type and --keys cannot be used together";
  if (o.command == Command::kSeed && !o.target) out.error = "seed needs a directory to fill";
  if (o.command == Command::kDump && !o.target) out.error = "dump needs a file name";
  if (o.command == Command::kPdf && !o.output) {
    out.error = "pdf needs a printed text file and the PDF file to make";
  }
  if (o.command == Command::kImport && !o.target) out.error = "import needs a CSV file";
  if (o.command == Command::kUndelete && !o.target) out.error = "undelete needs a report number";
  if (o.command == Command::kPurged && o.target) out.error = "purged takes no name";
  if ((o.command == Command::kExport || o.command == Command::kLog) && o.exporting.from &&
      o.exporting.to && *o.exporting.to < *o.exporting.from) {
    out.error = "--to comes before --from";
  }
  if (o.command == Command::kLog) {
    const LogSettings& l = o.logging;
    const bool filtered =
        o.target || o.exporting.from || o.exporting.to || !l.kind.empty() || !l.user.empty();
    if (!l.anchor.empty() && !l.verify) {
      out.error = "--anchor HASH checks the log with --verify";
    } else if ((l.verify || l.print_anchor) && filtered) {
      out.error = "--verify and --anchor look at the whole log, not at a part of it";
    } else if (l.verify && l.print_anchor) {
      out.error = "--verify --anchor needs the digest to look for";
    }
  }
  if (o.command == Command::kStats && o.stats.period.from && o.stats.period.to &&
      *o.stats.period.to < *o.stats.period.from) {
    out.error = "--to comes before --from";
  }
  if (o.command == Command::kNeris && o.neris_action.empty()) {
    out.error = "neris takes check or crosswalk --write";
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

std::optional<std::string> chosen_printer(const Options& options) {
  if (options.printer) return options.printer;
  if (const char* env = std::getenv("FIRELOG_PRINTER"); env && *env) return std::string(env);
  return std::nullopt;
}

std::filesystem::path resolve_data_directory(const Options& options) {
  if (options.data) return *options.data;
  if (const char* env = std::getenv("FIRELOG_DATA"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "firelog";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "firelog";
}

}  // namespace firelog
