/*
 * Runs IncidentReport against files built byte by byte in a temporary directory and compares the
 * printer file with complete expected reports. The fixture writes the department master and the
 * code descriptions; each test then passes work records to print_reports, which writes the work
 * file, runs the program once and returns what it left behind. Lookups work through a sorted index
 * whose searchable count is kept in EOD04.DAT, so a test can hide groups without removing them.
 * Files written by a test must be in place before print_reports is called, since the run happens
 * inside it.
 */
#include "incident/incident_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::control_record;
using testing::index_entries;
using testing::RecordBytes;
using testing::TempDir;

// The fields of the work record that the cases vary.
struct WorkRecord {
  // Positions 1-8: six characters of number, then two that print as EXP NO. "1234  00" gives "INC
  // NO 1234   EXP NO 00".
  std::string_view report_number = "1234  00";
  // The first digit also picks the description group, "11" using key 1052110 and "32" key 1052130,
  // while the whole code is matched inside the group as " 11" or " 32".
  std::string_view situation = "11";      // positions 30-31
  std::string_view action = "3";          // position 32
  std::string_view mutual_aid = "G";      // position 33
  // The first two digits go into the group key, 419 giving 1091410; all three are then matched
  // within that group.
  std::string_view property_use = "419";  // positions 34-36
  // Only "X" brings DELETE into the heading line; HeadingAndMutualAid tries a blank and "D" as
  // well.
  std::string_view mark = "X";            // position 439
};

// An incident record of 450 bytes written at the positions of its layout,
// every field filled; the dollar loss keeps leading blanks as the incident
// reporting writes it.
std::string work_record(const WorkRecord& w = {}) {
  RecordBytes r(450);
  // The alarm date 03-15-91 differs from the officer's 03-16-91 and the reporter's 03-17-91
  // further down, so a report that mixes up the dates fails.
  r.put(1, w.report_number).put(9, "07").put(11, "03").put(13, "15").put(15, "91");
  r.put(17, "5").put(18, "2315").put(22, "2322").put(26, "0045");
  r.put(30, w.situation).put(32, w.action).put(33, w.mutual_aid).put(34, w.property_use);
  // The census tract is six digits with two implied decimals: "012345" prints as " 123.45", its
  // leading zero blanked.
  r.put(37, "26").put(39, "1410 MAIN STREET").put(79, "44101").put(84, "012345");
  r.put(90, "J SMITH").put(110, "216").put(113, "555").put(116, "0142").put(120, "12B");
  r.put(125, "ACME REALTY").put(145, "77 ELM AVENUE");
  r.put(170, "440").put(173, "321").put(176, "9876");
  r.put(180, "2").put(181, "D04").put(184, "B").put(189, "2");
  // Counts are three digits with leading zeros that print as blanks, so "018" comes out as " 18"
  // and "003" as "  3".
  r.put(190, "018").put(193, "003").put(196, "001").put(199, "002");
  r.put(202, "CAPT R JONES").put(232, "03").put(234, "16").put(236, "91");
  r.put(238, "FF L BROWN").put(268, "03").put(270, "17").put(272, "91");
  // Injuries come first, then fatalities, each as fire service followed by other. The four values
  // 1, 2, 0 and 4 all differ, so a swapped pair shows up in the report, and the 0 proves that a
  // zero count still prints a digit.
  r.put(274, "001").put(277, "002").put(280, "000").put(283, "004");
  r.put(286, "12").put(288, "34").put(290, "87").put(292, "FORD").put(307, "ESCORT");
  r.put(322, "1FABP1234").put(342, "OH 123");
  // The 43 at 360 is printed twice in a structure fire report: as FORM OF MATERIAL IGNITED and
  // again as FORM OF MATERIAL under IF SMOKE SPREAD.
  r.put(352, "21").put(354, "35").put(356, "16").put(358, "72").put(360, "43");
  // The dollar loss takes nine characters, 364-372, and prints with a thousands comma: "   125000"
  // becomes "125,000".
  r.put(362, "2").put(363, "1").put(364, "   125000");
  r.put(373, "85").put(375, "GE").put(390, "TOASTER 9").put(405, "SN-55");
  r.put(425, "2").put(426, "5").put(427, "3").put(428, "4").put(429, "1").put(430, "2");
  // The digits at 434 appear in none of the expected reports; they are there so that a read
  // running past the field at 433 would show. The mark at 439 must stay a single character.
  r.put(431, "61").put(433, "3").put(434, "98765").put(439, w.mark);
  return r.str();
}

// A group of the code description file: its key and its codes, each code
// three characters as filed, with its description.
struct Group {
  // Seven characters, as the codes start at position 8. A key may hold an X where the coded digit
  // is 0, as in 10521X0.
  std::string_view key;
  // Codes are right-justified in their three characters, so action "3" is filed as "  3". An
  // unpadded code would not fill its place.
  std::vector<std::pair<std::string_view, std::string_view>> codes;
};

// 400 bytes: the key at 1, code k at 8 + 38 x (k - 1), its description
// three positions further.
std::string group_record(const Group& g) {
  RecordBytes r(400);
  r.put(1, g.key);
  for (size_t k = 0; k < g.codes.size(); ++k) {
    // Each slot is 38 bytes, three for the code and 35 for the description. For k = 1 the code
    // goes to 46 and the description to 49.
    r.put(8 + 38 * static_cast<int>(k), g.codes[k].first);
    r.put(11 + 38 * static_cast<int>(k), g.codes[k].second);
  }
  return r.str();
}

// One group for every coded line of the report; decoys come first in a
// group where they must not match.
const std::vector<Group> kGroups = {
    {"1052110", {{"  1", "DECOY"}, {" 11", "STRUCTURE FIRE"}, {" 12", "VEHICLE FIRE"}}},
    {"1052130", {{" 31", "RESCUE"}, {" 32", "MEDICAL ASSIST"}}},
    {"10521X0", {{" 05", "SMOKE SCARE"}}},
    {"1061100", {{"  1", "OTHER ACTION"}, {"  3", "EXTINGUISHMENT"}}},
    {"1091410", {{"411", "MULTI FAMILY DWELLING"}, {"419", "SINGLE FAMILY DWELLING"}}},
    {"10914X0", {{"419", "DECOY"}, {"409", "VACANT LOT"}}},
    {"1123120", {{" 26", "MISUSE OF HEAT"}}},
    {"1051100", {{"  2", "TELEPHONE"}}},
    {"1085110", {{" 12", "DETACHED GARAGE"}}},
    {"1092130", {{" 34", "PASSENGER CAR"}}},
    {"1101120", {{" 21", "KITCHEN"}}},
    {"1111130", {{" 35", "COOKING APPLIANCE"}}},
    {"1112110", {{" 16", "OPEN FLAME"}}},
    {"1121170", {{" 72", "FAT OR GREASE"}}},
    {"1122140", {{" 43", "FOOD"}}},
    {"1181100", {{"  2", "HAND LINE"}}},
    {"1102100", {{"  1", "GROUND FLOOR"}}},
    {"1103100", {{"  2", "TWO STORIES"}}},
    {"1132100", {{"  5", "WOOD FRAME"}}},
    {"1141100", {{"  3", "CONFINED TO ROOM"}}},
    {"1142100", {{"  4", "CONFINED TO FLOOR"}}},
    {"1152100", {{"  1", "DETECTOR OPERATED"}}},
    {"1153100", {{"  2", "NO SPRINKLERS"}}},
    {"1171160", {{" 61", "PLASTIC"}}},
    {"1172100", {{"  3", "STAIRWAY"}}},
};

// Situation found 1, 1: every gated line carries its code and description.
const std::vector<std::string> kStructureFireReport = {
    "",
    " INCIDENT REPORT: LAKEVIEW FIRE DEPARTMENT        FDID: 04512  DELETE",
    "",
    " INC NO 1234   EXP NO 00 DATE 03-15-91 DAY 5 TIME: ALM 23:15 ARR 23:22 I/S 00:45",
    "",
    " TYPE OF SITUATION FOUND 11 STRUCTURE FIRE",
    " TYPE OF ACTION TAKEN  3 EXTINGUISHMENT                      MUTUAL AID GIVEN",
    " FIXED PROPERTY USE  419 SINGLE FAMILY DWELLING",
    " IGNITION FACTOR      26 MISUSE OF HEAT",
    "",
    " ADDRESS 1410 MAIN STREET                         ZIP 44101 CENSUS TRACT  123.45",
    " OCC NAME J SMITH              TEL 216-555-0142   ROOM OR APT NO 12B",
    " OWNER    ACME REALTY          ADDRESS 77 ELM AVENUE",
    " TELEPHONE 440-321-9876",
    "",
    " METHOD OF ALARM       2 TELEPHONE",
    " CO INSP DIST D04 SHIFT B     NO ALARMS  2 PERSONNEL RESP  18 ENGINES RESP   3",
    " AER APP RESP   1 OTHER VEHICLES   2",
    "",
    " INCIDENT RELATED INJURIES:   FIRE SERVICE   1  OTHER   2",
    " INCIDENT RELATED FATALITIES: FIRE SERVICE   0  OTHER   4",
    "",
    " COMPLEX                  12 DETACHED GARAGE",
    " MOBILE PROPERTY TYPE     34 PASSENGER CAR",
    " AREA OF ORIGIN           21 KITCHEN",
    " EQUIPMENT INVOLVED       35 COOKING APPLIANCE",
    " FORM OF HEAT IGNITION    16 OPEN FLAME",
    " TYPE OF MATERIAL IGNITED 72 FAT OR GREASE",
    " FORM OF MATERIAL IGNITED 43 FOOD",
    " METHOD OF EXTINGUISHMENT  2 HAND LINE",
    " LEVEL OF ORIGIN           1 GROUND FLOOR",
    "",
    " ESTIMATED DOLLAR LOSS       $    125,000",
    " NUMBER OF STORIES         2 TWO STORIES",
    " CONSTRUCTION TYPE         5 WOOD FRAME",
    " EXTENT OF FLAME DAMAGE    3 CONFINED TO ROOM",
    " EXTENT OF SMOKE DAMAGE    4 CONFINED TO FLOOR",
    " DETECTOR PERFORMANCE      1 DETECTOR OPERATED",
    " SPRINKLER PERFORMANCE     2 NO SPRINKLERS",
    "",
    " IF SMOKE SPREAD:",
    "  TYPE OF MATERIAL        61 PLASTIC",
    "  AVENUE OF SMOKE TRAVEL   3 STAIRWAY",
    " FORM OF MATERIAL         43 FOOD",
    "",
    " IF MOBILE PROPERTY:",
    "  YEAR 87  MAKE FORD                 MODEL     ESCORT",
    "  SERIAL NUMBER 1FABP1234            LICENSE NO     OH 123",
    "",
    " IF EQUIPMENT INVOLVED IN IGNITION:",
    "  YEAR 85  MAKE GE                   MODEL     TOASTER 9",
    "  SERIAL NUMBER SN-55",
    "",
    " OFFICER IN CHARGE: CAPT R JONES                    DATE 03-16-91",
    " REPORT BY:         FF L BROWN                      DATE 03-17-91",
};

// Situation found 1, 2: the fire lines, but the structure-fire lines carry
// only their labels, and no empty line follows "SPRINKLER PERFORMANCE" or
// "FORM OF MATERIAL".
const std::vector<std::string> kFireReport = {
    "",
    " INCIDENT REPORT: LAKEVIEW FIRE DEPARTMENT        FDID: 04512  DELETE",
    "",
    " INC NO 1234   EXP NO 00 DATE 03-15-91 DAY 5 TIME: ALM 23:15 ARR 23:22 I/S 00:45",
    "",
    " TYPE OF SITUATION FOUND 12 VEHICLE FIRE",
    " TYPE OF ACTION TAKEN  3 EXTINGUISHMENT                      MUTUAL AID GIVEN",
    " FIXED PROPERTY USE  419 SINGLE FAMILY DWELLING",
    " IGNITION FACTOR      26 MISUSE OF HEAT",
    "",
    " ADDRESS 1410 MAIN STREET                         ZIP 44101 CENSUS TRACT  123.45",
    " OCC NAME J SMITH              TEL 216-555-0142   ROOM OR APT NO 12B",
    " OWNER    ACME REALTY          ADDRESS 77 ELM AVENUE",
    " TELEPHONE 440-321-9876",
    "",
    " METHOD OF ALARM       2 TELEPHONE",
    " CO INSP DIST D04 SHIFT B     NO ALARMS  2 PERSONNEL RESP  18 ENGINES RESP   3",
    " AER APP RESP   1 OTHER VEHICLES   2",
    "",
    " INCIDENT RELATED INJURIES:   FIRE SERVICE   1  OTHER   2",
    " INCIDENT RELATED FATALITIES: FIRE SERVICE   0  OTHER   4",
    "",
    " COMPLEX                  12 DETACHED GARAGE",
    " MOBILE PROPERTY TYPE     34 PASSENGER CAR",
    " AREA OF ORIGIN           21 KITCHEN",
    " EQUIPMENT INVOLVED       35 COOKING APPLIANCE",
    " FORM OF HEAT IGNITION    16 OPEN FLAME",
    " TYPE OF MATERIAL IGNITED 72 FAT OR GREASE",
    " FORM OF MATERIAL IGNITED 43 FOOD",
    " METHOD OF EXTINGUISHMENT",
    " LEVEL OF ORIGIN           1 GROUND FLOOR",
    "",
    " ESTIMATED DOLLAR LOSS       $    125,000",
    " NUMBER OF STORIES         2 TWO STORIES",
    " CONSTRUCTION TYPE",
    " EXTENT OF FLAME DAMAGE",
    " EXTENT OF SMOKE DAMAGE",
    " DETECTOR PERFORMANCE",
    " SPRINKLER PERFORMANCE",
    " IF SMOKE SPREAD:",
    "  TYPE OF MATERIAL",
    "  AVENUE OF SMOKE TRAVEL",
    " FORM OF MATERIAL",
    " IF MOBILE PROPERTY:",
    "  YEAR 87  MAKE FORD                 MODEL     ESCORT",
    "  SERIAL NUMBER 1FABP1234            LICENSE NO     OH 123",
    "",
    " IF EQUIPMENT INVOLVED IN IGNITION:",
    "  YEAR 85  MAKE GE                   MODEL     TOASTER 9",
    "  SERIAL NUMBER SN-55",
    "",
    " OFFICER IN CHARGE: CAPT R JONES                    DATE 03-16-91",
    " REPORT BY:         FF L BROWN                      DATE 03-17-91",
};

// Situation found 3, 2: every gated line carries only its label, and none
// of the empty lines after "LEVEL OF ORIGIN", "SPRINKLER PERFORMANCE" and
// "FORM OF MATERIAL" is printed.
const std::vector<std::string> kNonFireReport = {
    "",
    " INCIDENT REPORT: LAKEVIEW FIRE DEPARTMENT        FDID: 04512  DELETE",
    "",
    " INC NO 1234   EXP NO 00 DATE 03-15-91 DAY 5 TIME: ALM 23:15 ARR 23:22 I/S 00:45",
    "",
    " TYPE OF SITUATION FOUND 32 MEDICAL ASSIST",
    " TYPE OF ACTION TAKEN  3 EXTINGUISHMENT                      MUTUAL AID GIVEN",
    " FIXED PROPERTY USE  419 SINGLE FAMILY DWELLING",
    " IGNITION FACTOR",
    "",
    " ADDRESS 1410 MAIN STREET                         ZIP 44101 CENSUS TRACT  123.45",
    " OCC NAME J SMITH              TEL 216-555-0142   ROOM OR APT NO 12B",
    " OWNER    ACME REALTY          ADDRESS 77 ELM AVENUE",
    " TELEPHONE 440-321-9876",
    "",
    " METHOD OF ALARM       2 TELEPHONE",
    " CO INSP DIST D04 SHIFT B     NO ALARMS  2 PERSONNEL RESP  18 ENGINES RESP   3",
    " AER APP RESP   1 OTHER VEHICLES   2",
    "",
    " INCIDENT RELATED INJURIES:   FIRE SERVICE   1  OTHER   2",
    " INCIDENT RELATED FATALITIES: FIRE SERVICE   0  OTHER   4",
    "",
    " COMPLEX",
    " MOBILE PROPERTY TYPE",
    " AREA OF ORIGIN",
    " EQUIPMENT INVOLVED",
    " FORM OF HEAT IGNITION",
    " TYPE OF MATERIAL IGNITED",
    " FORM OF MATERIAL IGNITED",
    " METHOD OF EXTINGUISHMENT",
    " LEVEL OF ORIGIN",
    " ESTIMATED DOLLAR LOSS       $    125,000",
    " NUMBER OF STORIES",
    " CONSTRUCTION TYPE",
    " EXTENT OF FLAME DAMAGE",
    " EXTENT OF SMOKE DAMAGE",
    " DETECTOR PERFORMANCE",
    " SPRINKLER PERFORMANCE",
    " IF SMOKE SPREAD:",
    "  TYPE OF MATERIAL",
    "  AVENUE OF SMOKE TRAVEL",
    " FORM OF MATERIAL",
    " IF MOBILE PROPERTY:",
    "  YEAR 87  MAKE FORD                 MODEL     ESCORT",
    "  SERIAL NUMBER 1FABP1234            LICENSE NO     OH 123",
    "",
    " IF EQUIPMENT INVOLVED IN IGNITION:",
    "  YEAR 85  MAKE GE                   MODEL     TOASTER 9",
    "  SERIAL NUMBER SN-55",
    "",
    " OFFICER IN CHARGE: CAPT R JONES                    DATE 03-16-91",
    " REPORT BY:         FF L BROWN                      DATE 03-17-91",
};

// The code description file with its sorted index, and EOD04.DAT with E(6)
// as the searchable count of that index (all groups when negative).
void write_code_descriptions(const TempDir& dir, const std::vector<Group>& groups,
                             int searchable = -1) {
  // Rewrites all three files on each call, so a test can replace the set that SetUp wrote. The
  // index and the count must agree with the records, which is why they are produced together.
  std::string records;
  std::vector<std::pair<std::string, int>> keys;
  for (size_t k = 0; k < groups.size(); ++k) {
    records += group_record(groups[k]);
    // Record numbers count from 1 in file order, taken before the sort. 1051100 is the eighth
    // group written, so its index entry points to record 8 even though it sorts first.
    keys.emplace_back(std::string(groups[k].key), static_cast<int>(k) + 1);
  }
  // The sort decides which groups a smaller searchable count leaves out: those with the highest
  // keys, not the last ones in kGroups.
  std::sort(keys.begin(), keys.end());
  dir.write("KZR06001.DAT", records);
  dir.write("KZR06001.IDX", index_entries(keys));
  // Zero is a real count, meaning that nothing can be found, so a negative value has to stand for
  // all groups.
  float count = static_cast<float>(searchable < 0 ? groups.size() : searchable);
  dir.write("EOD04.DAT", control_record({0, 0, 0, 0, 0, count}));
}

void write_department(const TempDir& dir) {
  dir.write("FDMAST.DAT", RecordBytes(120)
                              .put(1, "04512")
                              .put(6, "LAKEVIEW FIRE DEPARTMENT")
                              .put(37, "CUYAHOGA")
                              .str());
}

// What one run left behind, copied out so that tests can examine it after the Machine and the
// printer are gone.
struct Printed {
  Chain chain;
  // The raw bytes of the printer file, form feed included; empty when the file could not be read.
  std::string printer;
  std::string notice;
  std::vector<std::string> notes;
  // Held by pointer because the Machine works on this very console: it keeps its address when
  // Printed is moved, and it outlives the Machine.
  std::unique_ptr<VirtualConsole> screen = std::make_unique<VirtualConsole>();

  // The printed lines before the form feed.
  std::vector<std::string> lines() const {
    // Without a form feed, find gives npos and substr takes the whole text, so a missing form feed
    // has to be checked on the printer bytes themselves.
    return testing::lines_of(printer.substr(0, printer.find('\x0C')));
  }
};

// Writes the records as the work file, runs the program once and collects the results. The work
// file is written anew on each call because a successful run deletes it. An empty printer_path
// means PRINTER.TXT in the test's directory.
Printed print_reports(const TempDir& dir, const std::vector<std::string>& work_records,
                      std::filesystem::path printer_path = {}) {
  dir.write("WRK04001.DAT", testing::concat(work_records));
  if (printer_path.empty()) printer_path = dir / "PRINTER.TXT";
  // Several tests print more than once in the same directory; removing the old file keeps an
  // earlier report from passing as this run's output. Removing a file that does not exist is no
  // error.
  std::filesystem::remove(printer_path);
  Printed out;
  FilePrinter printer(printer_path);
  Machine machine(*out.screen, printer, Directory(dir.path()));
  out.chain = IncidentReport(machine).run();
  // The printer object is still alive here, so the text read is what the run had written out by
  // the time it returned. A file that was never created reads as empty text.
  out.printer = TempDir::read_file(printer_path).value_or("");
  out.notice = machine.notice();
  out.notes = machine.notes();
  return out;
}

// Compares line by line, up to the longer of the two lists, so that both missing and surplus lines
// are reported. EXPECT lets the loop go on after a mismatch, and the line numbers count from 1 as
// in report_line.
void expect_lines(const std::vector<std::string>& actual,
                  const std::vector<std::string>& expected) {
  for (size_t k = 0; k < std::max(actual.size(), expected.size()); ++k) {
    EXPECT_EQ(k < actual.size() ? actual[k] : "(no line)",
              k < expected.size() ? expected[k] : "(no line)")
        << "line " << k + 1;
  }
}

// Each test gets a fresh directory holding the department master and every group; the work file is
// left to print_reports.
class IncidentReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_department(dir_);
    write_code_descriptions(dir_, kGroups);
  }
  TempDir dir_;
};

// Three situations cover the three levels of gating: 11 prints everything, 12 drops the
// structure-fire details and 32 drops the fire details too. The empty lines depend on it as well,
// so the reports run to 55, 53 and 52 lines.
TEST_F(IncidentReportTest, GatedLinesFollowTheSituationFound) {
  const struct {
    std::string_view situation;
    const std::vector<std::string>& expected;
  } cases[] = {
      {"11", kStructureFireReport},
      {"12", kFireReport},
      {"32", kNonFireReport},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    Printed out = print_reports(dir_, {work_record({.situation = c.situation})});
    expect_lines(out.lines(), c.expected);
    // The form feed must come last and only once; lines() cuts at the first one and would not
    // notice anything printed after it.
    EXPECT_EQ(out.printer.back(), '\x0C');
    EXPECT_EQ(std::count(out.printer.begin(), out.printer.end(), '\x0C'), 1);
  }
}

// The printed line of a report, by its number from 1.
std::string report_line(const Printed& out, size_t number) {
  std::vector<std::string> lines = out.lines();
  // Numbers start at 1. One past the end gives a filler text, so a report that is too short fails
  // the comparison instead of being read out of bounds.
  return number <= lines.size() ? lines[number - 1] : "(no line)";
}

// A 0 in the digit that picks the group is filed as X: situation 05 looks in 10521X0 and property
// use 409 in 10914X0. The code itself keeps its zero. Group 1091410 has no 409, so VACANT LOT can
// only come from the X group.
TEST_F(IncidentReportTest, ZeroDigitsLookUpTheirXGroups) {
  Printed out = print_reports(dir_, {work_record({.situation = "05", .property_use = "409"})});
  EXPECT_EQ(report_line(out, 6), " TYPE OF SITUATION FOUND 05 SMOKE SCARE");
  EXPECT_EQ(report_line(out, 8), " FIXED PROPERTY USE  409 VACANT LOT");
}

// A failed lookup, whatever its cause, leaves the code on its line without a description. The
// cases fail at different steps: no such key, no such code in the group, a key past the searchable
// count, and a count of zero.
TEST_F(IncidentReportTest, CodesWithoutDescriptionPrintAlone) {
  std::vector<Group> without_ignition;
  for (const Group& g : kGroups) {
    if (g.key != "1123120") without_ignition.push_back(g);
  }
  const struct {
    const char* what;
    std::vector<Group> groups;
    // Passed on to write_code_descriptions, where -1 makes all groups searchable.
    int searchable;
    WorkRecord work;
    size_t line;
    std::string_view expected;
  } cases[] = {
      {"group not on file", without_ignition, -1, {}, 9, " IGNITION FACTOR      26"},
      {"code not in its group",
       kGroups,
       -1,
       {.action = "7"},
       7,
       " TYPE OF ACTION TAKEN  7                                     MUTUAL AID GIVEN"},
      // 1181100 is the last key of the index: outside a searchable count
      // one short of all groups.
      {"group beyond the searchable count",
       kGroups,
       static_cast<int>(kGroups.size()) - 1,
       {},
       30,
       " METHOD OF EXTINGUISHMENT  2"},
      {"no group searchable", kGroups, 0, {}, 6, " TYPE OF SITUATION FOUND 11"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the files from SetUp, and also those of the case before, so no case inherits a
    // shortened index.
    write_code_descriptions(dir_, c.groups, c.searchable);
    Printed out = print_reports(dir_, {work_record(c.work)});
    EXPECT_EQ(report_line(out, c.line), c.expected);
    // The default record is situation 11, whose full report has 55 lines; a failed lookup must not
    // drop a line or add one.
    EXPECT_EQ(out.lines().size(), 55u);
  }
}

// Mutual aid prints only for a capital G or R; a blank or a small g leaves the line ending after
// the description. The mark behaves alike, with X as its only printing value.
TEST_F(IncidentReportTest, HeadingAndMutualAid) {
  const struct {
    WorkRecord work;
    size_t line;
    std::string_view expected;
  } cases[] = {
      {{.mutual_aid = "G"},
       7,
       " TYPE OF ACTION TAKEN  3 EXTINGUISHMENT                      MUTUAL AID GIVEN"},
      {{.mutual_aid = "R"},
       7,
       " TYPE OF ACTION TAKEN  3 EXTINGUISHMENT                      MUTUAL AID RECEIVED"},
      {{.mutual_aid = " "}, 7, " TYPE OF ACTION TAKEN  3 EXTINGUISHMENT"},
      {{.mutual_aid = "g"}, 7, " TYPE OF ACTION TAKEN  3 EXTINGUISHMENT"},
      {{.mark = " "}, 2, " INCIDENT REPORT: LAKEVIEW FIRE DEPARTMENT        FDID: 04512"},
      {{.mark = "D"}, 2, " INCIDENT REPORT: LAKEVIEW FIRE DEPARTMENT        FDID: 04512"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(report_line(print_reports(dir_, {work_record(c.work)}), c.line), c.expected);
  }
}

// The report is still printed when the department master cannot be used, with blanks in place of
// the name and identifier. The notice tells apart a file that is absent, one that is empty and one
// too short for a record.
TEST_F(IncidentReportTest, MissingDepartmentMasterLeavesNameAndIdentifierBlankAndIsNamed) {
  const std::string blank = " - INCIDENT REPORT WITHOUT DEPARTMENT NAME OR FDID";
  static const struct {
    // An empty string is not the same as nullopt: it writes a file of no bytes, which is reported
    // as EMPTY rather than MISSING.
    std::optional<std::string> master;  // nullopt: FDMAST.DAT is removed
    std::string notice;                 // for the entry program's menu
  } cases[] = {
      {std::nullopt, "FDMAST.DAT IS MISSING" + blank},
      {"", "FDMAST.DAT IS EMPTY" + blank},
      {std::string(119, ' '), "FDMAST.DAT HOLDS NO RECORD" + blank},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    // SetUp or the previous case has left a master here, so it is removed before the case decides
    // whether to write one.
    std::filesystem::remove(dir_ / "FDMAST.DAT");
    if (c.master) dir_.write("FDMAST.DAT", *c.master);
    Printed out = print_reports(dir_, {work_record()});
    // The labels and DELETE keep their columns, as the blanks take up the full width of the
    // missing fields.
    EXPECT_EQ(report_line(out, 2),
              " INCIDENT REPORT:                                 FDID:        DELETE");
    EXPECT_EQ(out.notice, c.notice);
  }
}

// Reports follow each other without a page break. A form feed between them would make lines() stop
// after the first report, and the lines of the second would be missing from the comparison.
TEST_F(IncidentReportTest, TwoWorkRecordsGiveTwoReportsAndOneFormFeed) {
  Printed out = print_reports(
      dir_, {work_record(), work_record({.report_number = "567   01", .situation = "32"})});
  std::vector<std::string> expected = kStructureFireReport;
  std::vector<std::string> second = kNonFireReport;
  second[3] = " INC NO 567    EXP NO 01 DATE 03-15-91 DAY 5 TIME: ALM 23:15 ARR 23:22 I/S 00:45";
  expected.insert(expected.end(), second.begin(), second.end());
  expect_lines(out.lines(), expected);
  EXPECT_EQ(std::count(out.printer.begin(), out.printer.end(), '\x0C'), 1);
  EXPECT_EQ(out.printer.back(), '\x0C');
}

// With no whole record the run still ends its output with a form feed, and prints no heading.
TEST_F(IncidentReportTest, EmptyOrMissingWorkFilePrintsOnlyTheFormFeed) {
  EXPECT_EQ(print_reports(dir_, {}).printer, "\x0C");
  // Bytes short of a whole record belong to no record.
  EXPECT_EQ(print_reports(dir_, {work_record().substr(0, 449)}).printer, "\x0C");
}

// After a successful run control passes to LOGPOST without signing off, with no notice, a blank 25
// by 80 screen and the cursor at the top left.
TEST_F(IncidentReportTest, EndsByRunningTheEntryProgramOnAClearScreen) {
  Printed out = print_reports(dir_, {work_record()});
  EXPECT_EQ(out.chain.next, "LOGPOST");
  EXPECT_FALSE(out.chain.sign_off);
  EXPECT_EQ(out.notice, "");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(out.screen->row_text(row), std::string(80, ' '));
  EXPECT_EQ(out.screen->cursor_row(), 1);
  EXPECT_EQ(out.screen->cursor_column(), 1);
  EXPECT_EQ(out.screen->function_keys(), "\x01\x02\x03\x04\x06\x0E\x0F\x11\x14\x15");
  // Printed, the work file is done with: a later start finds nothing left
  // to print.
  EXPECT_FALSE(dir_.exists("WRK04001.DAT"));
}

TEST_F(IncidentReportTest, PrinterThatCannotBeWrittenIsReported) {
  // The directory in this path is never created, so the printer file cannot be opened.
  Printed out = print_reports(dir_, {work_record()}, dir_ / "NO-SUCH-DIR" / "PRINTER.TXT");
  // A printing failure does not stop the chain: the entry program runs next, just as after a
  // successful run, and the notice carries the reason.
  EXPECT_EQ(out.chain.next, "LOGPOST");
  // The message line names the file by its own name and says why; the full
  // account, with the path, is kept for standard error.
  EXPECT_EQ(out.notice,
            "INCIDENT REPORT NOT PRINTED: CANNOT OPEN PRINTER FILE PRINTER.TXT: NOT FOUND");
  // ASSERT ends the test here if the count is wrong, because the next check reads notes[0].
  ASSERT_EQ(out.notes.size(), 1u);
  // Only the beginning is compared; the text after the last colon is left open.
  EXPECT_TRUE(out.notes[0].starts_with("INCIDENT REPORT NOT PRINTED: cannot open printer file " +
                                       (dir_ / "NO-SUCH-DIR" / "PRINTER.TXT").string() + ": "))
      << out.notes[0];
  // Unlike after a successful run, the work file stays, byte for byte, so its reports can still be
  // printed by a later start.
  EXPECT_EQ(dir_.read("WRK04001.DAT"), work_record());
}

}  // namespace
}  // namespace firelog
