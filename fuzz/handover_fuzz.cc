// Fuzz target: the files that travel between programs, as a program finds
// them at start-up: the sort request KZSORTK.DAT, the pending purge list
// DELREC.DAT and the drive of an interrupted restore DRVNAM.$$$. The first
// byte picks the program started; the next two give the lengths of the
// request and the drive file; the rest is the request, the drive file and
// the purge list, in that order. The suite runs headless on files in memory
// and must end when its keys run out, without a crash.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "app/launcher.h"
#include "platform/key_script.h"
#include "platform/mem_file_system.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "program/program_names.h"

namespace {

using namespace firelog;

constexpr std::string_view kStarted[] = {
    kReorganiseProgram, kBackupProgram,     kUtilitiesProgram, kReportsProgram,
    kEntryProgram,      kMonthlyProgram,    kSortProgram,      kHistoryReportsProgram,
    kHomeMenuProgram,   kAttendanceProgram,
};

std::string_view take(std::string_view& rest, size_t n) {
  std::string_view piece = rest.substr(0, n);
  rest.remove_prefix(piece.size());
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  std::string_view request = take(rest, data[1] % 64);
  std::string_view drive = take(rest, data[2] % 8);
  std::string_view purge = rest;

  MemFileSystem files;
  if (!files.create_directories("/data").is_ok()) return 0;
  Directory dir(files, "/data");
  if (!request.empty() && !dir.write_all("KZSORTK.DAT", request).is_ok()) return 0;
  if (!drive.empty() && !dir.write_all("DRVNAM.$$$", drive).is_ok()) return 0;
  if (!purge.empty() && !dir.write_all("DELREC.DAT", purge).is_ok()) return 0;

  VirtualConsole screen(parse_key_script("{F1}{F1}{F1}").steps);
  MemoryPrinter printer;
  Machine machine(screen, printer, dir);
  LaunchSettings settings;
  settings.first_program = std::string(kStarted[data[0] % std::size(kStarted)]);
  std::ostringstream err;
  (void)run_suite(machine, settings, &screen, err);
  return 0;
}
