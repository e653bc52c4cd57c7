#include "app/launcher.h"

#include <exception>
#include <optional>
#include <ostream>
#include <utility>

#include "app/programs.h"
#include "program/handover.h"
#include "program/program_names.h"
#include "records/audit_log.h"
#include "records/incident_records.h"
#include "records/journal.h"
#include "screen/notices.h"
#include "screen/screen.h"

namespace firelog {
namespace {

constexpr std::string_view kAuditLogFailure = "AUDIT.LOG CANNOT BE WRITTEN: CHANGES ARE NOT LOGGED";

// What the run keeps of itself beside the suite's files (the screen file,
// the chain log), written to the output the user named: opened once and
// kept open, so that a FIFO's reader sees one stream. A failure to keep it
// does not stop the suite, but the first is kept to be told when the run
// ends.
class RunOutput {
 public:
  RunOutput(FileSystem& files, std::optional<std::filesystem::path> path,
            std::optional<std::string>& failed)
      : files_(files), path_(std::move(path)), failed_(failed) {}

  void append(std::string_view text) {
    if (!path_) return;
    Status s = file_ ? Status::ok() : files_.open_output(*path_, file_);
    if (s.is_ok()) s = file_->append(text);
    if (!s.is_ok() && !failed_) failed_ = "cannot write " + path_->string() + ": " + reason_of(s);
  }

 private:
  FileSystem& files_;
  std::optional<std::filesystem::path> path_;
  std::unique_ptr<OpenFile> file_;
  std::optional<std::string>& failed_;
};

// A program's run has ended: its printout goes out, or the next menu says
// where it is kept, or that the last of it could not be printed.
void end_print_run(Machine& machine) {
  if (Status s = machine.printer().end_run(); !s.is_ok()) {
    auto kept = machine.printer().kept();
    machine.set_notice(notice_text(machine, kept ? "PRINTOUT KEPT IN SPOOL:" : "CANNOT PRINT:", s));
    if (kept) {
      machine.note("the printout is kept as " + kept->string() + "; firelog print-spool sends it");
    }
  }
}

// A change that the audit log cannot take is said on the message line at
// once and again on the next menu; the program goes on, its record written.
void say_audit_failures(Machine& machine) {
  if (RecordAudit* log = audit_of(machine.data())) {
    log->on_failure([&machine](const Status& failure) {
      show_message(machine.console(), kAuditLogFailure);
      machine.set_notice(std::string(kAuditLogFailure));
      machine.note(failure.message());
    });
  }
}

// Where the chain of programs stands.
struct ChainPlace {
  std::string current;   // the program running, or next to run
  std::string previous;  // the program that handed over to it; empty for the first
  // The program the clerk started, when the incident report of a deletion
  // whose chain was cut off is printed first.
  std::string after_incident_report;
};

// The incident report of a deletion whose chain was cut off, in
// WRK04001.DAT, runs before the program the clerk started.
void put_incident_report_first(Machine& machine, const LaunchSettings& settings, ChainPlace& at) {
  if (at.current != kIncidentReportProgram &&
      machine.data().length(kIncidentWorkFileName) >=
          static_cast<std::uint64_t>(kIncidentRecordLength) &&
      find_program(settings.programs, kIncidentReportProgram)) {
    at.after_incident_report = at.current;
    at.current = std::string(kIncidentReportProgram);
  }
}

// A program of the suite that this build does not have yet: the user is
// told so on the menu he chose it from, or else on the home menu.
void go_back_from_missing(Machine& machine, const LaunchSettings& settings,
                          const ProgramEntry& entry, ChainPlace& at) {
  machine.set_notice("PROGRAM " + at.current + " IS NOT AVAILABLE YET");
  const ProgramEntry* from = find_program(settings.programs, at.previous);
  at.current = from && from->menu && from->make ? at.previous : std::string(kHomeMenuProgram);
  at.previous = entry.name;
}

// Runs the program of `entry` from its start to its hand-over, its
// printout sent at its end.
Chain run_program(Machine& machine, const LaunchSettings& settings, const ProgramEntry& entry,
                  const std::string& name, RunOutput& chain_log) {
  if (settings.started) settings.started(name);
  chain_log.append(name + "\n");
  if (RecordAudit* log = audit_of(machine.data())) log->set_program(name);
  machine.printer().begin_run(name);
  Chain chain;
  {
    std::unique_ptr<Program> program = entry.make(machine);
    chain = program->run();
  }
  end_print_run(machine);
  machine.console().flush();
  return chain;
}

// Runs the programs from `at`, each after the one that handed over to it,
// until one signs off or the chain cannot go on; returns the exit status.
int run_chain(Machine& machine, const LaunchSettings& settings, ChainPlace& at,
              RunOutput& chain_log, std::ostream& err) {
  carry_out_pending_sort(machine, at.current);
  put_incident_report_first(machine, settings, at);
  for (;;) {
    const ProgramEntry* entry = find_program(settings.programs, at.current);
    if (!entry) {
      err << "firelog: " << (at.previous.empty() ? "" : at.previous + " chained to ") << "\""
          << at.current << "\", which is no program of the suite\n";
      return at.previous.empty() ? kExitUsage : kExitFailure;
    }
    if (!entry->make) {
      go_back_from_missing(machine, settings, *entry, at);
      continue;
    }
    if (entry->menu) {
      machine.console().clear();
      machine.console().move(1, 1);
    }
    // A change of several files that the program before left unfinished
    // (a history reset whose write failed) is finished before the next
    // program looks at those files, as the next start would finish it.
    if (!at.previous.empty()) {
      bool finished = false;
      if (Status s = finish_journal(machine.data(), &finished); !s.is_ok()) {
        err << "firelog: " << s.message() << "\n";
        return kExitFailure;
      }
    }
    const Chain chain = run_program(machine, settings, *entry, at.current, chain_log);
    if (chain.sign_off) return kExitSignedOff;
    at.previous = at.current;
    at.current = chain.next;
    if (!at.after_incident_report.empty() && at.previous == kIncidentReportProgram) {
      at.current = std::exchange(at.after_incident_report, std::string());
    }
  }
}

// What the run has to say at its end: the notes of its programs, a screen
// file or chain log that is not whole (a run that has not done what it was
// asked), an audit log behind. Returns the exit status, `status` or the
// failure the output makes of it.
int say_how_the_run_ended(Machine& machine, const std::optional<std::string>& output_failed,
                          int status, std::ostream& err) {
  for (const std::string& note : machine.notes()) err << "firelog: " << note << "\n";
  if (output_failed) {
    err << "firelog: " << *output_failed << "\n";
    if (status == kExitSignedOff || status == kExitScriptUsedUp) status = kExitFailure;
  }
  if (RecordAudit* log = audit_of(machine.data()); log && log->behind()) {
    err << "firelog: " << kAuditLogFile << " could not be written: changes of this run are"
        << " missing from it\n";
  }
  return status;
}

}  // namespace

int run_suite(Machine& machine, const LaunchSettings& settings, VirtualConsole* screen,
              std::ostream& err) {
  ChainPlace at{settings.first_program, "", ""};
  std::optional<std::string> output_failed;
  RunOutput screen_file(machine.files(), settings.screen, output_failed);
  RunOutput chain_log(machine.files(), settings.chain_log, output_failed);
  auto snap = [&] {
    if (screen) screen_file.append(screen->dump(at.current));
  };
  if (screen) screen->set_snap_handler(snap);
  say_audit_failures(machine);
  int status = kExitFailure;
  try {
    status = run_chain(machine, settings, at, chain_log, err);
  } catch (const ScriptExhausted&) {
    err << "firelog: the key script ran out while " << at.current << " waited for a key\n";
    status = kExitScriptUsedUp;
  } catch (const TerminalLost&) {
    err << "firelog: the terminal has gone away\n";
    status = kExitFailure;
  } catch (const TerminalLeft&) {
    err << "firelog: left with Ctrl-C while the terminal was too small for the suite\n";
    status = kExitFailure;
  } catch (const std::exception& e) {
    err << "firelog: " << at.current << " failed: " << e.what() << "\n";
    status = kExitFailure;
  }
  // A run cut off still sends what it printed.
  end_print_run(machine);
  snap();
  return say_how_the_run_ended(machine, output_failed, status, err);
}

}  // namespace firelog
