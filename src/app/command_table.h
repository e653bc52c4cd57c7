// The commands of the command line, one row each: the name, the usage and
// what the help says of it, the options it takes, how it takes its own
// options and what it needs before it runs, and the function that runs it.
// --help, the help of each command and the dispatch of firelog_main are
// all read from the rows, and so the manual page is checked against them.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/options.h"
#include "platform/file_system.h"

namespace firelog {

// Where a command runs: the files it works on and the two outputs.
struct CommandIo {
  FileSystem& files;
  std::ostream& out;
  std::ostream& err;
};

// Takes one of the command's own options (one listed in its row, not one
// every command shares) into `o`; the reason when `value` is none of that
// option's, else empty.
using TakeOption = std::string (*)(std::string_view flag, const std::string& value, Options& o);
// Once every option and name is taken: settles what they mean together
// (log --verify --anchor HASH takes the name for the digest) and returns the
// reason the command cannot run as given, else empty.
using SettleCommand = std::string (*)(Options& o);
// Runs the command; returns the exit status.
using RunCommand = int (*)(const Options& o, const CommandIo& io);

// One command, or one form of a command of several (neris check, neris
// crosswalk; the forms of log that look at the whole log).
struct CommandInfo {
  std::string_view name = {};  // "run" for the suite
  Command command = Command::kSuite;
  std::string_view action = {};    // the word after the name that picks this form, or empty
  std::string_view synopsis = {};  // what follows "firelog " in its usage line(s)
  std::string_view entry = {};     // its entry in the list of tools of --help; empty
                                   // for the suite and for the forms shown only in the usage
  std::string_view what = {};      // what it does, lines of the list of tools
  std::string_view options = {};   // the options it takes, blank-separated
  std::string_view example = {};   // one command line, after "firelog "
  size_t names = 0;                // how many names it takes after it
  bool reads_config = true;        // the configuration file is read before it runs
  TakeOption take = nullptr;       // none: it has no options of its own
  SettleCommand settle = nullptr;
  RunCommand run = nullptr;

  // Whether `flag` is one of the options it takes.
  bool takes(std::string_view flag) const;
  // "seed", "neris check"; "the suite" for run.
  std::string form_name() const;
};

// Every command, in the order of --help.
std::span<const CommandInfo> commands();
// The first row of the command named `name`; null when there is none.
const CommandInfo* find_command(std::string_view name);
// The row of `command` whose action is `action`; the first row of the
// command for a command of one form.
const CommandInfo& command_form(Command command, std::string_view action = "");
// "run, seed, ... and help", for a command line that names none of them.
std::string command_names();

// One option of the command line, as the help shows it.
struct OptionInfo {
  std::string_view flag;
  std::string_view argument;  // empty for a flag that takes no value
  std::string_view what;
  bool everywhere;                           // shared by every command that lists it,
                                             // and listed among the options of --help
  std::optional<Command> of = std::nullopt;  // the one command it means this for
};

// The option `flag` ("--data"); null when there is none.
const OptionInfo* find_option(std::string_view flag);

// The whole --help text.
std::string usage_text();
// The help of one command: its usage, what it does, its options and an
// example.
std::string command_help(const CommandInfo& command);

}  // namespace firelog
