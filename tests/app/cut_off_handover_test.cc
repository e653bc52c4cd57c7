// What a run cut off in a hand-over between programs left undone is done
// when the suite next starts, whatever program the clerk starts: a sort
// request is carried out before the first program looks at the file (one
// that may not be carried out is removed, and the message line says
// either), and the incident report of a deleted report is printed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::bytes;

const std::string kBlanks21(21, ' ');
// Record lengths of the requests as 4-byte reals: 21, 13 and 1.
const std::string kLength21 = bytes({0x00, 0x00, 0x28, 0x85});
const std::string kLength13 = bytes({0x00, 0x00, 0x50, 0x84});
const std::string kLength1 = bytes({0x00, 0x00, 0x00, 0x81});

int firelog_on(MemFileSystem& files, const std::vector<std::string>& args, std::string* said) {
  std::ostringstream out, err;
  const int status = firelog_main(args, out, err, files);
  if (said) *said = out.str() + err.str();
  return status;
}

// The index with its first two entries changed round, as an index looks
// while KZSORT has not yet put it in place.
std::string out_of_order(const std::string& index, size_t entry) {
  return index.substr(entry, entry) + index.substr(0, entry) + index.substr(2 * entry);
}

TEST(PendingSort, IsCarriedOutAtTheNextStartOrRemovedWithAMessage) {
  const struct {
    const char* what;
    const char* program;  // started by the clerk
    const char* keys;     // ending at its first screen
    std::string request;  // KZSORTK.DAT as the cut-off run left it
    const char* index;    // put out of order before the start
    size_t entry;         // its entry length
    const char* message;  // on the first screen
  } cases[] = {
      // The restore was sorting the attendance index when it was cut off;
      // LOGPOST, started next, would have discarded the request and
      // searched the index out of order.
      {"another program's sort", "LOGPOST", "", "KZA27003  3KZR25002.IDX  " + kLength21 + kBlanks21,
       "KZR25002.IDX", 21, "KZR25002.IDX SORTED AS A RUN CUT OFF HAD ASKED; KZA27003 NOT RESUMED"},
      // LOGTOOLS started again takes its own return point, the sort made.
      {"the program's own return", "LOGTOOLS", "",
       "LOGTOOLS  0KZR25001.IDX  " + kLength13 + kBlanks21, "KZR25001.IDX", 13, ""},
      {"a file the suite never sorts", "LOGPOST", "",
       "KZA27003  3AUDIT.LOG     " + kLength1 + kBlanks21, nullptr, 0,
       "KZSORTK.DAT REMOVED: AUDIT.LOG IS NO FILE THE SUITE SORTS"},
      {"an index with another record length", "LOGPOST", "",
       "KZA27003  3KZR25002.IDX  " + kLength13 + kBlanks21, nullptr, 0,
       "KZSORTK.DAT REMOVED: KZR25002.IDX HAS RECORDS OF 21 BYTES, NOT 13"},
      {"a request cut short", "LOGPOST", "", "KZA27003  3KZR25002.IDX", nullptr, 0,
       "KZSORTK.DAT REMOVED: IT HOLDS NO VALID SORT REQUEST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory data(files, "/data");
    ASSERT_EQ(firelog_on(files, {"seed", "/data", "--reports", "4"}, nullptr), 0);
    const std::string audit = data.read_all("AUDIT.LOG").value_or("");
    std::string sorted;
    if (c.index) {
      sorted = data.read_all(c.index).value_or("");
      ASSERT_GE(sorted.size(), 2 * c.entry);
      ASSERT_TRUE(data.write_all(c.index, out_of_order(sorted, c.entry)).is_ok());
    }
    ASSERT_TRUE(data.write_all("KZSORTK.DAT", c.request).is_ok());

    std::string said;
    firelog_on(
        files,
        {"run", c.program, "--data", "/data", "--type", c.keys, "--screen", "/data/SCREEN.TXT"},
        &said);

    const std::string screen = data.read_all("SCREEN.TXT").value_or("");
    if (c.index) {
      EXPECT_EQ(data.read_all(c.index), sorted) << "the index is not in order";
    }
    EXPECT_FALSE(data.exists("KZSORTK.DAT"));
    if (*c.message) {
      EXPECT_NE(screen.find(c.message), std::string::npos) << screen << said;
    }
    // Only the restore's own lines are ever added to the audit log: it is
    // never sorted.
    EXPECT_EQ(data.read_all("AUDIT.LOG").value_or("").substr(0, audit.size()), audit);
  }
}

// LOGPOST deleted report 1001-00 with its incident record and was cut off
// before KZA25001 printed the incident report: the next start prints it,
// once, then shows the program the clerk started.
TEST(CutOffIncidentReport, IsPrintedAtTheNextStartThenTheProgramStartedRuns) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory data(files, "/data");
  ASSERT_EQ(firelog_on(files, {"seed", "/data", "--reports", "4"}, nullptr), 0);
  std::string incident = data.read_all("KZR04001.DAT").value_or("").substr(0, 450);
  ASSERT_EQ(incident.size(), 450u);
  ASSERT_EQ(incident.substr(0, 8), "1001  00");
  incident[438] = 'X';  // the deletion mark at 439
  ASSERT_TRUE(data.write_all("WRK04001.DAT", incident).is_ok());

  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    (void)data.remove("SCREEN.TXT");
    std::string said;
    firelog_on(files,
               {"run", "LOGHOME", "--data", "/data", "--type", "", "--screen", "/data/SCREEN.TXT",
                "--chain-log", "/data/CHAIN.TXT"},
               &said);
    const std::string screen = data.read_all("SCREEN.TXT").value_or("");
    EXPECT_NE(screen.find("-- LOGHOME"), std::string::npos) << screen << said;
    EXPECT_FALSE(data.exists("WRK04001.DAT"));
  }
  EXPECT_EQ(data.read_all("CHAIN.TXT"), "KZA25001\nLOGHOME\nLOGHOME\n");
  const std::string printed = data.read_all("PRINTER.TXT").value_or("");
  size_t reports = 0;
  for (size_t at = printed.find("INC NO 1001   EXP NO 00"); at != std::string::npos;
       at = printed.find("INC NO 1001   EXP NO 00", at + 1)) {
    ++reports;
  }
  EXPECT_EQ(reports, 1u) << printed;
  EXPECT_NE(printed.find("DELETE"), std::string::npos) << printed;
}

}  // namespace
}  // namespace firelog
