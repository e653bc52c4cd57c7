// LOGPRINT printing every report of 30,000 seeded ones (September 1987 to
// April 1988), from its fresh start with the personnel indexes built and
// sorted to the return to the home menu, against a plain read of the files
// it reads.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "app/tools/seed.h"
#include "platform/key_script.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "ratio_table.h"

namespace firelog {
namespace {

constexpr std::int64_t kReports = 30000;

// Function 1 from 09/01/87 to 04/30/88, confirmed; then back to the home
// menu and off.
constexpr std::string_view kPrintAll = "1090187043088Y{F1}{F1}";

// The files LOGPRINT reads for the activity reports.
constexpr const char* kFilesRead[] = {
    "KZR25000.DAT", "KZR04001.DAT", "KZR04001.IDX", "KZR25002.DAT", "KZR25002.IDX", "KZR25003.DAT",
    "KZR25003.IDX", "KZR25004.DAT", "KZR25004.IDX", "EOD04.DAT",    "EOD25.DAT"};

class PrintData {
 public:
  PrintData() {
    SeedSummary summary;
    if (!seed_directory(Directory(dir_.path()), {kReports, 1}, &summary).is_ok()) {
      throw std::runtime_error("cannot seed a scratch directory");
    }
  }

  double print_all() const {
    VirtualConsole console(parse_key_script(kPrintAll).steps);
    MemoryPrinter printer;
    Machine machine(console, printer, Directory(dir_.path()));
    LaunchSettings settings;
    settings.first_program = "LOGPRINT";
    std::ostringstream err;
    int exit = 0;
    const double s = bench::seconds_of([&] { exit = run_suite(machine, settings, &console, err); });
    if (exit != kExitSignedOff || printer.text().empty()) {
      throw std::runtime_error("LOGPRINT did not print: " + err.str());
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
