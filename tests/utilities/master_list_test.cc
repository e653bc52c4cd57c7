#include "utilities/master_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/printer.h"
#include "utilities/logtools_fixture.h"

namespace firelog {
namespace {

using testing::index_entry;
using testing::master;

constexpr MasterListTitle kTitle{"MUTUAL AID MASTERS", 32};
constexpr MasterListTitle kRoster{"PERSONNEL ROSTER", 33};

// The heading of page `page` as the printer receives it.
std::string heading(std::string_view title, int column, int page) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", page);
  return std::string(static_cast<size_t>(column - 1), ' ') + std::string(title) + "\n" +
         std::string(70, ' ') + "PAGE " + number + "\n\n" + std::string(25, ' ') + "ID NO" +
         std::string(12, ' ') + "NAME\n\n";
}

std::string detail(std::string_view id, std::string_view name) {
  return std::string(25, ' ') + std::string(id) + "     " + std::string(name) + "\n";
}

std::string totals(int count) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", count);
  return "\n" + std::string(27, ' ') + number + " - MASTERS\n\x0C";
}

class MasterListTest : public ::testing::Test {
 protected:
  std::string print(const FileDef& kind, size_t list_index, const MasterListTitle& title) {
    MaintainedFile file(kind);
    EXPECT_TRUE(file.open(dir_.dir(), 0).is_ok());
    EXPECT_TRUE(print_master_list(writer_, file, list_index, title).is_ok());
    EXPECT_TRUE(writer_.status().is_ok());
    return printer_.text();
  }

  testing::TempDir dir_;
  MemoryPrinter printer_;
  ReportWriter writer_{printer_};
};

// A page holds 54 masters: a heading follows the 54th even when no master
// is left, then the totals.
TEST_F(MasterListTest, FiftyFourMastersFillAPageAndTheNextHeadingFollows) {
  std::string data;
  std::string index;
  std::string expected = heading("MUTUAL AID MASTERS", 32, 1);
  for (int k = 1; k <= 54; ++k) {
    char id[8];
    std::snprintf(id, sizeof id, "M%03d ", k);
    data += master(id, "DEPARTMENT " + std::to_string(k));
    index += index_entry(id, k);
    expected += detail(id, "DEPARTMENT " + std::to_string(k));
  }
  expected += "\x0C" + heading("MUTUAL AID MASTERS", 32, 2) + totals(54);
  dir_.write("KZR25001.DAT", data);
  dir_.write("KZR25001.IDX", index);
  EXPECT_EQ(print(kMutualAidFile, 0, kTitle), expected);
}

// The roster follows the name index; the first list of the run starts
// without a form feed, the next on the sheet the first one's totals fed
// out (no blank sheet between them), and each numbers its pages from 1. An
// entry naming no master is passed over; a deleted one is listed.
TEST_F(MasterListTest, TheRosterFollowsTheNameIndexAndEachListStartsOnANewSheet) {
  dir_.write("KZR25028.DAT", master("   12", "SMITH, JOHN", "D") + master("    7", "ADAMS, ANN"));
  dir_.write("KZR25028.IDX", index_entry("    7", 2) + index_entry("   12", 1));
  dir_.write("KZR28001.ADX", index_entry("ADAMS, ANN              7", 2) +
                                 index_entry("LOST                   99", 7) +
                                 index_entry("SMITH, JOHN            12", 1));
  const std::string one = heading("PERSONNEL ROSTER", 33, 1) + detail("    7", "ADAMS, ANN") +
                          detail("   12", "SMITH, JOHN") + totals(2);
  EXPECT_EQ(print(kPersonnelFile, 1, kRoster), one);
  EXPECT_EQ(print(kPersonnelFile, 1, kRoster), one + one);
}

TEST_F(MasterListTest, AnEmptyListPrintsItsHeadingAndNoMasters) {
  EXPECT_EQ(print(kMutualAidFile, 0, kTitle), heading("MUTUAL AID MASTERS", 32, 1) + totals(0));
}

}  // namespace
}  // namespace firelog
