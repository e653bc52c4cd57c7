// NERIS: a hand-built report as the incident the API takes, field by field;
// what the check finds missing; the crosswalks' errors; the times across
// 2000 and daylight saving; and every file of a seeded year against the
// API's models.
#include "app/neris/neris.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/neris/crosswalk.h"
#include "app/neris/neris_payload.h"
#include "app/neris/neris_settings.h"
#include "app/tool_run.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using Json = nlohmann::ordered_json;
using testing::record_of;
using testing::RecordBytes;
using testing::run_firelog;
using testing::TempDir;

// The department ID is also the start of the unit IDs in units.csv. The state reaches the payload
// from here, as the records built below hold only a street address and a zip code.
constexpr const char* kSettings =
    "# the department's NERIS settings\n"
    "department_neris_id = FD17031000\n"
    "time_zone = America/Chicago\n"
    "state = IL\n";

// The defaults make a complete report, one in which the check finds nothing missing. A test
// therefore sets only the fields its case is about, and whatever is then listed as missing comes
// from those.
struct Call {
  // The number is padded to six characters and followed by two more; "1001  00" is shown as
  // 1001-00 in the payload and in file names.
  std::string report = "1001  00";
  std::string date = "870915";  // yymmdd
  std::string time = "0830";
  std::string units = "E71T11";  // three characters each, from position 95
  char aid = ' ';
  std::string aid_department;  // five characters at 15
  std::string address = "4737 ROUTE 53";
  std::string zip = "60540";
  // With the default crosswalks, situation 32 becomes a medical illness, action 5 a patient
  // assessment and property 960 a street.
  std::string situation = "32";
  std::string action = "5";
  std::string property = "960";
  // Hours and minutes as hhmm. Blanks or 0000 in the arrival or in-service time count as never
  // entered.
  std::string alarm = "0830", arrival = "0836", in_service = "0930";
  std::string value_structure = "000000000";
};

// Builds the record of KZR25003.DAT for a call. Positions in put count from 1, so position 95 is
// offset 94 in the string; tests that patch the stored bytes afterwards must subtract that one.
std::string response(const Call& c) {
  RecordBytes r(1145);
  r.put(1, c.report).put(9, "0000").put(13, "6").put(14, std::string(1, c.aid));
  if (!c.aid_department.empty()) r.put(15, c.aid_department);
  r.put(95, c.units).put(216, c.value_structure);
  r.put(920, c.date).put(926, c.time);
  std::string address = c.address;
  // Forty characters from position 932 end at 971, just before the zip code at 972, so a longer
  // address is cut rather than run into it.
  address.resize(40, ' ');
  r.put(932, address).put(972, c.zip);
  return r;
}

// Builds the record of KZR04001.DAT for the same call. It carries the same report number and date
// as the response record, and adds the times and the codes that the crosswalks translate.
std::string incident(const Call& c) {
  RecordBytes r(450);
  // The date is turned round to mmddyy here, while the response record keeps yymmdd: 870915 is
  // stored as 091587.
  r.put(1, c.report)
      .put(11, c.date.substr(2, 2) + c.date.substr(4, 2) + c.date.substr(0, 2))
      .put(18, c.alarm)
      .put(22, c.arrival)
      .put(26, c.in_service)
      .put(30, c.situation)
      .put(32, c.action)
      .put(34, c.property);
  return r;
}

// One person's line for a unit at a call. The number of such lines for a unit becomes its staffing
// in the payload. The date and times are those of a default Call.
std::string attendance(std::string_view report, std::string_view unit) {
  return record_of(60, {{1, report},
                        {9, "00101"},
                        {14, "HARRISON R          "},
                        {34, "OD"},
                        {36, unit},
                        {39, "0930"},
                        {43, "ENG"},
                        {46, "870915"},
                        {52, "0830"}});
}

std::string patient(std::string_view report, char refused, char hospital) {
  // The two views point at the by-value parameters, so they are good only until this function
  // returns; the record is handed back as a string of its own. Y in position 114 is a patient who
  // refused care, and 1 in position 116 one taken by an EMS unit.
  return record_of(120, {{1, report},
                         {9, "001"},
                         {12, "DOE JANE"},
                         {112, "54"},
                         {114, std::string_view(&refused, 1)},
                         {115, "N"},
                         {116, std::string_view(&hospital, 1)},
                         {117, "2"}});
}

// A data directory with `calls`, and a configuration folder whose
// crosswalks give E71, T11 and the aid department 06013 their NERIS IDs.
struct Department {
  TempDir data;
  TempDir config;
  // Each call goes into both files in the order given, so record n of one belongs to record n of
  // the other. A test may add or replace files afterwards, as nothing is read before incidents()
  // is called.
  explicit Department(const std::vector<Call>& calls) {
    std::string responses, incidents;
    for (const Call& c : calls) {
      responses += response(c);
      incidents += incident(c);
    }
    data.write("KZR25003.DAT", responses);
    data.write("KZR04001.DAT", incidents);
    data.write("NERIS.CFG", kSettings);
    config.write("units.csv",
                 "unit,neris_unit_id\nE71,FD17031000S007UE71\nT11,FD17031000S001UT11\n");
    config.write("aid_departments.csv",
                 "mutual_aid_id,neris_department_id,aid_type\n06013,FD17030601,IN_LIEU_AID\n");
  }

  // Reads the folders afresh on each call, by the same steps an export needs: the settings, then
  // the crosswalks, then the walk over the reports. An empty period takes in all of them.
  std::vector<NerisIncident> incidents(const NerisPeriod& period = {}) const {
    NerisSettings settings;
    // EXPECT is used here rather than ASSERT, which can return only from a function without a
    // result.
    EXPECT_TRUE(read_neris_settings(data.dir(), settings).is_ok());
    Crosswalks crosswalks;
    std::vector<std::string> errors;
    EXPECT_TRUE(load_crosswalks(real_file_system(), config.path(), crosswalks, errors).is_ok());
    std::vector<NerisIncident> out;
    EXPECT_TRUE(
        for_each_neris_incident(data.dir(), settings, crosswalks, period, [&](NerisIncident& i) {
          // The incident is copied, so that the list can be looked at after the walk and after the
          // folders are gone.
          out.push_back(i);
          return Status::ok();
        }).is_ok());
    return out;
  }
};

TEST(NerisPayload, AHandBuiltMedicalCallFieldByField) {
  Department fd({Call{}});
  // Two lines for E71 and one for T11 give the staffing of 2 and 1 expected below.
  fd.data.write("KZR25002.DAT", attendance("1001  00", "E71") + attendance("1001  00", "E71") +
                                    attendance("1001  00", "T11"));
  // The first patient was treated and transported, the second refused both, which gives the two
  // entries of medical_details in this order.
  fd.data.write("KZR25004.DAT", patient("1001  00", 'N', '1') + patient("1001  00", 'Y', '0'));
  const std::vector<NerisIncident> got = fd.incidents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].missing, std::vector<std::string>{});
  // The same location is expected under base and under dispatch, so it is written once and put
  // into both places.
  const Json location = Json::parse(R"({"complete_number": "4737", "number": 4737,
      "street": "ROUTE 53", "state": "IL", "postal_code": "60540"})");
  // The offset is -05:00 because Chicago is on daylight time on 15 September. The alarm time of
  // 0830 serves for all three call times; arrival and in-service times are given to both units
  // alike.
  const Json expected = Json::parse(R"({
    "base": {"department_neris_id": "FD17031000", "incident_number": "1001-00",
             "location": )" + location.dump() +
                                    R"(,
             "location_use": {"use_type": "ROADWAY_ACCESS||STREET"}},
    "incident_types": [{"primary": true, "type": "MEDICAL||ILLNESS||NO_APPROPRIATE_CHOICE"}],
    "actions_tactics": {"action_noaction": {"type": "ACTION",
                        "actions": ["EMERGENCY_MEDICAL_CARE||PATIENT_ASSESSMENT"]}},
    "dispatch": {"incident_number": "1001-00",
                 "call_arrival": "1987-09-15T08:30:00-05:00",
                 "call_answered": "1987-09-15T08:30:00-05:00",
                 "call_create": "1987-09-15T08:30:00-05:00",
                 "location": )" + location.dump() +
                                    R"(,
                 "unit_responses": [
                   {"unit_neris_id": "FD17031000S007UE71", "reported_unit_id": "E71"},
                   {"unit_neris_id": "FD17031000S001UT11", "reported_unit_id": "T11"}]},
    "unit_responses": [
      {"unit_neris_id": "FD17031000S007UE71", "reported_unit_id": "E71", "staffing": 2,
       "on_scene": "1987-09-15T08:36:00-05:00", "unit_clear": "1987-09-15T09:30:00-05:00"},
      {"unit_neris_id": "FD17031000S001UT11", "reported_unit_id": "T11", "staffing": 1,
       "on_scene": "1987-09-15T08:36:00-05:00", "unit_clear": "1987-09-15T09:30:00-05:00"}],
    "medical_details": [
      {"patient_care_evaluation": "PATIENT_EVALUATED_CARE_PROVIDED",
       "transport_disposition": "TRANSPORT_BY_EMS_UNIT"},
      {"patient_care_evaluation": "PATIENT_REFUSED_EVALUATION_CARE",
       "transport_disposition": "PATIENT_REFUSED_TRANSPORT"}]
  })");
  // Comparing one top-level field at a time lets a failure name the field instead of printing two
  // whole payloads.
  for (const auto& [field, value] : expected.items()) {
    EXPECT_EQ(got[0].payload[field], value) << field;
  }
  // The loop passes over fields it does not expect; the count finds those.
  EXPECT_EQ(got[0].payload.size(), expected.size());
  // No name of a patient anywhere in it.
  EXPECT_EQ(got[0].payload.dump().find("DOE"), std::string::npos);
}

TEST(NerisPayload, AidAndWhatTheCheckFindsMissing) {
  // A call on which aid was given. It is complete, and shows how aid, an action that is no action,
  // and a value without a place in the payload are treated.
  Call aid;
  aid.report = "1002  00";
  aid.aid = 'G';
  aid.aid_department = "06013";
  aid.situation = "55";
  aid.action = "6";
  // Nine digits, here 50000. NERIS is not sent this amount, so it appears in not_carried and does
  // not make the report incomplete.
  aid.value_structure = "000050000";
  // Each field set here is blank, zero or without a row in its crosswalk. The property use of 000
  // is not among the complaints expected below, so it does not hold a report back.
  Call missing;
  missing.report = "1003  00";
  missing.units = "E99";
  missing.address = "";
  missing.zip = "00000";
  missing.situation = "98";
  missing.property = "000";
  // A structure fire, given a patient below. That makes two complaints: patients on a call that is
  // not medical, and the modules a structure fire needs.
  Call fire;
  fire.report = "1004  00";
  fire.situation = "11";
  Department fd({aid, missing, fire});
  fd.data.write("KZR25004.DAT", patient("1004  00", 'N', '0'));
  const std::vector<NerisIncident> got = fd.incidents();
  // An ASSERT, since the indexes below would run past the end of a shorter list.
  ASSERT_EQ(got.size(), 3u);

  EXPECT_EQ(got[0].missing, std::vector<std::string>{});
  EXPECT_EQ(got[0].payload["aids"], Json::parse(R"([{"department_neris_id": "FD17030601",
      "aid_type": "IN_LIEU_AID", "aid_direction": "GIVEN"}])"));
  EXPECT_EQ(got[0].payload["actions_tactics"],
            Json::parse(R"({"action_noaction": {"type": "NOACTION",
                            "noaction_type": "STAGED_STANDBY"}})"));
  EXPECT_EQ(got[0].not_carried.size(), 1u);  // the estimated value

  // The list is compared whole, so the order of the complaints is part of what is tested.
  EXPECT_EQ(got[1].missing,
            (std::vector<std::string>{"situation found 98 has no row in situation_found.csv",
                                      "no address", "no zip code",
                                      "unit E99 has no NERIS unit ID in units.csv"}));
  ASSERT_EQ(got[2].missing.size(), 2u);
  EXPECT_EQ(got[2].missing[0],
            "1 EMS patients on a call whose type "
            "FIRE||STRUCTURE_FIRE||ROOM_AND_CONTENTS_FIRE is not MEDICAL");
  EXPECT_NE(got[2].missing[1].find("structure fire needs the smoke alarm"), std::string::npos);
}

// NERIS asks the alarm and suppression modules of a structure fire unless
// the department only gave support to another's.
TEST(NerisPayload, AStructureFireNeedsItsModulesUnlessOnlySupportWasGiven) {
  static const struct {
    char aid;
    const char* department;
    bool modules_missing;
  } kCases[] = {
      {' ', "", true},
      {'G', "06022", false},  // support given
      {'G', "06013", true},   // in lieu of the other department
      {'R', "06022", true},   // support received: the fire is the department's own
  };
  for (const auto& c : kCases) {
    Call fire;
    fire.situation = "11";
    fire.aid = c.aid;
    fire.aid_department = c.department;
    Department fd({fire});
    // Replaces the file the constructor wrote, so that one department has aid in lieu and the
    // other support. It must be written before incidents() reads the folder.
    fd.config.write("aid_departments.csv",
                    "mutual_aid_id,neris_department_id,aid_type\n"
                    "06013,FD17030601,IN_LIEU_AID\n06022,FD17030602,SUPPORT_AID\n");
    const std::vector<NerisIncident> got = fd.incidents();
    ASSERT_EQ(got.size(), 1u);
    // The complaint about the modules is looked for in the last place of the list. The test for an
    // empty list comes first because back() needs an element.
    const bool missing = !got[0].missing.empty() &&
                         got[0].missing.back().find("structure fire needs") != std::string::npos;
    EXPECT_EQ(missing, c.modules_missing) << c.aid << " " << c.department;
    if (!c.modules_missing) {
      // Leaving the modules out must leave a report that is complete and that the models accept,
      // not merely one with a different complaint.
      EXPECT_EQ(got[0].missing, std::vector<std::string>{});
      EXPECT_EQ(incident_payload_faults(got[0].payload), std::vector<std::string>{});
    }
  }
}

// NERIS asks each unit's time on scene and clear: the call's arrival and
// in-service times, which the check asks for when they are missing.
TEST(NerisPayload, AnArrivalOrInServiceTimeMissingIsListed) {
  // Blank and 0000 are told as never entered, while 2575 was entered and is quoted, so that the
  // clerk can find it in the record.
  static const struct {
    const char* arrival;
    const char* in_service;
    std::vector<std::string> missing;
  } kCases[] = {
      {"0836", "0930", {}},
      {"    ", "0930", {"arrival time never entered"}},
      {"0836", "0000", {"time in service never entered"}},
      {"2575", "0930", {"arrival time 2575 is no time of day"}},
  };
  for (const auto& c : kCases) {
    Call call;
    call.arrival = c.arrival;
    call.in_service = c.in_service;
    // The Department and its folders last only to the end of this statement; the list is returned
    // by value and outlives them.
    const std::vector<NerisIncident> got = Department({call}).incidents();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].missing, c.missing) << c.arrival << " " << c.in_service;
  }
}

// The reports of an import cut off after its journal was written are read
// as the next start of the suite will have added them; a report whose call
// date is no day of the calendar is listed, not passed over.
TEST(NerisPayload, ACutOffImportIsReadFinishedAndAnUndatedReportIsListed) {
  Call first;
  Call undated;
  undated.report = "1003  00";
  // There is no month 13, so the report cannot be placed in the calendar.
  undated.date = "871345";
  Department fd({first, undated});
  Call added;
  added.report = "1002  00";
  const std::string responses = fd.data.read("KZR25003.DAT");
  const std::string incidents = fd.data.read("KZR04001.DAT");
  const std::string response_added = response(added), incident_added = incident(added);
  // Each APPEND names the file, its length before the change and the number of bytes that follow.
  // With two reports stored, these are 2290 and 1145 for the responses and 900 and 450 for the
  // incidents. The data files themselves are left without the third report, as after a cut between
  // journal and change.
  fd.data.write("FIRELOG.JNL",
                "FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT " + std::to_string(responses.size()) + " " +
                    std::to_string(response_added.size()) + "\n" + response_added +
                    "\nAPPEND KZR04001.DAT " + std::to_string(incidents.size()) + " " +
                    std::to_string(incident_added.size()) + "\n" + incident_added + "\nEND\n");
  const std::vector<NerisIncident> got = fd.incidents();
  ASSERT_EQ(got.size(), 3u);
  // 1002 is appended behind 1003 in the files, yet comes before it here: the reports are in order
  // of their call, with the undated one last.
  EXPECT_EQ(got[0].report_number, "1001-00");
  EXPECT_EQ(got[1].report_number, "1002-00");
  EXPECT_EQ(got[1].missing, std::vector<std::string>{});
  // Both calls have the default codes, so equal types show that the incident record was read from
  // the journal too, not just the response.
  EXPECT_EQ(got[1].payload["incident_types"], got[0].payload["incident_types"]);
  EXPECT_EQ(got[2].report_number, "1003-00");
  EXPECT_EQ(got[2].missing,
            std::vector<std::string>{"call date 871345 is no day of the calendar (YYMMDD)"});
}

// A call of 12/31/99 23:50 and one of 01/01/00 00:10 come in the order of
// the years they stand for, with the zone's offsets; in 2027 the hour
// skipped in March moves on by the hour and the hour repeated in November
// takes the earlier offset.
TEST(NerisPayload, TimesAcrossTheCenturyAndDaylightSaving) {
  // Each row is a local date and time of the records and the stamp expected for it. The offset is
  // -06:00 in winter and -05:00 in summer.
  static const struct {
    const char* date;
    const char* time;
    const char* stamp;
  } cases[] = {
      {"991231", "2350", "1999-12-31T23:50:00-06:00"},
      {"000101", "0010", "2000-01-01T00:10:00-06:00"},
      {"270314", "0230", "2027-03-14T03:30:00-05:00"},
      {"271107", "0130", "2027-11-07T01:30:00-05:00"},
      {"870701", "1200", "1987-07-01T12:00:00-05:00"},
  };
  for (const auto& c : cases) {
    // The date is passed as a number, so leading zeros are lost: 000101 becomes 101 and must still
    // be read as 1 January 2000. In the same way 0010 becomes 10, ten minutes past midnight.
    const Date d = Date::from_yymmdd(std::stod(c.date));
    const ClockTime t = ClockTime::from_hhmm(std::stod(c.time));
    std::string stamp;
    ASSERT_TRUE(local_timestamp("America/Chicago", d, t.hours, t.minutes, stamp));
    EXPECT_EQ(stamp, c.stamp) << c.date << " " << c.time;
  }
  Call late;
  late.report = "1     00";
  late.date = "991231";
  // The response record holds time and the incident record holds alarm, so both are set to keep
  // the two records in agreement.
  late.time = late.alarm = "2350";
  late.arrival = "0002";  // after midnight: the next day
  late.in_service = "0030";
  Call early;
  early.report = "2     00";
  early.date = "000101";
  early.time = early.alarm = "0010";
  early.arrival = "0015";
  early.in_service = "0100";
  // The later call is stored first, so the order expected below cannot come from the order of the
  // file. Comparing the dates as plain numbers would fail as well, since 101 is less than 991231.
  Department fd({early, late});
  // The two calls fall on the first and the last day of the period, so both ends must be counted
  // in.
  const std::vector<NerisIncident> got =
      fd.incidents({Date::from_yymmdd(991231), Date::from_yymmdd(101)});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].payload["dispatch"]["call_create"], "1999-12-31T23:50:00-06:00");
  EXPECT_EQ(got[0].payload["unit_responses"][0]["on_scene"], "2000-01-01T00:02:00-06:00");
  EXPECT_EQ(got[1].payload["dispatch"]["call_create"], "2000-01-01T00:10:00-06:00");
}

TEST(NerisCrosswalks, ABadRowNamesTheFileTheLineAndTheValue) {
  static const struct {
    const char* file;
    const char* text;
    const char* error;
  } cases[] = {
      {"situation_found.csv", "situation_found,neris_incident_type\n32,MEDICAL||NONSENSE\n",
       "line 2: \"MEDICAL||NONSENSE\" is none of NERIS's incident types"},
      {"situation_found.csv", "situation_found,neris_incident_type\n321,MEDICAL||ILLNESS\n",
       "line 2: \"321\" is not a code of 2 digits"},
      {"property_use.csv", "fixed_property_use,neris_location_use\n419,HOUSE\n",
       "line 2: \"HOUSE\" is none of NERIS's location uses"},
      {"action_taken.csv", "action_taken,neris_action\n6,NOACTION||ASLEEP\n",
       "line 2: \"NOACTION||ASLEEP\" is none of NERIS's actions and tactics"},
      {"aid_departments.csv", "mutual_aid_id,neris_department_id,aid_type\n\n06013,FD123,\n",
       "line 3: \"FD123\" is not a NERIS department ID"},
      {"aid_departments.csv", "mutual_aid_id,neris_department_id,aid_type\n06013,,HELP\n",
       "line 2: \"HELP\" is none of NERIS's aid types"},
      {"units.csv", "unit,neris_unit_id\nE71,FD17031000S007E71\n",
       "line 2: \"FD17031000S007E71\" is not a NERIS unit ID"},
      {"units.csv", "unit,neris_unit_id\nE71\n", "line 2: 2 fields wanted, not 1"},
  };
  for (const auto& c : cases) {
    // A new folder for each case holds just the one bad file, so the single error expected can
    // come from nowhere else.
    TempDir config;
    config.write(c.file, c.text);
    Crosswalks crosswalks;
    std::vector<std::string> errors;
    EXPECT_FALSE(load_crosswalks(real_file_system(), config.path(), crosswalks, errors).is_ok());
    ASSERT_EQ(errors.size(), 1u) << c.text;
    // The message must give the full path of the file ahead of the line, since a department may
    // have several of these files to correct.
    EXPECT_NE(errors[0].find((config.path() / c.file).string() + ", " + c.error), std::string::npos)
        << errors[0];
  }
  // The defaults alone are sound.
  TempDir empty;
  Crosswalks crosswalks;
  std::vector<std::string> errors;
  EXPECT_TRUE(load_crosswalks(real_file_system(), empty.path(), crosswalks, errors).is_ok());
  EXPECT_EQ(errors, std::vector<std::string>{});
  // The first payload test relies on this default row, as it writes no situation_found.csv.
  EXPECT_EQ(crosswalks.situation_found.at("32"), "MEDICAL||ILLNESS||NO_APPROPRIATE_CHOICE");
}

TEST(NerisSettings, AMissingOrBadSettingIsSaidBeforeAnythingIsWritten) {
  // A setting that is wrong is reported with its line; one that is absent has no line and is
  // reported by name.
  static const struct {
    const char* text;  // nullptr: no file
    const char* said;
  } cases[] = {
      {nullptr, "holds no NERIS.CFG"},
      {"department_neris_id = FD1703100\ntime_zone = America/Chicago\nstate = IL\n",
       "line 1: \"FD1703100\" is not a NERIS department ID"},
      {"department_neris_id = FD17031000\ntime_zone = Mars/Olympus\nstate = IL\n",
       "line 2: \"Mars/Olympus\" is no time zone"},
      {"department_neris_id = FD17031000\ntime_zone = America/Chicago\nstate = XX\n",
       "line 3: \"XX\" is no state"},
      {"department_neris_id = FD17031000\nstate = IL\n", "the setting time_zone is missing"},
      {"fdid FD17031000\n", "line 1: a line \"name = value\" wanted"},
  };
  for (const auto& c : cases) {
    TempDir data;
    // There is a report to export, so it is the settings that stop the run.
    data.write("KZR25003.DAT", response(Call{}));
    if (c.text) data.write("NERIS.CFG", c.text);
    const auto run = run_firelog({"export", "--format", "neris", "--data", data.path().string(),
                                  "--output", (data.path() / "out").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    // The output folder lies inside the data directory and must not even have been created.
    EXPECT_FALSE(data.exists("out"));
  }
}

TEST(NerisModels, TheModelsRefuseWhatTheApiWouldRefuse) {
  Department fd({Call{}});
  const Json good = fd.incidents().at(0).payload;
  // The payload has no faults before it is changed, so the one fault found in each case below
  // comes from that change.
  ASSERT_EQ(incident_payload_faults(good), std::vector<std::string>{});
  // The pointers use JSON's own form and the faults use dots and brackets: /incident_types/0/type
  // is reported as incident_types[0].type.
  static const struct {
    const char* pointer;  // JSON pointer of the value changed
    const char* value;    // the new value as JSON; nullptr: removed
    const char* fault;
  } cases[] = {
      {"/base/department_neris_id", nullptr, "base.department_neris_id: required, missing"},
      {"/dispatch/call_create", "\"1987-09-15 08:30\"",
       "dispatch.call_create: a date and time with its offset wanted"},
      {"/incident_types/0/type", "\"MEDICAL\"",
       "incident_types[0].type: \"MEDICAL\" is none of the values"},
      {"/base/location/fax", "\"555\"", "base.location.fax: not a field of LocationPayload"},
      {"/unit_responses/0/staffing", "\"2\"", "unit_responses[0].staffing: a whole number wanted"},
      {"/dispatch/unit_responses/0/unit_neris_id", "\"FD1S007UE71\"",
       "dispatch.unit_responses[0].unit_neris_id: \"FD1S007UE71\" is not of the form"},
      {"/actions_tactics/action_noaction/type", "\"MAYBE\"",
       "actions_tactics.action_noaction: type ACTION or NOACTION wanted"},
      {"/dispatch/unit_responses", nullptr, "dispatch.unit_responses: required, missing"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    Json bad = good;
    const Json::json_pointer at(c.pointer);
    if (c.value) {
      // Indexing by pointer also adds a member that is not there, which is how the unknown field
      // fax gets into the location.
      bad[at] = Json::parse(c.value);
    } else {
      // The member is erased by name from the object around it. This serves for members of
      // objects, which is what the cases remove, and not for elements of an array.
      bad[at.parent_pointer()].erase(at.back());
    }
    const std::vector<std::string> faults = incident_payload_faults(bad);
    ASSERT_EQ(faults.size(), 1u) << c.pointer;
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
}

// An export again into the same folder takes back the file it wrote before
// for a report since deleted or no longer complete, and leaves the rest.
TEST(NerisExport, AnExportAgainTakesBackWhatTheRecordsNoLongerSay) {
  // All three are complete at first, so the first export writes three files and returns 0.
  Call kept, deleted, broken;
  deleted.report = "1002  00";
  broken.report = "1003  00";
  Department fd({kept, deleted, broken});
  TempDir out;
  out.write("notes.txt", "the department's own\n");
  std::ostringstream said, err;
  ASSERT_EQ(run_neris_export(fd.data.dir(), {}, out.path(), fd.config.path(), said, err), 0)
      << said.str() << err.str();
  for (const char* name : {"1001-00.json", "1002-00.json", "1003-00.json"}) {
    EXPECT_TRUE(std::filesystem::exists(out.path() / name)) << name;
  }

  std::string responses = fd.data.read("KZR25003.DAT");
  // The records are 1145 bytes each, so 1002 starts at offset 1145 and 1003 at 2290. The deletion
  // mark is position 930 of a record, which is offset 929.
  responses[1145 + 929] = 'D';                 // 1002 deleted
  responses.replace(2 * 1145 + 94, 3, "E99");  // 1003's first unit has no NERIS ID
  fd.data.write("KZR25003.DAT", responses);
  std::ostringstream again;
  // The status is 1 this time although 1001 is written, so a caller can tell that the export did
  // not cover all the reports.
  EXPECT_EQ(run_neris_export(fd.data.dir(), {}, out.path(), fd.config.path(), again, err), 1);
  EXPECT_TRUE(std::filesystem::exists(out.path() / "1001-00.json"));
  EXPECT_FALSE(std::filesystem::exists(out.path() / "1002-00.json"));
  EXPECT_FALSE(std::filesystem::exists(out.path() / "1003-00.json"));
  EXPECT_TRUE(std::filesystem::exists(out.path() / "notes.txt"));
  const std::string text = again.str();
  EXPECT_NE(text.find("1002-00.json, written before: the report is deleted"), std::string::npos)
      << text;
  EXPECT_NE(text.find("1003-00.json, written before: the report is no longer complete"),
            std::string::npos)
      << text;
  // The deleted report is no longer counted: the two are 1001, which was written, and 1003, which
  // was not.
  EXPECT_NE(text.find("2 reports: 1 written to"), std::string::npos) << text;
}

// A seeded year with every unit and aid department given its NERIS ID:
// every file written reads back as an incident the models take, and the
// rest are listed.
TEST(NerisExport, EveryFileOfASeededYearIsAnIncidentTheModelsTake) {
  TempDir dir;
  const std::string data = (dir.path() / "data").string();
  ASSERT_EQ(run_firelog({"seed", data, "--reports", "600"}).status, 0);
  Directory(data).write_all("NERIS.CFG", kSettings).is_ok();
  const std::string config = (dir.path() / "config").string();
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // Run after XDG_CONFIG_HOME is set, so the crosswalk files are written below the temporary
  // folder and not into the configuration of whoever runs the tests.
  ASSERT_EQ(run_firelog({"neris", "crosswalk", "--write", "--data", data}).status, 0);
  const std::filesystem::path folder = dir.path() / "config/firelog/neris";
  // Every unit S<digit of its name> U<its name>; every aid department an ID.
  for (const char* name : {"units.csv", "aid_departments.csv"}) {
    std::string text = TempDir::read_file(folder / name).value_or("");
    std::string filled;
    for (const std::string& line : testing::lines_of(text)) {
      // The header lines are kept as they are; in the other lines only the first field is used and
      // the rest is written anew.
      if (line.starts_with("unit,") || line.starts_with("mutual_aid_id,")) {
        filled += line + "\n";
      } else if (std::string(name) == "units.csv") {
        const std::string unit = line.substr(0, line.find(','));
        // For unit E71 this gives FD17031000S007UE71. A shorter name is filled up with zeros after
        // the U, so E7 becomes U0E7. Names must have no more than three characters, as the
        // subtraction is unsigned and would wrap round.
        filled += unit + ",FD17031000S00" + unit.substr(1, 1) + "U" +
                  std::string(3 - unit.size(), '0') + unit + "\n";
      } else {
        // The first three digits of the aid department complete the ID: 06013 gives FD17030060.
        // Departments that share those digits get the same ID, which does not matter to this test.
        filled +=
            line.substr(0, line.find(',')) + ",FD17030" + line.substr(0, 3) + ",SUPPORT_AID\n";
      }
    }
    Directory(folder).write_all(name, filled).is_ok();
  }
  const std::string out = (dir.path() / "out").string();
  // The export has to run before the variable is unset, as it finds the filled-in crosswalks
  // through it. Its status is not tested, because a seeded year may hold reports that are
  // incomplete.
  const auto run = run_firelog({"export", "--format", "neris", "--data", data, "--output", out});
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_NE(run.out.find("600 reports: "), std::string::npos) << run.out << run.err;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    ++files;
    // A file that cannot be read becomes an empty object, which the models fault for its missing
    // fields, so the failure names the file.
    const Json payload = Json::parse(TempDir::read_file(entry.path()).value_or("{}"));
    EXPECT_EQ(incident_payload_faults(payload), std::vector<std::string>{}) << entry.path();
    // The file name must match the number inside, as a later export finds a report's old file by
    // its name.
    EXPECT_EQ(entry.path().filename().string(),
              payload["base"]["incident_number"].get<std::string>() + ".json");
  }
  // More than half of the reports must have been written; without this the loop would pass on an
  // empty folder.
  EXPECT_GT(files, 300u);
  // The number told to the user must agree with the files really found.
  EXPECT_NE(run.out.find(std::to_string(files) + " written to"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace firelog
