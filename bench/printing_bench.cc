// LOGPRINT's function 1 over 30,000 seeded reports (every report of the
// period, then the personnel summary) printed to a printer file, from its
// menu with the personnel indexes already built and sorted, against a plain
// read of the files it reads.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "app/seed/seed.h"
#include "platform/key_script.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "program/handover.h"
#include "ratio_table.h"
#include "reports/activity_reports.h"

namespace firelog {
namespace {

constexpr std::int64_t kReports = 30000;

// Every report of the seeded period, then F1 to leave.
constexpr std::string_view kAllReports = "1010100123199Y{F1}";

// The files function 1 reads.
constexpr const char* kFilesRead[] = {"KZR25000.DAT", "KZR04001.DAT", "KZR04001.IDX",
                                      "KZR25002.DAT", "KZR25002.RDX", "KZR25003.DAT",
                                      "KZR25003.IDX", "KZR25004.DAT", "KZR25004.IDX"};

class PrintData {
 public:
  PrintData() {
    const Directory data(dir_.path());
    SeedSummary summary;
    if (!seed_directory(data, {kReports, 1}, &summary).is_ok()) {
      throw std::runtime_error("cannot seed a scratch directory");
    }
    // LOGPRINT's first starts build and sort its personnel indexes; F1 at
    // its menu and at the home menu signs off.
    VirtualConsole console(parse_key_script("{F1}{F1}").steps);
    MemoryPrinter printer;
    Machine machine(console, printer, data);
    LaunchSettings settings;
    settings.first_program = std::string(kReportsProgram);
    std::ostringstream err;
    if (run_suite(machine, settings, &console, err) != kExitSignedOff) {
      throw std::runtime_error("LOGPRINT did not start: " + err.str());
    }
  }

  // Printing to the printer file PRINTER.TXT, as a workstation does, until
  // the printout has gone out as at the hand-over to the menu.
  double print_all() const {
    const Directory data(dir_.path());
    if (!write_resume_marker(data, kReportsProgram, 3).is_ok()) {
      throw std::runtime_error("cannot write the resume marker");
    }
    const std::filesystem::path printed = dir_ / "PRINTER.TXT";
    std::filesystem::remove(printed);
    VirtualConsole console(parse_key_script(kAllReports).steps);
    FilePrinter printer(printed);
    Machine machine(console, printer, data);
    Chain chain;
    Status sent;
    const double s = bench::seconds_of([&] {
      chain = LogPrint(machine).run();
      sent = printer.end_run();
    });
    if (chain.next != kHomeMenuProgram || !sent.is_ok() || !std::filesystem::exists(printed) ||
        std::filesystem::file_size(printed) == 0) {
      throw std::runtime_error("LOGPRINT did not print");
    }
    return s;
  }

  double read_files() const {
    std::vector<char> buffer(1 << 20);
    return bench::seconds_of([&] {
      for (const char* name : kFilesRead) {
        const int fd = ::open((dir_ / name).c_str(), O_RDONLY);
        if (fd < 0) continue;
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
      }
    });
  }

 private:
  bench::ScratchDir dir_;
};

const PrintData& print_data() {
  static std::unique_ptr<PrintData> made;
  if (!made) made = std::make_unique<PrintData>();
  return *made;
}

const bool registered = bench::add_pair(
    {"logprint-30000", "`LOGPRINT` printing all reports of 30,000", "reading the files it reads",
     "", [] { return print_data().print_all(); }, [] { return print_data().read_files(); }});

}  // namespace
}  // namespace firelog
