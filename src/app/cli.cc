#include "app/cli.h"

#include <iostream>
#include <sstream>

#include "app/check/check.h"
#include "app/dump/dump.h"
#include "app/exchange/export.h"
#include "app/exchange/import.h"
#include "app/launcher.h"
#include "app/neris/neris.h"
#include "app/options.h"
#include "app/programs.h"
#include "app/safety/safety_net.h"
#include "app/seed/seed.h"
#include "app/shown_output.h"
#include "app/tool_lock.h"
#include "platform/change_guard.h"
#include "platform/directory_lock.h"
#include "platform/drive.h"
#include "platform/key_script.h"
#include "platform/pdf_document.h"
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
// The largest printer text made into a PDF.
constexpr std::uint64_t kMaxPrinterTextBytes = std::uint64_t{1} << 30;

int usage_error(std::ostream& err, const std::string& reason) {
  err << "firelog: " << reason << " (try --help)\n";
  return kExitUsage;
}

int run_suite_from_options(const Options& o, FileSystem& files, std::ostream& err) {
  if (!find_program(o.program)) {
    return usage_error(err, "no program named \"" + o.program + "\" in the suite");
  }

  std::vector<ScriptStep> script;
  if (o.headless()) {
    std::string text;
    if (o.type_keys) {
      text = *o.type_keys;
    } else {
      if (Status s = files.read_input(*o.key_file, text, kMaxKeyFileBytes); !s.is_ok()) {
        return usage_error(
            err, "cannot read the key file " + o.key_file->string() + ": " + reason_of(s));
      }
    }
    KeyScriptResult parsed = parse_key_script(text);
    if (!parsed.error.empty()) return usage_error(err, parsed.error);
    script = std::move(parsed.steps);
  }

  std::filesystem::path data = resolve_data_directory(o);
  // A diskette drive whose diskette would be the data directory itself
  // would have the back-up and the history archive write over the files
  // they copy, and remove them.
  const std::vector<DriveOption> drives = drives_in_force(o);
  for (const DriveOption& d : drives) {
    if (diskette_would_be(files, d.dir, d.removable, data)) {
      return usage_error(err, std::string("drive ") + d.letter +
                                  "'s diskette would be the data directory " + data.string() +
                                  "; give the diskettes a directory of their own");
    }
  }
  // A printer named on the command line or in the environment that cannot
  // be printed to stops the run before anything is changed.
  std::unique_ptr<Printer> printer;
  const std::optional<std::string> named = chosen_printer(o);
  PrinterPlaces places{files, data, system_clock(), system_commands()};
  // PRINTER.TXT in the data directory is a file of the suite's own: a link
  // planted there is not printed through.
  if (!named) {
    printer = std::make_unique<FilePrinter>(files, data / "PRINTER.TXT", true);
  } else if (Status s = make_printer(*named, places, printer); !s.is_ok()) {
    return usage_error(err, s.message());
  }
  if (named) {
    if (Status s = printer->check(); !s.is_ok()) {
      err << "firelog: " << s.message() << "\n";
      return kExitUsage;
    }
  }
  // So is a screen file or chain log that cannot be written.
  for (const auto& [option, file] :
       {std::pair{"--screen", o.screen}, std::pair{"--chain-log", o.chain_log}}) {
    if (!file) continue;
    if (Status s = files.check_output(*file); !s.is_ok()) {
      err << "firelog: " << option << ": cannot write " << file->string() << ": " << reason_of(s)
          << "\n";
      return kExitUsage;
    }
  }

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
  if (o.headless()) {
    auto virtual_console = std::make_unique<VirtualConsole>(std::move(script));
    screen = virtual_console.get();
    console = std::move(virtual_console);
  } else {
    std::string error;
    console = open_terminal_console(error);
    if (!console) {
      err << "firelog: " << error << "\n";
      return kExitFailure;
    }
  }

  console->let_lower_case_through(lower_case_setting(o).value);
  // A change ends when its program next asks for a key.
  console->on_key_wait([&lock] { lock.release_changes(); });
  // Every record the run writes in the data directory is logged.
  const Directory data_dir(guarded, data);
  AuditLog audit(data_dir, system_clock(), session_user_name());
  Machine machine(*console, *printer, data_dir.accounted_by(&audit));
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
  // On a terminal, what the run has to say waits until the terminal is back
  // in its own mode; said earlier it would vanish with the screen.
  std::ostringstream said;
  int status = run_suite(machine, settings, screen, screen ? err : said);
  console.reset();
  err << said.str();
  return status;
}

// firelog pdf IN OUT
int run_pdf(FileSystem& files, const std::filesystem::path& in, const std::filesystem::path& out,
            std::ostream& err) {
  std::string text;
  std::vector<std::string> pdfs;
  if (Status s = files.read_input(in, text, kMaxPrinterTextBytes); !s.is_ok()) {
    err << "firelog: cannot read " << in.string() << ": " << reason_of(s) << "\n";
    return kExitFailure;
  }
  if (Status s = pdfs_of_text(text, pdfs); !s.is_ok()) {
    err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  // A text too long for one PDF is OUT and OUT-2, OUT-3, ... beside it.
  const std::vector<std::filesystem::path> names = pdf_part_names(out, pdfs.size());
  for (size_t k = 0; k < pdfs.size(); ++k) {
    if (Status s = files.write_output(names[k], pdfs[k]); !s.is_ok()) {
      err << "firelog: cannot write " << names[k].string() << ": " << reason_of(s) << "\n";
      return kExitFailure;
    }
  }
  if (pdfs.size() > 1) {
    err << "firelog: the text is more than " << kMostPdfPages << " pages, more than one PDF"
        << " holds; it is in " << pdfs.size() << " PDFs, " << out.string() << " to "
        << names.back().string() << "\n";
  }
  return 0;
}

// firelog print-spool: the printouts kept in the spool folder go to the
// printer named, or else to the print spooler's default queue.
int run_print_spool(const Options& o, FileSystem& files, std::ostream& out, std::ostream& err) {
  std::filesystem::path data = resolve_data_directory(o);
  PrinterPlaces places{files, data, system_clock(), system_commands()};
  std::unique_ptr<PrintoutOutlet> outlet;
  if (Status s = make_outlet(chosen_printer(o).value_or("lp"), places, outlet); !s.is_ok()) {
    return usage_error(err, s.message());
  }
  if (!files.is_directory(data)) {
    err << "firelog: no data directory " << data.string() << "\n";
    return kExitFailure;
  }
  DirectoryLock lock;
  if (Status s = lock.acquire(files, data); !s.is_ok()) {
    err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  if (Status s = send_spooled_printouts(places, *outlet, out); !s.is_ok()) {
    err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  return 0;
}

// A tool that only reads runs under the change lock shared: beside a
// session and other readers, it sees each change whole or not at all.
template <typename Read>
int read_shared(const Directory& dir, std::string_view tool, std::ostream& err, Read read) {
  DirectoryLock lock;
  if (!share_data_directory(dir, tool, lock, err)) return kExitFailure;
  return read_whole_state(lock, tool, read(), err);
}

// firelog config: each setting in force and where it comes from.
int run_config(const Options& o, std::ostream& out) {
  auto row = [&out](const std::string& name, const std::string& value, const std::string& source) {
    out << name << std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') << value << "  ("
        << source << ")\n";
  };
  row("config", o.configured.file.string(),
      std::string(o.config ? "--config" : "default") +
          (o.configured.found ? "" : "; there is no such file"));
  const Setting<std::filesystem::path> data = data_setting(o);
  row("data", data.value.string(), data.source);
  if (auto printer = printer_setting(o)) {
    row("printer", printer->value, printer->source);
  } else {
    row("printer", "file:" + (data.value / "PRINTER.TXT").string(), "default");
  }
  const std::vector<Setting<DriveOption>> drives = drive_settings(o);
  for (char letter = 'A'; letter <= 'P'; ++letter) {
    for (const auto& d : drives) {
      if (d.value.letter != letter) continue;
      row(std::string("drive ") + letter,
          d.value.dir.string() + (d.value.removable ? ":removable" : ""), d.source);
    }
  }
  row("drives", (data.value / "diskettes" / "X").string() + " for any other drive X", "default");
  const Setting<bool> lower = lower_case_setting(o);
  row("lower-case", lower.value ? "yes" : "no", lower.source);
  return 0;
}

}  // namespace

namespace {

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                FileSystem& files) {
  ParsedOptions parsed = parse_options(args);
  if (!parsed.error.empty()) return usage_error(err, parsed.error);
  Options& o = parsed.options;
  const bool suite_help = o.help_topic && *o.help_topic == "run";
  if (o.help && o.help_topic && !suite_help) {
    out << command_help(*find_command(*o.help_topic));
    return 0;
  }
  if (o.help) {
    out << (suite_help ? command_help(*find_command("run")) : usage_text())
        << "\nprograms (firelog run PROGRAM):\n";
    for (const ProgramEntry& p : all_programs()) {
      if (!p.make) continue;
      out << "  " << p.name << std::string(10 - std::min<size_t>(p.name.size(), 8), ' ') << p.what
          << "\n";
    }
    return 0;
  }
  if (o.version) {
    out << "firelog " << FIRELOG_VERSION << "\n";
    return 0;
  }
  // The configuration file is read whole before anything is done, so a bad
  // line stops every command before it changes a thing.
  if (o.command != Command::kSeed && o.command != Command::kPdf) {
    const std::filesystem::path file = o.config ? *o.config : default_config_file();
    if (Status s = read_config(files, file, o.config.has_value(), o.configured); !s.is_ok()) {
      return usage_error(err, s.message());
    }
  }
  switch (o.command) {
    case Command::kSeed:
      return run_seed(Directory(files, *o.target), o.seeding, out, err);
    case Command::kDump: {
      // A bare name is a file of the data directory, where the suite keeps
      // its files.
      std::filesystem::path file = *o.target;
      if (!file.has_parent_path()) file = resolve_data_directory(o) / file;
      Dump dump(files, {file, o.record, o.raw, &system_clock(), session_user_name()});
      const Directory dir(files, file.has_parent_path() ? file.parent_path() : ".");
      if (!files.is_directory(dir.root())) return dump.run(out, err);
      const int status = read_shared(dir, "dump", err, [&] { return dump.run(out, err); });
      // The look at patients' records, once the reading is over.
      return status == 0 && !dump.log_looks(err) ? kExitFailure : status;
    }
    case Command::kCheck: {
      // What the repairs write is logged as the tool's.
      const Directory dir(files, o.target ? *o.target : resolve_data_directory(o));
      AuditLog audit(dir, system_clock(), session_user_name());
      audit.set_program("check");
      audit.on_failure([&err](const Status& failure) {
        err << "firelog: check: " << failure.message() << "\n";
      });
      return run_check(o.repair ? dir.accounted_by(&audit) : dir, o.repair, out, err);
    }
    case Command::kPdf:
      return run_pdf(files, *o.target, *o.output, err);
    case Command::kPrintSpool:
      return run_print_spool(o, files, out, err);
    case Command::kNeris: {
      const Directory data(files, resolve_data_directory(o));
      if (o.neris_action == "crosswalk") {
        return read_shared(data, "neris", err, [&] {
          return run_neris_crosswalk_write(data, neris_config_folder(), out, err);
        });
      }
      return read_shared(data, "neris", err, [&] {
        return run_neris_check(data, {o.exporting.from, o.exporting.to}, neris_config_folder(), out,
                               err);
      });
    }
    case Command::kExport: {
      const Directory dir(files, resolve_data_directory(o));
      if (o.exporting.format == ExportFormat::kNeris) {
        return read_shared(dir, "export", err, [&] {
          return run_neris_export(dir, {o.exporting.from, o.exporting.to}, o.exporting.output,
                                  neris_config_folder(), out, err);
        });
      }
      // Patients exported with who they are are looks at their records,
      // logged once the reading under the shared change lock is over.
      AuditLog audit(dir, system_clock(), session_user_name());
      audit.set_program("export");
      audit.appends_as_reader();
      audit.hold();
      const Directory looked = o.exporting.with_patients ? dir.accounted_by(&audit) : dir;
      const int status = read_shared(dir, "export", err,
                                     [&] { return run_export(looked, o.exporting, out, err); });
      audit.release();
      if (!audit.behind()) return status;
      err << "firelog: export: " << kAuditLogFile
          << " cannot be written: the patients exported are not logged\n";
      return kExitFailure;
    }
    case Command::kSync: {
      // The sync asks whether its read was whole before it commits, so
      // that the database never takes a mixed state.
      const Directory dir(files, resolve_data_directory(o));
      DirectoryLock lock;
      if (!share_data_directory(dir, "sync", lock, err)) return kExitFailure;
      SyncSettings sync = o.sync;
      sync.read_whole = [&lock] { return lock.intact(); };
      return run_sync(dir, sync, out, err);
    }
    case Command::kStats: {
      const Directory dir(files, resolve_data_directory(o));
      return read_shared(dir, "stats", err, [&] { return run_stats(dir, o.stats, out, err); });
    }
    case Command::kImport: {
      const Directory dir(files, resolve_data_directory(o));
      AuditLog audit(dir, system_clock(), session_user_name());
      audit.set_program("import");
      audit.on_failure([&err](const Status& failure) {
        err << "firelog: import: " << failure.message() << "\n";
      });
      return run_import(dir.accounted_by(&audit), *o.target, out, err);
    }
    case Command::kUndelete:
      return run_undelete(Directory(files, resolve_data_directory(o)), o.target->string(), out,
                          err);
    case Command::kPurged:
      if (o.remove_before) {
        return run_retention(Directory(files, resolve_data_directory(o)), *o.remove_before,
                             session_user_name(), out, err);
      }
      return run_purged(Directory(files, resolve_data_directory(o)), out, err);
    case Command::kLog: {
      const Directory dir(files, resolve_data_directory(o));
      return read_shared(dir, "log", err, [&] {
        return run_log(dir,
                       o.target ? std::optional<std::string>(o.target->string()) : std::nullopt,
                       o.exporting.from, o.exporting.to, o.logging, out, err);
      });
    }
    case Command::kConfig:
      return run_config(o, out);
    case Command::kSuite:
      break;
  }
  return run_suite_from_options(o, files, err);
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
