/*
 * Holds one table of commands and one of options, and answers from them both the lookups of the
 * command line and the texts of the help. A row of kCommands carries its help words together with
 * the functions that take, settle and run it, so a lookup hands out the row itself. A command with
 * several forms has a row for each; they must stand side by side, the one to be found by the bare
 * name first. The `options` string of a row ties it to the flags of kOptions, and the help joins
 * the two tables by it.
 */
#include "app/command_table.h"

#include <cctype>
#include <sstream>
#include <vector>

#include "app/command_options.h"
#include "app/command_runs.h"
#include "app/suite_command.h"

namespace firelog {
namespace {

// The commands, in the order of --help. Each entry's words stand the same
// in the manual page doc/firelog.1.
constexpr CommandInfo kCommands[] = {
    {
        .name = "run",
        .command = Command::kSuite,
        .synopsis = "[run PROGRAM] [OPTIONS]",
        .entry = "",
        .what = "start the daily activity records suite at the menu program LOGHOME, or\n"
                "at PROGRAM (named in any case)",
        .options =
            "--data --config --type --keys --screen --printer --drive --chain-log --lower-case",
        .example = "--data /srv/firelog run logprint",
        .run = run_suite_command,
    },
    {
        .name = "seed",
        .command = Command::kSeed,
        .synopsis = "seed DIR [--reports N] [--seed S] [--years FIRST-LAST]",
        .entry = "seed DIR",
        .what = "fill DIR (new, or without data files) with a demo data set\n"
                "of N reports (--reports, default 200, at most 100000) made\n"
                "from the number S (--seed, default 1); the same S gives\n"
                "the same files; the calls span September 1987 to April\n"
                "1988, or the years FIRST to LAST (--years 1998-2002)",
        .options = "--reports --seed --years",
        .example = "seed /tmp/demo --reports 1000 --years 1998-2002",
        .names = 1,
        .reads_config = false,
        .take = take_seed_option,
        .settle = settle_seed,
        .run = run_seed_command,
    },
    {
        .name = "dump",
        .command = Command::kDump,
        .synopsis = "dump FILE [--data DIR] [--record N] [--raw]",
        .entry = "dump FILE",
        .what = "show the records of a file of the suite, one field a line;\n"
                "a name without a directory is looked for in the data\n"
                "directory (--data, or the default above), in any case;\n"
                "--record N shows record N only, --raw shows the bytes",
        .options = "--data --config --record --raw",
        .example = "dump KZR25003.DAT --record 1",
        .names = 1,
        .take = take_dump_option,
        .settle = settle_dump,
        .run = run_dump_command,
    },
    {
        .name = "check",
        .command = Command::kCheck,
        .synopsis = "check [DIR | --data DIR] [--repair]",
        .entry = "check [DIR]",
        .what = "check the data files of DIR (default: the data directory)\n"
                "and say what is wrong; --repair mends what can be mended\n"
                "safely and says what it did",
        .options = "--data --config --repair",
        .example = "check --repair",
        .names = 1,
        .take = take_check_option,
        .settle = settle_check,
        .run = run_check_command,
    },
    {
        .name = "pdf",
        .command = Command::kPdf,
        .synopsis = "pdf IN OUT",
        .entry = "pdf IN OUT",
        .what = "make the PDF OUT of the printed text file IN: 66 lines a\n"
                "page, 80 columns, a form feed starts a page",
        .options = "",
        .example = "pdf PRINTER.TXT printout.pdf",
        .names = 2,
        .reads_config = false,
        .settle = settle_pdf,
        .run = run_pdf_command,
    },
    {
        .name = "print-spool",
        .command = Command::kPrintSpool,
        .synopsis = "print-spool [--data DIR] [--printer DEST]",
        .entry = "print-spool",
        .what = "send the printouts kept in the spool folder of the data\n"
                "directory (--data) to the printer (--printer, else\n"
                "$FIRELOG_PRINTER, else lp), oldest first",
        .options = "--data --config --printer",
        .example = "print-spool --printer lp:station1",
        .run = run_print_spool_command,
    },
    {
        .name = "import",
        .command = Command::kImport,
        .synopsis = "import FILE.csv [--data DIR]",
        .entry = "import FILE.csv",
        .what = "add the calls of FILE.csv (one row per call, a header row\n"
                "naming the columns; see firelog-import(5)) to the data\n"
                "directory as incident and response records; with any\n"
                "problem in the file every problem is listed and nothing\n"
                "is written",
        .options = "--data --config",
        .example = "import calls.csv",
        .names = 1,
        .settle = settle_import,
        .run = run_import_command,
    },
    {
        .name = "undelete",
        .command = Command::kUndelete,
        .synopsis = "undelete REPORT [--data DIR]",
        .entry = "undelete REPORT",
        .what = "bring the deleted report REPORT (for example 123-00) back\n"
                "with all its records, before the purge or from the purge\n"
                "archive after it",
        .options = "--data --config",
        .example = "undelete 123-00",
        .names = 1,
        .settle = settle_undelete,
        .run = run_undelete_command,
    },
    {
        .name = "purged",
        .command = Command::kPurged,
        .synopsis = "purged [--data DIR] [--remove-before YYYY-MM-DD]",
        .entry = "purged",
        .what = "list the reports the purge archive holds and when they\n"
                "were purged, and the oldest purge it holds;\n"
                "--remove-before YYYY-MM-DD removes from it every record\n"
                "purged before that day",
        .options = "--data --config --remove-before",
        .example = "purged --remove-before 2020-01-01",
        .take = take_purged_option,
        .run = run_purged_command,
    },
    {
        .name = "log",
        .command = Command::kLog,
        .synopsis = "log [REPORT] [--from DATE] [--to DATE] [--kind KIND]\n"
                    "[--user NAME] [--data DIR]",
        .entry = "log [REPORT]",
        .what = "show the changes and the looks at patients' records of\n"
                "AUDIT.LOG, of REPORT only, from --from to --to\n"
                "(YYYY-MM-DD or YYMMDD), of one --kind (add, change,\n"
                "delete, undelete, purge, restore, import, history, view,\n"
                "retention) or of one --user; --verify follows the chain\n"
                "of its lines and names the first that is not intact,\n"
                "--anchor prints the digest of its last line to keep\n"
                "elsewhere, --verify --anchor HASH checks that the log\n"
                "still holds that line",
        .options = "--data --config --from --to --kind --user --verify --anchor",
        .example = "log 123-00 --kind view",
        .names = 1,
        .take = take_log_option,
        .settle = settle_log,
        .run = run_log_command,
    },
    // The other forms of log, which look at the whole log: their options are
    // those of the first form.
    {
        .name = "log",
        .command = Command::kLog,
        .synopsis = "log --verify [--anchor HASH] [--data DIR]",
        .entry = "",
        .what = "",
        .options = "",
        .example = "log --verify",
        .names = 1,
        .take = take_log_option,
        .settle = settle_log,
        .run = run_log_command,
    },
    {
        .name = "log",
        .command = Command::kLog,
        .synopsis = "log --anchor [--data DIR]",
        .entry = "",
        .what = "",
        .options = "",
        .example = "log --anchor",
        .names = 1,
        .take = take_log_option,
        .settle = settle_log,
        .run = run_log_command,
    },
    {
        .name = "export",
        .command = Command::kExport,
        .synopsis = "export [--data DIR] [--from DATE] [--to DATE]\n"
                    "[--format csv|json|sqlite] [--output PATH] [--replace]\n"
                    "[--with-patients]",
        .entry = "export",
        .what = "write every live report of the data directory with its\n"
                "lines and the code descriptions, called from --from to\n"
                "--to (YYYY-MM-DD or YYMMDD), as CSV files in the folder\n"
                "--output (default firelog-export), one JSON document\n"
                "(--format json; default standard output) or an SQLite\n"
                "database (--format sqlite; default firelog-export.db);\n"
                "dates as YYYY-MM-DD, times as HH:MM; the database\n"
                "writes over a file already there only with --replace;\n"
                "patients' names, addresses and telephones only with\n"
                "--with-patients",
        .options = "--data --config --from --to --format --output --replace --with-patients",
        .example = "export --from 1987-01-01 --to 1987-12-31 --format sqlite --output 1987.db",
        .take = take_export_option,
        .settle = settle_export,
        .run = run_export_command,
    },
    {
        .name = "stats",
        .command = Command::kStats,
        .synopsis = "stats [--data DIR] [--from DATE] [--to DATE] [--station N]\n"
                    "[--format pdf|html] [--output PATH] [--history]",
        .entry = "stats",
        .what = "draw the calls of the data directory called from --from to\n"
                "--to (YYYY-MM-DD or YYMMDD), of station --station N only,\n"
                "as charts with their figures: a PDF to print (default\n"
                "firelog-stats.pdf) or one web page (--format html;\n"
                "default firelog-stats.html); --history draws the history\n"
                "set last restored instead",
        .options = "--data --config --from --to --station --format --output --history",
        .example = "stats --from 1987-09-01 --to 1987-09-30 --format html",
        .take = take_stats_option,
        .settle = settle_stats,
        .run = run_stats_command,
    },
    {
        .name = "sync",
        .command = Command::kSync,
        .synopsis = "sync [--data DIR] --to CONNINFO",
        .entry = "sync --to CONNINFO",
        .what = "make the PostgreSQL database of the libpq connection\n"
                "string or URI CONNINFO hold exactly the live reports of\n"
                "the data directory, in one transaction, beside other\n"
                "departments' (the password from PGPASSWORD, ~/.pgpass or\n"
                "a service file, never CONNINFO)",
        .options = "--data --config --to",
        .example = "sync --to postgresql://county.example/fire",
        .take = take_sync_option,
        .settle = settle_sync,
        .run = run_sync_command,
    },
    {
        .name = "neris",
        .command = Command::kNeris,
        .action = "check",
        .synopsis = "neris check [--data DIR] [--from DATE] [--to DATE]",
        .entry = "neris check",
        .what = "list for each live report called from --from to --to what\n"
                "keeps it from being a complete NERIS incident, with counts;\n"
                "export --format neris writes those that are complete, one\n"
                "JSON file a report in the folder --output (default\n"
                "neris-export)",
        .options = "--data --config --from --to",
        .example = "neris check --from 2026-01-01 --to 2026-12-31",
        .take = take_neris_option,
        .run = run_neris_check_command,
    },
    {
        .name = "neris",
        .command = Command::kNeris,
        .action = "crosswalk",
        .synopsis = "neris crosswalk --write",
        .entry = "neris crosswalk --write",
        .what = "copy the NERIS crosswalks into the configuration\n"
                "folder to be corrected",
        .options = "--data --config --write",
        .example = "neris crosswalk --write",
        .take = take_neris_option,
        .settle = settle_neris_crosswalk,
        .run = run_neris_crosswalk_command,
    },
    {
        .name = "config",
        .command = Command::kConfig,
        .synopsis = "config [--config FILE] [OPTIONS]",
        .entry = "config",
        .what = "show the settings in force (data directory, printer,\n"
                "drives, lower-case) and where each comes from: an option,\n"
                "the environment, the configuration file or the default",
        .options = "--data --config --printer --drive --lower-case",
        .example = "config --config /etc/firelog.conf",
        .run = run_config_command,
    },
};

// A row gives the flag, the name of its argument, its help text, whether it belongs in the general
// list of --help, and for some the one command the row is meant for. An empty argument name marks
// a flag shown without a value. --format, --output and --to have two rows each, and the one
// without a command must come first, because find_option stops at the first match. Both rows of a
// flag name an argument, so that first match answers rightly for either whether a value follows.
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

// "  NAME" then `what`, its first line from column 21 and the others below
// it, as the lists of --help are laid out.
void list_entry(std::ostream& out, std::string_view name, std::string_view what) {
  std::string head = "  " + std::string(name);
  // The name is filled up to 20 characters: "  --raw" has 7 and gets 13 blanks. A longer one keeps
  // two blanks and pushes only its own first line to the right: "  --remove-before YYYY-MM-DD" has
  // 28, so its text starts in column 31. Testing the size first also keeps the unsigned
  // subtraction from wrapping round.
  head += head.size() < 20 ? std::string(20 - head.size(), ' ') : std::string("  ");
  // The braces are needed: with parentheses this line would declare a function named `lines` that
  // takes a string, not a stream. The copy into a string is there because the text comes as a
  // view.
  std::istringstream lines{std::string(what)};
  bool first = true;
  // `first` is cleared in the loop's step, after the body, so the line just printed still counted
  // as the first. The name is printed only along with a line of text, so an empty `what` prints
  // nothing at all, not even the name.
  for (std::string line; std::getline(lines, line); first = false) {
    out << (first ? head : std::string(20, ' ')) << line << "\n";
  }
}

// Gives "--data DIR" for a flag with an argument and "--raw", without a trailing blank, for one
// that has none.
std::string option_label(const OptionInfo& o) {
  return o.argument.empty() ? std::string(o.flag)
                            : std::string(o.flag) + " " + std::string(o.argument);
}

// "firelog SYNOPSIS" with its later lines under the first's arguments.
void usage_lines(std::ostream& out, std::string_view lead, const CommandInfo& c) {
  std::istringstream lines{std::string(c.synopsis)};
  // The width of the command's name and the blank after it, so that later lines begin under the
  // first argument. The suite's synopsis opens with "[run PROGRAM]", which is itself optional, so
  // its width is 0. The action of a form such as "neris check" is not counted; the synopses of
  // those rows are a single line, where the indent is never used.
  const size_t name = c.command == Command::kSuite ? 0 : c.name.size() + 1;
  bool first = true;
  for (std::string line; std::getline(lines, line); first = false) {
    // The 8 is the length of "firelog ". For stats under "usage: " the later lines get 7 + 8 + 6 =
    // 21 blanks, which puts them below the "[" of "[--data DIR]". Every lead given to this
    // function must therefore be as wide as what is to stand above it.
    out << (first ? std::string(lead) + "firelog " : std::string(lead.size() + 8 + name, ' '))
        << line << "\n";
  }
}

// Whether the blank-separated list `list` holds `word`.
bool listed(std::string_view list, std::string_view word) {
  // Words are compared whole, so "--re" is not found in a list that holds "--repair", as it would
  // be by a plain search of the text. Several blanks in a row count as one, and an empty list
  // holds no word.
  std::istringstream words{std::string(list)};
  for (std::string w; words >> w;) {
    if (w == word) return true;
  }
  return false;
}

}  // namespace

// Answers for this row alone. The second and third rows of log list no options and so say no to
// every flag; whoever asks about log as a command must ask its first row, or all of its rows as
// command_help does. --help and --version are in no row's list, so the answer for them is no
// everywhere.
bool CommandInfo::takes(std::string_view flag) const { return listed(options, flag); }

// The suite is tested first because its row does have a name, "run", which would otherwise be
// given. The others give their name, with the action after it where the row has one: "dump", but
// "neris crosswalk".
std::string CommandInfo::form_name() const {
  if (command == Command::kSuite) return "the suite";
  return action.empty() ? std::string(name) : std::string(name) + " " + std::string(action);
}

// The span looks into the constant table, which lasts as long as the program, so callers may keep
// it or pointers to its rows.
std::span<const CommandInfo> commands() { return kCommands; }

// The name must match exactly, capitals included. For a command of several forms this is the first
// row: "log" gives the row that lists the options, and "neris" gives the check form whatever
// action follows, so the form itself has to be chosen with command_form. "help" has no row and
// gives null like any unknown word.
const CommandInfo* find_command(std::string_view name) {
  for (const CommandInfo& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// An empty action takes the first row of the command; kNeris with "crosswalk" passes over the
// check row to the second. If nothing fits, the result is the suite's row and not an error: kNeris
// with an unknown action gives the row of "run". A caller that must tell the two apart has to
// compare the `command` of the row it gets.
const CommandInfo& command_form(Command command, std::string_view action) {
  for (const CommandInfo& c : kCommands) {
    if (c.command == command && (action.empty() || c.action == action)) return c;
  }
  return kCommands[0];
}

std::string command_names() {
  std::string names;
  // A row is left out when the row before it has the same name, which works only while the forms
  // of a command are neighbours. The test against kCommands comes first so that the first row
  // never looks at an element before the table. The 18 rows give 15 names, from "run, seed, dump"
  // to "neris, config and help".
  for (const CommandInfo& c : kCommands) {
    // A command of several forms is named once.
    if (&c != kCommands && c.name == (&c - 1)->name) continue;
    names += (names.empty() ? "" : ", ") + std::string(c.name);
  }
  return names + " and help";
}

// Gives the general row where a flag has several: "--to" finds the row with DATE, although sync
// has a CONNINFO row further down. That is enough to know the flag and whether it has an argument,
// but its text may not be the one for the command at hand; command_help chooses that by itself. An
// unknown flag gives null.
const OptionInfo* find_option(std::string_view flag) {
  for (const OptionInfo& o : kOptions) {
    if (o.flag == flag) return &o;
  }
  return nullptr;
}

// Builds the text of --help from the tables in the order of their rows, so a new row shows up here
// without further work: a usage line for each form, the general options, then the tools.
std::string usage_text() {
  std::ostringstream out;
  bool first = true;
  for (const CommandInfo& c : kCommands) {
    // The blanks of the later leads are as many as the letters of "usage: ", seven, so that every
    // "firelog" stands in one column.
    usage_lines(out, first ? "usage: " : "       ", c);
    first = false;
  }
  // The help command has no row in the table, so its usage line is written out here, with the same
  // seven blanks.
  out << "       firelog help [COMMAND]\n"
         "\n"
         "Starts the daily activity records suite at the menu program LOGHOME, or\n"
         "at PROGRAM (named in any case, for example: firelog run logpost).\n"
         "Options are taken before or after the command, as --name value or\n"
         "--name=value; firelog help COMMAND shows what COMMAND takes.\n"
         "\n"
         "options:\n";
  for (const OptionInfo& o : kOptions) {
    // The options that belong to single tools are left to command_help. Rows made for one command
    // are shut out as well, since their text would be wrong for the others.
    if (o.everywhere && !o.of) list_entry(out, option_label(o), o.what);
  }
  out << "\ntools:\n";
  for (const CommandInfo& c : kCommands) {
    // An empty entry keeps a row out of the list: the suite, which the paragraph above describes,
    // and the further forms of log, which the entry of the first covers.
    if (!c.entry.empty()) list_entry(out, c.entry, c.what);
  }
  return out.str();
}

std::string command_help(const CommandInfo& command) {
  // A command of several forms (neris check, neris crosswalk) shows them
  // all.
  std::vector<const CommandInfo*> forms;
  // Rows are gathered by name, so the row passed in may be any form of the command and the text
  // comes out the same: the help of either neris row shows both check and crosswalk.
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
      // The cast to unsigned char is required by toupper, which is undefined for a negative value,
      // as a char beyond ASCII can be.
      what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
    }
    out << what << ".\n";
  }
  out << "\noptions:\n";
  for (const OptionInfo& o : kOptions) {
    // One form that takes the flag is enough, and a flag that several forms take is still listed
    // once, because the outer loop goes over the options and not over the forms. For neris, --from
    // comes from the check form and --write from crosswalk.
    bool taken = false;
    for (const CommandInfo* c : forms) taken = taken || c->takes(o.flag);
    // Passes over the rows made for another command: the help of export takes --format but skips
    // the row that belongs to stats. All forms of a command share one Command value, so any of
    // them serves for the comparison.
    if (!taken || (o.of && *o.of != command.command)) continue;
    bool own = false;  // the command has a meaning of its own for the flag
    // Looks for a row of the same flag made for this very command, which then replaces the general
    // one. For sync, the --to row with DATE finds the CONNINFO row and is dropped; the CONNINFO
    // row itself has `of` set, so `own` stays false and it is listed. A row without a command
    // never equals command.command, so a general row cannot drop itself.
    for (const OptionInfo& other : kOptions) {
      own = own || (other.flag == o.flag && other.of == command.command && !o.of);
    }
    if (!own) list_entry(out, option_label(o), o.what);
  }
  // Added by hand, since no row names --help among its options and the loop above therefore never
  // lists it.
  list_entry(out, "--help", "show this text");
  out << "\nexample:\n";
  // Each form gives its own example, without "firelog" in the table, so the word is put before it
  // here. The help of log ends with three such lines, one for each of its rows.
  for (const CommandInfo* c : forms) out << "  firelog " << c->example << "\n";
  return out.str();
}

}  // namespace firelog
