/*
 * Checks the text of an activity report line by line: the main page, the attendance section and
 * the EMS patient section. Fixture records are built as raw text, decoded or walked through an
 * index, printed through a report writer into memory, and compared with lines assembled from
 * column and text pairs, where columns count from 1. The printer keeps what earlier calls in the
 * same test printed, so a later page has to be found behind the earlier ones. The section tests
 * place the index walk on the report's first entry before they call the printing function.
 */
#include "reports/activity_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/attendance_record.h"
#include "records/ems_record.h"
#include "records/incident_masters.h"
#include "reports/report_fixture.h"

namespace firelog {
namespace {

using testing::attendance_line;
using testing::concat;
using testing::incident_record;
using testing::index_entries;
using testing::kDepartmentTitle;
using testing::patient_record;
using testing::printed;
using testing::printed_lines;
using testing::response_record;
using testing::TempDir;

// The report pages printed on a printer file.
class ReportPage : public ::testing::Test {
 protected:
  // The department name and the master information come from decoded fixture records, so the
  // headings and code labels on a page pass through the same decoders as the rest of the data. A
  // change to either fixture record can therefore alter lines in several tests.
  ReportPage() {
    labels_.department_name =
        decode_department_master(testing::department_record()).department_name;
    labels_.master = decode_master_info(testing::master_info_record());
  }

  // Returns the whole printout since the fixture was made, not just the last page; a form feed
  // shows up as a line of its own, "<FF>".
  std::vector<std::string> printout() { return printed_lines(printer_.text()); }

  // The activity report of `incident`, with `response` when given.
  std::vector<std::string> page(const testing::Incident& incident,
                                const testing::Response* response = nullptr) {
    // Both records go from their raw text through the decoder, so a wrong field offset shows up
    // here as a wrong printed value. Without a response, report_of gets a null pointer rather than
    // the empty record r, because the two cases differ: null makes the page fall back on the
    // incident's values.
    IncidentRecord i = decode_incident(incident_record(incident));
    ResponseRecord r;
    if (response) r = ResponseCodec::decode(response_record(*response));
    print_activity_report(writer_, labels_, report_of(i, response ? &r : nullptr));
    EXPECT_TRUE(writer_.status().is_ok());
    return printout();
  }

  // The order of these members matters: they are built from top to bottom, and writer_ is given
  // printer_, which must exist by then. The index files opened in a test body are locals, so they
  // are gone before dir_ is destroyed.
  TempDir dir_;
  MemoryPrinter printer_;
  ReportWriter writer_{printer_};
  ReportLabels labels_;
};

// The title line stands once at the top of a sheet that has one, so later tests count its
// occurrences to count sheets. The report number keeps its blanks: call number 1001 fills six
// places before "-00".
const std::string kTitle = printed({{6, kDepartmentTitle}, {62, "REPORT NO"}, {72, "1001  -00"}});

TEST_F(ReportPage, WithoutAResponseRecordTheIncidentValuesAndBlankResponseColumns) {
  // The vector holds 48 lines, and the other tests rely on these positions: index 3 is the date
  // line, 9 the address, 18 and 19 the amounts, 24 the vehicle, 30 the first line of details and
  // 47 the equipment. A line added to or removed from the page shifts the indexes used below as
  // well as the two places that calculate with 48.
  std::vector<std::string> expected = {
      "",
      kTitle,
      "",
      testing::date_line("03-15-91", "23:15", ""),
      printed({{6, "TYPE OF ALARM:"}}),
      printed({{6, "BATTALIONS TONED:"}}),
      printed({{6, "RESPONDING STATIONS:"}}),
      "",
      "",
      printed({{6, "ADDRESS:"},
               {16, "1410 MAIN STREET"},
               {44, "ZIP:"},
               {49, "44101"},
               {57, "ROOM/APT:"},
               {67, "12B"}}),
      printed({{6, "OCCUPANT:"}, {16, "J SMITH"}, {42, "PHONE:"}, {49, "216-555-0142"}}),
      printed({{6, "OWNER:"}, {16, "ACME REALTY"}, {42, "PHONE:"}, {49, "440-321-9876"}}),
      printed({{6, "ADDRESS:"}, {16, "77 ELM AVENUE"}}),
      "",
      printed({{6, "ALERTED:"}, {57, "P.D. PRESENT:"}}),
      printed({{6, "REFER TO:"}}),
      printed({{6, "EMS BILL:"}}),
      "",
      printed({{6, "EST. VALUE: STRUCTURE"}, {41, "CONTENT"}, {62, "VEHICLE"}}),
      printed({{6, "EST. LOSS:  STRUCTURE"}, {41, "CONTENT"}, {62, "VEHICLE"}}),
      "",
      "",
      printed({{6, "MOBILE PROPERTY:"}}),
      printed({{9, "YR  MAKE             MODEL           SERIAL NO             LICENSE NO"}}),
      printed({{9, "87"}, {13, "FORD"}, {30, "ESCORT"}, {47, "1FABP1234"}, {69, "OH 123"}}),
      "",
      printed({{6, "FATALITIES:"}, {20, "3"}, {22, "FIREFIGHTERS"}, {38, "4"}, {40, "CIVILIANS"}}),
      printed({{6, "INJURIES:"}, {20, "1"}, {22, "FIREFIGHTERS"}, {38, "2"}, {40, "CIVILIANS"}}),
      "",
      printed({{6, "DETAILS OF INCIDENT:"}}),
      "",
      "",
      "",
      "",
      printed({{6, "PROBABLE CAUSE:"}}),
      "",
      "",
      printed({{6, "DUTY PERFORMED:"}}),
      "",
      "",
      printed({{6, "REMARKS:"}}),
      "",
      "",
      "",
      "",
      "",
      "",
      printed({{6, "SPECIAL EQUIPMENT USED:"}, {30, "NONE"}}),
  };
  EXPECT_EQ(page({}), expected);
}

// The response record's values where the incident record holds others; the
// date and time of call stay the incident's.
TEST_F(ReportPage, FromTheResponseRecordWhereTheIncidentRecordDiffers) {
  testing::Response r;
  r.alarm = "2";
  r.mutual_aid = "R";
  // Twelve codes of five characters each. The first five end the alarm line at columns 50 to 74,
  // and the other seven end the battalion line at columns 38 to 74, both in steps of six.
  r.departments = "AAAAABBBBBCCCCCDDDDDEEEEEFFFFFGGGGGHHHHHIIIIIJJJJJKKKKKLLLLL";
  // Ten fields of two characters, right-aligned. They print every three columns from column 27, so
  // " 1" shows its digit at 28 and "10" begins at 54.
  r.stations = " 1 2 3 4 5 6 7 8 910";
  r.battalions = "B1B2B3";
  r.alerted = "YYNY";
  r.other_alerted = "MAYOR";
  r.police = "16";
  r.send_to = "YNYNYNYNY";
  // Six amounts of nine digits: first the values of structure, content and vehicle, then the
  // losses in the same order. Cut that way, the text reads 125000, 2500, 0, 1000000, 1 and
  // 999999999.
  r.values = "000125000000002500000000000001000000000000001999999999";
  r.details = "FIRST LINE OF DETAILS";
  r.cause = "WIRING";
  r.duty = "EXTINGUISHED";
  r.remarks = "NONE TO ADD";
  r.call_date = "920101";
  r.time_of_call = "0101";
  r.mobile_year = "91";
  r.make = "CHEVROLET";
  r.model = "CAPRICE";
  r.serial = "SER-77";
  r.license = "IL 999";
  std::vector<std::string> lines = page({}, &r);
  // Stops the test before the indexing below could run past the end. The count is the same as
  // without a response: filled fields take the place of blanks and add no lines.
  ASSERT_EQ(lines.size(), 48u);
  EXPECT_EQ(lines[3], testing::date_line("03-15-91", "23:15", "23:50"));
  EXPECT_EQ(lines[4], printed({{6, "TYPE OF ALARM:"},
                               {21, "SERVICE CALL"},
                               {35, "MUT AID REC'D:"},
                               {50, "AAAAA"},
                               {56, "BBBBB"},
                               {62, "CCCCC"},
                               {68, "DDDDD"},
                               {74, "EEEEE"}}));
  EXPECT_EQ(lines[5], printed({{6, "BATTALIONS TONED:"},
                               {24, "B1"},
                               {27, "B2"},
                               {30, "B3"},
                               {38, "FFFFF"},
                               {44, "GGGGG"},
                               {50, "HHHHH"},
                               {56, "IIIII"},
                               {62, "JJJJJ"},
                               {68, "KKKKK"},
                               {74, "LLLLL"}}));
  EXPECT_EQ(lines[6], printed({{6, "RESPONDING STATIONS:"},
                               {28, "1"},
                               {31, "2"},
                               {34, "3"},
                               {37, "4"},
                               {40, "5"},
                               {43, "6"},
                               {46, "7"},
                               {49, "8"},
                               {52, "9"},
                               {54, "10"}}));
  // ZIP 06050 prints with a blank, not a zero, in front.
  EXPECT_EQ(lines[9], printed({{6, "ADDRESS:"},
                               {16, "22 OAK COURT"},
                               {44, "ZIP:"},
                               {49, " 6050"},
                               {57, "ROOM/APT:"},
                               {67, "4"}}));
  EXPECT_EQ(lines[10],
            printed({{6, "OCCUPANT:"}, {16, "R BROWN"}, {42, "PHONE:"}, {49, "312-555-1234"}}));
  EXPECT_EQ(lines[11],
            printed({{6, "OWNER:"}, {16, "B BROWN"}, {42, "PHONE:"}, {49, "708-555-0000"}}));
  EXPECT_EQ(lines[12], printed({{6, "ADDRESS:"}, {16, "9 PINE ROAD"}}));
  // The alerted flags are "YYNY": the third is off and leaves its columns empty, while the fourth
  // prints the free text MAYOR instead of a fixed label.
  EXPECT_EQ(lines[14], printed({{6, "ALERTED:"},
                                {16, "CHIEF"},
                                {24, "DEPUTY"},
                                {44, "MAYOR"},
                                {57, "P.D. PRESENT:"},
                                {71, "CITY PD"}}));
  EXPECT_EQ(lines[15],
            printed({{6, "REFER TO:"}, {16, "CHIEF"}, {33, "FPB"}, {49, "C&O"}, {71, "OTHER"}}));
  EXPECT_EQ(lines[16], printed({{6, "EMS BILL:"}, {16, "TOLLWAY"}, {57, "OTHER"}}));
  // Amounts are right-aligned in 11 columns with commas, which the largest nine-digit amount,
  // 999,999,999, fills exactly. A zero from a response record prints as 0, whereas without a
  // response the column stays blank.
  EXPECT_EQ(lines[18], printed({{6, "EST. VALUE: STRUCTURE"},
                                {28, "    125,000"},
                                {41, "CONTENT"},
                                {49, "      2,500"},
                                {62, "VEHICLE"},
                                {70, "          0"}}));
  EXPECT_EQ(lines[19], printed({{6, "EST. LOSS:  STRUCTURE"},
                                {28, "  1,000,000"},
                                {41, "CONTENT"},
                                {49, "          1"},
                                {62, "VEHICLE"},
                                {70, "999,999,999"}}));
  EXPECT_EQ(
      lines[24],
      printed({{9, "91"}, {13, "CHEVROLET"}, {30, "CAPRICE"}, {47, "SER-77"}, {69, "IL 999"}}));
  // Two-digit counts begin one column to the left of the single digits in the first test (19
  // instead of 20), because the field is right-aligned. The incident holds 3 and 4 here, so 30 and
  // 40 prove the response's numbers are used.
  EXPECT_EQ(
      lines[26],
      printed(
          {{6, "FATALITIES:"}, {19, "30"}, {22, "FIREFIGHTERS"}, {37, "40"}, {40, "CIVILIANS"}}));
  EXPECT_EQ(
      lines[27],
      printed({{6, "INJURIES:"}, {19, "10"}, {22, "FIREFIGHTERS"}, {37, "20"}, {40, "CIVILIANS"}}));
  EXPECT_EQ(lines[30], printed({{9, "FIRST LINE OF DETAILS"}}));
  EXPECT_EQ(lines[35], printed({{9, "WIRING"}}));
  EXPECT_EQ(lines[38], printed({{9, "EXTINGUISHED"}}));
  EXPECT_EQ(lines[41], printed({{9, "NONE TO ADD"}}));
  EXPECT_EQ(lines[47], printed({{6, "SPECIAL EQUIPMENT USED:"}, {30, "NONE"}}));
}

TEST_F(ReportPage, AlarmLabelsAndMutualAid) {
  // Codes 0 and 7 print no alarm label, and a mutual aid code other than G or R prints none
  // either. An initializer_list does not own its elements; the arrays behind these live as long as
  // the table only because it is initialised directly with braces.
  static const struct {
    const char* alarm;
    const char* mutual_aid;
    std::initializer_list<testing::At> line;
  } cases[] = {
      {"0", " ", {{6, "TYPE OF ALARM:"}}},
      {"1", "G", {{6, "TYPE OF ALARM:"}, {21, "FIRE CALL"}, {35, "MUT AID GIVEN:"}}},
      {"5", "R", {{6, "TYPE OF ALARM:"}, {21, "MUTUAL AID"}, {35, "MUT AID REC'D:"}}},
      {"6", "X", {{6, "TYPE OF ALARM:"}, {21, "AMBULANCE"}}},
      {"7", " ", {{6, "TYPE OF ALARM:"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alarm);
    testing::Response r;
    r.alarm = c.alarm;
    r.mutual_aid = c.mutual_aid;
    // Each report after the first begins with a form feed and its empty line.
    std::vector<std::string> lines = page({}, &r);
    // The last 48 lines are the page just printed, and 4 is its alarm line. On the first pass this
    // is index 4; on the second the printout has 48 + 1 + 48 = 97 lines, which gives index 53.
    EXPECT_EQ(lines.at(lines.size() - 48 + 4), printed(c.line));
  }
}

TEST_F(ReportPage, AddressCutTo27Characters) {
  testing::Response r;
  r.address = "1234 NORTHWEST HIGHLAND BOULEVARD";
  // The 27 characters fill columns 16 to 42, which leaves column 43 blank before "ZIP:" at 44.
  EXPECT_EQ(page({}, &r).at(9), printed({{6, "ADDRESS:"},
                                         {16, "1234 NORTHWEST HIGHLAND BOU"},
                                         {44, "ZIP:"},
                                         {49, " 6050"},
                                         {57, "ROOM/APT:"},
                                         {67, "4"}}));
}

// Items 1, 16, 2, 17, ...: quantities 2 for item 1, 1 for item 16 and 3 for
// item 5 give a pair, then item 5 alone in the left column.
TEST_F(ReportPage, SpecialEquipmentInPairsInTheOrderOfTheScreenColumns) {
  testing::Response r;
  // One digit for each of 30 items, the quantity used. Items with quantity 0 are skipped and the
  // rest close up, so item 5 comes straight after the pair of 1 and 16. "NONE" disappears from the
  // heading line and the two equipment lines are added: 48 + 2 = 50.
  r.equipment = "200030000000000100000000000000";
  std::vector<std::string> lines = page({}, &r);
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[47], printed({{6, "SPECIAL EQUIPMENT USED:"}}));
  EXPECT_EQ(lines[48], printed({{9, "2"}, {11, "EQUIPMENT 1"}, {45, "1"}, {47, "EQUIPMENT 16"}}));
  EXPECT_EQ(lines[49], printed({{9, "3"}, {11, "EQUIPMENT 5"}}));
}

TEST_F(ReportPage, SecondReportStartsOnANewSheet) {
  page({});
  std::vector<std::string> lines = page({});
  // Two pages of 48 lines and the form feed between them. The second page starts at index 49 with
  // its empty line, which puts the title at 50.
  ASSERT_EQ(lines.size(), 48u * 2 + 1);
  EXPECT_EQ(lines[48], "<FF>");
  EXPECT_EQ(lines[50], kTitle);
}

// 52 people of one unit and one of another: the page heading comes again
// after the 51st line (the line count passes 57) without the unit heading.
TEST_F(ReportPage, AttendanceCrossingAPage) {
  std::vector<std::string> records;
  std::vector<std::string> keys;
  for (int k = 1; k <= 53; ++k) {
    // Starting from 10000 keeps the numbers at five digits, so the keys have equal length and
    // their text order is the order of k. The keys are appended in ascending order, as a sorted
    // index would hold them.
    std::string id = std::to_string(10000 + k);
    std::string name = "PERSON " + std::to_string(k);
    std::string_view unit = k <= 52 ? "E71" : "T11";
    records.push_back(attendance_line({.id = id, .name = name, .unit = unit}));
    keys.push_back("1001  00" + std::string(unit) + id);
  }
  // A deleted line and a line of the next report are not printed.
  records.push_back(attendance_line({.id = "20000", .unit = "T11", .mark = "D"}));
  keys.push_back("1001  00T1120000");
  records.push_back(attendance_line({.report = "1002  00"}));
  keys.push_back("1002  00E7100101");
  testing::WalkFiles files(dir_, "KZR25002.DAT", "KZR25002.RDX", records, keys, 24,
                           kAttendanceFile);
  IndexWalk lines = files.walk();
  ASSERT_TRUE(lines.advance_to("1001  00"));
  print_attendance(writer_, labels_, "1001  00", lines);
  // The walk is left on the first entry of the next report, past the deleted line, so one walk can
  // serve successive reports without starting over.
  EXPECT_EQ(lines.report_number(), "1002  00");

  const std::vector<std::string> heading = {"", kTitle, "",
                                            printed({{6, "RESPONDING UNITS AND PERSONNEL:"}})};
  auto person = [](int k) {
    return printed({{22, "PERSON " + std::to_string(k)}, {45, "ENG"}, {51, "OD"}});
  };
  std::vector<std::string> expected = heading;
  // The elements are written as std::string() rather than "" because a braced list in a range-for
  // must have elements of one type.
  for (const std::string& l :
       {std::string(), printed({{19, "UNIT"}, {24, "E71"}, {45, "POS  STATUS"}}), std::string()}) {
    expected.push_back(l);
  }
  for (int k = 1; k <= 51; ++k) expected.push_back(person(k));
  expected.push_back("<FF>");
  expected.insert(expected.end(), heading.begin(), heading.end());
  expected.push_back(person(52));
  expected.push_back("");
  expected.push_back(printed({{19, "UNIT"}, {24, "T11"}, {45, "POS  STATUS"}}));
  expected.push_back("");
  expected.push_back(person(53));
  EXPECT_EQ(printout(), expected);
}

// The 51st person fills the page: the next page is begun only when
// something is printed on it, the EMS patients included; and the 14th
// patient fills the page the EMS section began on: no continuation page
// follows the last patient.
TEST_F(ReportPage, APageFilledByTheLastLineBeginsNoEmptyPage) {
  auto sheets_of = [](const std::vector<std::string>& lines) {
    return std::count(lines.begin(), lines.end(), kTitle);
  };
  for (bool patients_follow : {false, true}) {
    SCOPED_TRACE(patients_follow);
    std::vector<std::string> records;
    std::vector<std::string> keys;
    for (int k = 1; k <= 51; ++k) {
      std::string id = std::to_string(10000 + k);
      records.push_back(attendance_line({.id = id}));
      keys.push_back("1001  00E71" + id);
    }
    // A fresh directory, printer and writer for each pass, so that sheets and line counts from the
    // first pass do not carry over into the second.
    TempDir dir;
    MemoryPrinter printer;
    ReportWriter writer(printer);
    testing::WalkFiles files(dir, "KZR25002.DAT", "KZR25002.RDX", records, keys, 24,
                             kAttendanceFile);
    IndexWalk lines = files.walk();
    ASSERT_TRUE(lines.advance_to("1001  00"));
    writer.start_document();  // the report's first sheet, printed before
    print_attendance(writer, labels_, "1001  00", lines, patients_follow);
    EXPECT_EQ(sheets_of(printed_lines(printer.text())), patients_follow ? 2 : 1);
  }

  std::vector<std::string> records;
  std::vector<std::string> keys;
  for (int k = 1; k <= 14; ++k) {
    std::string number = std::to_string(100 + k);
    records.push_back(patient_record({.number = number}));
    keys.push_back("1001  00" + number);
  }
  testing::WalkFiles files(dir_, "KZR25004.DAT", "KZR25004.IDX", records, keys, 19,
                           kEmsPatientFile);
  IndexWalk patients = files.walk();
  ASSERT_TRUE(patients.advance_to("1001  00"));
  writer_.start_document();
  print_ems_details(writer_, labels_, "1001  00", patients);
  // The EMS section continues on the sheet already begun and prints no title of its own; only a
  // continuation sheet would. Fourteen patients bring the line count to 4 + 14 * 4 = 60, past 57,
  // but with no fifteenth patient no new sheet follows.
  EXPECT_EQ(sheets_of(printout()), 0);
  // Two lines open the section, and each patient takes five: an empty line and four of details.
  EXPECT_EQ(printout().size(), 2u + 14 * 5);
}

TEST_F(ReportPage, EmsPatientDetails) {
  std::vector<std::string> records = {
      patient_record({}),
      // Refused, not transported, no condition given: neither label.
      patient_record({.number = "002",
                      .name = "JOHN DOE",
                      .refused = "Y",
                      .signed_refusal = "Y",
                      .transported = "0",
                      .condition = "0"}),
      patient_record({.number = "003", .transported = "6", .condition = "1", .mark = "D"}),
      patient_record({.report = "1002  00"}),
  };
  testing::WalkFiles files(dir_, "KZR25004.DAT", "KZR25004.IDX", records,
                           {"1001  00001", "1001  00002", "1001  00003", "1002  00001"}, 19,
                           kEmsPatientFile);
  IndexWalk patients = files.walk();
  ASSERT_TRUE(patients.advance_to("1001  00"));
  // The deleted third patient is passed over although it has an index entry, and the walk stops at
  // report 1002, as it does for attendance.
  print_ems_details(writer_, labels_, "1001  00", patients);
  std::vector<std::string> expected = {
      "",
      printed({{6, "EMS PATIENT DETAIL INFORMATION:"}}),
      "",
      printed({{6, "PATIENT NAME:"}, {20, "MARY MUELLER"}, {52, "REFUSED SERVICE:"}, {69, "NO"}}),
      printed({{7, "ADDRESS:"}, {20, "6931 GROVE ST"}, {52, "SIGNED REFUSAL FORM:"}, {73, "NO"}}),
      printed(
          {{7, "CITY-ST-ZIP:"}, {20, "MAPLE GROVE IL 60515"}, {52, "TRANSP TO:"}, {64, "MERCY"}}),
      printed({{7, "TELEPHONE:"},
               {20, "708-875-2707"},
               {38, "AGE:"},
               {43, "68"},
               {52, "PATIENT CONDITION:"},
               {71, "CRITICAL"}}),
      "",
      printed({{6, "PATIENT NAME:"}, {20, "JOHN DOE"}, {52, "REFUSED SERVICE:"}, {69, "YES"}}),
      printed({{7, "ADDRESS:"}, {20, "6931 GROVE ST"}, {52, "SIGNED REFUSAL FORM:"}, {73, "YES"}}),
      printed({{7, "CITY-ST-ZIP:"}, {20, "MAPLE GROVE IL 60515"}}),
      printed({{7, "TELEPHONE:"}, {20, "708-875-2707"}, {38, "AGE:"}, {43, "68"}}),
  };
  EXPECT_EQ(printout(), expected);
  EXPECT_EQ(patients.report_number(), "1002  00");
}

// Fourteen patients pass the page's 57 lines (4 for the heading, 4 for each
// patient): the section goes on on a new sheet under line 2 of the report
// and its own heading again.
TEST_F(ReportPage, EmsPatientsContinueOnANewSheet) {
  std::vector<std::string> records;
  std::vector<std::string> keys;
  std::vector<std::string> names;
  for (int k = 1; k <= 15; ++k) {
    std::string number = std::to_string(100 + k);
    names.push_back("PATIENT " + std::to_string(k));
    records.push_back(patient_record({.number = number, .name = names.back()}));
    keys.push_back("1001  00" + number);
  }
  testing::WalkFiles files(dir_, "KZR25004.DAT", "KZR25004.IDX", records, keys, 19,
                           kEmsPatientFile);
  IndexWalk patients = files.walk();
  ASSERT_TRUE(patients.advance_to("1001  00"));
  writer_.start_document();  // the report's first sheet, printed before
  print_ems_details(writer_, labels_, "1001  00", patients);

  const std::string heading = printed({{6, "EMS PATIENT DETAIL INFORMATION:"}});
  auto name_line = [](const std::string& name) {
    return printed({{6, "PATIENT NAME:"}, {20, name}, {52, "REFUSED SERVICE:"}, {69, "NO"}});
  };
  const std::vector<std::string> lines = printout();
  // The first sheet has 2 + 14 * 5 = 72 lines, the continuation heading five and the last patient
  // five, 82 in all. The page limit works on a different count, four lines per patient: after 13
  // patients it stands at 56, so the 14th still fits on the sheet.
  ASSERT_EQ(lines.size(), 2u + 14 * 5 + 5 + 5);
  EXPECT_EQ(lines[1], heading);
  EXPECT_EQ(lines[3], name_line(names[0]));
  // Each block of five begins with its empty line, hence the + 1 to reach the name: index 68 for
  // patient 14 and, behind the five heading lines, 78 for patient 15.
  EXPECT_EQ(lines[2 + 13 * 5 + 1], name_line(names[13]));
  const std::vector<std::string> continued(lines.begin() + 2 + 14 * 5,
                                           lines.begin() + 2 + 14 * 5 + 5);
  EXPECT_EQ(continued, (std::vector<std::string>{"<FF>", "", kTitle, "", heading}));
  EXPECT_EQ(lines[2 + 14 * 5 + 5 + 1], name_line(names[14]));
}

}  // namespace
}  // namespace firelog
