#include "app/options.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "app/command_table.h"
#include "base/common.h"

namespace firelog {
namespace {

// The command line in its parts.
struct CommandLine {
  const CommandInfo* command = nullptr;                    // the command named, if any
  bool asked_help = false;                                 // "firelog help ..."
  std::vector<std::string> names;                          // the words after the command
  std::vector<std::pair<std::string, std::string>> given;  // option, value
};

// The option at args[i] and its value into line.given: the value after "="
// or, for an option that takes one, the next argument (i then moves past
// it). The reason when it is wrong, else empty.
std::string read_option(const std::vector<std::string>& args, size_t& i, CommandLine& line) {
  const std::string& a = args[i];
  const size_t equals = a.find('=');
  std::string flag = a.substr(0, equals);
  if (flag == "-h") flag = "--help";
  const OptionInfo* option = find_option(flag);
  if (!option) return "unknown option \"" + a + "\"";
  std::string value;
  if (option->argument.empty()) {
    if (equals != std::string::npos) return flag + " takes no value";
  } else if (equals != std::string::npos) {
    value = a.substr(equals + 1);
  } else if (i + 1 < args.size()) {
    value = args[++i];
  } else {
    return flag + " needs a value";
  }
  line.given.emplace_back(flag, value);
  return "";
}

// The command that args[i] names; "run" takes the name of the program after
// it (i then moves past it) unless its help is asked for. The reason when it
// is wrong, else empty.
std::string read_command(const std::vector<std::string>& args, size_t& i, CommandLine& line,
                         Options& o) {
  const std::string& a = args[i];
  line.command = find_command(a);
  if (!line.command) return "unknown command \"" + a + "\"; the commands are " + command_names();
  o.command = line.command->command;
  if (o.command != Command::kSuite || line.asked_help) return "";
  const bool helped = i + 1 < args.size() && (args[i + 1] == "--help" || args[i + 1] == "-h");
  if (helped) return "";
  if (i + 1 >= args.size() || args[i + 1].starts_with("-")) return "run needs a program name";
  o.program = upper_case(args[++i]);
  return "";
}

// The arguments sorted into the command, "help", names and options.
std::string read_arguments(const std::vector<std::string>& args, CommandLine& line, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string why;
    if (a.starts_with("-") && a.size() > 1) {
      why = read_option(args, i, line);
    } else if (!line.command && !line.asked_help && a == "help") {
      line.asked_help = true;
    } else if (!line.command) {
      why = read_command(args, i, line, o);
    } else {
      line.names.push_back(a);
    }
    if (!why.empty()) return why;
  }
  return "";
}

// "firelog help [COMMAND]", or --help anywhere: the help asked for goes in
// `o`. Whether help was asked for; `error` said when it was asked wrongly.
bool take_help(const CommandLine& line, Options& o, std::string& error) {
  bool asked = line.asked_help;
  for (const auto& given : line.given) asked = asked || given.first == "--help";
  if (!asked) return false;
  if (line.asked_help && !line.names.empty()) {
    error = "help takes one command, not also \"" + line.names.front() + "\"";
    return true;
  }
  o.help = true;
  if (line.command) o.help_topic = std::string(line.command->name);
  return true;
}

// "a", "a or b", "a, b or c".
std::string either(const std::vector<std::string_view>& words) {
  std::string text;
  for (size_t k = 0; k < words.size(); ++k) {
    text += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + std::string(words[k]);
  }
  return text;
}

// The form of the command named that its first name picks, for a command
// of several forms (neris check, neris crosswalk): the name is taken into
// o.action. `form` is the row of the command, then of its form.
std::string pick_form(CommandLine& line, const CommandInfo*& form, Options& o) {
  if (form->action.empty()) return "";
  std::vector<const CommandInfo*> forms;
  std::vector<std::string_view> actions, entries;
  for (const CommandInfo& c : commands()) {
    if (c.name != form->name) continue;
    forms.push_back(&c);
    actions.push_back(c.action);
    // "crosswalk --write" of "neris crosswalk --write": what the form takes.
    entries.push_back(c.entry.size() > c.name.size() ? c.entry.substr(c.name.size() + 1)
                                                     : c.action);
  }
  const std::string name(form->name);
  if (line.names.empty()) return name + " takes " + either(entries);
  for (const CommandInfo* c : forms) {
    if (c->action == line.names.front()) form = c;
  }
  if (form->action != line.names.front()) {
    return name + " takes " + either(actions) + ", not \"" + line.names.front() + "\"";
  }
  o.action = line.names.front();
  line.names.erase(line.names.begin());
  return "";
}

// One of the options every command that lists it shares, into `o`.
std::string take_shared_option(std::string_view flag, const std::string& v, Options& o) {
  if (flag == "--version") {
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
    if (!drive) return "--drive takes X=DIR with a drive letter A to P, not \"" + v + "\"";
    o.drives.push_back(*drive);
  }
  return "";
}

// The options given, in their order, each one that `form` takes.
std::string take_options(const CommandLine& line, const CommandInfo& form, Options& o) {
  for (const auto& [flag, value] : line.given) {
    if (flag != "--version" && !form.takes(flag)) {
      return flag + " is not an option of " + form.form_name();
    }
    const std::string why = find_option(flag)->everywhere ? take_shared_option(flag, value, o)
                            : form.take                   ? form.take(flag, value, o)
                                                          : "";
    if (!why.empty()) return why;
  }
  return "";
}

// The names after the command: the first is o.target, the second o.output.
std::string take_names(const CommandLine& line, const CommandInfo& form, Options& o) {
  const std::vector<std::string>& names = line.names;
  if (names.size() > form.names) {
    const std::string command =
        form.command == Command::kSuite ? "the suite" : std::string(form.name);
    return form.names == 0   ? command + " takes no name, not \"" + names[0] + "\""
           : form.names == 1 ? command + " takes one name, not also \"" + names[1] + "\""
                             : command + " takes two names, not also \"" + names[2] + "\"";
  }
  if (!names.empty()) o.target = names[0];
  if (names.size() > 1) o.output = names[1];
  return "";
}

std::string home_text() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}

std::string line_source(const ConfigFile& file, int line) {
  return file.file.string() + ", line " + std::to_string(line);
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions out;
  Options& o = out.options;
  CommandLine line;
  if (out.error = read_arguments(args, line, o); !out.error.empty()) return out;
  if (take_help(line, o, out.error)) return out;
  const CommandInfo* form = line.command ? line.command : &commands()[0];
  if (out.error = pick_form(line, form, o); !out.error.empty()) return out;
  if (out.error = take_options(line, *form, o); !out.error.empty()) return out;
  if (out.error = take_names(line, *form, o); !out.error.empty()) return out;
  if (o.version) return out;
  // What the command itself needs says more than a conflict of the
  // headless options.
  if (o.type_keys && o.key_file) out.error = "--type and --keys cannot be used together";
  if (form->settle) {
    if (std::string why = form->settle(o); !why.empty()) out.error = why;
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
