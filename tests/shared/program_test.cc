/*
 * Checks that chain_to names the next program without signing off, and that it blanks the waiting
 * text and sends the cursor to row 1, column 1 for LOGHOME and LOGTOOLS, but leaves the text
 * standing for KZSORT and LOGPRINT.
 */
#include "shared/program.h"

#include <gtest/gtest.h>

#include "platform/printer.h"
#include "platform/virtual_console.h"

namespace firelog {
namespace {

TEST(ChainTo, ClearsTheScreenOnlyBeforeAMenuProgram) {
  const struct {
    const char* next;
    bool cleared;
  } cases[] = {
      {"LOGHOME", true},
      {"LOGTOOLS", true},
      {"KZSORT", false},
      {"LOGPRINT", false},
  };
  for (const auto& c : cases) {
    VirtualConsole screen;
    MemoryPrinter printer;
    Machine machine(screen, printer, Directory());
    screen.move(12, 36);
    screen.write("PLEASE WAIT");
    Chain chain = chain_to(machine, c.next);
    EXPECT_EQ(chain.next, c.next);
    EXPECT_FALSE(chain.sign_off);
    // PLEASE WAIT is eleven characters long, so eleven blanks mean it is gone.
    EXPECT_EQ(screen.text_at(12, 36, 11), c.cleared ? std::string(11, ' ') : "PLEASE WAIT")
        << c.next;
    if (c.cleared) {
      EXPECT_EQ(screen.cursor_row(), 1) << c.next;
      EXPECT_EQ(screen.cursor_column(), 1) << c.next;
    }
  }
}

}  // namespace
}  // namespace firelog
