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

}  // namespace

int run_suite(Machine& machine, const LaunchSettings& settings, VirtualConsole* screen,
              std::ostream& err) {
  std::string current = settings.first_program;
  std::string previous;
  std::optional<std::string> output_failed;
  RunOutput screen_file(machine.files(), settings.screen, output_failed);
  RunOutput chain_log(machine.files(), settings.chain_log, output_failed);
  auto snap = [&] {
    if (screen) screen_file.append(screen->dump(current));
  };
  if (screen) screen->set_snap_handler(snap);

  // A change that the audit log cannot take is said on the message line at
  // once and again on the next menu; the program goes on, its record
  // written.
  if (RecordAudit* log = audit_of(machine.data())) {
    log->on_failure([&machine](const Status& failure) {
      show_message(machine.console(), kAuditLogFailure);
      machine.set_notice(std::string(kAuditLogFailure));
      machine.note(failure.message());
    });
  }
  // The program the clerk started, when the incident report of a deletion
  // whose chain was cut off is printed first.
  std::string after_incident_report;
  int status = kExitFailure;
  try {
    carry_out_pending_sort(machine, current);
    if (current != kIncidentReportProgram &&
        machine.data().length(kIncidentWorkFileName) >=
            static_cast<std::uint64_t>(kIncidentRecordLength) &&
        find_program(settings.programs, kIncidentReportProgram)) {
      after_incident_report = current;
      current = std::string(kIncidentReportProgram);
    }
    for (;;) {
      const ProgramEntry* entry = find_program(settings.programs, current);
      if (!entry) {
        err << "firelog: " << (previous.empty() ? "" : previous + " chained to ") << "\"" << current
            << "\", which is no program of the suite\n";
        status = previous.empty() ? kExitUsage : kExitFailure;
        break;
      }
      if (!entry->make) {
        // A program of the suite that this build does not have yet: the user
        // is told so on the menu he chose it from, or else on the home menu.
        machine.set_notice("PROGRAM " + current + " IS NOT AVAILABLE YET");
        const ProgramEntry* from = find_program(settings.programs, previous);
        current = from && from->menu && from->make ? previous : std::string(kHomeMenuProgram);
        previous = entry->name;
        continue;
      }
      if (entry->menu) {
        machine.console().clear();
        machine.console().move(1, 1);
      }
      // A change of several files that the program before left unfinished
      // (a history reset whose write failed) is finished before the next
      // program looks at those files, as the next start would finish it.
      if (!previous.empty()) {
        bool finished = false;
        if (Status s = finish_journal(machine.data(), &finished); !s.is_ok()) {
          err << "firelog: " << s.message() << "\n";
          break;
        }
      }
      if (settings.started) settings.started(current);
      chain_log.append(current + "\n");
      Chain chain;
      if (RecordAudit* log = audit_of(machine.data())) log->set_program(current);
      machine.printer().begin_run(current);
      {
        std::unique_ptr<Program> program = entry->make(machine);
        chain = program->run();
      }
      end_print_run(machine);
      machine.console().flush();
      if (chain.sign_off) {
        status = kExitSignedOff;
        break;
      }
      previous = current;
      current = chain.next;
      if (!after_incident_report.empty() && previous == kIncidentReportProgram) {
        current = std::exchange(after_incident_report, std::string());
      }
    }
  } catch (const ScriptExhausted&) {
    err << "firelog: the key script ran out while " << current << " waited for a key\n";
    status = kExitScriptUsedUp;
  } catch (const TerminalLost&) {
    err << "firelog: the terminal has gone away\n";
    status = kExitFailure;
  } catch (const TerminalLeft&) {
    err << "firelog: left with Ctrl-C while the terminal was too small for the suite\n";
    status = kExitFailure;
  } catch (const std::exception& e) {
    err << "firelog: " << current << " failed: " << e.what() << "\n";
    status = kExitFailure;
  }
  // A run cut off still sends what it printed.
  end_print_run(machine);
  snap();
  for (const std::string& note : machine.notes()) err << "firelog: " << note << "\n";
  // A run whose screen file or chain log is not whole has not done what it
  // was asked.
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

}  // namespace firelog
