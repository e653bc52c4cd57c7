// Every test stands on what it sets up itself. The settings a user of the
// machine may have made for the suite (a default data directory, a printer
// such as the department's own lp queue) are cleared before any test runs,
// for the tests in this process and every firelog they start, so that no
// test reads a clerk's data or sends a printout to a real printer.
#include <cstdlib>
#include <initializer_list>

namespace firelog::testing {
namespace {

struct MachineSettingsCleared {
  MachineSettingsCleared() {
    for (const char* name : {"FIRELOG_DATA", "FIRELOG_PRINTER"}) ::unsetenv(name);
  }
};

const MachineSettingsCleared cleared;

}  // namespace
}  // namespace firelog::testing
