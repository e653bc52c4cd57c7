#include "app/options.h"

#include <cstdlib>

namespace firelog {

const char kUsage[] =
    "usage: firelog [run PROGRAM] [OPTIONS]\n"
    "       firelog seed DIR [--reports N] [--seed S]\n"
    "       firelog dump FILE [--record N] [--raw]\n"
    "       firelog check [DIR] [--repair]\n"
    "\n"
    "Starts the daily activity records suite at the menu program LOGHOME, or\n"
    "at PROGRAM.\n"
    "\n"
    "options:\n"
    "  --data DIR        the data directory (default $FIRELOG_DATA, else\n"
    "                    $XDG_DATA_HOME/firelog, else ~/.local/share/firelog)\n"
    "  --type KEYS       run headless on the virtual screen, typing KEYS\n"
    "  --keys FILE       run headless, typing the key script in FILE\n"
    "  --screen FILE     append screen snapshots ({SNAP}) and the final screen\n"
    "  --printer FILE    append printed output to FILE (default PRINTER.TXT in\n"
    "                    the data directory)\n"
    "  --drive X=DIR     diskette drive X is the directory DIR (default\n"
    "                    diskettes/X in the data directory)\n"
    "  --chain-log FILE  append the name of every program as it starts\n"
    "  --help            show this text\n"
    "  --version         show the version\n";

ParsedOptions parse_options(const std::vector<std::string>& args) {
  ParsedOptions out;
  Options& o = out.options;
  size_t i = 0;
  if (i < args.size() && args[i] == "run") {
    if (i + 1 >= args.size()) {
      out.error = "run needs a program name";
      return out;
    }
    o.program = args[i + 1];
    i += 2;
  }
  auto value = [&](const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      out.error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    const std::string* v = nullptr;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data") {
      if (!(v = value(a))) return out;
      o.data = *v;
    } else if (a == "--type") {
      if (!(v = value(a))) return out;
      o.type_keys = *v;
    } else if (a == "--keys") {
      if (!(v = value(a))) return out;
      o.key_file = *v;
    } else if (a == "--screen") {
      if (!(v = value(a))) return out;
      o.screen = *v;
    } else if (a == "--printer") {
      if (!(v = value(a))) return out;
      o.printer = *v;
    } else if (a == "--chain-log") {
      if (!(v = value(a))) return out;
      o.chain_log = *v;
    } else if (a == "--drive") {
      if (!(v = value(a))) return out;
      char letter = v->empty() ? 0 : static_cast<char>(std::toupper(*v->begin()));
      if (v->size() < 3 || (*v)[1] != '=' || letter < 'A' || letter > 'P') {
        out.error = "--drive takes X=DIR with a drive letter A to P, not \"" + *v + "\"";
        return out;
      }
      o.drives.emplace_back(letter, v->substr(2));
    } else {
      out.error = "unknown option \"" + a + "\"";
      return out;
    }
  }
  if (o.type_keys && o.key_file) out.error = "--type and --keys cannot be used together";
  return out;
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
