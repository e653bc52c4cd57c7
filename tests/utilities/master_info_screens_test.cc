#include "utilities/master_info_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "utilities/logtools_fixture.h"

namespace firelog {
namespace {

using testing::RecordBytes;
using testing::screen_row;
using testing::snap_cursor;
using testing::snap_row;
using testing::tools_master_info;

class MasterInfoScreensTest : public testing::LogToolsTest {
 protected:
  // The record as it stands after a run.
  std::string record() const { return dir_.read("KZR25000.DAT"); }
};

// Every run ends back on the menu; F1 there and on LOGHOME signs off.
constexpr std::string_view kSignOff = "{F1}{F1}";

TEST_F(MasterInfoScreensTest, WhatIsTypedIsStoredFittedToItsField) {
  static const struct {
    const char* what;
    const char* keys;  // after choosing function 1
    int position;
    const char* stored;
  } cases[] = {
      // F1 on the first field writes the record back as it was, 1106-1110 too.
      {"nothing changed", "{F1}", 1, "FIRE        "},
      {"station 3", "{ENTER*7}7{ENTER}{F1}", 65, " 7"},
      {"station 5 of two digits", "{ENTER*9}21{F1}", 69, "21"},
      {"station emptied", "{ENTER*6} {ENTER}{F1}", 63, "  "},
      {"call title 2", "{ENTER}ENGINE{ENTER}{F1}", 13, "ENGINE      "},
      {"call title longer than its field", "ENGINE COMPANY{F1}", 1, "ENGINE COMPA"},
      // The first hospital, then F1 on the second.
      {"hospital 1", "{ENTER*20}CITY HOSPITAL{ENTER}{F1}", 131, "CITY HOSPITAL  "},
      {"police department 5", "{ENTER*19}SHERIFF{ENTER}{F1}", 121, "SHERIFF   "},
      // A function key other than F1 keeps the value and goes on.
      {"F3 on title 1", "{F3}RESCUE 2{ENTER}{F1}", 13, "RESCUE 2    "},
      {"equipment 16", "{ENTER*25}Y{ENTER*15}TOWER{ENTER}{F1}", 656,
       "TOWER                         "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    testing::RunResult r = run("1" + std::string(c.keys) + std::string(kSignOff));
    EXPECT_EQ(r.status, 0);
    std::string expected = RecordBytes(tools_master_info()).put(c.position, c.stored).str();
    EXPECT_EQ(record(), expected);
    EXPECT_EQ(r.chain, (std::vector<std::string>{"LOGHOME", "LOGTOOLS", "LOGHOME"}));
  }
}

// A record cut short (a damaged file) shows what it holds, and leaving at
// once writes those bytes back, blanks after them, instead of blanks over
// the values it kept.
TEST_F(MasterInfoScreensTest, ARecordCutShortKeepsWhatItHolds) {
  const std::string kept = tools_master_info().substr(0, 600);
  dir_.write("KZR25000.DAT", kept);
  testing::RunResult r = run("1{SNAP}{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(snap_row(r.snaps.at(0), 4).substr(15, 12), "FIRE        ");
  EXPECT_EQ(record(), kept + std::string(510, ' '));
}

// "N" to "DATA CORRECT" on KZS27002 goes back to description 1 with every
// description as last entered; nothing is written until "Y" or F1.
TEST_F(MasterInfoScreensTest, NoOnTheEquipmentScreenStartsItAgainWithoutWriting) {
  const std::string to_equipment = "1{ENTER*25}Y";
  testing::RunResult r = run(to_equipment + "PUMPER{ENTER}{ENTER*29}N{SNAP}");
  EXPECT_EQ(r.status, 3);  // waiting on description 1
  EXPECT_EQ(record(), tools_master_info());
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 5).substr(10, 30), "PUMPER" + std::string(24, ' '));
  EXPECT_EQ(snap_row(r.snaps[0], 6).substr(10, 30), "AIR BAGS" + std::string(22, ' '));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "5,11");

  r = run(to_equipment + "PUMPER{ENTER}{ENTER*29}N{ENTER*30}Y" + std::string(kSignOff));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(record(), RecordBytes(tools_master_info()).put(206, "PUMPER      ").str());
}

TEST_F(MasterInfoScreensTest, NoOnTheFirstScreenGoesBackToItsFirstField) {
  testing::RunResult r = run("1ENGINE{ENTER}{ENTER*24}N{SNAP}{F1}" + std::string(kSignOff));
  EXPECT_EQ(snap_cursor(r.snaps[0]), "6,16");
  EXPECT_EQ(record(), RecordBytes(tools_master_info()).put(1, "ENGINE      ").str());
}

// Backspace in the first position of "DATA CORRECT" asks again, but each
// press moves entry back one field: "Y" then resumes that many fields
// before the answer, and the answer is asked again when entry reaches it.
TEST_F(MasterInfoScreensTest, BackingOutOfTheAnswerResumesThatManyFieldsBack) {
  static const struct {
    const char* presses;
    int position;  // of the hospital the resumed entry changes
  } cases[] = {
      {"{BS}", 191},      // hospital 5
      {"{BS}{BS}", 176},  // hospital 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presses);
    SetUp();
    testing::RunResult r = run("1{ENTER*25}" + std::string(c.presses) + "YX{ENTER}" +
                               std::string(c.position == 176 ? "{ENTER}" : "") + "{SNAP}Y{F1}" +
                               std::string(kSignOff));
    EXPECT_EQ(snap_cursor(r.snaps[0]), "22,50");
    EXPECT_EQ(snap_row(r.snaps[0], 1).substr(0, 8), "KZS27001");
    EXPECT_EQ(record(), RecordBytes(tools_master_info()).put(c.position, "X              ").str());
  }
}

TEST_F(MasterInfoScreensTest, OnlyYesOrNoEndTheAnswer) {
  testing::RunResult r = run("1{ENTER*25}X{F1}{F2}{ENTER}{SNAP}");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(snap_cursor(r.snaps[0]), "22,50");
  EXPECT_EQ(record(), tools_master_info());
}

TEST_F(MasterInfoScreensTest, ShowsTheValuesOnFile) {
  testing::RunResult r = run("1{SNAP}");
  const std::string& s = r.snaps[0];
  EXPECT_EQ(snap_row(s, 1),
            screen_row({{1, "KZS27001"}, {32, "MASTER INFORMATION"}, {71, "F1=MENU"}}));
  EXPECT_EQ(
      snap_row(s, 4),
      screen_row(
          {{16, "FIRE"}, {29, "RESCUE"}, {42, "HAZARD"}, {55, "SERVICE"}, {68, "FALSE ALARM"}}));
  EXPECT_EQ(snap_row(s, 8), screen_row({{2, "STATIONS ARE NUMBERED:   1   2   3   4  12"}}));
  EXPECT_EQ(snap_row(s, 14), screen_row({{6,
                                          "MAPLE PD       COUNTY SO      STATE PD       "
                                          "RAILROAD       FOREST PD"}}));
  EXPECT_EQ(snap_row(s, 18), screen_row({{2,
                                          "ST. MARY'S      MERCY GENERAL   COUNTY GENERAL  "
                                          "GOOD SAMARITAN  CHILDRENS MEM."}}));
  EXPECT_EQ(snap_row(s, 22), screen_row({{31, "DATA CORRECT (Y/N) _"}}));
  EXPECT_EQ(snap_cursor(s), "6,16");
}

// A new KZR25000.DAT without its record: the screens show blanks and the
// record written is the one filled in.
TEST_F(MasterInfoScreensTest, AMissingRecordIsFilledInAndWritten) {
  dir_.write("KZR25000.DAT", "");
  testing::RunResult r = run("1FIRE{ENTER}{F1}" + std::string(kSignOff));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(record(), RecordBytes(1110).put(1, "FIRE").str());
}

}  // namespace
}  // namespace firelog
