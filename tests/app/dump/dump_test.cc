// firelog dump: files written byte by byte at the positions of their
// layouts, shown field by field and as bytes; names of every kind the
// suite uses; the refusals.
#include "app/dump/dump.h"

#include <gtest/gtest.h>

#include "app/tool_run.h"
#include "records/audit_log.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using std::string_view_literals::operator""sv;
using testing::control_record;
using testing::index_entry;
using testing::record_of;
using testing::run_firelog;
using testing::TempDir;
using testing::ToolRun;

// Each test writes its files into a fresh temporary directory under names the suite uses, because
// dump chooses the layout by the name of the file. path() gives the full name to pass on the
// command line.
class DumpTest : public ::testing::Test {
 protected:
  std::string path(std::string_view name) const { return (dir_ / name).string(); }
  TempDir dir_;
};

// Report 123-4, ID 123, on duty on E12 as firefighter, T/D 01:30, 04-12-88
// at 23:55, deleted; positions 57-60 hold bytes no program wrote.
const std::string kLine = record_of(60, {{1, "123   0400123"},
                                         {14, "SMITH, JO\x82L"},
                                         {34, "ODE120130F/F8804122355D"},
                                         {57, "\x00\x01XY"sv}});

// Follows kLine through its layout: 8 positions of report number, 5 of ID number, 20 of name, then
// the short fields up to the deletion mark at 56. Bytes that do not print come out as \x and two
// hex digits, and positions that belong to no field are still shown, under their numbers.
TEST_F(DumpTest, ShowsARecordFieldByField) {
  // The first record differs from kLine, so showing the wrong one would be noticed. The heading
  // still counts both records although only the second is printed.
  dir_.write("KZR25002.DAT", record_of(60, {{1, "99    00"}}) + kLine);
  ToolRun run = run_firelog({"dump", path("KZR25002.DAT"), "--record", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "file: " + path("KZR25002.DAT") +
                         "\n"
                         "kind: attendance lines\n"
                         "record_length: 60\n"
                         "records: 2\n"
                         "\n"
                         "record: 2\n"
                         "report_number: \"123   04\"\n"
                         "id_number: \"00123\"\n"
                         "name: \"SMITH, JO\\x82L         \"\n"
                         "status: \"OD\"\n"
                         "unit: \"E12\"\n"
                         "td_time: \"0130\"\n"
                         "position: \"F/F\"\n"
                         "attendance_date: \"880412\"\n"
                         "attendance_time: \"2355\"\n"
                         "deletion_mark: \"D\"\n"
                         "positions 57-60: \"\\x00\\x01XY\"\n");
}

TEST_F(DumpTest, ShowsEveryRecordWithABlankLineBetween) {
  // The file is 65 bytes long: two records of 30 and 5 bytes over. The rest must be reported in
  // the heading and not be shown as a third, short record.
  dir_.write("KZR25001.DAT", record_of(30, {{1, "06013ELMWOOD FPD"}}) +
                                 record_of(30, {{1, "06017OAK HILL FD"}, {26, "D"}}) + "12345");
  ToolRun run = run_firelog({"dump", path("KZR25001.DAT")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "file: " + path("KZR25001.DAT") +
                         "\n"
                         "kind: mutual aid masters\n"
                         "record_length: 30\n"
                         "records: 2\n"
                         "trailing_bytes: 5 after the last whole record, belonging to no record\n"
                         "\n"
                         "record: 1\n"
                         "id_number: \"06013\"\n"
                         "name: \"ELMWOOD FPD         \"\n"
                         "deletion_mark: \" \"\n"
                         "positions 27-30: \"    \"\n"
                         "\n"
                         "record: 2\n"
                         "id_number: \"06017\"\n"
                         "name: \"OAK HILL FD         \"\n"
                         "deletion_mark: \"D\"\n"
                         "positions 27-30: \"    \"\n");
}

// The ten counters are stored as numbers in the record, and must be printed as numbers under their
// places E(1) to E(10) and not as raw bytes.
TEST_F(DumpTest, ShowsControlCountersAsNumbers) {
  dir_.write("EOD25.DAT", control_record({8, 820, 200, 110, 0, 0, 0, 48, 0, 0}));
  ToolRun run = run_firelog({"dump", path("EOD25.DAT")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("record: 1\nE(1): 8\nE(2): 820\nE(3): 200\nE(4): 110\nE(5): 0\n"),
            std::string::npos)
      << run.out;
  // The record is 75 bytes long; the ten counters take 40, which leaves the 35 blanks shown as
  // reserved.
  EXPECT_NE(
      run.out.find("E(8): 48\nE(9): 0\nE(10): 0\nreserved: \"" + std::string(35, ' ') + "\"\n"),
      std::string::npos)
      << run.out;
}

TEST_F(DumpTest, ShowsIndexEntriesByTheirKeyFields) {
  // The key of 13 characters is shown as the two fields it is made of, 8 of report number and 5 of
  // ID number. The record number 3 follows as six digits in 14-19, and two blanks fill the entry
  // up to 21.
  dir_.write("KZR25002.IDX", index_entry("1001  0000101", 3));
  ToolRun run = run_firelog({"dump", path("KZR25002.IDX")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("kind: index of KZR25002.DAT\nrecord_length: 21\nrecords: 1\n\n"
                         "record: 1\n"
                         "report_number: \"1001  00\"\n"
                         "id_number: \"00101\"\n"
                         "record_number: \"000003\"\n"
                         "positions 20-21: \"  \"\n"),
            std::string::npos)
      << run.out;
}

// The number in front of each line is the position of its first byte, counted from 1 as in the
// layouts: 1, 17, 33, 49. The 60 bytes make three full lines and one of 12, whose hex part is
// padded so that the text column stays in line. The bytes 82, 00 and 01 appear as dots in the
// text.
TEST_F(DumpTest, RawShowsTheBytesSixteenALine) {
  dir_.write("KZR25002.DAT", kLine);
  ToolRun run = run_firelog({"dump", path("KZR25002.DAT"), "--raw"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.out.find("record: 1\n"
                   "     1  31 32 33 20 20 20 30 34 30 30 31 32 33 53 4d 49  |123   0400123SMI|\n"
                   "    17  54 48 2c 20 4a 4f 82 4c 20 20 20 20 20 20 20 20  |TH, JO.L        |\n"
                   "    33  20 4f 44 45 31 32 30 31 33 30 46 2f 46 38 38 30  | ODE120130F/F880|\n"
                   "    49  34 31 32 32 33 35 35 44 00 01 58 59              |4122355D..XY|\n"),
      std::string::npos)
      << run.out;
}

// The purge list is a line of text and has no records, so the heading counts lines. The line is
// shown first as it stands, without its line end, and then flag by flag, numbered from 1.
TEST_F(DumpTest, ShowsThePurgeListAsItsTenFlags) {
  dir_.write("DELREC.DAT", "1,0,0,0,0,0,0,0,1,0\r\n");
  ToolRun run = run_firelog({"dump", path("DELREC.DAT")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("kind: pending purge list\nlines: 1\n\nline 1: \"1,0,0,0,0,0,0,0,1,0\"\n\n"
                         "purge_flags[1]: 1\npurge_flags[2]: 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("purge_flags[9]: 1\npurge_flags[10]: 0\n"), std::string::npos);
}

// A dump of patients' records is a look at them, logged in AUDIT.LOG of the
// data directory the file belongs to: one view line for each report shown.
TEST_F(DumpTest, ADumpOfPatientsIsALookLoggedForEachReport) {
  // KZR25004.DAT (120 bytes): report number 1-8, patient number 9-11.
  const std::string patients = record_of(120, {{1, "7     00001DOE"}}) +
                               record_of(120, {{1, "7     00002ROE"}}) +
                               record_of(120, {{1, "8     00001POE"}});
  // The copy under purged checks that a look at a file one level down is logged in the data
  // directory above it, since only that AUDIT.LOG is read below.
  std::filesystem::create_directories(dir_ / "purged");
  dir_.write("KZR25004.DAT", patients);
  dir_.write("purged/KZR25004.DAT", patients);
  // The index holds report and patient numbers but no patient's record, and dumping it must leave
  // the log empty.
  dir_.write("KZR25004.IDX", index_entry("7     00001", 1));
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> reports;  // of the view lines
  } cases[] = {
      {{"KZR25004.DAT"}, {"7-00", "8-00"}},
      {{"KZR25004.DAT", "--record", "3", "--raw"}, {"8-00"}},
      {{"purged/KZR25004.DAT", "--record", "1"}, {"7-00"}},
      {{"KZR25004.IDX"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Emptied before each case, so that the lines read back come from this run alone.
    dir_.write("AUDIT.LOG", "");
    // Only the first word of a case is a file name and gets the directory in front; the options
    // after it are passed on unchanged.
    std::vector<std::string> args = {"dump", path(c.args[0])};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    ToolRun run = run_firelog(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> reports;
    for (const std::string& line : testing::lines_of(dir_.read("AUDIT.LOG"))) {
      AuditEntry entry;
      ASSERT_TRUE(parse_audit_line(line, entry)) << line;
      EXPECT_EQ(entry.program, "dump");
      EXPECT_EQ(entry.kind, "view");
      reports.push_back(entry.report);
    }
    // One line for each report, not for each record: the whole file has three patients but gives
    // two lines, since two of them belong to 7-00. With --record 3 only 8-00 is logged, and --raw
    // makes no difference to that.
    EXPECT_EQ(reports, c.reports);
  }
}

// Asks for the kind by name alone, with no file present. Names of work files, history copies and
// back-ups must lead to the file they stand for, with its record length, and a directory in front
// or small letters must not matter.
TEST(FileKinds, EveryNameOfTheSuiteHasItsLayout) {
  static const struct {
    const char* name;
    const char* description;
    int record_length;
    // Whether the kind can be shown field by field. The back-up KZR25003.BUP has the same record
    // length as its data file but no field layout, and the text file DRVNAM.$$$ has a length of 0
    // and none either.
    bool fields;
  } kCases[] = {
      {"KZR25003.DAT", "response records", 1145, true},
      {"/data/kzr25003.dat", "response records", 1145, true},
      {"HST25003.DAT", "response records (history copy of KZR25003.DAT)", 1145, true},
      {"HST25002.IDX", "index of KZR25002.DAT (history copy of KZR25002.IDX)", 21, true},
      {"HST25002.RDX", "index of KZR25002.DAT (history copy of KZR25002.RDX)", 24, true},
      {"HST25000.DAT", "master information (history copy of KZR25000.DAT)", 1110, true},
      {"KZR25402.DAT", "attendance lines (history work file of KZR25002.DAT)", 60, true},
      {"KZR25504.IDX", "index of KZR25004.DAT (remaining work file of KZR25004.IDX)", 19, true},
      {"WRK04001.DAT", "incident records (work file of KZR04001.DAT)", 450, true},
      {"KZR25028.TMP", "personnel masters (rebuild work file of KZR25028.DAT)", 30, true},
      {"KZR28001.ADX", "index of KZR25028.DAT", 33, true},
      {"KZR25002.NDX", "index of KZR25002.DAT", 23, true},
      {"KZR06001.IDX", "index of KZR06001.DAT", 15, true},
      {"EODH25.DAT", "control record of the daily activity files (history copy of EOD25.DAT)", 75,
       true},
      {"FDMASTH.DAT", "department master (history copy of FDMAST.DAT)", 120, true},
      {"KZSORTK.DAT", "sort request", 50, true},
      {"KZR25007.DAT", "monthly summary lines", 75, true},
      {"KZR25010.BUP", "activity report summaries (back-up of KZR25010.DAT)", 128, false},
      {"KZR25003.BUP", "response records (back-up of KZR25003.DAT)", 1145, false},
      {"RST25002.DAT", "attendance lines (restore work file of KZR25002.DAT)", 60, true},
      {"DRVNAM.$$$", "diskette drive of an interrupted restore", 0, false},
  };
  for (const auto& c : kCases) {
    std::optional<FileKind> kind = file_kind_of(c.name);
    // The kind is dereferenced below, so an unknown name ends the test here.
    ASSERT_TRUE(kind) << c.name;
    EXPECT_EQ(kind->description, c.description) << c.name;
    EXPECT_EQ(kind->record_length, c.record_length) << c.name;
    // This checks only that there is a function to describe the fields; what such a function
    // prints is left to the DumpTest cases.
    EXPECT_EQ(static_cast<bool>(kind->describe), c.fields) << c.name;
  }
  // Several of these are near misses. KZR25001.DAT, KZR25402.DAT and EOD25.DAT are known, but
  // HST25001.DAT, KZR25402.RDX and EOD25.TMP are not: a known number with a known prefix or ending
  // is not enough, the combination itself must be one the suite uses.
  for (const char* name : {"FOO.DAT", "KZR99999.DAT", "HST25001.DAT", "KZR25402.RDX", "README",
                           "EOD25.TMP", "DELREC.BUP"}) {
    EXPECT_FALSE(file_kind_of(name)) << name;
  }
}

// Status 1 is for a well-formed command whose file cannot be shown as asked, status 2 for a
// command line that is wrong in itself.
TEST_F(DumpTest, RefusalsSayWhyAndTouchNothing) {
  // One record only, so that --record 2 asks for the first number past the end, while --record 0
  // is refused as no record number at all.
  dir_.write("KZR25001.DAT", record_of(30, {{1, "06013ELMWOOD FPD"}}));
  dir_.write("DELREC.DAT", "1,0,0,0,0,0,0,0,1,0\r\n");
  static const struct {
    std::vector<std::string> args;
    int status;
    const char* says;
  } kCases[] = {
      {{"dump", "NOTES.TXT"}, 1, "is not a file of the suite"},
      {{"dump", "KZR25003.DAT"}, 1, "there is no file"},
      {{"dump", "KZR25001.DAT", "--record", "2"}, 1, "holds 1 record; there is no record 2"},
      {{"dump", "DELREC.DAT", "--record", "1"}, 1, "is a text file"},
      {{"dump"}, 2, "dump needs a file name"},
      {{"dump", "KZR25001.DAT", "--record", "0"}, 2, "--record takes a record number"},
      {{"dump", "KZR25001.DAT", "--record"}, 2, "--record needs a value"},
      {{"dump", "KZR25001.DAT", "--repair"}, 2, "--repair is not an option of dump"},
      {{"dump", "KZR25001.DAT", "KZR25028.DAT"}, 2, "dump takes one name"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = c.args;
    // The file name becomes a full path in the temporary directory; the bare "dump" has no name to
    // change.
    if (args.size() > 1) args[1] = path(args[1]);
    ToolRun run = run_firelog(args);
    EXPECT_EQ(run.status, c.status) << args[1];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // A refusal goes to the error output alone, so that a reader of the standard output never gets
    // part of a dump.
    EXPECT_EQ(run.out, "");
  }
  // Asking for a file that is not there must not create it, as opening it for writing might.
  EXPECT_FALSE(dir_.exists("KZR25003.DAT"));
  EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,0,0,0,0,0,0,1,0\r\n");
}

}  // namespace
}  // namespace firelog
