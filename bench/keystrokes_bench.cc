// Keystrokes through LOGPOST's response information screen KZS25003 on a
// seeded report: Enter through all its fields and "N" at "DATA CORRECT",
// round after round, against the same keys read from the virtual console
// and shown on it without a program behind them.
#include <memory>
#include <sstream>
#include <string>

#include "app/launcher.h"
#include "app/seed/seed.h"
#include "platform/key_script.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "ratio_table.h"

namespace firelog {
namespace {

constexpr int kRounds = 300;
// Report 1001-00 chosen on the menu, function 1: the response screen.
constexpr std::string_view kToTheScreen = "11001{ENTER}00{ENTER}1";
constexpr std::string_view kRound = "{ENTER*64}N";

class ScreenData {
 public:
  ScreenData() {
    SeedSummary summary;
    if (!seed_directory(Directory(dir_.path()), {200, 1}, &summary).is_ok()) {
      throw std::runtime_error("cannot seed a scratch directory");
    }
    std::string keys(kToTheScreen);
    for (int k = 0; k < kRounds; ++k) keys += kRound;
    keys_ = parse_key_script(keys).steps;
  }

  // The time of one keystroke on the response screen.
  double type_on_screen() const {
    VirtualConsole console(keys_);
    MemoryPrinter printer;
    Machine machine(console, printer, Directory(dir_.path()));
    LaunchSettings settings;
    settings.first_program = "LOGPOST";
    std::ostringstream err;
    int exit = 0;
    const double s = bench::seconds_of([&] { exit = run_suite(machine, settings, &console, err); });
    // The run ends when the keys are used up, still on the screen.
    if (exit != kExitScriptUsedUp || console.row_text(1).rfind("KZS25003", 0) != 0) {
      throw std::runtime_error("the keys did not reach the response screen: " + err.str());
    }
    return s / static_cast<double>(keys_.size());
  }

  // The time of one keystroke read and shown by the console alone.
  double type_on_console() const {
    VirtualConsole console(keys_);
    const double s = bench::seconds_of([&] {
      for (int n = 0; !console.script_used_up(); ++n) {
        const Key key = console.read_key();
        console.move(2 + n % 20, 1 + n % 79);
        console.write(std::string(1, key.extended() ? ' ' : key.first));
      }
    });
    return s / static_cast<double>(keys_.size());
  }

 private:
  bench::ScratchDir dir_;
  std::vector<ScriptStep> keys_;
};

const ScreenData& screen_data() {
  static std::unique_ptr<ScreenData> made;
  if (!made) made = std::make_unique<ScreenData>();
  return *made;
}

const bool registered = bench::add_pair(
    {"keystrokes-response-screen", "one keystroke on the response screen of `LOGPOST`",
     "one keystroke read and shown by the virtual console alone", "",
     [] { return screen_data().type_on_screen(); },
     [] { return screen_data().type_on_console(); }});

}  // namespace
}  // namespace firelog
