// A small data directory for the activity entry program, written byte by
// byte at the positions of the record layouts:
//
//   report    response  incident             attendance   EMS       KZR04002-4
//   12-03  A  rec 1     rec 1, received (R)  rec 1, 3, 5* rec 1, 3  02:1 3*  03:1  04:2
//   12-04  B  rec 2     rec 2, given (G)     rec 2                  02:2        04:1
//   7-00   C  rec 3     rec 3*, none         rec 4        rec 2          03:2
//   345-00 D  rec 4     -
//   99-00  F  -         rec 4
//
// (* already marked deleted.) The indexes are sorted and the control
// counters count the live records, so the incident index searches its first
// three entries (A, B, C) and F cannot be found, as after a deletion.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/scenario.h"

namespace firelog::testing {

inline constexpr std::string_view kReportA = "12    03";
inline constexpr std::string_view kReportB = "12    04";
inline constexpr std::string_view kReportC = "7     00";
inline constexpr std::string_view kReportD = "345   00";
inline constexpr std::string_view kReportF = "99    00";

// Keys that choose "1 - SPECIAL INFORMATION" on the menu and select report
// `number`-`suffix` on KZS25002.
std::string select_keys(std::string_view number, std::string_view suffix);

// The records as the fixture writes them.
std::string response_a();
std::string response_b();
std::string response_c();
std::string response_d();

// Report A as a save writes it back when nothing was changed: the digits
// fields the record held as blanks come back as zeros.
std::string response_a_saved();
std::string incident_record(std::string_view report, std::string_view month, std::string_view day,
                            std::string_view year, std::string_view time, char mutual_aid,
                            char mark = ' ');
std::string incident_a();
std::string attendance_line(std::string_view report, std::string_view id, char mark = ' ');
std::string ems_patient(std::string_view report, std::string_view patient);
std::string incident_module(std::string_view key, std::string_view report, char mark = ' ');
std::string narrative(std::string_view key, std::string_view report);
std::string incident_block(std::string_view key, std::string_view report);
std::string master_info();

// Control records: EOD04.DAT and EOD25.DAT record 1 with the counters of
// the fixture, and the bytes 41-75 each carries.
std::vector<float> incident_counters();
std::vector<float> activity_counters();
inline constexpr std::string_view kIncidentControlTail = "EOD04 POSITIONS 41-75 KEPT AS READ.";
inline constexpr std::string_view kActivityControlTail = "EOD25 POSITIONS 41-75 KEPT AS READ.";

// Writes every file of the fixture into `dir`.
void write_entry_files(const TempDir& dir);

// One deletion mark: record `record` of `file` carries `mark` at `position`.
struct Mark {
  std::string file;
  int record;
  int position;
  char mark;
};

// The marks a deletion of report A puts in: two live attendance lines (the
// third is marked already), two EMS patients, the response record, the
// incident record and one record in each incident module file (KZR04002.DAT
// has a second, marked already).
std::vector<Mark> marks_of_a();
// The same for report C, whose incident record is marked already.
std::vector<Mark> marks_of_c();

// `files` (by name, with their bytes) with each of `marks` put in; a mark
// may name any of the seven files of a report.
std::map<std::string, std::string> with_marks(std::map<std::string, std::string> files,
                                              const std::vector<Mark>& marks);

// The fixture written afresh for each test, and LOGPOST run on it.
class EntryTest : public ::testing::Test {
 protected:
  void SetUp() override { write_entry_files(dir_); }

  // LOGPOST started on the data directory, typing `keys`.
  RunResult run(std::string_view keys) const { return run_keys(dir_, "LOGPOST", keys); }

  // Record `r` (from 1) of KZR25003.DAT as the file holds it now.
  std::string response(int r) const;

  TempDir dir_;
};

// Bytes a record must hold at a 1-based position.
struct BytesAt {
  int position;
  std::string bytes;
};

// `record` holds each of `expected`.
void expect_bytes_at(const std::string& record, const std::vector<BytesAt>& expected);

// What the purge of the seven files leaves after the deletion of report
// 12-03 (A): every other report's records, and none of those marked
// earlier, in their order, and each index sorted.
void expect_only_kept_reports(const TempDir& dir);

}  // namespace firelog::testing
