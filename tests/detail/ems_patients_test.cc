/*
 * Plays sessions of the EMS patient program KZA25003 and checks its screen, the cursor and the
 * stored files. Starting from one patient of report 123-4, the keys follow the program's order:
 * action, report number and suffix, patient number, eleven data fields, then the DATA CORRECT
 * answer. {SNAP} captures the screen in the middle of the keys, and F1 leaves from a field that
 * lets it. Added records join the data file at its end, while the index comes out sorted by key.
 */
#include "detail/ems_patients.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "detail/detail_fixture.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::index_entry;
using testing::record_of;
using testing::RunResult;
using testing::screen_row;
using testing::snap_cursor;
using testing::snap_row;

// The five hospitals of the master information, at positions 131, 146, 161,
// 176 and 191; two of them fill all fifteen characters.
const std::string kHospitals[] = {"MERCY GENERAL", "ST. LUKE'S", "UNIVERSITY HOSP", "CHILDREN'S",
                                  "VETERANS AFFAIR"};
// Each name takes fifteen positions, so hospital k starts at 131 + 15 * (k - 1): hospital 4 at
// 176.
const std::string kMasterInfo = record_of(1110, {{131, "MERCY GENERAL"},
                                                 {146, "ST. LUKE'S"},
                                                 {161, "UNIVERSITY HOSP"},
                                                 {176, "CHILDREN'S"},
                                                 {191, "VETERANS AFFAIR"}});

// The one patient on file: number 5 of report 123-4, telephone 217-555-1234,
// age 45, service not refused, taken to hospital 3 in good condition.
// Positions 119-120 hold bytes no program wrote.
const std::string kPatient5 = record_of(120, {{1, "123   04005DOE, JOHN"},
                                              {42, "12 ELM ST"},
                                              {72, "SPRINGFIELD IL 62701"},
                                              {102, "217555123445NN31"},
                                              {119, "QZ"}});
// The key is eleven characters: six for the number, two for the suffix and three for the patient;
// the 1 is the record number in the data file.
const std::string kIndex5 = index_entry("123   04005", 1);

// Counters of EOD25.DAT: two response records (E(3)) and one live patient
// (E(4)); the others are there to be kept.
const std::vector<float> kCounters = {0, 0, 2, 1, 5, 6, 7, 8, 9, 10};

// Patient 2, Richard Roe, with nothing but his name until field 12.
constexpr std::string_view kStartRoe = "A123{ENTER}4{ENTER}2{ENTER}ROE, RICHARD{ENTER}{ENTER*6}";

// Chosen with "3" on LOGPOST's menu.
const testing::DetailProgramFiles kEmsPatientFiles = {"KZA25003", "3", "KZR25004.DAT",
                                                      "KZR25004.IDX", 4};

class EmsPatientsTest : public testing::DetailProgramTest {
 protected:
  EmsPatientsTest() : DetailProgramTest(kEmsPatientFiles, kPatient5, kIndex5, kCounters) {}

  // The master information supplies the hospital names painted on the screen; restore_files() does
  // not write it again.
  void SetUp() override {
    DetailProgramTest::SetUp();
    dir_.write("KZR25000.DAT", kMasterInfo);
  }
};

TEST_F(EmsPatientsTest, PaintsKZS25007WithTheHospitals) {
  RunResult r = run("{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  testing::expect_screen(
      r.snaps[0],
      {"KZS25007                      CORRECT DETAIL ITEMS                    F1=MENU",
       "",
       "                               EMS PATIENT DETAIL",
       "",
       "                        _ (A=ADD, C=CHANGE, D=DELETE)",
       "",
       "                        ENTER REPORT NO ______-__ ID NO ___",
       "",
       "                    PATIENT NAME       ______________________________",
       "                      ADDRESS          ______________________________",
       "                      CITY-ST-ZIP      ______________________________",
       "                      TELEPHONE        ___-___-____      AGE  __",
       "                    REFUSED SERVICE    _   (Y/N)",
       "                    SIGNED REFUSAL     _   (Y/N)",
       "                      FORM ATTACHED",
       "                    TRANSPORTED TO     _   1=MERCY GENERAL    4=CHILDREN'S",
       "                                           2=ST. LUKE'S       5=VETERANS AFFAIR",
       "                                           3=UNIVERSITY HOSP  6=OTHER",
       "",
       "                    PATIENT CONDITION  _   1=GOOD             3=CRITICAL",
       "                      UPON ARRIVAL AT      2=FAIR             4=OTHER",
       "                      HOSPITAL",
       "",
       "                              DATA CORRECT (Y/N) _",
       ""});
  EXPECT_EQ(snap_cursor(r.snaps[0]), "5,25");
}

// The choices run down two columns, 1 to 3 on the left, 4 and 5 on the right, so names painted in
// the wrong order would stand beside another hospital's number.
TEST_F(EmsPatientsTest, EachHospitalStandsBesideItsOwnChoice) {
  RunResult r = run("{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  const std::string& screen = r.snaps[0];
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    // The label "k=" of TRANSPORTED TO, wherever the screen puts it.
    const std::string label = std::to_string(k) + "=";
    int found = 0;
    for (int row = 16; row <= 18; ++row) {
      const std::string text = snap_row(screen, row);
      // Searching on from at + 1 finds a label painted twice, which the count below then rejects.
      for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) {
        ++found;
        EXPECT_EQ(text.substr(at + 2, 15), screen_row({{1, kHospitals[k - 1]}}).substr(0, 15));
      }
    }
    EXPECT_EQ(found, 1);
  }
  EXPECT_EQ(snap_row(screen, 16),
            screen_row({{21, "TRANSPORTED TO     _   1=MERCY GENERAL    4=CHILDREN'S"}}));
  EXPECT_EQ(snap_row(screen, 17), screen_row({{44, "2=ST. LUKE'S       5=VETERANS AFFAIR"}}));
  EXPECT_EQ(snap_row(screen, 18), screen_row({{44, "3=UNIVERSITY HOSP  6=OTHER"}}));
  EXPECT_EQ(r.chain, straight_back());
}

// The first Y refuses service and the second signs the refusal; the cursor then goes straight to
// the answer at 24,50, and both skipped fields show 0. In the record, positions 102 to 117 hold
// ten telephone digits, two of age, the two Y/N answers, then hospital and condition:
// 000000000000YY00.
TEST_F(EmsPatientsTest, SignedRefusalSkipsTransportAndConditionAndStoresZeros) {
  RunResult r = run(std::string(kStartRoe) + "YY{SNAP}Y{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_cursor(r.snaps[0]), "24,50");
  EXPECT_EQ(snap_row(r.snaps[0], 16).substr(39, 1), "0");
  EXPECT_EQ(snap_row(r.snaps[0], 20).substr(39, 1), "0");
  const std::string roe =
      record_of(120, {{1, "123   04002ROE, RICHARD"}, {102, "000000000000YY00"}});
  EXPECT_EQ(r.chain, through_sort());
  // Roe is record 2 in the data file but first in the index, as 123   04002 sorts before 123
  // 04005.
  expect_files(kPatient5 + roe, index_entry("123   04002", 2) + kIndex5, 2);
}

// Choice 6 has no hospital name behind it, yet is stored as typed: NN62 ends in hospital 6 and
// condition 2. The snapshot falls between those two keys, so the cursor already waits in the
// condition.
TEST_F(EmsPatientsTest, TransportedToOtherIsStoredAsSix) {
  RunResult r = run(std::string(kStartRoe) + "NN6{SNAP}2Y{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 16),
            screen_row({{21, "TRANSPORTED TO     6   1=MERCY GENERAL    4=CHILDREN'S"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 18), screen_row({{44, "3=UNIVERSITY HOSP  6=OTHER"}}));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "20,40");
  const std::string roe =
      record_of(120, {{1, "123   04002ROE, RICHARD"}, {102, "000000000000NN62"}});
  expect_files(kPatient5 + roe, index_entry("123   04002", 2) + kIndex5, 2);
}

// An entered 0 fills each telephone part with zeros: 000, 000 and 0000. The second half of the
// keys calls the new patient up with C in the same run, before KZSORT has sorted the index, so the
// lookup must find an entry added moments ago.
TEST_F(EmsPatientsTest, TelephoneOfZerosIsTenZerosShownWithItsDashes) {
  RunResult r =
      run("A123{ENTER}4{ENTER}2{ENTER}ROE, RICHARD{ENTER}1 MAIN ST{ENTER}SPRINGFIELD{ENTER}"
          "0{ENTER}0{ENTER}0{ENTER}30NN12Y"
          "C123{ENTER}4{ENTER}2{ENTER}{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 12),
            screen_row({{23, "TELEPHONE        000-000-0000      AGE  30"}}));
  const std::string roe = record_of(120, {{1, "123   04002ROE, RICHARD"},
                                          {42, "1 MAIN ST"},
                                          {72, "SPRINGFIELD"},
                                          {102, "000000000030NN12"}});
  expect_files(kPatient5 + roe, index_entry("123   04002", 2) + kIndex5, 2);
}

// The check for a duplicate has to cover both the index as opened and the entries added since. The
// refused third attempt clears the report and patient fields and returns to 7,41, while the two
// good additions stand.
TEST_F(EmsPatientsTest, TwoPatientsOfOneReportInOneRunAndAThirdRefused) {
  static const char* const kThirdAttempts[] = {
      "A123{ENTER}4{ENTER}2{ENTER}",  // added in this run: only in the unsorted tail
      "A123{ENTER}4{ENTER}5{ENTER}",  // in the sorted index
  };
  for (const char* third : kThirdAttempts) {
    SCOPED_TRACE(third);
    // Without this the second pass would find Roe and Poe already stored by the first, and their
    // additions would be refused.
    restore_files();
    RunResult r =
        run(std::string(kStartRoe) + "NN12Y" +
            "A123{ENTER}4{ENTER}3{ENTER}POE, PAT{ENTER}{ENTER*6}NN41Y" + third + "{SNAP}{F1}");
    ASSERT_EQ(r.snaps.size(), 2u);
    EXPECT_EQ(snap_row(r.snaps[0], 24).substr(0, 30),
              screen_row({{1, "DETAIL ALREADY ON FILE"}}).substr(0, 30));
    EXPECT_EQ(snap_row(r.snaps[0], 7), screen_row({{25, "ENTER REPORT NO ______-__ ID NO ___"}}));
    EXPECT_EQ(snap_cursor(r.snaps[0]), "7,41");
    const std::string roe =
        record_of(120, {{1, "123   04002ROE, RICHARD"}, {102, "000000000000NN12"}});
    const std::string poe = record_of(120, {{1, "123   04003POE, PAT"}, {102, "000000000000NN41"}});
    EXPECT_EQ(r.chain, through_sort());
    // The data file keeps the order of entry, records 1 to 3; the index is in key order, so its
    // record numbers run 2, 3, 1.
    expect_files(kPatient5 + roe + poe,
                 index_entry("123   04002", 2) + index_entry("123   04003", 3) + kIndex5, 3);
  }
}

// After N the entered values stay in their fields, so eleven Enters accept them again, from the
// name through the condition, with the telephone counting as three fields. The Y then stores them.
TEST_F(EmsPatientsTest, NoAtDataCorrectKeepsTheReportAndPatientAndStartsAtTheName) {
  RunResult r = run(std::string(kStartRoe) + "NN12N{SNAP}{ENTER*11}Y{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_cursor(r.snaps[0]), "9,40");
  EXPECT_EQ(snap_row(r.snaps[0], 5).substr(24, 1), "A");
  EXPECT_EQ(snap_row(r.snaps[0], 7), screen_row({{25, "ENTER REPORT NO 123   -04 ID NO   2"}}));
  EXPECT_EQ(snap_row(r.snaps[0], 24).substr(30),
            std::string("DATA CORRECT (Y/N) _") + std::string(30, ' '));
  const std::string roe =
      record_of(120, {{1, "123   04002ROE, RICHARD"}, {102, "000000000000NN12"}});
  expect_files(kPatient5 + roe, index_entry("123   04002", 2) + kIndex5, 2);
}

TEST_F(EmsPatientsTest, ChangeShowsThePatientAsStored) {
  RunResult r = run("C123{ENTER}4{ENTER}5{ENTER}{SNAP}{F1}");
  ASSERT_EQ(r.snaps.size(), 2u);
  const std::string& s = r.snaps[0];
  EXPECT_EQ(snap_row(s, 9),
            screen_row({{21, "PATIENT NAME       DOE, JOHN_____________________"}}));
  EXPECT_EQ(snap_row(s, 10), screen_row({{23, "ADDRESS          12 ELM ST_____________________"}}));
  EXPECT_EQ(snap_row(s, 11), screen_row({{23, "CITY-ST-ZIP      SPRINGFIELD IL 62701__________"}}));
  EXPECT_EQ(snap_row(s, 12), screen_row({{23, "TELEPHONE        217-555-1234      AGE  45"}}));
  EXPECT_EQ(snap_row(s, 13), screen_row({{21, "REFUSED SERVICE    N   (Y/N)"}}));
  EXPECT_EQ(snap_row(s, 14), screen_row({{21, "SIGNED REFUSAL     N   (Y/N)"}}));
  EXPECT_EQ(snap_row(s, 16).substr(39, 1), "3");
  EXPECT_EQ(snap_row(s, 20).substr(39, 1), "1");
  EXPECT_EQ(snap_cursor(s), "9,40");
}

// What was typed before the minus is dropped along with it: 4 over the age 45 gives 45 back, and
// 21 over the area code gives 217 back. The telephone case compares all three parts, so a change
// to a neighbour would show.
TEST_F(EmsPatientsTest, ARefusedMinusPutsTheFieldBackAsItStood) {
  static const RefusedMinus cases[] = {
      {"A123{ENTER}0-", 7, 48, "__", "7,48"},
      {"A123{ENTER}4{ENTER}2-", 7, 57, "___", "7,57"},
      // The stored age, typed over and then refused.
      {"C123{ENTER}4{ENTER}5{ENTER}{ENTER*6}4-", 12, 63, "45", "12,63"},
      {"C123{ENTER}4{ENTER}5{ENTER}{ENTER*3}21-", 12, 40, "217-555-1234", "12,40"},
  };
  for (const RefusedMinus& c : cases) expect_refused_minus(c);
}

// Deleting the only patient empties both files and sets the counter to 0 by way of KZSORT. A
// change keeps the key, so index and counter stay and no sort follows. Its six Enters pass the
// name, address, city and telephone; 46 fills the age and moves on by itself, and four more Enters
// reach the answer.
TEST_F(EmsPatientsTest, LeavingRebuildsSortsOrGoesStraightBack) {
  // Patient 5 changed: age 46; the bytes after position 118 stay.
  const std::string changed = record_of(120, {{1, "123   04005DOE, JOHN"},
                                              {42, "12 ELM ST"},
                                              {72, "SPRINGFIELD IL 62701"},
                                              {102, "217555123446NN31"},
                                              {119, "QZ"}});
  static const struct {
    const char* what;
    std::string keys;
    std::string data;
    std::string index;
    float patients;
    bool sorted;
  } cases[] = {
      {"deleted", "D123{ENTER}4{ENTER}5{ENTER}Y{F1}", "", "", 0, true},
      {"changed", "C123{ENTER}4{ENTER}5{ENTER}{ENTER*6}46{ENTER*4}Y{F1}", changed, kIndex5, 1,
       false},
      {"nothing", "{F1}", kPatient5, kIndex5, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_run(c.keys, c.sorted, c.data, c.index, c.patients);
  }
}

// The report is looked up once the suffix is entered, the patient once its number is. D on report
// 5-0 with patient 5 passes the first check and fails the second, since patient 5 belongs to
// report 123-4. After a refusal the action letter stays in force, so the later keys begin with the
// report number.
TEST_F(EmsPatientsTest, MessagesAndTheFieldsTheyLeadTo) {
  static const struct {
    const char* keys;
    const char* message;
    const char* cursor;
  } cases[] = {
      {"A999{ENTER}0{ENTER}", "REPORT NOT ON FILE", "7,41"},
      {"C123{ENTER}4{ENTER}9{ENTER}", "DETAIL NOT ON FILE", "7,41"},
      {"D5{ENTER}0{ENTER}5{ENTER}", "DETAIL NOT ON FILE", "7,41"},
      // Each check clears the message line first.
      {"A999{ENTER}0{ENTER}123{ENTER}4{ENTER}", "", "7,57"},
      {"C123{ENTER}4{ENTER}9{ENTER}123{ENTER}4{ENTER}5{ENTER}", "", "9,40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    RunResult r = run(std::string(c.keys) + "{SNAP}");
    ASSERT_EQ(r.snaps.size(), 2u);
    // An empty message is padded to thirty blanks, so these cases check that the line was cleared.
    EXPECT_EQ(snap_row(r.snaps[0], 24).substr(0, 30), screen_row({{1, c.message}}).substr(0, 30));
    EXPECT_EQ(snap_cursor(r.snaps[0]), c.cursor);
    if (*c.message) {
      EXPECT_EQ(snap_row(r.snaps[0], 7), screen_row({{25, "ENTER REPORT NO ______-__ ID NO ___"}}));
    }
  }
}

// Each row tells where the cursor ends and whether F1 gets out from there. A value out of range is
// dropped and the field asked again: after NN, both 7 and 0 leave the cursor at 16,40, while in
// NN15 the 1 is accepted and the 5 refused at 20,40.
TEST_F(EmsPatientsTest, FieldsTakenAgainAndF2) {
  static const struct {
    const char* keys;
    const char* cursor;
    OnF1 on_f1 = OnF1::kLeaves;
  } cases[] = {
      {"X", "5,25"},
      {"A{F2}{F3}", "7,41"},
      // Backing out of the report number takes it again; once it is
      // accepted, entry goes on at the field before it.
      {"A123{ENTER}{BS}", "7,48"},
      {"A123{ENTER}{BS}{BS}04", "7,41"},
      // F2 in the patient number finds nothing yet: the field again.
      {"A123{ENTER}4{ENTER}{F2}", "7,57"},
      {"C123{ENTER}4{ENTER}5{F2}", "7,57"},
      // F2 on a change goes on to the answer; on an addition to the next
      // field, once the field holds a value it accepts.
      {"C123{ENTER}4{ENTER}5{ENTER}{F2}", "24,50", OnF1::kHolds},
      {"A123{ENTER}4{ENTER}2{ENTER}{F2}", "10,40"},
      {"A123{ENTER}4{ENTER}2{ENTER}ROE{ENTER}{ENTER*6}{F2}", "13,40", OnF1::kHolds},
      {"A123{ENTER}4{ENTER}2{ENTER}ROE{ENTER}{ENTER*6}NN{F2}", "16,40"},
      // The Y/N fields are asked until they hold Y or N, whatever key.
      {"A123{ENTER}4{ENTER}2{ENTER}ROE{ENTER}{ENTER*6}X{BS}", "13,40", OnF1::kHolds},
      {"C123{ENTER}4{ENTER}5{ENTER}{ENTER*7}{BS}", "12,63"},
      {"C123{ENTER}4{ENTER}5{ENTER}{ENTER*11}X{BS}{F2}", "24,50", OnF1::kHolds},
      // Transported to runs from 1 to 6, the condition from 1 to 4.
      {"A123{ENTER}4{ENTER}2{ENTER}ROE{ENTER}{ENTER*6}NN7{ENTER}0", "16,40"},
      {"A123{ENTER}4{ENTER}2{ENTER}ROE{ENTER}{ENTER*6}NN15", "20,40"},
      // F1 too: an empty refusal field or answer keeps the clerk; a field
      // holding Y or N is left.
      {"A123{ENTER}4{ENTER}2{ENTER}ROE{ENTER}{ENTER*6}", "13,40", OnF1::kHolds},
      {"A123{ENTER}4{ENTER}2{ENTER}ROE{ENTER}{ENTER*6}N", "14,40", OnF1::kHolds},
      {"C123{ENTER}4{ENTER}5{ENTER}{ENTER*7}", "13,40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    expect_cursor_only(c.keys, c.cursor, c.on_f1);
  }
}

TEST_F(EmsPatientsTest, AFileThatCannotBeOpenedIsReportedAndNothingIsWritten) {
  expect_open_failure_reported();
}

TEST_F(EmsPatientsTest, ASortRequestThatCannotBeDeletedIsReported) {
  expect_stuck_sort_request_reported();
}

// The keys are a complete addition, so the refusal comes when Y tries to store it. The N that the
// check types next leads back to the name, where F1 leaves.
TEST_F(EmsPatientsTest, NothingIsAddedToAFileEndingInPartOfARecord) {
  expect_part_record_refused(std::string(kStartRoe) + "NN12Y", "24,50");
}

}  // namespace
}  // namespace firelog
