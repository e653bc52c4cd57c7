#include "app/cli.h"

#include <algorithm>
#include <ostream>

#include "app/command_runs.h"
#include "app/command_table.h"
#include "app/config.h"
#include "app/options.h"
#include "app/programs.h"
#include "app/shown_output.h"

namespace firelog {
namespace {

// The help asked for: of one command, or the whole --help text, with the
// programs of the suite after the help of the suite.
void show_help(const Options& o, std::ostream& out) {
  const bool suite_help = o.help_topic && *o.help_topic == "run";
  if (o.help_topic && !suite_help) {
    out << command_help(*find_command(*o.help_topic));
    return;
  }
  out << (suite_help ? command_help(*find_command("run")) : usage_text())
      << "\nprograms (firelog run PROGRAM):\n";
  for (const ProgramEntry& p : all_programs()) {
    if (!p.make) continue;
    out << "  " << p.name << std::string(10 - std::min<size_t>(p.name.size(), 8), ' ') << p.what
        << "\n";
  }
}

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                FileSystem& files) {
  ParsedOptions parsed = parse_options(args);
  if (!parsed.error.empty()) return usage_error(err, parsed.error);
  Options& o = parsed.options;
  if (o.help) {
    show_help(o, out);
    return 0;
  }
  if (o.version) {
    out << "firelog " << FIRELOG_VERSION << "\n";
    return 0;
  }
  const CommandInfo& command = command_form(o.command, o.action);
  // The configuration file is read whole before anything is done, so a bad
  // line stops every command before it changes a thing.
  if (command.reads_config) {
    const std::filesystem::path file = o.config ? *o.config : default_config_file();
    if (Status s = read_config(files, file, o.config.has_value(), o.configured); !s.is_ok()) {
      return usage_error(err, s.message());
    }
  }
  return command.run(o, CommandIo{files, out, err});
}

}  // namespace

int firelog_main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 FileSystem& files) {
  // Whatever a tool says, from the files or the command line, reaches the
  // terminal as text: no byte of it acts on the terminal.
  ShownStream shown_out(out);
  ShownStream shown_err(err);
  return run_command(args, shown_out, shown_err, files);
}

}  // namespace firelog
