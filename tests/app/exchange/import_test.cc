// firelog import: calls from a CSV file become incident and response
// records that the suite finds, all of a file or nothing.
#include "app/exchange/import.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/exchange/csv.h"
#include "app/tool_run.h"
#include "base/common.h"
#include "platform/mem_file_system.h"
#include "records/audit_log.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::control_record;
using testing::field_of;
using testing::index_entries;
using testing::lines_of;
using testing::record_of;

using Said = testing::ToolRun;

Said run(FileSystem& files, const std::vector<std::string>& args) {
  return testing::run_firelog(files, args);
}

// Bytes expected at a position of record `record` of a file.
struct FieldBytes {
  // Records and positions both count from 1, as in the layouts: record 1 is the one
  // write_department puts down, so the first imported row is record 2. The width should equal the
  // length of the expected bytes, blanks included, because the two are compared whole.
  int record, position, width;
  std::string bytes;
};

// Uses EXPECT and not ASSERT, so one run names every field that differs, each with its record and
// position.
void expect_fields(const std::string& file, int record_length,
                   const std::vector<FieldBytes>& fields) {
  for (const FieldBytes& f : fields) {
    EXPECT_EQ(field_of(file, record_length, f.record, f.position, f.width), f.bytes)
        << "record " << f.record << " position " << f.position;
  }
}

// A data directory written byte by byte: stations 1, 2 and 3 in the master
// information, one mutual aid department, and report 1001-00 with its
// incident and response records, sorted indexes and counters.
void write_department(const Directory& dir) {
  // The ASSERT inside the lambda leaves only the lambda. After a failed write, write_department
  // still goes on to the next file, and the test is marked as failed.
  auto put = [&](std::string_view name, const std::string& bytes) {
    ASSERT_TRUE(dir.write_all(name, bytes).is_ok()) << name;
  };
  // Station numbers take two characters each from position 61, right-aligned. Station 4 is not
  // among them, which the "codes" case below relies on.
  put("KZR25000.DAT", record_of(1110, {{61, " 1 2 3"}}));
  put("KZR25001.DAT", record_of(30, {{1, "06013"}, {6, "ELMWOOD FPD"}}));
  put("KZR25001.IDX", index_entries({{"06013", 1}}));
  // Report 1001-00 is kept as "1001  00": the call number blank-filled to six characters, then the
  // two-digit suffix. The same day is written as month, day, year here (043088) and as year,
  // month, day in the response record (880430), so the two files need different expected bytes for
  // one date.
  put("KZR04001.DAT", record_of(450, {{1, "1001  00"}, {11, "043088"}}));
  put("KZR04001.IDX", index_entries({{"1001  00", 1}}));
  put("KZR25003.DAT", record_of(1145, {{1, "1001  00"}, {920, "880430"}}));
  put("KZR25003.IDX", index_entries({{"1001  00", 1}}));
  put("EOD04.DAT", control_record({1}));
  // The third value counts the response records: it goes from 1 to 3 when two reports are
  // imported, while the first value stays at 1.
  put("EOD25.DAT", control_record({1, 0, 1}));
}

// Every file of the directory with its bytes.
std::map<std::string, std::string> snapshot(const Directory& dir) {
  // The function returns a value, so it cannot use ASSERT, which needs a void function. A failed
  // listing is recorded by EXPECT and the snapshot goes on with the names it got.
  std::vector<std::string> names;
  EXPECT_TRUE(dir.list(names).is_ok());
  std::map<std::string, std::string> files;
  for (const std::string& name : names) files[name] = dir.read_all(name).value_or("");
  return files;
}

// The files but the audit log, which says what each run did: an import cut
// off and finished by the next start is not logged as the import.
std::map<std::string, std::string> data_snapshot(const Directory& dir) {
  std::map<std::string, std::string> files = snapshot(dir);
  // Erasing a name that is not there does nothing, so this also works on a fresh department that
  // has no log yet.
  files.erase("AUDIT.LOG");
  return files;
}

class ImportTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a directory that was never made.
  void SetUp() override {
    ASSERT_TRUE(files_.create_directories("/data").is_ok());
    write_department(dir_);
  }
  // The CSV file lies in the root, outside /data, so it does not show up in the snapshots of the
  // data directory that the tests compare. Each call overwrites the CSV of the call before.
  Said import(const std::string& csv) {
    EXPECT_TRUE(files_.write_whole("/in.csv", csv).is_ok());
    return run(files_, {"import", "/in.csv", "--data", "/data"});
  }
  std::string read(std::string_view name) { return dir_.read_all(name).value_or(""); }

  // files_ has to stay above dir_: members are built in the order of their declaration, and dir_
  // is built from files_.
  MemFileSystem files_;
  Directory dir_{files_, "/data"};
};

// The first row fills every column and tries the CSV rules: lines end in CR LF, and the details
// cell is quoted because it holds a comma and a line break. The second row gives only a number, a
// date and a time, but still needs its commas, since a row with fewer values than the header is
// refused. Its suffix "1" is to come out as "01".
constexpr std::string_view kGoodFile =
    "report_number,call_date,time_of_call,arrival_time,time_dismissed,activity_type,mutual_aid,"
    "department_ids,stations,units,battalions,alerted_other,alerted_other_name,police_code_1,"
    "send_to_fpb,equipment_quantity_3,value_structure,loss_structure,details,address,zip,"
    "census_tract,occupant,occupant_phone,situation_found,fixed_property_use,dollar_loss,"
    "officer_date\r\n"
    "9001-00,880229,1412,1418,24:00,1,r,06013,1 3,E1 12,B1,Y,SMITH,2,Y,4,150000,25000,"
    "\"KITCHEN FIRE, FIRST FLOOR\r\nONE LINE\",1200 N MAIN ST,60601,8401.02,HARPER J,"
    "708-555-0142,11,419,25000,880301\r\n"
    "1000-1,871130,0000,,,,,,,,,,,,,,,,,,,,,,,,,\r\n";

TEST_F(ImportTest, AGoodFileAddsReportsThatLogpostSelectsAndCheckPasses) {
  Said said = import(std::string(kGoodFile));
  ASSERT_EQ(said.status, 0) << said.err;
  // The range names the first and the last row in the order of the file, not the lowest and the
  // highest number, so 9001-00 stands before 1000-01.
  EXPECT_EQ(said.out, "imported 2 reports from /in.csv into /data (9001-00 to 1000-01)\n");

  // The response records, at the positions of their layout; the second
  // row's columns left out are zeros and blanks.
  const std::string responses = read("KZR25003.DAT");
  // One record on file and two added make three, with nothing between or after them. The sizes are
  // asserted first because the field checks below reach into record 3.
  ASSERT_EQ(responses.size(), 3u * 1145u);
  // How cells become bytes: 24:00 loses its colon, "r" becomes "R", and stations "1 3" become " 1
  // 3" in slots of two. Amounts are filled with zeros to nine digits, so 150000 is 000150000.
  // Detail lines are 50 wide: the first starts at 270, so the last of the 51 characters read
  // there, at 320, is the "O" of "ONE LINE". The telephone number loses its dashes.
  expect_fields(responses, 1145,
                {
                    {2, 1, 8, "9001  00"},
                    {2, 9, 4, "2400"},
                    {2, 13, 1, "1"},
                    {2, 14, 1, "R"},
                    {2, 15, 10, "06013     "},
                    {2, 75, 6, " 1 3  "},
                    {2, 95, 9, " E1 12   "},
                    {2, 155, 4, "B1  "},
                    {2, 164, 11, "YSMITH     "},
                    {2, 175, 2, "20"},
                    {2, 177, 3, "  Y"},
                    {2, 186, 4, "0040"},
                    {2, 216, 9, "000150000"},
                    {2, 243, 9, "000025000"},
                    {2, 270, 51, "KITCHEN FIRE, FIRST FLOOR                         O"},
                    {2, 920, 11, "8802291412 "},
                    {2, 932, 15, "1200 N MAIN ST "},
                    {2, 972, 5, "60601"},
                    {2, 977, 4, "HARP"},
                    {2, 997, 10, "7085550142"},
                    {3, 1, 8, "1000  01"},
                    {3, 9, 5, "00000"},
                    {3, 14, 62, std::string(62, ' ')},
                    {3, 920, 11, "8711300000 "},
                    {3, 972, 5, "00000"},
                    {3, 997, 10, "0000000000"},
                });
  const std::string incidents = read("KZR04001.DAT");
  ASSERT_EQ(incidents.size(), 3u * 450u);
  // The incident record holds the same calls in another form. The date is 022988, call and arrival
  // time stand together as 14121418, and the tract 8401.02 loses its point and follows the zip
  // directly. The dollar loss is filled with blanks here, not with zeros, and stays all blank when
  // the cell is empty, as does the officer date.
  expect_fields(
      incidents, 450,
      {
          {2, 1, 8, "9001  00"},      {2, 11, 6, "022988"},       {2, 18, 8, "14121418"},
          {2, 26, 4, "0000"},         {2, 30, 2, "11"},           {2, 33, 4, "R419"},
          {2, 39, 4, "1200"},         {2, 79, 11, "60601840102"}, {2, 90, 8, "HARPER J"},
          {2, 110, 10, "7085550142"}, {2, 232, 6, "030188"},      {2, 364, 9, "    25000"},
          {2, 439, 1, " "},           {3, 1, 8, "1000  01"},      {3, 11, 6, "113087"},
          {3, 18, 4, "0000"},         {3, 30, 2, "00"},           {3, 232, 6, "      "},
          {3, 364, 9, "         "},
      });
  // The indexes hold the new entries in order, the counters count them.
  const std::string sorted = index_entries({{"1000  01", 3}, {"1001  00", 1}, {"9001  00", 2}});
  // Records stay in the order of the CSV file and only the index is sorted: 1000-01 was added
  // last, as record 3, yet its entry comes first.
  EXPECT_EQ(read("KZR25003.IDX"), sorted);
  EXPECT_EQ(read("KZR04001.IDX"), sorted);
  EXPECT_EQ(read("EOD04.DAT"), control_record({3}));
  EXPECT_EQ(read("EOD25.DAT"), control_record({1, 0, 3}));
  // The journal exists only while changes are being made, so a finished import must leave none
  // behind.
  EXPECT_FALSE(files_.exists("/data/FIRELOG.JNL"));

  // The program's own check has to agree with the bytes compared above, across data files, indexes
  // and counters.
  Said checked = run(files_, {"check", "/data"});
  EXPECT_EQ(checked.status, 0) << checked.out;

  Said selected = run(files_, {"run", "LOGPOST", "--data", "/data", "--type",
                               "19001{ENTER}0{ENTER}1", "--screen", "/screen"});
  std::string screen;
  ASSERT_TRUE(files_.read_whole("/screen", screen).is_ok()) << selected.err;
  const std::vector<std::string> rows = lines_of(screen);
  // The rows up to rows[3] are read below, so a shorter screen has to end the test here.
  ASSERT_GE(rows.size(), 4u);
  EXPECT_NE(rows[1].find("FOR NO   9001-00"), std::string::npos) << screen;
  EXPECT_NE(rows[1].find("CALL DATE 02-29-88"), std::string::npos) << screen;
  EXPECT_NE(rows[3].find("DISMISSED:   24:00"), std::string::npos) << screen;
}

// Dates written in full are kept as the files keep them, in two digits:
// 2000-01-10 is stored as 000110, and February 29 of 2000 is a day.
TEST_F(ImportTest, DatesInFullAreStoredInTheirTwoDigitForms) {
  // Both ends of the range of years are tried: two digits from 69 to 99 mean 1969 to 1999, and 00
  // to 68 mean 2000 to 2068. So 1969-01-01 is kept as 69 and 2068-12-31 as 68. The short form
  // 991231 has to give the same bytes as 1999-12-31.
  Said said = import(
      "report_number,call_date,officer_date,report_date\n"
      "9001-00,2000-01-10,2000-02-29,2068-12-31\n"
      "9002-00,1999-12-31,1969-01-01,991231\n");
  ASSERT_EQ(said.status, 0) << said.err;
  // Response records keep year, month, day and incident records month, day, year, so 2000-01-10 is
  // 000110 here and 011000 below.
  expect_fields(read("KZR25003.DAT"), 1145, {{2, 920, 6, "000110"}, {3, 920, 6, "991231"}});
  expect_fields(read("KZR04001.DAT"), 450,
                {
                    {2, 11, 6, "011000"},
                    {2, 232, 6, "022900"},
                    {2, 268, 6, "123168"},
                    {3, 11, 6, "123199"},
                    {3, 232, 6, "010169"},
                    {3, 268, 6, "123199"},
                });
}

// Files with problems: every problem listed with its line and column, and
// not one byte of the directory changed.
TEST_F(ImportTest, AFileWithProblemsListsThemAllAndWritesNothing) {
  // Each case is one whole CSV file with all the problems it must bring up. Rows of one file may
  // each be wrong in several ways, which shows that the import goes on after the first problem.
  static const struct {
    // Goes into the trace, so a failure names its case.
    const char* what;
    const char* csv;
    // The order counts, since the lists are compared as a whole. Problems come by line and, within
    // a line, first those of single cells in the order of the columns, then those between columns.
    // That is why details, the last column of its file, is named before alerted_other_name.
    std::vector<std::string> problems;
  } kCases[] = {
      {"widths and digits",
       "report_number,call_date,address,zip,occupant_phone,personnel_responding\n"
       "9001-00,880501,12345678901234567890123456789012345678901,6060A,708-555-014,1234\n",
       {"line 2, column address: \"12345678901234567890123456789012345678901\" is longer than "
        "the 40 characters of the field",
        "line 2, column zip: \"6060A\" is no number of at most 5 digits",
        "line 2, column occupant_phone: \"708-555-014\" is no telephone number AAA-EEE-NNNN",
        "line 2, column personnel_responding: \"1234\" is no number of at most 3 digits"}},
      {"codes",
       "report_number,call_date,mutual_aid,activity_type,situation_found,stations,department_ids,"
       "alerted_chief\n"
       "9001-00,880501,X,7,1,4,06099,y\n"
       "9002-00,880501,G,6,111,1 1,06013 06013,N\n",
       {"line 2, column mutual_aid: \"X\" is none of R, G",
        "line 2, column activity_type: \"7\" is none of 1, 2, 3, 4, 5, 6",
        "line 2, column situation_found: \"1\" is no code of 2 digits",
        "line 2, column stations: \"4\" is no station number of the master information",
        "line 2, column department_ids: \"06099\" is no department of the mutual aid masters",
        "line 3, column situation_found: \"111\" is no code of 2 digits",
        "line 3, column stations: \"1\" is given twice",
        "line 3, column department_ids: \"06013\" is given twice"}},
      {"dates and times",
       "report_number,call_date,time_of_call,arrival_time,officer_date,report_date\n"
       "9001-00,870229,2401,24:60,880431,1999-02-29\n"
       "9002-00,8805,7:5,,881301,2000-2-29\n"
       "9003-00,2069-01-01,,,1968-12-31,1900-01-01\n",
       {"line 2, column call_date: \"870229\" is no day of the calendar (month 2 of 1987 has "
        "28 days)",
        "line 2, column time_of_call: \"2401\" is no time from 00:00 to 24:00 (hhmm or hh:mm)",
        "line 2, column arrival_time: \"24:60\" is no time from 00:00 to 24:00 (hhmm or hh:mm)",
        "line 2, column officer_date: \"880431\" is no day of the calendar (month 4 of 1988 "
        "has 30 days)",
        "line 2, column report_date: \"1999-02-29\" is no day of the calendar (month 2 of 1999 "
        "has 28 days)",
        "line 3, column call_date: \"8805\" is no date YYYY-MM-DD or YYMMDD",
        "line 3, column time_of_call: \"7:5\" is no time from 00:00 to 24:00 (hhmm or hh:mm)",
        "line 3, column officer_date: \"881301\" is no day of the calendar (month 13 of 1988 "
        "has 0 days)",
        "line 3, column report_date: \"2000-2-29\" is no date YYYY-MM-DD or YYMMDD",
        "line 4, column call_date: \"2069-01-01\" is outside the years 1969 to 2068 that the "
        "files' two digits can keep",
        "line 4, column officer_date: \"1968-12-31\" is outside the years 1969 to 2068 that the "
        "files' two digits can keep",
        "line 4, column report_date: \"1900-01-01\" is outside the years 1969 to 2068 that the "
        "files' two digits can keep"}},
      {"report numbers on file and repeated",
       "report_number,call_date\n"
       "1001-00,880501\n"
       "9001,880501\n"
       "9001-0,880502\n"
       "0-01,880502\n"
       ",880502\n",
       {"line 2, column report_number: 1001-00 is already on file",
        "line 4, column report_number: 9001-00 is given again (first on line 3)",
        "line 5, column report_number: \"0-01\" is no report number: a call number of 1 to "
        "999999, \"-\" and a suffix of 0 to 99",
        "line 6, column report_number: missing; every report needs one"}},
      {"values that must agree",
       "report_number,call_date,alerted_other,alerted_other_name,police_code_1,police_code_2,"
       "value_contents,loss_contents,department_ids,details\n"
       "9001-00,880501,N,SMITH,3,3,100,101,06013,\"ONE\nTWO\nTHREE\nFOUR\nFIVE\"\n",
       {"line 2, column details: holds 5 lines where the record has room for 4",
        "line 2, column alerted_other_name: is given only with alerted_other Y",
        "line 2, column police_code_2: is the same as police_code_1",
        "line 2, column loss_contents: is more than value_contents of the same kind",
        "line 2, column department_ids: are given only with mutual_aid R or G"}},
      {"the shape of the file",
       "report_number,Call_Date,colour,report_number\n"
       "9001-00,880501,RED,9001-00\n"
       "9002-00,880501\n"
       "9003-00,\"880501,RED,x\n",
       {"line 1, column colour: no such column (firelog-import(5) lists the columns)",
        "line 1, column report_number: is named twice",
        "line 3: 2 values where the header names 4 columns",
        "line 4, column call_date: the quote opened here is never closed",
        "line 4: 2 values where the header names 4 columns"}},
      {"no call date column",
       "report_number,address\n9001-00,1 MAIN ST\n",
       {"line 1, column call_date: missing; every report needs it"}},
      {"characters the files cannot hold",
       "report_number,call_date,occupant\n9001-00,880501,Jos\xC3\xA9\n",
       {"line 2, column occupant: holds a character that cannot be stored (byte C3h); the files "
        "take letters, digits, blanks and the signs of the keyboard"}},
  };
  // The cases share one directory that is not set up again between them. This works because each
  // case has to leave it as it was.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Takes the full snapshot with the audit log, so a refused import must not be logged either.
    const auto before = snapshot(dir_);
    Said said = import(c.csv);
    EXPECT_EQ(said.status, 1);
    std::vector<std::string> lines = lines_of(said.err);
    // Calling front() on an empty vector is undefined, so a run without any message has to stop
    // here.
    ASSERT_FALSE(lines.empty());
    // The heading carries the number of problems and has a singular form, which the cases with a
    // single problem reach.
    EXPECT_EQ(lines.front(), "firelog: import: /in.csv is not imported, nothing is written (" +
                                 std::to_string(c.problems.size()) +
                                 (c.problems.size() == 1 ? " problem):" : " problems):"));
    // With the heading gone, the remaining lines must match the list one for one, so an extra
    // problem fails as surely as a lacking one.
    lines.erase(lines.begin());
    EXPECT_EQ(lines, c.problems);
    EXPECT_EQ(snapshot(dir_), before);
  }
}

// A bulk import logs one line a report, naming its response record, not a
// line for each field of each record.
TEST_F(ImportTest, TheAuditLogHasOneLineAReport) {
  ASSERT_EQ(import(std::string(kGoodFile)).status, 0);
  const std::vector<std::string> lines = lines_of(read("AUDIT.LOG"));
  // The loop below uses the line number as an index into expected, which has two entries, so any
  // other count must end the test first.
  ASSERT_EQ(lines.size(), 2u) << read("AUDIT.LOG");
  // Record 1 is the report already on file, so the imported rows are records 2 and 3, logged in
  // the order of the CSV file.
  const std::pair<std::int64_t, const char*> expected[] = {{2, "9001-00"}, {3, "1000-01"}};
  for (size_t k = 0; k < lines.size(); ++k) {
    AuditEntry entry;
    ASSERT_TRUE(parse_audit_line(lines[k], entry)) << lines[k];
    EXPECT_EQ(entry.program, "import");
    EXPECT_EQ(entry.kind, "import");
    EXPECT_EQ(entry.file, "KZR25003.DAT");
    EXPECT_EQ(entry.record, expected[k].first);
    EXPECT_EQ(entry.report, expected[k].second);
    EXPECT_TRUE(entry.fields.empty());
  }
}

// Values a spreadsheet would run as formulas: the CSV export writes each
// text with a "'" in front, leaves numbers, dates and times as they are,
// and the import takes the "'" off again, so the records come back as they
// were stored.
TEST_F(ImportTest, FormulasAreWrittenAsTextAndImportedBackAsStored) {
  // Only the owner cell comes with a "'" in front, which the import must take off. The other cells
  // begin with "=", "@", "-" or "+" and are stored as they stand. The remarks hold two lines, so
  // the start of a second line is tried too.
  Said said = import(
      "report_number,call_date,time_of_call,value_structure,address,occupant,owner,room,remarks\n"
      "9001-00,880501,1412,150000,=1+2,@SUM(A1),'=cmd|' /C calc'!A0,-5,"
      "\"+1 LINE\n-LINE TWO\"\n");
  ASSERT_EQ(said.status, 0) << said.err;
  const std::string responses = read("KZR25003.DAT");
  // Each line of the remarks has its own 50 characters, the first from 670 and the second from
  // 720.
  expect_fields(responses, 1145,
                {{2, 932, 40, blank_fill("=1+2", 40)},
                 {2, 977, 20, blank_fill("@SUM(A1)", 20)},
                 {2, 670, 50, blank_fill("+1 LINE", 50)},
                 {2, 720, 50, blank_fill("-LINE TWO", 50)}});
  const std::string incidents = read("KZR04001.DAT");
  // Searched for anywhere in the file, since the text is unlike any other. The second search makes
  // sure that the "'" in front was dropped and not stored along with it.
  EXPECT_NE(incidents.find("=cmd|' /C calc'!A0"), std::string::npos);
  EXPECT_EQ(incidents.find("'=cmd"), std::string::npos);

  ASSERT_EQ(run(files_, {"export", "--data", "/data", "--output", "/out"}).status, 0);
  std::string csv;
  ASSERT_TRUE(files_.read_whole("/out/reports.csv", csv).is_ok());
  std::vector<CsvProblem> problems;
  const std::vector<CsvRow> rows = parse_csv(csv, problems);
  // The header, report 1001-00 and the imported report 9001-00 make three rows, so the new report
  // is rows[2].
  ASSERT_EQ(rows.size(), 3u);
  std::map<std::string, std::string> cells;
  // Keyed by the names in the header, so the test does not depend on the order in which the export
  // writes its columns.
  for (size_t k = 0; k < rows[0].fields.size(); ++k) cells[rows[0].fields[k]] = rows[2].fields[k];
  EXPECT_EQ(cells["report_number"], "9001-00");
  // The room "-5" is a number and gets no "'", while "=1+2" does. The mark is set once for a cell:
  // the second line of the remarks also starts with "-" but has none of its own. The amount comes
  // out without its leading zeros, and date and time in their long forms.
  const std::map<std::string, std::string> expected = {{"address", "'=1+2"},
                                                       {"occupant", "'@SUM(A1)"},
                                                       {"owner", "'=cmd|' /C calc'!A0"},
                                                       {"room", "-5"},
                                                       {"value_structure", "150000"},
                                                       {"time_of_call", "14:12"},
                                                       {"call_date", "1988-05-01"},
                                                       {"remarks", "'+1 LINE\n-LINE TWO"}};
  for (const auto& [column, value] : expected) EXPECT_EQ(cells[column], value) << column;
}

// A data file or index that the records cannot safely be added to is
// refused before anything is written.
TEST_F(ImportTest, FilesThatCannotTakeMoreRecordsAreRefused) {
  // Each case spoils one file of a sound department: a data file of 1145 + 6 bytes, a rebuild file
  // left beside its data file, and an index with no entry for the one record on file.
  static const struct {
    const char* file;
    std::string bytes;
    const char* message;
  } kCases[] = {
      {"KZR25003.DAT", record_of(1145, {{1, "1001  00"}}) + "1002  ",
       "firelog: import: KZR25003.DAT ends in 6 bytes that are no whole record; nothing is added "
       "to it until firelog check --repair has kept them aside\n"},
      {"KZR25003.TMP", record_of(1145, {{1, "1001  00"}}),
       "firelog: import: KZR25003.TMP is left by an interrupted rebuild of KZR25003.DAT; nothing "
       "is added until firelog check --repair has dealt with it\n"},
      {"KZR04001.IDX", "",
       "firelog: import: KZR04001.IDX holds 0 entries for the 1 records of KZR04001.DAT; nothing "
       "is added until firelog check --repair has mended it\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    // Puts back what the case before spoiled or removed, so each case has just one thing wrong.
    write_department(dir_);
    ASSERT_TRUE(dir_.write_all(c.file, c.bytes).is_ok());
    const auto before = snapshot(dir_);
    Said said = import("report_number,call_date\n9001-00,880501\n");
    EXPECT_EQ(said.status, 1);
    EXPECT_EQ(said.err, c.message);
    EXPECT_EQ(snapshot(dir_), before);
    // Needed for KZR25003.TMP, which write_department does not write over: left in place, it would
    // still be there in the next case.
    ASSERT_TRUE(dir_.remove(c.file).is_ok());
  }
}

// A directory in use by a session of the suite is left alone.
TEST_F(ImportTest, ADirectoryInUseIsLeftAlone) {
  // The lease is held in this variable to the end of the test, so the import runs while the
  // directory is locked.
  std::unique_ptr<DirectoryLease> session;
  ASSERT_TRUE(files_.lock("/data", session).is_ok());
  const auto before = snapshot(dir_);
  Said said = import("report_number,call_date\n9001-00,880501\n");
  EXPECT_EQ(said.status, 1);
  // Only the start of the message is fixed here; the wording after it is left open.
  EXPECT_TRUE(said.err.starts_with("firelog: import: ")) << said.err;
  EXPECT_EQ(snapshot(dir_), before);
}

// An import stopped after any one of its writes: nothing is changed before
// its journal is whole (the journal written so far is given up by the next
// start), and from then on the next start of the suite (or check --repair)
// finishes it, so the files are as an import that ran through leaves them,
// and check finds nothing wrong.
TEST(ImportCrash, AnImportCutOffAnywhereIsFinishedByTheNextStart) {
  const std::string csv = std::string(kGoodFile);
  // The two states the files may end in, taken from an undisturbed run: before any change and
  // after the whole import. Both leave out the audit log.
  std::map<std::string, std::string> before, imported;
  {
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    write_department(dir);
    before = data_snapshot(dir);
    ASSERT_TRUE(files.write_whole("/in.csv", csv).is_ok());
    ASSERT_EQ(run(files, {"import", "/in.csv", "--data", "/data"}).status, 0);
    imported = data_snapshot(dir);
  }
  int restarts = 0;
  // Set when a stop leaves the old files in place. Checked at the end, so the test cannot pass
  // without having been through that branch.
  bool cut_before_the_journal = false;
  // The first function lays out a department and the CSV file, the second runs the import that is
  // cut off, and the third judges what is left and starts the program again. The status of the
  // import is ignored, as a run that is cut off has none worth checking.
  const std::uint64_t stops = testing::for_each_stop(
      [&](const Directory& dir) {
        write_department(dir);
        ASSERT_TRUE(dir.files().write_whole("/in.csv", csv).is_ok());
      },
      [&](const Directory& dir) {
        (void)run(dir.files(), {"import", "/in.csv", "--data", "/data"});
      },
      [&](const Directory& dir) {
        std::map<std::string, std::string> now = data_snapshot(dir);
        // The two erasures are added and not joined with ||, which would skip the second once the
        // first had found something. Both names must go from the map before it is compared with
        // the old files.
        const bool journal_begun =
            now.erase("FIRELOG.JNL.new") + now.erase("FIRELOG.JNL.lines") > 0;
        // Cut off before its end, the import has left its journal.
        std::map<std::string, std::string> expected = imported;
        // Once the journal has its final name the import counts as made, though the files may be
        // changed in part. They are not compared here; a plain check must only report the journal
        // and return 1, and the restart below must bring the files to the imported state.
        if (dir.exists("FIRELOG.JNL")) {
          Said checked = run(dir.files(), {"check", "/data"});
          EXPECT_EQ(checked.status, 1);
          EXPECT_NE(checked.out.find("FIRELOG.JNL: an import, undelete, deletion, restore or "
                                     "history reset was cut off before all its changes were "
                                     "made; the next start of the suite or --repair makes them\n"),
                    std::string::npos)
              << checked.out;
        } else if (journal_begun || now == before) {
          // No journal by its final name means no data file may have been touched, and the next
          // start has to leave the old files, not finish the import.
          cut_before_the_journal = true;
          EXPECT_EQ(now, before);
          expected = before;
        } else {
          // Neither a journal nor the old files: the import must have been through all its
          // changes.
          EXPECT_EQ(now, imported);
        }
        // Every other stop is mended by check --repair, the rest by the suite.
        Said started = ++restarts % 2 ? run(dir.files(), {"check", "/data", "--repair"})
                                      : run(dir.files(), {"--data", "/data", "--type", "{F1}"});
        EXPECT_EQ(started.status, 0) << started.out << started.err;
        // Neither expected state holds a journal file, so this also proves that the restart
        // cleared away the journal and what was written beside it.
        EXPECT_EQ(data_snapshot(dir), expected);
        Said checked = run(dir.files(), {"check", "/data"});
        EXPECT_EQ(checked.status, 0) << checked.out;
      });
  EXPECT_TRUE(cut_before_the_journal);
  // The journal and its audit lines beside it (made, written, named or
  // removed), two data files, two indexes, two counters, the audit log made
  // and its lines, the journal's removal.
  EXPECT_EQ(stops, 15u);
}

// A write that fails while the changes are made (a full disk) keeps the
// journal; the next start makes the changes.
TEST(ImportCrash, AFailedWriteKeepsTheJournalForTheNextStart) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  write_department(dir);
  ASSERT_TRUE(files.write_whole("/in.csv", std::string(kGoodFile)).is_ok());
  files.fail_writes_of("/data/KZR04001.DAT");  // the first change after the journal
  Said said = run(files, {"import", "/in.csv", "--data", "/data"});
  EXPECT_EQ(said.status, 1);
  // The message is checked from both ends, leaving open the reason that the file system gives in
  // between.
  EXPECT_TRUE(
      said.err.starts_with("firelog: import: the changes of FIRELOG.JNL cannot all be "
                           "made (KZR04001.DAT: "))
      << said.err;
  EXPECT_TRUE(said.err.ends_with("); it is kept, and the next start makes them\n")) << said.err;
  EXPECT_TRUE(dir.exists("FIRELOG.JNL"));
  // Stands for the machine being started again; after it the write to KZR04001.DAT has to succeed,
  // or the next start could not finish the changes.
  files.restart();
  Said started = run(files, {"--data", "/data", "--type", "{F1}"});
  EXPECT_EQ(started.status, 0) << started.err;
  EXPECT_FALSE(dir.exists("FIRELOG.JNL"));
  // One response on file and two imported make 3, so the counters, which come after the data
  // files, were written as well.
  EXPECT_EQ(dir.read_all("EOD25.DAT").value_or(""), control_record({1, 0, 3}));
  EXPECT_EQ(run(files, {"check", "/data"}).status, 0);
}

// A journal that does not fit the files any longer is left for a person,
// and the suite does not start on them.
TEST(ImportCrash, AJournalThatNoLongerFitsIsLeftAlone) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  write_department(dir);
  // A journal has a heading, then for each change a line with the file, the position and the
  // number of bytes, followed by the bytes, and END. This one is well formed, but it adds at 9999
  // to a file of one record, 1145 bytes.
  const std::string journal = "FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT 9999 3\nabc\nEND\n";
  ASSERT_TRUE(dir.write_all("FIRELOG.JNL", journal).is_ok());
  // Taken after the journal is written, so the comparison below also shows that the journal itself
  // is still there unchanged.
  const auto before = snapshot(dir);
  Said started = run(files, {"--data", "/data", "--type", "{F1}"});
  EXPECT_EQ(started.status, 1);
  EXPECT_EQ(started.err,
            "firelog: FIRELOG.JNL no longer fits KZR25003.DAT (1145 bytes where it writes 3 at "
            "9999); it is left for a person\n");
  EXPECT_EQ(snapshot(dir), before);
  static const struct {
    // The first case keeps 30 characters: the heading takes 18 with its line end, and the other 12
    // break off inside the file name, at "APPEND KZR25".
    std::string journal;
    const char* why;
  } kDamaged[] = {
      {journal.substr(0, 30), "it is cut short"},
      {"FIRELOG JOURNAL 1\nAPPEND ../../etc/passwd 0 3\nabc\nEND\n",
       "a change names no file of the suite"},
      {"FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT x 3\nabc\nEND\n", "a change is garbled"},
      {"FIRELOG JOURNAL 1\nEND\nmore", "it goes on after its end"},
  };
  for (const auto& c : kDamaged) {
    // Writes over the journal of the case before, which the refused start has left in place.
    ASSERT_TRUE(dir.write_all("FIRELOG.JNL", c.journal).is_ok());
    started = run(files, {"--data", "/data", "--type", "{F1}"});
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.err, std::string("firelog: FIRELOG.JNL cannot be read: ") + c.why +
                               "; it is left for a person\n");
  }
  // Seen from /data, the name in the second journal leads to /etc/passwd, so the file would exist
  // if the change had been made.
  EXPECT_FALSE(files.exists("/etc/passwd"));
}

// The example of the README goes into the demo data set.
TEST(ImportExample, TheExampleFileGoesIntoASeededDirectory) {
  MemFileSystem files;
  ASSERT_EQ(run(files, {"seed", "/demo"}).status, 0);
  std::string csv;
  // The example is read from the source tree on the real disk, by way of a path that the build has
  // to define, and then copied into memory. The import and the check work on the copy only.
  ASSERT_TRUE(real_file_system()
                  .read_whole(std::string(FIRELOG_SOURCE_DIR) + "/examples/incidents.csv", csv)
                  .is_ok());
  ASSERT_TRUE(files.write_whole("/incidents.csv", csv).is_ok());
  Said said = run(files, {"import", "/incidents.csv", "--data", "/demo"});
  EXPECT_EQ(said.status, 0) << said.err;
  // The seeded data must stay consistent with the example added, which a successful import alone
  // would not show.
  EXPECT_EQ(run(files, {"check", "/demo"}).status, 0);
}

}  // namespace
}  // namespace firelog
