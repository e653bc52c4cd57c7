#include "app/launcher.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/mem_file_system.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "screen/screen.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::screen_row;

// A stand-in program: with a notice waiting it shows the notice behind its
// own name on row 24 and signs off; else it shows "PLEASE WAIT" at row 12,
// column 36 (and prints a line, if it prints) and chains to its next
// program, or signs off when it has none.
struct Fake {
  std::string_view name;
  std::string_view next;
  bool prints = false;
};
constexpr Fake kFakes[] = {
    {"TO_MENU", "MENU"},    {"TO_PLAIN", "PLAIN"}, {"MENU", ""},    {"PLAIN", ""},
    {"CHOOSER", "MISSING"}, {"TO_GONE", "GONE"},   {"LOGHOME", ""}, {"PRINTS", "PLAIN", true},
};

template <int N>
class FakeProgram : public Program {
 public:
  explicit FakeProgram(Machine& machine) : machine_(machine) {}
  Chain run() override {
    const Fake& fake = kFakes[N];
    std::string notice = machine_.take_notice();
    if (!notice.empty()) {
      show_message(machine_.console(), std::string(fake.name) + ": " + notice);
      return sign_off();
    }
    if (fake.next.empty()) return sign_off();
    write_at(machine_.console(), 12, 36, "PLEASE WAIT");
    if (fake.prints) (void)machine_.printer().print_line("A LINE, ITS SHEET NOT FED OUT");
    return chain_to(machine_, fake.next);
  }

 private:
  Machine& machine_;
};

template <int N>
std::unique_ptr<Program> make(Machine& machine) {
  return std::make_unique<FakeProgram<N>>(machine);
}

constexpr ProgramEntry kTestPrograms[] = {
    {"TO_MENU", make<0>},       {"TO_PLAIN", make<1>}, {"MENU", make<2>, true}, {"PLAIN", make<3>},
    {"CHOOSER", make<4>, true}, {"MISSING", nullptr},  {"TO_GONE", make<5>},    {"GONE", nullptr},
    {"LOGHOME", make<6>, true}, {"PRINTS", make<7>},
};

struct SuiteRun {
  VirtualConsole screen;
  MemoryPrinter memory_printer;
  Machine machine;
  std::ostringstream err;
  int status = -1;

  explicit SuiteRun(std::string_view first, Printer* printer = nullptr)
      : machine(screen, printer ? *printer : memory_printer, Directory()) {
    LaunchSettings settings;
    settings.first_program = std::string(first);
    settings.programs = kTestPrograms;
    status = run_suite(machine, settings, &screen, err);
  }
};

TEST(Launcher, ClearsTheScreenOnlyBeforeAMenuProgram) {
  const struct {
    const char* first;
    bool cleared;
  } cases[] = {
      {"TO_MENU", true},
      {"TO_PLAIN", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    SuiteRun run(c.first);
    EXPECT_EQ(run.status, kExitSignedOff);
    EXPECT_EQ(run.screen.text_at(12, 36, 11), c.cleared ? std::string(11, ' ') : "PLEASE WAIT");
    if (c.cleared) {
      EXPECT_EQ(run.screen.cursor_row(), 1);
      EXPECT_EQ(run.screen.cursor_column(), 1);
    }
  }
}

// A program that is not available yet sends the clerk back to the menu he
// chose it from, or to the home menu from any other program, with a notice.
TEST(Launcher, AProgramNotAvailableYetLeadsBackToTheMenuItWasChosenFrom) {
  const struct {
    const char* first;
    const char* notice;
  } cases[] = {
      {"CHOOSER", "CHOOSER: PROGRAM MISSING IS NOT AVAILABLE YET"},
      {"TO_GONE", "LOGHOME: PROGRAM GONE IS NOT AVAILABLE YET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    SuiteRun run(c.first);
    EXPECT_EQ(run.status, kExitSignedOff);
    EXPECT_EQ(run.screen.row_text(24), screen_row({{1, c.notice}}));
    EXPECT_EQ(run.screen.text_at(12, 36, 11), std::string(11, ' '));
  }
}

// What a program printed and the printer still held goes out when it hands
// over; a failure then is told on the next program's message line as a
// failure to print.
TEST(Launcher, APrintoutThatCannotBeWrittenOutAtTheHandOverIsTold) {
  MemFileSystem files;
  files.fill_up_at(0);  // the disk is full
  FilePrinter printer(files, "PRINTER.TXT");
  SuiteRun run("PRINTS", &printer);
  EXPECT_EQ(run.status, kExitSignedOff);
  EXPECT_EQ(
      run.screen.row_text(24),
      screen_row({{1, "PLAIN: CANNOT PRINT: CANNOT WRITE PRINTER FILE PRINTER.TXT: DISK FULL"}}));
}

}  // namespace
}  // namespace firelog
