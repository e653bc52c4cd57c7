// firelog seed: the data set is complete and consistent (check finds it
// clean, every report's records agree with one another and with the
// masters), shows the variety the suite's screens and reports need, and
// is the same for the same seed. A seeded copy damaged the usual ways is
// reported and mended by check --repair without losing a record.
#include "app/seed/seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "app/check/check.h"
#include "app/seed/seed_vocabulary.h"
#include "app/tool_run.h"
#include "platform/mem_file_system.h"
#include "records/attendance_record.h"
#include "records/control_record.h"
#include "records/ems_record.h"
#include "records/incident_masters.h"
#include "records/incident_records.h"
#include "records/indexed_file.h"
#include "records/master_info.h"
#include "records/master_records.h"
#include "records/purge.h"
#include "records/registry.h"
#include "records/response_record.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::control_record;
using testing::field_of;
using testing::run_firelog;
using testing::TempDir;
using testing::ToolRun;

constexpr int kReports = 300;

std::vector<std::string> records_of(const std::string& file, int length) {
  std::vector<std::string> out;
  for (size_t at = 0; at + static_cast<size_t>(length) <= file.size(); at += length) {
    out.push_back(file.substr(at, static_cast<size_t>(length)));
  }
  return out;
}

// A freshly seeded directory.
class SeededTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ToolRun run = run_firelog(
        {"seed", (dir_.path() / "data").string(), "--reports", std::to_string(kReports)});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  std::string read(std::string_view name) const {
    return TempDir::read_file(dir_.path() / "data" / name).value_or("");
  }
  Directory data() const { return Directory(dir_.path() / "data"); }

  TempDir dir_;
};

TEST_F(SeededTest, CheckFindsItClean) {
  ToolRun run = run_firelog({"check", (dir_.path() / "data").string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(": all is well\n"), std::string::npos) << run.out;
}

TEST_F(SeededTest, CountersCountTheLiveRecords) {
  const auto count = [this](std::string_view name, int length) {
    return static_cast<float>(read(name).size() / static_cast<size_t>(length));
  };
  EXPECT_EQ(count("KZR25003.DAT", 1145), kReports);
  EXPECT_EQ(count("KZR04001.DAT", 450), kReports);
  // The counters written out byte by byte, as the control record holds them.
  EXPECT_EQ(read("EOD25.DAT"),
            control_record({count("KZR25001.DAT", 30), count("KZR25002.DAT", 60), kReports,
                            count("KZR25004.DAT", 120), 0, 0, 0, count("KZR25028.DAT", 30), 0, 0}));
  EXPECT_EQ(
      read("EOD04.DAT"),
      control_record({kReports, count("KZR04002.DAT", 110), count("KZR04003.DAT", 1430),
                      count("KZR04004.DAT", 100), 0, count("KZR06001.DAT", 400), 0, 0, 0, 0}));
}

TEST_F(SeededTest, TheMastersAreFilledIn) {
  MasterInfoRecord info = decode_master_info(read("KZR25000.DAT"));
  std::set<std::string> stations;
  int blank_slots = 0;
  for (const std::string& s : info.station_numbers) {
    if (s == "  ")
      ++blank_slots;
    else
      stations.insert(s);
  }
  EXPECT_GE(stations.size(), 5u);
  EXPECT_GE(blank_slots, 1);
  for (const auto* group : {&info.call_titles, &info.pd_names, &info.hospital_names}) {
    for (const std::string& label : *group)
      EXPECT_NE(label.find_first_not_of(' '), std::string::npos);
  }
  for (const std::string& label : info.equipment_descriptions) {
    EXPECT_NE(label.find_first_not_of(' '), std::string::npos);
  }
  EXPECT_EQ(read("FDMAST.DAT").substr(0, 35), "06021MAPLE GROVE FIRE DEPARTMENT   ");
  EXPECT_EQ(read("KZR25001.DAT").size(), seed::mutual_aid_departments().size() * 30);
  // Personnel IDs right-justified, mutual aid IDs left-justified.
  EXPECT_EQ(read("KZR25028.DAT").substr(0, 5), "  101");
  EXPECT_EQ(read("KZR28001.ADX").size(), read("KZR25028.DAT").size() / 30 * 33);
}

// Every code an incident record carries has its description, found as the
// incident report finds it: the group key through KZR06001.IDX.
TEST_F(SeededTest, EveryCodeHasItsDescription) {
  IndexedFile codes;
  ControlRecord counters;
  ASSERT_TRUE(load_control_record(data(), "EOD04.DAT", counters).is_ok());
  ASSERT_TRUE(codes.open(data(), kCodeDescriptionFile, counters.e(6)).is_ok());
  auto description = [&](std::string_view base, std::string_view code) {
    std::string record;
    if (!codes.find(code_group_key(base, code), record).found()) return std::string();
    return decode_code_description(record).description_of(code);
  };
  for (const seed::Classification& c : seed::classifications()) {
    for (const seed::Code& code : c.codes) {
      EXPECT_EQ(description(c.base, code.digits).substr(0, code.description.size()),
                code.description)
          << c.name << " " << code.digits;
    }
  }
  for (const std::string& record : records_of(read("KZR04001.DAT"), 450)) {
    // Situation found, positions 30-31; fixed property use, 34-36.
    EXPECT_NE(description("1052100", record.substr(29, 2)), "") << record.substr(0, 8);
    EXPECT_NE(description("1091000", record.substr(33, 3)), "") << record.substr(0, 8);
  }
}

TEST_F(SeededTest, EveryReportsRecordsAgree) {
  std::map<std::string, IncidentRecord> incidents;
  for (const std::string& r : records_of(read("KZR04001.DAT"), 450)) {
    incidents[r.substr(0, 8)] = decode_incident(r);
  }
  std::set<std::string> stations;
  for (const std::string& s : decode_master_info(read("KZR25000.DAT")).station_numbers) {
    if (s != "  ") stations.insert(s);
  }
  std::set<std::string> partners;
  for (const std::string& r : records_of(read("KZR25001.DAT"), 30)) partners.insert(r.substr(0, 5));
  std::set<float> members;
  for (const std::string& r : records_of(read("KZR25028.DAT"), 30)) {
    members.insert(static_cast<float>(std::stoi(r.substr(0, 5))));
  }

  std::set<std::string> reports;
  for (const std::string& r : records_of(read("KZR25003.DAT"), 1145)) {
    ResponseRecord response = ResponseCodec::decode(r);
    SCOPED_TRACE(response.report_number);
    ASSERT_TRUE(incidents.contains(response.report_number));
    const IncidentRecord& incident = incidents[response.report_number];
    EXPECT_EQ(response.call_date, std::stof(incident.call_date.yymmdd()));
    EXPECT_EQ(response.time_of_call, incident.alarm_time);
    EXPECT_EQ(response.mutual_aid, incident.mutual_aid);
    EXPECT_EQ(response.address, incident.address);
    EXPECT_EQ(r[929], ' ');  // deletion mark
    for (const std::string& s : response.stations) {
      if (s != "  ") {
        EXPECT_TRUE(stations.contains(s)) << s;
      }
    }
    for (const std::string& id : response.department_ids) {
      if (id != "     ") {
        EXPECT_TRUE(partners.contains(id)) << id;
      }
    }
    EXPECT_EQ(response.department_ids[0] != "     ", response.mutual_aid != ' ');
    if (response.mutual_aid == 'G') {
      EXPECT_EQ(r.substr(19, 55), std::string(55, ' '));  // department IDs 2-12
    }
    EXPECT_GE(response.activity_type, 1);
    EXPECT_LE(response.activity_type, 6);
    reports.insert(response.report_number);
  }
  EXPECT_EQ(reports.size(), static_cast<size_t>(kReports));
  for (const std::string& r : records_of(read("KZR25002.DAT"), 60)) {
    AttendanceRecord line = AttendanceCodec::decode(r);
    EXPECT_TRUE(reports.contains(line.report_number)) << line.report_number;
    EXPECT_TRUE(line.id_number == AttendanceRecord::kNoIdNumber || members.contains(line.id_number))
        << line.id_number;
  }
  for (const std::string& r : records_of(read("KZR25004.DAT"), 120)) {
    EXPECT_TRUE(reports.contains(r.substr(0, 8))) << r.substr(0, 8);
  }
  for (std::string_view name : {"KZR04002.DAT", "KZR04003.DAT", "KZR04004.DAT"}) {
    const int length = find_indexed_file(name)->record_length;
    for (const std::string& r : records_of(read(name), length)) {
      EXPECT_EQ(r.substr(0, 8), r.substr(11, 8)) << name;  // key leads with the report number
      EXPECT_TRUE(incidents[r.substr(11, 8)].is_fire()) << name;
    }
  }
}

TEST_F(SeededTest, ReportsShowTheVarietyOfADepartmentsYear) {
  std::set<std::string> months;
  std::set<std::string> years;
  int fires = 0, structure_fires = 0, given = 0, received = 0, exposures = 0;
  for (const std::string& r : records_of(read("KZR04001.DAT"), 450)) {
    IncidentRecord in = decode_incident(r);
    years.insert(in.call_date.year);
    months.insert(in.call_date.year + in.call_date.month);
    fires += in.is_fire();
    structure_fires += in.is_structure_fire();
    given += in.mutual_aid == 'G';
    received += in.mutual_aid == 'R';
    exposures += r.substr(6, 2) == "01";
  }
  EXPECT_EQ(years.size(), 2u);
  EXPECT_GE(months.size(), 6u);
  EXPECT_GT(fires, structure_fires);
  EXPECT_GT(structure_fires, 0);
  EXPECT_GT(given, 0);
  EXPECT_GT(received, 0);
  EXPECT_GT(exposures, 0);
  EXPECT_LT(exposures, kReports / 10);

  std::set<std::string> statuses, units;
  int past_midnight = 0, without_id = 0;
  for (const std::string& r : records_of(read("KZR25002.DAT"), 60)) {
    AttendanceRecord a = AttendanceCodec::decode(r);
    statuses.insert(a.status);
    units.insert(a.unit);
    past_midnight += a.td_time < a.attendance_time;
    without_id += a.id_number == AttendanceRecord::kNoIdNumber;
  }
  EXPECT_EQ(statuses, (std::set<std::string>{"OD", "CB", "IQ", "PC", "OS"}));
  EXPECT_GE(units.size(), 5u);
  EXPECT_GT(past_midnight, 0);
  EXPECT_GT(without_id, 0);
  EXPECT_GT(read("KZR25004.DAT").size(), 0u);
  EXPECT_LT(read("KZR25004.DAT").size() / 120, static_cast<size_t>(kReports));
  for (std::string_view name : {"KZR04002.DAT", "KZR04003.DAT", "KZR04004.DAT"}) {
    EXPECT_GT(read(name).size(), 0u) << name;
  }
}

// The suite's own programs work on the seeded files: LOGPOST finds a report
// by its number and shows the call date and time its response record holds.
TEST(Seed, LogpostFindsASeededReport) {
  TempDir dir;
  ASSERT_EQ(run_firelog({"seed", dir.path().string(), "--reports", "20"}).status, 0);
  const std::string response = dir.read("KZR25003.DAT").substr(3 * 1145, 1145);
  ASSERT_EQ(response.substr(0, 8), "1004  00");
  testing::RunResult run = testing::run_keys(dir, "LOGPOST", "11004{ENTER}{ENTER}1");
  // Call date yymmdd at 920-925, time of call hhmm at 926-929.
  EXPECT_EQ(run.at(2, 63, 18), "CALL DATE " + response.substr(921, 2) + "-" +
                                   response.substr(923, 2) + "-" + response.substr(919, 2));
  EXPECT_EQ(run.at(3, 63, 18),
            "TIME OF CALL " + response.substr(925, 2) + ":" + response.substr(927, 2));
}

// --years spreads the calls over whole years, here across 2000: the first
// on January 1 of 98, the last in December of 02, every year between with
// its calls, in call order; the files are as consistent as any seed's.
TEST(Seed, YearsAcrossTheTurnOfTheCentury) {
  TempDir dir;
  ToolRun run =
      run_firelog({"seed", dir.path().string(), "--reports", "200", "--years", "1998-2002"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<int> days;  // yyyymmdd of each call of suffix 00, in file order
  std::set<std::string> years;
  for (const std::string& r : records_of(dir.read("KZR25003.DAT"), 1145)) {
    if (r.substr(6, 2) != "00") continue;
    const std::string yymmdd = r.substr(919, 6);
    years.insert(yymmdd.substr(0, 2));
    days.push_back((yymmdd < "69" ? 20000000 : 19000000) + std::stoi(yymmdd));
  }
  EXPECT_EQ(years, (std::set<std::string>{"98", "99", "00", "01", "02"}));
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days.front(), 19980101);
  EXPECT_GE(days.back(), 20021201);
  EXPECT_LE(days.back(), 20021231);
  EXPECT_TRUE(std::is_sorted(days.begin(), days.end()));
  EXPECT_EQ(run_firelog({"check", dir.path().string()}).status, 0);
}

TEST(Seed, TheSameSeedGivesTheSameFiles) {
  TempDir dir;
  auto seed = [&](const char* name, const char* s) {
    return run_firelog({"seed", (dir / name).string(), "--reports", "40", "--seed", s}).status;
  };
  ASSERT_EQ(seed("a", "7"), 0);
  ASSERT_EQ(seed("b", "7"), 0);
  ASSERT_EQ(seed("c", "8"), 0);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir / "a")) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(TempDir::read_file(dir / "b" / name), TempDir::read_file(e.path())) << name;
    ++files;
  }
  EXPECT_GE(files, 25);
  EXPECT_NE(TempDir::read_file(dir / "c" / "KZR25003.DAT"),
            TempDir::read_file(dir / "a" / "KZR25003.DAT"));
}

// Thousands of reports are made in runs whose records are written on
// several threads: every record still lands in its place, one incident and
// one response record a report, in the same order, and the attendance lines
// in the order of their reports.
TEST(Seed, ManyReportsKeepTheirRecordsInPlace) {
  TempDir dir;
  SeedSummary summary;
  ASSERT_TRUE(seed_directory(dir.dir(), {9000, 3}, &summary).is_ok());
  const std::vector<std::string> incidents = records_of(dir.read("KZR04001.DAT"), 450);
  const std::vector<std::string> responses = records_of(dir.read("KZR25003.DAT"), 1145);
  ASSERT_EQ(incidents.size(), 9000u);
  ASSERT_EQ(responses.size(), 9000u);
  size_t apart = 0;
  for (size_t k = 0; k < incidents.size(); ++k) {
    apart += incidents[k].substr(0, 8) != responses[k].substr(0, 8);
  }
  EXPECT_EQ(apart, 0u);
  // Report numbers of one suffix count up as the calls do.
  auto call_of = [](const std::string& record) { return std::stoi(record.substr(0, 6)); };
  const std::vector<std::string> lines = records_of(dir.read("KZR25002.DAT"), 60);
  ASSERT_GT(lines.size(), 9000u);
  size_t backwards = 0;
  for (size_t k = 1; k < lines.size(); ++k) backwards += call_of(lines[k]) < call_of(lines[k - 1]);
  EXPECT_EQ(backwards, 0u);
  EXPECT_TRUE(DataCheck(dir.dir()).check().empty());
}

TEST(Seed, NeverWritesOverData) {
  TempDir dir;
  ASSERT_EQ(run_firelog({"seed", dir.path().string(), "--reports", "5"}).status, 0);
  dir.write("KZR25003.DAT", "the department's own records");
  ToolRun again = run_firelog({"seed", dir.path().string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already holds"), std::string::npos) << again.err;
  EXPECT_EQ(dir.read("KZR25003.DAT"), "the department's own records");
}

TEST(Seed, TakesTheEmptyFilesOfAFirstStartAsAbsent) {
  TempDir dir;
  // The suite's first start on a new directory, into LOGPOST and signed off,
  // leaves its files there empty; an empty work file is left as an
  // interrupted rebuild of an empty file would leave it.
  ASSERT_EQ(run_firelog({"--data", dir.path().string(), "--type", "1{F1}{F1}"}).status, 0);
  for (std::string_view name : {"KZR25000.DAT", "EOD25.DAT", "KZR25003.DAT", "KZR25003.IDX"}) {
    ASSERT_EQ(dir.get(name), "") << name;
  }
  dir.write("KZR25002.TMP", "");
  ToolRun seeded = run_firelog({"seed", dir.path().string(), "--reports", "5"});
  ASSERT_EQ(seeded.status, 0) << seeded.err;
  EXPECT_EQ(dir.read("KZR25000.DAT").size(), 1110u);
  EXPECT_FALSE(dir.exists("KZR25002.TMP"));
  ToolRun check = run_firelog({"check", dir.path().string()});
  EXPECT_EQ(check.status, 0) << check.out;

  // A file holding a single byte is data, and is refused.
  TempDir other;
  other.write("EOD04.DAT", std::string(1, '\0'));
  ToolRun refused = run_firelog({"seed", other.path().string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("already holds EOD04.DAT"), std::string::npos) << refused.err;
  EXPECT_EQ(other.get("EOD04.DAT"), std::string(1, '\0'));
  EXPECT_FALSE(other.exists("KZR25003.DAT"));
}

TEST(Seed, OptionsAreChecked) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"seed"},
        {"seed", dir.path().string(), "--reports", "100001"},
        {"seed", dir.path().string(), "--reports", "-5"},
        {"seed", dir.path().string(), "--seed", "x"},
        {"seed", dir.path().string(), "--record", "1"},
        {"seed", dir.path().string(), "--years", "1998"},
        {"seed", dir.path().string(), "--years", "98-02"},
        {"seed", dir.path().string(), "--years", "2002-1998"},
        {"seed", dir.path().string(), "--years", "1968-1970"},
        {"seed", dir.path().string(), "--years", "2060-2069"},
        {"dump", "KZR25003.DAT", "--years", "1998-2002"}}) {
    EXPECT_EQ(run_firelog(args).status, 2) << args.back();
  }
  EXPECT_FALSE(dir.exists("KZR25003.DAT"));
}

// A seeded copy damaged the usual ways: an index out of order, a counter
// off by one, a work file left behind and a report marked deleted without
// its purge list. Check reports each; --repair mends each; no live record
// is lost and the marked one waits for the reorganisation.
TEST(Seed, ADamagedCopyIsReportedAndMended) {
  TempDir dir;
  const std::filesystem::path data = dir / "data";
  ASSERT_EQ(run_firelog({"seed", data.string(), "--reports", "60"}).status, 0);
  auto read = [&](std::string_view name) { return TempDir::read_file(data / name).value_or(""); };
  auto write = [&](std::string_view name, std::string_view bytes) {
    std::ofstream(data / name, std::ios::binary | std::ios::trunc) << bytes;
  };
  const std::string attendance = read("KZR25002.DAT");
  const std::string attendance_index = read("KZR25002.IDX");
  // Entries 1 and 2 swapped.
  write("KZR25002.IDX", attendance_index.substr(21, 21) + attendance_index.substr(0, 21) +
                            attendance_index.substr(42));
  write("KZR25004.TMP", read("KZR25004.DAT").substr(0, 120));
  // Report in record 3 of the response file marked deleted, as LOGPOST
  // leaves it before the purge: E(3) lowered with it. And E(4), the EMS
  // patients, one too high.
  std::string responses = read("KZR25003.DAT");
  responses[2 * 1145 + 929] = 'D';
  write("KZR25003.DAT", responses);
  std::int64_t patients = 0;
  {
    RecordFile file;
    ASSERT_TRUE(Directory(data).open("EOD25.DAT", kControlRecordLength, file).is_ok());
    ControlRecord c;
    ASSERT_TRUE(read_control_record(file, 1, c).is_ok());
    patients = counter_count(c.e(4));
    c.e(3) -= 1;
    c.e(4) += 1;
    ASSERT_TRUE(write_control_record(file, 1, c).is_ok());
  }

  ToolRun found = run_firelog({"check", data.string()});
  EXPECT_EQ(found.status, 1);
  EXPECT_NE(found.out.find("KZR25002.IDX: is out of order from entry 2 of "), std::string::npos)
      << found.out;
  EXPECT_NE(
      found.out.find("EOD25.DAT: E(4) is " + std::to_string(patients + 1) +
                     ", but KZR25004.DAT holds " + std::to_string(patients) + " live records\n"),
      std::string::npos)
      << found.out;
  EXPECT_NE(found.out.find("KZR25004.TMP: left over from an interrupted rebuild"),
            std::string::npos)
      << found.out;
  EXPECT_NE(found.out.find("KZR25003.DAT: holds 1 record marked deleted, and no purge is pending "
                           "for it\n"),
            std::string::npos)
      << found.out;

  ToolRun mended = run_firelog({"check", data.string(), "--repair"});
  EXPECT_EQ(mended.status, 0) << mended.out;
  EXPECT_EQ(read("KZR25002.IDX"), attendance_index);
  EXPECT_EQ(read("KZR25002.DAT"), attendance);
  EXPECT_EQ(read("KZR25003.DAT"), responses);
  EXPECT_FALSE(std::filesystem::exists(data / "KZR25004.TMP"));
  ControlRecord counters;
  ASSERT_TRUE(load_control_record(Directory(data), "EOD25.DAT", counters).is_ok());
  EXPECT_EQ(counters.e(4), static_cast<double>(patients));
  EXPECT_EQ(parse_purge_flags(read("DELREC.DAT"))[kResponseFile.purge_flag], 1);
  EXPECT_EQ(parse_purge_flags(read("DELREC.DAT"))[kPurgePending], 1);
}

// A field's text blank-filled to its width, as the layouts store text.
std::string text(std::string_view value, size_t width) {
  return std::string(value) + std::string(width - value.size(), ' ');
}

// A record put together field by field, each at the position its layout
// gives it.
class RecordBytes {
 public:
  RecordBytes& at(size_t position, std::string_view bytes) {
    EXPECT_EQ(bytes_.size() + 1, position) << bytes;
    bytes_ += bytes;
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// One report, seed 1: every byte of its report files and their indexes,
// written out here from the layouts.
TEST(Seed, OneReportIsWrittenByteForByte) {
  TempDir dir;
  SeedSummary summary;
  ASSERT_TRUE(seed_directory(dir.dir(), {1, 1}, &summary).is_ok());

  const std::string incident = RecordBytes()
                                   .at(1, "1001  00")                    // report number
                                   .at(9, "00")                          // reserved
                                   .at(11, "090187")                     // call date
                                   .at(17, "3")                          // day of the week
                                   .at(18, "1919")                       // alarm time
                                   .at(22, "1923")                       // arrival time
                                   .at(26, "1944")                       // in service
                                   .at(30, "32")                         // situation found
                                   .at(32, "5")                          // action taken
                                   .at(33, " ")                          // mutual aid
                                   .at(34, "962")                        // fixed property use
                                   .at(37, "00")                         // ignition factor
                                   .at(39, text("4737 ROUTE 53", 40))    // address
                                   .at(79, "60540")                      // zip
                                   .at(84, "846702")                     // census tract
                                   .at(90, text("MUELLER P", 20))        // occupant
                                   .at(110, "7082145192")                // occupant's phone
                                   .at(120, text("", 5))                 // room
                                   .at(125, text("MUELLER P", 20))       // owner
                                   .at(145, text("7076 SUMMIT ST", 25))  // owner's address
                                   .at(170, "7085098811")                // owner's phone
                                   .at(180, "8")                         // alarm method
                                   .at(181, "7-C")                       // inspection district
                                   .at(184, "B    ")                     // shift
                                   .at(189, "1")                         // alarms
                                   .at(190, "004001001000")  // personnel, engines, aerials, others
                                   .at(202, text("DELGADO A", 30))   // officer in charge
                                   .at(232, "090187")                // officer's date
                                   .at(238, text("NAKAMURA J", 30))  // report by
                                   .at(268, "090187")                // report date
                                   .at(274, "000000000000")          // injuries and fatalities
                                   .at(286, "000000")        // complex, mobile property, year
                                   .at(292, text("", 60))    // mobile make, model, serial, licence
                                   .at(352, "000000000000")  // area of origin .. level of origin
                                   .at(364, text("", 9))     // dollar loss
                                   .at(373, "00")            // equipment year
                                   .at(375, text("", 50))    // equipment make, model, serial
                                   .at(425, "00000000000000")  // structure details, reserved
                                   .at(439, " ")               // deletion mark
                                   .at(440, text("", 11))      // never written
                                   .bytes();
  EXPECT_EQ(dir.read("KZR04001.DAT"), incident);

  const std::string response =
      RecordBytes()
          .at(1, "1001  00")                                        // report number
          .at(9, "1944")                                            // time dismissed
          .at(13, "6")                                              // activity type
          .at(14, " ")                                              // mutual aid
          .at(15, text("", 60))                                     // department IDs
          .at(75, " 7 1" + text("", 16))                            // stations
          .at(95, "E71T11" + text("", 54))                          // units
          .at(155, text("", 6))                                     // battalions
          .at(161, "NNNN")                                          // alerted
          .at(165, text("", 10))                                    // alerted other
          .at(175, "00")                                            // police codes
          .at(177, "NNNNNYYNN")                                     // send reports to
          .at(186, "001000000000000000000000040000")                // equipment quantities
          .at(216, std::string(54, '0'))                            // values and losses
          .at(270, text("FALL VICTIM, POSSIBLE HIP FRACTURE", 50))  // details
          .at(320, text("FIRE ALARM ACTIVATED BY BURNT FOOD", 50))
          .at(370, text("WIRES DOWN ACROSS ROADWAY, AREA SECURED", 50))
          .at(420, text("", 50))
          .at(470, text("", 100))                              // probable cause
          .at(570, text("PATIENT CARE AND TRANSPORT", 100))    // duty performed
          .at(670, text("COMMONWEALTH EDISON ON SCENE", 250))  // remarks
          .at(920, "870901")                                   // call date
          .at(926, "1919")                                     // time of call
          .at(930, "  ")                                       // deletion mark, reserved
          .at(932, text("4737 ROUTE 53", 40))                  // address
          .at(972, "60540")                                    // zip
          .at(977, text("MUELLER P", 20))                      // occupant
          .at(997, "7082145192")                               // occupant's phone
          .at(1007, text("", 5))                               // room
          .at(1012, text("MUELLER P", 20))                     // owner
          .at(1032, text("7076 SUMMIT ST", 25))                // owner's address
          .at(1057, "7085098811")                              // owner's phone
          .at(1067, "000000000000")                            // injuries and fatalities
          .at(1079, "00")                                      // mobile year
          .at(1081, text("", 65))                              // mobile property, the rest
          .bytes();
  EXPECT_EQ(dir.read("KZR25003.DAT"), response);

  // Report number, ID, name, status, unit, TD time, position, date and
  // time of attendance, deletion mark and four unwritten bytes.
  EXPECT_EQ(dir.read("KZR25002.DAT"),
            "1001  0000106NAKAMURA J          CBE712011OFF8709011956     "
            "1001  0000143HOFFMAN R           IQT111944F/M8709011919     "
            "1001  0000101HARRISON R          ODE711944ENG8709011919     "
            "1001  0001202MORALES DEPUTY      ODT111944ENG8709011919     "
            "1001  0099999VOLUNTEER WILLIAMS  ODE711944F/F8709011919     ");
  // Report number, patient, name, address, city, phone, age, refused,
  // signed, transported to, condition, mark, two unwritten bytes.
  EXPECT_EQ(dir.read("KZR25004.DAT"),
            "1001  00001" + text("MARY MUELLER", 30) + text("6931 GROVE ST", 30) +
                text("MAPLE GROVE IL 60515", 30) + "708875270768NN62   " + "1001  00002" +
                text("SUSAN GREEN", 30) + text("2169 BUTTERFIELD RD", 30) +
                text("OAK HILL IL 60521", 30) + "312644328043NN14   ");
  for (std::string_view name : {"KZR04002.DAT", "KZR04003.DAT", "KZR04004.DAT"}) {
    EXPECT_EQ(dir.read(name), "") << name;  // no fire, no incident modules
  }
  // Key, record number, two unwritten bytes; in key order.
  EXPECT_EQ(dir.read("KZR04001.IDX"), "1001  00000001  ");
  EXPECT_EQ(dir.read("KZR25003.IDX"), "1001  00000001  ");
  EXPECT_EQ(dir.read("KZR25002.IDX"),
            "1001  0000101000003  1001  0000106000001  1001  0000143000002  "
            "1001  0001202000004  1001  0099999000005  ");
  EXPECT_EQ(dir.read("KZR25004.IDX"), "1001  00001000001  1001  00002000002  ");
}

// 64-bit FNV-1a of a file's bytes.
std::uint64_t fingerprint(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// Six hundred reports span several runs of the work, the exposures of
// some calls falling at a run's end: every file holds the same bytes
// whatever the number of threads, as the data set has always been written,
// and nothing is left beside them.
TEST(Seed, TheFilesAreTheSameOnAnyNumberOfThreads) {
  static const struct {
    const char* name;
    size_t length;
    std::uint64_t fingerprint;
  } kFiles[] = {
      {"EOD04.DAT", 75, 0x451292993d585e09ull},
      {"EOD25.DAT", 75, 0x52c442e82191e0fdull},
      {"FDMAST.DAT", 120, 0xcccb17d97e98309cull},
      {"KZR04001.DAT", 270000, 0x4bfc96071b014f7dull},
      {"KZR04001.IDX", 9600, 0x3a2ecdd4ce7bf825ull},
      {"KZR04002.DAT", 12430, 0xfb84c3595f58011bull},
      {"KZR04002.IDX", 2147, 0x75b84fada1530b87ull},
      {"KZR04003.DAT", 81510, 0x892084ce1feb51bcull},
      {"KZR04003.IDX", 1083, 0xfd555573f89351dfull},
      {"KZR04004.DAT", 4000, 0x4c35a86ee1436fddull},
      {"KZR04004.IDX", 760, 0x78ddd342c1415be2ull},
      {"KZR06001.DAT", 34400, 0x16cd3b857fdaba63ull},
      {"KZR06001.IDX", 1290, 0x2a4ea2e09870efdeull},
      {"KZR25000.DAT", 1110, 0x037a47a8c5995ba3ull},
      {"KZR25001.DAT", 240, 0x184fd5faf70cddedull},
      {"KZR25001.IDX", 104, 0x17bdde93b9a27360ull},
      {"KZR25002.DAT", 148260, 0xd0534f772d90f07bull},
      {"KZR25002.IDX", 51891, 0x04693d4763c49bccull},
      {"KZR25003.DAT", 687000, 0x5de7e89e55a64ff8ull},
      {"KZR25003.IDX", 9600, 0x3a2ecdd4ce7bf825ull},
      {"KZR25004.DAT", 33960, 0xd7e44746d5253306ull},
      {"KZR25004.IDX", 5377, 0xdd11304fff9bb112ull},
      {"KZR25028.DAT", 1440, 0xef485c5153797e91ull},
      {"KZR25028.IDX", 624, 0x45b30dd4b735da96ull},
      {"KZR28001.ADX", 1584, 0x908a2716ba539031ull},
  };
  for (unsigned threads : {1u, 2u, 5u, 0u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    TempDir dir;
    SeedSummary summary;
    ASSERT_TRUE(seed_directory(dir.dir(), {600, 3, threads}, &summary).is_ok());
    for (const auto& file : kFiles) {
      const std::string bytes = dir.read(file.name);
      EXPECT_EQ(bytes.size(), file.length) << file.name;
      EXPECT_EQ(fingerprint(bytes), file.fingerprint) << file.name;
    }
    std::vector<std::string> names;
    ASSERT_TRUE(dir.dir().list(names).is_ok());
    EXPECT_EQ(names.size(), std::size(kFiles));
  }
}

// A disk that fills up while the reports are written: the failure is told,
// and no report file is left half written, under its name or beside it.
TEST(Seed, AFullDiskLeavesNoHalfWrittenReportFile) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  files.fill_up_at(2'000'000);
  SeedSummary summary;
  const Status status = seed_directory(dir, {3000, 1, 4}, &summary);
  EXPECT_TRUE(status.is_volume_full()) << status.message();
  std::vector<std::string> names;
  ASSERT_TRUE(dir.list(names).is_ok());
  for (const std::string& name : names) {
    EXPECT_EQ(name.find(".new"), std::string::npos) << name;
  }
  for (std::string_view name : {"KZR04001.DAT", "KZR25002.DAT", "KZR25003.DAT", "EOD25.DAT"}) {
    EXPECT_FALSE(dir.exists(name)) << name;
  }
}

// A seed cut off after any of its writes leaves files the next seed takes
// as its own leftovers: that seed writes the whole data set, as a seed in a
// new directory writes it, and leaves nothing else beside it.
TEST(Seed, ASeedCutOffIsFinishedByTheNextOne) {
  std::map<std::string, std::string> whole;
  std::uint64_t writes = 0;
  {
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    SeedSummary summary;
    ASSERT_TRUE(seed_directory(Directory(files, "/data"), {20, 3, 1}, &summary).is_ok());
    writes = files.writes();
    std::vector<std::string> names;
    ASSERT_TRUE(files.list("/data", names).is_ok());
    for (const std::string& name : names) {
      ASSERT_TRUE(files.read_whole("/data/" + name, whole[name]).is_ok());
    }
    // Done, the seed is all on disk.
    files.cut_power();
    std::vector<std::string> kept;
    ASSERT_TRUE(files.list("/data", kept).is_ok());
    EXPECT_EQ(kept, names) << "the power cut after the seed";
    for (const std::string& name : kept) {
      std::string bytes;
      ASSERT_TRUE(files.read_whole("/data/" + name, bytes).is_ok());
      EXPECT_EQ(bytes, whole[name]) << name << " after the power cut";
    }
  }
  for (std::uint64_t n : {std::uint64_t{1}, std::uint64_t{2}, writes / 2, writes - 1}) {
    for (StopKind stop : testing::kStops) {
      SCOPED_TRACE(testing::stop_text(stop) + " after write " + std::to_string(n));
      MemFileSystem files;
      ASSERT_TRUE(files.create_directories("/data").is_ok());
      const Directory dir(files, "/data");
      files.stop_after_write(n, stop);
      SeedSummary summary;
      EXPECT_THROW((void)seed_directory(dir, {20, 3, 1}, &summary), ProcessStopped);
      files.restart();
      SeedSummary again;
      ASSERT_TRUE(seed_directory(dir, {20, 3, 1}, &again).is_ok());
      std::vector<std::string> names;
      ASSERT_TRUE(files.list("/data", names).is_ok());
      std::map<std::string, std::string> now;
      for (const std::string& name : names) {
        ASSERT_TRUE(files.read_whole("/data/" + name, now[name]).is_ok());
      }
      EXPECT_EQ(now, whole);
    }
  }
}

}  // namespace
}  // namespace firelog
