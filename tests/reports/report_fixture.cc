/*
 * Writes test records by putting each field at its position, counted from 1, in a record of fixed
 * length, and builds index entries of key and record number beside the joined records.
 * ReportFilesData::write fills a data directory from its four lists, while WalkFiles writes and
 * opens a single data file and an index whose keys the caller supplies. For the printed side,
 * printed() makes an expected line and printed_lines() splits the output into lines to compare
 * with it.
 */
#include "reports/report_fixture.h"

#include <gtest/gtest.h>

namespace firelog::testing {

// The date is stored here as month, day and year, 031591 by default, whereas the call date of a
// response or attendance record is year first, 910315.
std::string incident_record(const Incident& i) {
  RecordBytes r(450);
  r.put(1, i.report).put(11, i.month).put(13, i.day).put(15, i.year).put(18, i.alarm_time);
  r.put(39, i.address).put(79, i.zip).put(84, "000000").put(90, i.occupant);
  r.put(110, i.occupant_phone).put(120, i.room).put(125, i.owner).put(145, i.owner_address);
  r.put(170, i.owner_phone).put(274, i.casualties).put(290, i.mobile_year).put(292, i.make);
  r.put(307, i.model).put(322, i.serial).put(342, i.license).put(439, i.mark);
  return r.str();
}

std::string response_record(const Response& s) {
  RecordBytes r(1145);
  r.put(1, s.report).put(9, s.dismissed).put(13, s.alarm).put(14, s.mutual_aid);
  r.put(15, s.departments).put(75, s.stations).put(155, s.battalions).put(161, s.alerted);
  r.put(165, s.other_alerted).put(175, s.police).put(177, s.send_to).put(186, s.equipment);
  // The zeros have to go down first; put after s.values they would wipe it out.
  r.put(216, std::string(54, '0')).put(216, s.values);
  r.put(270, s.details).put(470, s.cause).put(570, s.duty).put(670, s.remarks);
  r.put(920, s.call_date).put(926, s.time_of_call).put(930, s.mark).put(932, s.address);
  r.put(972, s.zip).put(977, s.occupant).put(997, s.occupant_phone).put(1007, s.room);
  r.put(1012, s.owner).put(1032, s.owner_address).put(1057, s.owner_phone);
  r.put(1067, s.casualties).put(1079, s.mobile_year).put(1081, s.make).put(1096, s.model);
  r.put(1111, s.serial).put(1131, s.license);
  return r.str();
}

// The personnel listing tests cut their index keys from this record at offsets 8, 33 and 35, which
// are columns 9, 34 and 36 here, so moving a field means changing both.
std::string attendance_line(const Line& l) {
  RecordBytes r(60);
  r.put(1, l.report).put(9, l.id).put(14, l.name).put(34, l.status).put(36, l.unit);
  r.put(39, l.td).put(43, l.position).put(46, l.date).put(52, l.time).put(56, l.mark);
  return r.str();
}

std::string patient_record(const Patient& p) {
  RecordBytes r(120);
  r.put(1, p.report).put(9, p.number).put(12, p.name).put(42, p.address).put(72, p.city);
  r.put(102, p.phone).put(112, p.age).put(114, p.refused).put(115, p.signed_refusal);
  r.put(116, p.transported).put(117, p.condition).put(118, p.mark);
  return r.str();
}

std::string master_info_record() {
  RecordBytes r(1110);
  // The titles are 12 bytes apart: FIRE CALL and three blanks fill the first 12, so SERVICE CALL
  // begins at column 13.
  r.put(1, "FIRE CALL   SERVICE CALL")
      .put(25, "RESCUE")
      .put(37, "FALSE ALARM")
      .put(49, "MUTUAL AID");
  r.put(81, "CITY PD").put(91, "COUNTY").put(101, "STATE").put(111, "TOLLWAY").put(121, "PARK");
  r.put(131, "ST. MARY'S").put(146, "MERCY").put(161, "GOOD SAMARITAN");
  r.put(176, "CENTRAL").put(191, "COMMUNITY");
  // The descriptions are 30 bytes apart, the last at 206 + 30 * 29 = 1076, which fits the 1110
  // bytes.
  for (int k = 1; k <= 30; ++k) r.put(206 + 30 * (k - 1), "EQUIPMENT " + std::to_string(k));
  return r.str();
}

std::string department_record() {
  RecordBytes r(120);
  r.put(1, "12345").put(6, "MAPLE GROVE FIRE DEPT");
  return r.str();
}

namespace {

// The index of `records`: for each its key (the first `key_width` bytes,
// or the report number and the digits at `number_at`), its record number.
std::string index_of(const std::vector<std::string>& records, int number_at, int number_width) {
  std::vector<std::pair<std::string, int>> entries;
  for (size_t k = 0; k < records.size(); ++k) {
    std::string key = records[k].substr(0, 8);
    if (number_at) key += records[k].substr(static_cast<size_t>(number_at - 1), number_width);
    entries.emplace_back(key, static_cast<int>(k + 1));
  }
  return index_entries(entries);
}

}  // namespace

void ReportFilesData::write(const TempDir& dir, bool history) const {
  const std::string activity = history ? "HST" : "KZR";
  dir.write(activity + "25003.DAT", concat(responses));
  dir.write(activity + "25003.IDX", index_of(responses, 0, 0));
  dir.write(activity + "25002.DAT", concat(lines));
  dir.write(activity + "25002.IDX", index_of(lines, 9, 5));
  dir.write(activity + "25004.DAT", concat(patients));
  dir.write(activity + "25004.IDX", index_of(patients, 9, 3));
  const auto count = [](const std::vector<std::string>& v) { return static_cast<float>(v.size()); };
  // After a leading 0 the counts follow the file numbers 25002, 25003, 25004, not the order in
  // which the files are written above.
  std::vector<float> counters = {0, count(lines), count(responses), count(patients)};
  dir.write(history ? "EODH25.DAT" : "EOD25.DAT", control_record(counters));
  dir.write(history ? "HST25000.DAT" : "KZR25000.DAT", master_info_record());
  dir.write(history ? "FDMASTH.DAT" : "FDMAST.DAT", department_record());
  if (!history) {
    dir.write("KZR04001.DAT", concat(incidents));
    dir.write("KZR04001.IDX", index_of(incidents, 0, 0));
    dir.write("EOD04.DAT", control_record({count(incidents)}));
  }
}

WalkFiles::WalkFiles(const TempDir& dir, std::string_view data_name, std::string_view index_name,
                     const std::vector<std::string>& records, const std::vector<std::string>& keys,
                     int entry_length, const FileDef& kind)
    : entry_length_(entry_length), kind_(kind) {
  std::vector<std::pair<std::string, int>> entries;
  for (size_t k = 0; k < keys.size(); ++k) entries.emplace_back(keys[k], static_cast<int>(k) + 1);
  dir.write(data_name, concat(records));
  dir.write(index_name, index_entries(entries));
  // EXPECT rather than ASSERT, because a failing ASSERT returns from the function in a way a
  // constructor does not allow.
  EXPECT_TRUE(dir.dir().open(data_name, kind.record_length, data_).is_ok());
  EXPECT_TRUE(dir.dir().open(index_name, entry_length, index_).is_ok());
}

std::string printed(std::initializer_list<At> texts) {
  std::string row = screen_row(texts);
  // In a row of blanks only, find_last_not_of gives npos, npos + 1 is 0, and the row becomes
  // empty.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

std::string date_line(std::string_view date, std::string_view call, std::string_view dismissed) {
  return printed({{6, "DATE:"},
                  {12, date},
                  {22, "TIME OF CALL:"},
                  {36, call},
                  {43, "TIME DISMISSED:"},
                  {59, dismissed}});
}

std::vector<std::string> printed_lines(std::string_view printer) {
  std::vector<std::string> out;
  std::string line;
  for (char c : printer) {
    // A form feed right after a newline finds line empty and adds no blank line before its mark. A
    // newline adds its line even when empty, so the blank lines of a page are kept and counted.
    if (c == '\x0C') {
      if (!line.empty()) out.push_back(std::exchange(line, std::string()));
      out.push_back("<FF>");
    } else if (c == '\n') {
      out.push_back(std::exchange(line, std::string()));
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

}  // namespace firelog::testing
