// firelog seed: the data set is complete and consistent (check finds it
// clean, every report's records agree with one another and with the
// masters), shows the variety the suite's screens and reports need, and
// is the same for the same seed. A seeded copy damaged the usual ways is
// reported and mended by check --repair without losing a record.
#include "app/tools/seed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "app/tools/check.h"
#include "app/tools/seed_vocabulary.h"
#include "app/tools/tool_run.h"
#include "shared/records/attendance_record.h"
#include "shared/records/control_record.h"
#include "shared/records/ems_record.h"
#include "shared/records/incident_masters.h"
#include "shared/records/incident_records.h"
#include "shared/records/indexed_file.h"
#include "shared/records/master_info.h"
#include "shared/records/master_records.h"
#include "shared/records/purge.h"
#include "shared/records/registry.h"
#include "shared/records/response_record.h"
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
    ResponseRecord response = decode_response(r);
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
    AttendanceRecord line = decode_attendance(r);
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
    AttendanceRecord a = decode_attendance(r);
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

// Thousands of reports are made in batches whose records are written on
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
  for (const std::vector<std::string>& args : {std::vector<std::string>{"seed"},
                                               {"seed", dir.path().string(), "--reports", "100001"},
                                               {"seed", dir.path().string(), "--reports", "-5"},
                                               {"seed", dir.path().string(), "--seed", "x"},
                                               {"seed", dir.path().string(), "--record", "1"}}) {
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
    read_control_record(file, 1, c);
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

}  // namespace
}  // namespace firelog
