#include "detail/detail_file.h"

#include <gtest/gtest.h>

#include <string>

#include "detail/detail_fixture.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::control_record;
using testing::index_entry;
using testing::record_of;

// Each confirmed addition or deletion writes its own change to the counter
// as the control record then stands on disk, so the other counters and the
// tail stay as another program left them, and leaving adds nothing more.
TEST(DetailFile, EachTransactionAddsOnlyItsOwnChangeToTheCountersOnDisk) {
  // The counters of EOD25.DAT as another program left them after the detail
  // program started, with a tail of its own.
  const std::string tail = "WRITTEN BY ANOTHER PROGRAM MEANTIME";
  static const struct {
    const char* what;
    int added;
    bool delete_line;
    float lines;  // E(2) afterwards, from the 40 another program left
  } cases[] = {
      {"two added", 2, false, 42},
      {"one deleted", 0, true, 39},
      {"one added, one deleted", 1, true, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    dir.write("KZR25003.IDX", testing::response_index());
    dir.write("KZR25002.DAT", record_of(60, {{1, "123   0400012JONES, MARY"}}));
    dir.write("KZR25002.IDX", index_entry("123   0400012", 1));
    const std::string start = testing::activity_control({0, 1, 2});
    dir.write("EOD25.DAT", start);
    VirtualConsole console;
    MemoryPrinter printer;
    Machine machine(console, printer, dir.dir());
    ControlRecord counters;
    ASSERT_TRUE(load_control_record(dir.dir(), "EOD25.DAT", counters).is_ok());
    DetailFile lines(machine, kAttendanceFile);
    ASSERT_TRUE(lines.open(counters).is_ok());
    // Another program's counters, written after this one read its own.
    const std::string meanwhile = control_record({3, 40, 2, 7, 5}, tail);
    dir.write("EOD25.DAT", meanwhile);
    for (int k = 0; k < c.added; ++k) {
      std::string id = "0000" + std::to_string(k + 1);
      ASSERT_TRUE(lines.add(record_of(56, {{1, "123   04" + id}})).is_ok());
    }
    if (c.delete_line) {
      ASSERT_TRUE(lines.remove(1, record_of(56, {{1, "123   0400012JONES, MARY"}})).is_ok());
    }
    const std::string expected = control_record({3, c.lines, 2, 7, 5}, tail);
    EXPECT_EQ(dir.read("EOD25.DAT"), expected);  // before leaving
    Chain chain = lines.leave();
    EXPECT_EQ(chain.next, "KZSORT");
    EXPECT_EQ(dir.read("EOD25.DAT"), expected);
  }
}

}  // namespace
}  // namespace firelog
