/*
 * Turns the settled options of a command line into the call that does the work, and hands back its
 * exit status. A run function picks the directory or file meant, sets up the locking and logging
 * its tool needs, and passes on the files and streams of CommandIo. Tools that read share the
 * change lock by read_shared, except sync, which keeps its own lock so it can ask about it midway.
 * Operands such as o.target are dereferenced unchecked where a command needs them, so they must be
 * filled in before the run.
 */
#include "app/command_runs.h"

#include <ostream>

#include "app/check/check.h"
#include "app/dump/dump.h"
#include "app/exchange/export.h"
#include "app/exchange/import.h"
#include "app/launcher.h"
#include "app/neris/neris.h"
#include "app/safety/safety_net.h"
#include "app/seed/seed.h"
#include "app/tool_lock.h"
#include "platform/commands.h"
#include "platform/directory_lock.h"
#include "platform/pdf_document.h"
#include "platform/printers.h"
#include "platform/session_user.h"
#include "records/audit_log.h"

namespace firelog {
namespace {

// The largest printer text made into a PDF.
constexpr std::uint64_t kMaxPrinterTextBytes = std::uint64_t{1} << 30;

// A tool that only reads runs under the change lock shared: beside a
// session and other readers, it sees each change whole or not at all.
template <typename Read>
int read_shared(const Directory& dir, std::string_view tool, std::ostream& err, Read read) {
  // The lock is local, so it is held from before read() starts until its status is in hand. read()
  // is an argument of read_whole_state and so has finished before that function begins: the lock
  // is judged after the last byte was read, not before.
  DirectoryLock lock;
  if (!share_data_directory(dir, tool, lock, err)) return kExitFailure;
  return read_whole_state(lock, tool, read(), err);
}

// The data directory the options name, on the command's files.
Directory data_directory(const Options& o, const CommandIo& io) {
  return Directory(io.files, resolve_data_directory(o));
}

}  // namespace

int usage_error(std::ostream& err, const std::string& reason) {
  err << "firelog: " << reason << " (try --help)\n";
  return kExitUsage;
}

int run_seed_command(const Options& o, const CommandIo& io) {
  return run_seed(Directory(io.files, *o.target), o.seeding, io.out, io.err);
}

int run_dump_command(const Options& o, const CommandIo& io) {
  // A bare name is a file of the data directory, where the suite keeps its
  // files.
  std::filesystem::path file = *o.target;
  // KZR25003.DAT becomes DATA/KZR25003.DAT, while ./KZR25003.DAT has the parent "." and stays a
  // file of the current directory.
  if (!file.has_parent_path()) file = resolve_data_directory(o) / file;
  Dump dump(io.files, {file, o.record, o.raw, &system_clock(), session_user_name()});
  // The lock taken is that of the folder the file lies in, which need not be the data directory of
  // the options. Without such a folder there is nothing to lock, and the dump runs by itself to
  // give its own status.
  const Directory dir(io.files, file.has_parent_path() ? file.parent_path() : ".");
  if (!io.files.is_directory(dir.root())) return dump.run(io.out, io.err);
  // The dump outlives the shared read because log_looks is asked of the same object afterwards,
  // when the lock local to read_shared is gone. A failed dump skips log_looks and keeps its
  // status; a dump that ended with 0 still fails if the looks cannot be logged.
  const int status = read_shared(dir, "dump", io.err, [&] { return dump.run(io.out, io.err); });
  // The look at patients' records, once the reading is over.
  return status == 0 && !dump.log_looks(io.err) ? kExitFailure : status;
}

int run_check_command(const Options& o, const CommandIo& io) {
  // What the repairs write is logged as the tool's.
  const Directory dir(io.files, o.target ? *o.target : resolve_data_directory(o));
  // The log is made on the plain directory, and only a run with --repair gets the directory
  // accounted to it. accounted_by takes the log's address, so the log must live until run_check
  // returns.
  AuditLog audit(dir, system_clock(), session_user_name());
  audit.set_program("check");
  std::ostream& err = io.err;
  audit.on_failure(
      [&err](const Status& failure) { err << "firelog: check: " << failure.message() << "\n"; });
  return run_check(o.repair ? dir.accounted_by(&audit) : dir, o.repair, io.out, io.err);
}

// firelog pdf IN OUT
int run_pdf_command(const Options& o, const CommandIo& io) {
  const std::filesystem::path& in = *o.target;
  const std::filesystem::path& out = *o.output;
  std::string text;
  std::vector<std::string> pdfs;
  if (Status s = io.files.read_input(in, text, kMaxPrinterTextBytes); !s.is_ok()) {
    io.err << "firelog: cannot read " << in.string() << ": " << reason_of(s) << "\n";
    return kExitFailure;
  }
  // Every PDF is made in memory before the first is written, so a text that cannot be converted
  // leaves the output files untouched.
  if (Status s = pdfs_of_text(text, pdfs); !s.is_ok()) {
    io.err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  // A text too long for one PDF is OUT and OUT-2, OUT-3, ... beside it.
  const std::vector<std::filesystem::path> names = pdf_part_names(out, pdfs.size());
  // names[k] belongs to pdfs[k]. The parts are written in order and the first failure ends the
  // run: if the second of three fails, the first is already on disk and the third is not tried.
  for (size_t k = 0; k < pdfs.size(); ++k) {
    if (Status s = io.files.write_output(names[k], pdfs[k]); !s.is_ok()) {
      io.err << "firelog: cannot write " << names[k].string() << ": " << reason_of(s) << "\n";
      return kExitFailure;
    }
  }
  if (pdfs.size() > 1) {
    io.err << "firelog: the text is more than " << kMostPdfPages << " pages, more than one PDF"
           << " holds; it is in " << pdfs.size() << " PDFs, " << out.string() << " to "
           << names.back().string() << "\n";
  }
  return 0;
}

// firelog print-spool: the printouts kept in the spool folder go to the
// printer named, or else to the print spooler's default queue.
int run_print_spool_command(const Options& o, const CommandIo& io) {
  std::filesystem::path data = resolve_data_directory(o);
  PrinterPlaces places{io.files, data, system_clock(), system_commands()};
  std::unique_ptr<PrintoutOutlet> outlet;
  // The outlet comes before any look at the data directory, so a destination that cannot be used
  // is a usage error even where the directory is missing. With no printer chosen the printouts go
  // to lp, not to the PRINTER.TXT that run_config_command shows as the default.
  if (Status s = make_outlet(chosen_printer(o).value_or("lp"), places, outlet); !s.is_ok()) {
    return usage_error(io.err, s.message());
  }
  if (!io.files.is_directory(data)) {
    io.err << "firelog: no data directory " << data.string() << "\n";
    return kExitFailure;
  }
  // Acquired, not shared as for the tools that only read, and held until the function returns, so
  // the whole sending happens under it.
  DirectoryLock lock;
  if (Status s = lock.acquire(io.files, data); !s.is_ok()) {
    io.err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  if (Status s = send_spooled_printouts(places, *outlet, io.out); !s.is_ok()) {
    io.err << "firelog: " << s.message() << "\n";
    return kExitFailure;
  }
  return 0;
}

int run_import_command(const Options& o, const CommandIo& io) {
  const Directory dir = data_directory(o, io);
  AuditLog audit(dir, system_clock(), session_user_name());
  audit.set_program("import");
  std::ostream& err = io.err;
  audit.on_failure(
      [&err](const Status& failure) { err << "firelog: import: " << failure.message() << "\n"; });
  // The import writes through the accounted directory, and `audit` must outlive the call, since
  // the directory is given only its address.
  return run_import(dir.accounted_by(&audit), *o.target, io.out, io.err);
}

int run_undelete_command(const Options& o, const CommandIo& io) {
  return run_undelete(data_directory(o, io), o.target->string(), io.out, io.err);
}

int run_purged_command(const Options& o, const CommandIo& io) {
  if (o.remove_before) {
    return run_retention(data_directory(o, io), *o.remove_before, session_user_name(), io.out,
                         io.err);
  }
  return run_purged(data_directory(o, io), io.out, io.err);
}

int run_log_command(const Options& o, const CommandIo& io) {
  const Directory dir = data_directory(o, io);
  // The report number arrives as a path in o.target; without one the log is shown for all reports.
  // The days come from o.exporting, the fields the export uses too.
  return read_shared(dir, "log", io.err, [&] {
    return run_log(dir, o.target ? std::optional<std::string>(o.target->string()) : std::nullopt,
                   o.exporting.from, o.exporting.to, o.logging, io.out, io.err);
  });
}

int run_export_command(const Options& o, const CommandIo& io) {
  const Directory dir = data_directory(o, io);
  // This format is settled first and leaves by its own return, so none of the audit log's steps
  // below apply to it.
  if (o.exporting.format == ExportFormat::kNeris) {
    return read_shared(dir, "export", io.err, [&] {
      return run_neris_export(dir, {o.exporting.from, o.exporting.to}, o.exporting.output,
                              neris_config_folder(), io.out, io.err);
    });
  }
  // Patients exported with who they are are looks at their records, logged
  // once the reading under the shared change lock is over.
  AuditLog audit(dir, system_clock(), session_user_name());
  audit.set_program("export");
  audit.appends_as_reader();
  // The order matters: hold before the read, release only after read_shared has returned and its
  // lock is gone, then behind() to learn whether the log was written. Without --with-patients the
  // export gets the plain directory. A log left behind turns even a good export into a failure.
  audit.hold();
  const Directory looked = o.exporting.with_patients ? dir.accounted_by(&audit) : dir;
  const int status = read_shared(dir, "export", io.err,
                                 [&] { return run_export(looked, o.exporting, io.out, io.err); });
  audit.release();
  if (!audit.behind()) return status;
  io.err << "firelog: export: " << kAuditLogFile
         << " cannot be written: the patients exported are not logged\n";
  return kExitFailure;
}

int run_stats_command(const Options& o, const CommandIo& io) {
  const Directory dir = data_directory(o, io);
  return read_shared(dir, "stats", io.err, [&] { return run_stats(dir, o.stats, io.out, io.err); });
}

int run_sync_command(const Options& o, const CommandIo& io) {
  // The sync asks whether its read was whole before it commits, so that the
  // database never takes a mixed state.
  const Directory dir = data_directory(o, io);
  // The lock is kept here rather than in read_shared, which would judge the read only after
  // run_sync had committed. The callback refers to this very lock, so it must not be called once
  // this function has returned. The settings are copied because `o` is const.
  DirectoryLock lock;
  if (!share_data_directory(dir, "sync", lock, io.err)) return kExitFailure;
  SyncSettings sync = o.sync;
  sync.read_whole = [&lock] { return lock.intact(); };
  return run_sync(dir, sync, io.out, io.err);
}

int run_neris_check_command(const Options& o, const CommandIo& io) {
  const Directory data = data_directory(o, io);
  return read_shared(data, "neris", io.err, [&] {
    return run_neris_check(data, {o.exporting.from, o.exporting.to}, neris_config_folder(), io.out,
                           io.err);
  });
}

int run_neris_crosswalk_command(const Options& o, const CommandIo& io) {
  const Directory data = data_directory(o, io);
  return read_shared(data, "neris", io.err, [&] {
    return run_neris_crosswalk_write(data, neris_config_folder(), io.out, io.err);
  });
}

// firelog config: each setting in force and where it comes from.
int run_config_command(const Options& o, const CommandIo& io) {
  std::ostream& out = io.out;
  // Values start in column 13: "data" is followed by 8 blanks, "lower-case" by 2. A name of 12
  // letters or more would get a single blank, so that the subtraction cannot go below zero.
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
  // Going by letter prints the drives from A to P whatever order the settings hold them in. A
  // letter without a setting prints no row and falls under the "drives" row below.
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

}  // namespace firelog
