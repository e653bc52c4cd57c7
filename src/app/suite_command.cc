#include "app/suite_command.h"

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/command_runs.h"
#include "app/launcher.h"
#include "app/programs.h"
#include "platform/change_guard.h"
#include "platform/commands.h"
#include "platform/directory_lock.h"
#include "platform/drive.h"
#include "platform/key_script.h"
#include "platform/printers.h"
#include "platform/session_user.h"
#include "platform/terminal_console.h"
#include "platform/virtual_console.h"
#include "records/audit_log.h"
#include "records/journal.h"

namespace firelog {
namespace {

// The largest key file taken: a million keys written out one by one, as
// named keys, with room for comments.
constexpr std::uint64_t kMaxKeyFileBytes = std::uint64_t{64} << 20;

// The exit status of a run that stops before the suite starts; nullopt
// when it can go on.
using Stop = std::optional<int>;

// The keys of a headless run, from --type or the key file of --keys.
Stop read_key_script(const Options& o, FileSystem& files, std::vector<ScriptStep>& script,
                     std::ostream& err) {
  if (!o.headless()) return std::nullopt;
  std::string text;
  if (o.type_keys) {
    text = *o.type_keys;
  } else if (Status s = files.read_input(*o.key_file, text, kMaxKeyFileBytes); !s.is_ok()) {
    return usage_error(err,
                       "cannot read the key file " + o.key_file->string() + ": " + reason_of(s));
  }
  KeyScriptResult parsed = parse_key_script(text);
  if (!parsed.error.empty()) return usage_error(err, parsed.error);
  script = std::move(parsed.steps);
  return std::nullopt;
}

// A diskette drive whose diskette would be the data directory itself would
// have the back-up and the history archive write over the files they copy,
// and remove them.
Stop check_drives(FileSystem& files, const std::vector<DriveOption>& drives,
                  const std::filesystem::path& data, std::ostream& err) {
  for (const DriveOption& d : drives) {
    if (diskette_would_be(files, d.dir, d.removable, data)) {
      return usage_error(err, std::string("drive ") + d.letter +
                                  "'s diskette would be the data directory " + data.string() +
                                  "; give the diskettes a directory of their own");
    }
  }
  return std::nullopt;
}

// The printer of the run. One named on the command line or in the
// environment that cannot be printed to stops the run before anything is
// changed. PRINTER.TXT in the data directory is a file of the suite's own:
// a link planted there is not printed through.
Stop open_printer(const Options& o, FileSystem& files, const std::filesystem::path& data,
                  std::unique_ptr<Printer>& printer, std::ostream& err) {
  const std::optional<std::string> named = chosen_printer(o);
  if (!named) {
    printer = std::make_unique<FilePrinter>(files, data / "PRINTER.TXT", true);
    return std::nullopt;
  }
  PrinterPlaces places{files, data, system_clock(), system_commands()};
  if (Status s = make_printer(*named, places, printer); !s.is_ok()) {
    return usage_error(err, s.message());
  }
  if (Status s = printer->check(); !s.is_ok()) {
    err << "firelog: " << s.message() << "\n";
    return kExitUsage;
  }
  return std::nullopt;
}

// So does a screen file or chain log that cannot be written.
Stop check_run_outputs(const Options& o, FileSystem& files, std::ostream& err) {
  for (const auto& [option, file] :
       {std::pair{"--screen", o.screen}, std::pair{"--chain-log", o.chain_log}}) {
    if (!file) continue;
    if (Status s = files.check_output(*file); !s.is_ok()) {
      err << "firelog: " << option << ": cannot write " << file->string() << ": " << reason_of(s)
          << "\n";
      return kExitUsage;
    }
  }
  return std::nullopt;
}

// The virtual screen of a headless run, typing `script`, or the terminal.
Stop open_console(const Options& o, std::vector<ScriptStep> script,
                  std::unique_ptr<Console>& console, VirtualConsole*& screen, std::ostream& err) {
  if (o.headless()) {
    auto virtual_console = std::make_unique<VirtualConsole>(std::move(script));
    screen = virtual_console.get();
    console = std::move(virtual_console);
    return std::nullopt;
  }
  std::string error;
  console = open_terminal_console(error);
  if (!console) {
    err << "firelog: " << error << "\n";
    return kExitFailure;
  }
  return std::nullopt;
}

// The programs of the suite on `console`, each record they write in `data`
// logged; the changes end where the programs ask for a key or hand over.
int run_programs(const Options& o, Console& console, VirtualConsole* screen, Printer& printer,
                 DirectoryLock& lock, const Directory& data, const std::vector<DriveOption>& drives,
                 std::ostream& err) {
  console.let_lower_case_through(lower_case_setting(o).value);
  // A change ends when its program next asks for a key.
  console.on_key_wait([&lock] { lock.release_changes(); });
  AuditLog audit(data, system_clock(), session_user_name());
  Machine machine(console, printer, data.accounted_by(&audit));
  for (const DriveOption& d : drives) machine.map_drive(d.letter, d.dir, d.removable);
  LaunchSettings settings;
  settings.first_program = o.program;
  settings.chain_log = o.chain_log;
  settings.screen = o.screen;
  // The files at a hand-over are a state the next program starts from, so
  // a change also ends there.
  settings.started = [&lock](const std::string& program) {
    lock.release_changes();
    lock.set_program(program);
  };
  return run_suite(machine, settings, screen, err);
}

}  // namespace

int run_suite_command(const Options& o, const CommandIo& io) {
  FileSystem& files = io.files;
  std::ostream& err = io.err;
  if (!find_program(o.program)) {
    return usage_error(err, "no program named \"" + o.program + "\" in the suite");
  }
  std::vector<ScriptStep> script;
  if (Stop stop = read_key_script(o, files, script, err)) return *stop;
  const std::filesystem::path data = resolve_data_directory(o);
  const std::vector<DriveOption> drives = drives_in_force(o);
  if (Stop stop = check_drives(files, drives, data, err)) return *stop;
  std::unique_ptr<Printer> printer;
  if (Stop stop = open_printer(o, files, data, printer, err)) return *stop;
  if (Stop stop = check_run_outputs(o, files, err)) return *stop;

  DirectoryLock lock;
  if (Status s = lock.create_and_acquire(files, data, "data directory", o.program); !s.is_ok()) {
    err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  // What the programs change in the data directory is changed under the
  // change lock, so the tools that read beside the session see each change
  // whole or not at all. The printer writes where it prints as it is.
  ChangeGuardedFileSystem guarded(files, data, *lock.lease());
  // An import, undelete or history reset cut off in the middle is finished
  // before any program looks at the files.
  bool finished = false;
  if (Status s = finish_journal(Directory(guarded, data), &finished); !s.is_ok()) {
    err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  std::unique_ptr<Console> console;
  VirtualConsole* screen = nullptr;
  if (Stop stop = open_console(o, std::move(script), console, screen, err)) return *stop;
  // On a terminal, what the run has to say waits until the terminal is back
  // in its own mode; said earlier it would vanish with the screen.
  std::ostringstream said;
  const int status = run_programs(o, *console, screen, *printer, lock, Directory(guarded, data),
                                  drives, screen ? err : said);
  console.reset();
  err << said.str();
  return status;
}

}  // namespace firelog
