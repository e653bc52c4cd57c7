#include "entry/entry_fixture.h"

#include <gtest/gtest.h>

#include <utility>

namespace firelog::testing {

std::string select_keys(std::string_view number, std::string_view suffix) {
  return "1" + std::string(number) + "{ENTER}" + std::string(suffix) + "{ENTER}";
}

// Response records, KZR25003.DAT (1145 bytes). Digits fields a record
// leaves blank (equipment, values, ZIP code, telephones ...) stay blank here.
std::string response_a() {
  return RecordBytes(1145)
      .put(1, "12    03")
      .put(9, "1730")         // time dismissed
      .put(13, "2")           // type of activity
      .put(14, "R")           // mutual aid
      .put(15, "ELG01")       // department ID 1
      .put(75, " 1 2")        // stations 1-2
      .put(95, " 12E 5")      // units 1-2
      .put(155, "B1")         // battalion 1
      .put(161, "YYNY")       // alerted: chief, deputy, chaplain, other
      .put(165, "J SMITH")    // other alerted
      .put(175, "12")         // police departments
      .put(177, "YNNNNNNNY")  // send reports to
      .put(270, "FIRE IN KITCHEN")
      .put(670, "REMARK ONE")
      .put(920, "880412")  // call date
      .put(926, "1715")    // time of call
      .put(931, "?")
      .put(932, "1200 N MAIN ST")
      .put(977, "OCCUPANT NAME")
      .put(1141, "XYZ")
      .put(1144, "\x01\xFE")
      .str();
}

std::string response_a_saved() {
  return RecordBytes(response_a())
      .put(186, std::string(30, '0'))   // special equipment quantities
      .put(216, std::string(54, '0'))   // estimated values and losses
      .put(972, "00000")                // ZIP code
      .put(997, std::string(10, '0'))   // occupant telephone
      .put(1057, std::string(10, '0'))  // owner telephone
      .put(1067, std::string(12, '0'))  // injuries and fatalities
      .put(1079, "00")                  // mobile property year
      .str();
}

std::string response_b() {
  return RecordBytes(1145)
      .put(1, "12    04")
      .put(9, "1000")
      .put(13, "1")
      .put(14, "G")
      .put(15, "STC02ELG01")
      .put(70, "ZZ999")
      .put(75, " 2")
      .put(95, "  7")
      .put(161, "NNNN")
      .put(175, "30")
      .put(177, "NNNNNNNNN")
      .put(920, "880501")
      .put(926, "0930")
      .str();
}

std::string response_c() {
  return RecordBytes(1145)
      .put(1, "7     00")
      .put(9, "2300")
      .put(13, "6")
      .put(161, "YYYN")
      .put(175, "00")
      .put(177, "NNNNNNNNN")
      .put(920, "880602")
      .put(926, "2210")
      .str();
}

std::string response_d() {
  return RecordBytes(1145).put(1, "345   00").put(13, "3").put(161, "NNNN").str();
}

// Incident records, KZR04001.DAT (450 bytes): date at 11-16 (month, day,
// year), alarm time 18-21, mutual aid 33, deletion mark 439.
std::string incident_record(std::string_view report, std::string_view month, std::string_view day,
                            std::string_view year, std::string_view time, char mutual_aid,
                            char mark) {
  return RecordBytes(450)
      .put(1, report)
      .put(9, "00")
      .put(11, month)
      .put(13, day)
      .put(15, year)
      .put(17, "3")
      .put(18, time)
      .put(33, std::string(1, mutual_aid))
      .put(39, "1200 N MAIN ST")
      .put(439, std::string(1, mark))
      .put(440, "TAIL BYTES")
      .str();
}

std::string incident_a() { return incident_record(kReportA, "04", "13", "88", "1716", 'R'); }

// Attendance lines, KZR25002.DAT (60 bytes): report 1-8, ID 9-13, mark 56.
std::string attendance_line(std::string_view report, std::string_view id, char mark) {
  return RecordBytes(60)
      .put(1, report)
      .put(9, id)
      .put(14, "NAME OF " + std::string(id))
      .put(34, "OD")
      .put(56, std::string(1, mark))
      .str();
}

// EMS patients, KZR25004.DAT (120 bytes): report 1-8, patient 9-11, mark 118.
std::string ems_patient(std::string_view report, std::string_view patient) {
  return RecordBytes(120).put(1, report).put(9, patient).put(12, "PATIENT").str();
}

// KZR04002.DAT (110 bytes): key 1-11, report 12-19, mark 104.
std::string incident_module(std::string_view key, std::string_view report, char mark) {
  return RecordBytes(110)
      .put(1, key)
      .put(12, report)
      .put(23, "MODULE")
      .put(104, std::string(1, mark))
      .str();
}

// KZR04003.DAT (1430 bytes): key 1-11, report 12-19, lines from 23, mark 1423.
std::string narrative(std::string_view key, std::string_view report) {
  return RecordBytes(1430).put(1, key).put(12, report).put(23, "NARRATIVE LINE 1").str();
}

// KZR04004.DAT (100 bytes): key 1-11, report 12-19, mark 98.
std::string incident_block(std::string_view key, std::string_view report) {
  return RecordBytes(100).put(1, key).put(12, report).put(20, "BLOCK").str();
}

// KZR25000.DAT (1110 bytes): call titles at 1 (12 each), stations at 61
// (2 each), police departments at 81 (10 each), reserved 1106-1110.
std::string master_info() {
  return RecordBytes(1110)
      .put(1, "CALL TITLE 1CALL TITLE 2CALL TITLE 3CALL TITLE 4CALL TITLE 5")
      .put(61, " 1 2 712")
      .put(81, "PD NAME 1 PD NAME 2 PD NAME 3 PD NAME 4 PD NAME 5 ")
      .put(206, "LADDER")
      .put(1106, "RSRVD")
      .str();
}

// EOD04.DAT: E(1) live incident records (A, B, F), E(2)-E(4) live module
// records, E(6) the code description count (never touched here).
std::vector<float> incident_counters() { return {3, 2, 2, 2, 0, 9, 0, 0, 0, 0}; }
// EOD25.DAT: E(1) mutual aid masters, E(2) attendance, E(3) response, E(4)
// EMS, E(8) personnel masters, E(10) something else kept.
std::vector<float> activity_counters() { return {2, 4, 4, 3, 0, 0, 0, 7, 0, 1}; }

void write_entry_files(const TempDir& dir) {
  dir.write("KZR25000.DAT", master_info());
  dir.write("EOD04.DAT", control_record(incident_counters(), kIncidentControlTail));
  dir.write("EOD25.DAT", control_record(activity_counters(), kActivityControlTail));

  dir.write("KZR25003.DAT", concat({response_a(), response_b(), response_c(), response_d()}));
  dir.write("KZR25003.IDX", concat({index_entry(kReportA, 1), index_entry(kReportB, 2),
                                    index_entry(kReportD, 4), index_entry(kReportC, 3)}));

  dir.write("KZR04001.DAT",
            concat({incident_a(), incident_record(kReportB, "05", "01", "88", "0930", 'G'),
                    incident_record(kReportC, "06", "02", "88", "2210", ' ', 'X'),
                    incident_record(kReportF, "07", "04", "88", "1200", ' ')}));
  dir.write("KZR04001.IDX", concat({index_entry(kReportA, 1), index_entry(kReportB, 2),
                                    index_entry(kReportC, 3), index_entry(kReportF, 4)}));

  dir.write("KZR25001.DAT", concat({RecordBytes(30).put(1, "ELG01").put(6, "ELGIN FD").str(),
                                    RecordBytes(30).put(1, "STC02").put(6, "ST CHARLES").str()}));
  dir.write("KZR25001.IDX", concat({index_entry("ELG01", 1), index_entry("STC02", 2)}));

  dir.write("KZR25002.DAT",
            concat({attendance_line(kReportA, "00101"), attendance_line(kReportB, "00101"),
                    attendance_line(kReportA, "00205"), attendance_line(kReportC, "00101"),
                    attendance_line(kReportA, "00300", 'D')}));
  dir.write("KZR25002.IDX",
            concat({index_entry("12    0300101", 1), index_entry("12    0300205", 3),
                    index_entry("12    0300300", 5), index_entry("12    0400101", 2),
                    index_entry("7     0000101", 4)}));

  dir.write("KZR25004.DAT", concat({ems_patient(kReportA, "001"), ems_patient(kReportC, "001"),
                                    ems_patient(kReportA, "002")}));
  dir.write("KZR25004.IDX", concat({index_entry("12    03001", 1), index_entry("12    03002", 3),
                                    index_entry("7     00001", 2)}));

  dir.write("KZR04002.DAT", concat({incident_module("12    03001", kReportA),
                                    incident_module("12    04001", kReportB),
                                    incident_module("12    03002", kReportA, 'D')}));
  dir.write("KZR04003.DAT",
            concat({narrative("12    03001", kReportA), narrative("7     00001", kReportC)}));
  dir.write("KZR04004.DAT", concat({incident_block("12    04001", kReportB),
                                    incident_block("12    03001", kReportA)}));
}

std::vector<Mark> marks_of_a() {
  return {
      {"KZR25002.DAT", 1, 56, 'D'},  {"KZR25002.DAT", 3, 56, 'D'},   {"KZR25004.DAT", 1, 118, 'D'},
      {"KZR25004.DAT", 3, 118, 'D'}, {"KZR25003.DAT", 1, 930, 'D'},  {"KZR04001.DAT", 1, 439, 'X'},
      {"KZR04002.DAT", 1, 104, 'D'}, {"KZR04003.DAT", 1, 1423, 'D'}, {"KZR04004.DAT", 2, 98, 'D'},
  };
}

std::vector<Mark> marks_of_c() {
  return {
      {"KZR25002.DAT", 4, 56, 'D'},
      {"KZR25004.DAT", 2, 118, 'D'},
      {"KZR25003.DAT", 3, 930, 'D'},
      {"KZR04003.DAT", 2, 1423, 'D'},
  };
}

std::map<std::string, std::string> with_marks(std::map<std::string, std::string> files,
                                              const std::vector<Mark>& marks) {
  static const std::map<std::string, int> kRecordLengths = {
      {"KZR25002.DAT", 60},  {"KZR25003.DAT", 1145}, {"KZR25004.DAT", 120}, {"KZR04001.DAT", 450},
      {"KZR04002.DAT", 110}, {"KZR04003.DAT", 1430}, {"KZR04004.DAT", 100},
  };
  for (const Mark& m : marks) {
    const size_t at =
        static_cast<size_t>(m.record - 1) * kRecordLengths.at(m.file) + m.position - 1;
    files.at(m.file).at(at) = m.mark;
  }
  return files;
}

std::string EntryTest::response(int r) const {
  return dir_.read("KZR25003.DAT").substr(static_cast<size_t>(r - 1) * 1145, 1145);
}

void expect_bytes_at(const std::string& record, const std::vector<BytesAt>& expected) {
  for (const BytesAt& e : expected) {
    EXPECT_EQ(record.substr(static_cast<size_t>(e.position - 1), e.bytes.size()), e.bytes)
        << "at " << e.position;
  }
}

// What the purge of the seven files leaves after the deletion of report
// 12-03 (A): the records of every other report, and none of those marked
// earlier, in their order; each index sorted, entry by entry.
void expect_only_kept_reports(const TempDir& dir) {
  // A data file after the purge: the report number of each record in file
  // order, and its index, sorted, entry by entry.
  struct Purged {
    std::string_view data;
    int record_length;
    int report_position;  // where the record holds its report number
    std::vector<std::string_view> reports;
    std::string_view index;
    std::vector<std::pair<std::string, int>> entries;
  };
  // clang-format off
  const Purged files[] = {
      {"KZR04001.DAT", 450, 1, {kReportB, kReportF},
       "KZR04001.IDX", {{"12    04", 1}, {"99    00", 2}}},
      {"KZR04002.DAT", 110, 12, {kReportB},
       "KZR04002.IDX", {{"12    04001", 1}}},
      {"KZR04003.DAT", 1430, 12, {kReportC},
       "KZR04003.IDX", {{"7     00001", 1}}},
      {"KZR04004.DAT", 100, 12, {kReportB},
       "KZR04004.IDX", {{"12    04001", 1}}},
      {"KZR25002.DAT", 60, 1, {kReportB, kReportC},
       "KZR25002.IDX", {{"12    0400101", 1}, {"7     0000101", 2}}},
      {"KZR25003.DAT", 1145, 1, {kReportB, kReportC, kReportD},
       "KZR25003.IDX", {{"12    04", 1}, {"345   00", 3}, {"7     00", 2}}},
      {"KZR25004.DAT", 120, 1, {kReportC},
       "KZR25004.IDX", {{"7     00001", 1}}},
  };
  // clang-format on
  for (const Purged& f : files) {
    SCOPED_TRACE(f.data);
    std::string data = dir.read(f.data);
    ASSERT_EQ(data.size(), f.reports.size() * f.record_length);
    for (size_t k = 0; k < f.reports.size(); ++k) {
      EXPECT_EQ(field_of(data, f.record_length, static_cast<int>(k) + 1, f.report_position, 8),
                f.reports[k]);
    }
    EXPECT_EQ(dir.read(f.index), index_entries(f.entries));
  }
}

}  // namespace firelog::testing
