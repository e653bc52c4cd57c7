// The first screen of every program the clerk starts names a file it reads
// that is missing or empty while it should hold something: an index or
// control file beside a data file that holds records, or a file of one
// record (the master information, the department master) without it. Run
// headless on small data directories written byte by byte.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/scenario.h"

namespace firelog::testing {
namespace {

const std::string kRunRepair = " - RUN firelog check --repair";

// One record of each file, at the positions of its layout.
std::string attendance_line() {
  return record_of(60, {{1, "1197  00"},
                        {9, "00012"},
                        {14, "JONES ROBERT"},
                        {34, "OD"},
                        {36, "E1 "},
                        {39, "0000"},
                        {43, "F/F"},
                        {46, "960114"},
                        {52, "1944"}});
}
std::string response_record() { return record_of(1145, {{1, "1197  00"}, {9, "01"}}); }
std::string patient_record() { return record_of(120, {{1, "1197  00"}, {9, "001"}}); }
std::string incident_record() { return record_of(450, {{1, "1197  00"}, {11, "011496"}}); }
std::string master_record(std::string_view id) {
  return record_of(30, {{1, id}, {6, "JONES ROBERT"}});
}
std::string master_info() { return record_of(1110, {{1, "STRUCTURE   "}}); }
std::string department_master() { return record_of(120, {{1, "LAKEVIEW FIRE DEPARTMENT"}}); }
// EOD25.DAT and EODH25.DAT with every counter at 1.
std::string counters() { return control_record({1, 1, 1, 1, 0, 0, 0, 1, 0, 0}); }

TEST(FirstScreenNotice, EachProgramNamesWhatItReadsThatIsMissingOrEmpty) {
  using Files = std::map<std::string, std::optional<std::string>>;  // nullopt: not written
  static const struct {
    const char* program;
    const char* keys;  // to the screen named
    Files files;
    std::string row24;
  } cases[] = {
      // The attendance lines without their index: no line can be found.
      {"KZA25002",
       "",
       {{"KZR25002.DAT", attendance_line()}, {"EOD25.DAT", counters()}},
       "KZR25002.IDX IS MISSING" + kRunRepair},
      // The personnel name index is read from its first entry: no counter.
      {"KZA25002",
       "",
       {{"KZR25028.DAT", master_record("   12")}, {"KZR28001.ADX", ""}},
       "KZR28001.ADX IS EMPTY" + kRunRepair},
      // The response index is searched with E(3) of EOD25.DAT.
      {"KZA25002",
       "",
       {{"KZR25003.DAT", response_record()}, {"KZR25003.IDX", index_entry("1197  00", 1)}},
       "EOD25.DAT IS MISSING" + kRunRepair},
      // The incident records give the date and time of a new line.
      {"KZA25002",
       "",
       {{"KZR04001.DAT", incident_record()}, {"EOD04.DAT", counters()}},
       "KZR04001.IDX IS MISSING" + kRunRepair},
      // A new department: empty files say nothing.
      {"KZA25002", "", {}, ""},
      // On the EMS screen the message stops short of "DATA CORRECT".
      {"KZA25003",
       "",
       {{"KZR25004.DAT", patient_record()}, {"EOD25.DAT", counters()}},
       screen_row({{1, "KZR25004.IDX IS MISSING"}, {31, "DATA CORRECT (Y/N) _"}})},
      {"KZA25003",
       "",
       {{"KZR25000.DAT", std::string(1109, ' ')}},
       screen_row({{1, "KZR25000.DAT HOLDS NO RECORD"}, {31, "DATA CORRECT (Y/N) _"}})},
      // The activity reports: the menu after the sorts of start-up.
      {"LOGPRINT",
       "",
       {{"KZR04001.DAT", incident_record()}, {"KZR04001.IDX", index_entry("1197  00", 1)}},
       "EOD04.DAT IS MISSING" + kRunRepair},
      {"LOGPRINT",
       "",
       {{"KZR25000.DAT", master_info()}},
       "FDMAST.DAT IS MISSING - REPORTS WITHOUT DEPARTMENT NAME"},
      {"LOGPRINT",
       "",
       {{"FDMAST.DAT", department_master()}, {"KZR25000.DAT", ""}},
       "KZR25000.DAT IS EMPTY - ENTER THE MASTER INFORMATION IN LOGTOOLS"},
      // The reports from history read the history copies.
      {"KZA27007",
       "",
       {{"HST25003.DAT", response_record()},
        {"EODH25.DAT", counters()},
        {"HST25000.DAT", master_info()},
        {"FDMASTH.DAT", department_master()}},
       "HST25003.IDX IS MISSING" + kRunRepair},
      {"KZA27007", "", {}, "HST25000.DAT IS MISSING - RESTORE THE HISTORY DISKETTES FIRST"},
      // The utilities menu, and the screens of its masters.
      // A master index missing or empty beside its masters is what a purge
      // cut off leaves: LOGTOOLS writes it afresh at start-up and has
      // nothing left to say of it.
      {"LOGTOOLS",
       "",
       {{"KZR25028.DAT", master_record("   12")},
        {"KZR25028.IDX", index_entry("   12", 1)},
        {"EOD25.DAT", counters()},
        {"KZR25000.DAT", master_info()}},
       ""},
      {"LOGTOOLS",
       "",
       {{"KZR25000.DAT", ""}},
       "KZR25000.DAT IS EMPTY - ENTER THE MASTER INFORMATION WITH FUNCTION 1"},
      {"LOGTOOLS",
       "2",
       {{"KZR25001.DAT", master_record("06058")},
        {"EOD25.DAT", counters()},
        {"KZR25000.DAT", master_info()}},
       ""},
      {"LOGTOOLS", "1", {}, "KZR25000.DAT IS EMPTY - THESE SCREENS FILL IT IN"},
      // The monthly processing walks the response index.
      {"KZA27004",
       "",
       {{"KZR25003.DAT", response_record()}, {"KZR25003.IDX", ""}, {"EOD25.DAT", counters()}},
       "KZR25003.IDX IS EMPTY" + kRunRepair},
      {"KZA27004", "", {}, ""},
      // The diskette programs: a back-up carries the master information;
      // the month is split by the live indexes.
      {"KZA27003", "", {}, "KZR25000.DAT IS MISSING - ENTER THE MASTER INFORMATION IN LOGTOOLS"},
      {"KZA27005",
       "",
       {{"KZR25002.DAT", attendance_line()}, {"EOD25.DAT", counters()}},
       "KZR25002.IDX IS MISSING" + kRunRepair},
      {"KZA27005",
       "",
       {{"KZR25000.DAT", master_info()}},
       "FDMAST.DAT IS MISSING - HISTORY WITHOUT DEPARTMENT NAME"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.keys + ": " + c.row24);
    TempDir dir;
    for (const auto& [name, bytes] : c.files) {
      if (bytes) dir.write(name, *bytes);
    }
    RunResult r = run_keys(dir, c.program, c.keys);
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(r.row(24), c.row24.size() == 80 ? c.row24 : screen_row({{1, c.row24}}));
  }
}

TEST(FirstScreenNotice, WhatTheScreenCutsShortGoesWholeToStandardError) {
  TempDir dir;
  dir.write("KZR25004.DAT", patient_record());
  dir.write("EOD25.DAT", counters());
  RunResult r = run_keys(dir, "KZA25003", "{F1}");
  EXPECT_NE(r.error.find("KZR25004.IDX IS MISSING - RUN firelog check --repair"), std::string::npos)
      << r.error;
}

}  // namespace
}  // namespace firelog::testing
