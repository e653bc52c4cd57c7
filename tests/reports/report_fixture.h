// Test support for the activity reports: the records of the daily activity
// files written byte by byte at the positions of their layouts, a data
// directory holding them with their indexes and control records, and
// printed lines written out by column.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "reports/index_walk.h"
#include "support/scenario.h"

namespace firelog::testing {

// An incident record (450 bytes) of the fields the reports read.
struct Incident {
  std::string_view report = "1001  00";
  std::string_view month = "03", day = "15", year = "91";  // 11-16
  std::string_view alarm_time = "2315";                    // 18-21
  std::string_view address = "1410 MAIN STREET";           // 39-78
  std::string_view zip = "44101";                          // 79-83
  std::string_view occupant = "J SMITH";                   // 90-109
  std::string_view occupant_phone = "2165550142";          // 110-119
  std::string_view room = "12B";                           // 120-124
  std::string_view owner = "ACME REALTY";                  // 125-144
  std::string_view owner_address = "77 ELM AVENUE";        // 145-169
  std::string_view owner_phone = "4403219876";             // 170-179
  std::string_view casualties = "001002003004";            // 274-285
  std::string_view mobile_year = "87";                     // 290-291
  std::string_view make = "FORD", model = "ESCORT", serial = "1FABP1234", license = "OH 123";
  std::string_view mark = " ";  // 439
};
std::string incident_record(const Incident& i);

// A response record (1145 bytes). Texts left empty stay blank.
struct Response {
  std::string_view report = "1001  00";
  std::string_view dismissed = "2350";                                 // 9-12
  std::string_view alarm = "2";                                        // 13
  std::string_view mutual_aid = "R";                                   // 14
  std::string_view departments = "";                                   // 15-74, twelve of 5
  std::string_view stations = "";                                      // 75-94, ten of 2
  std::string_view battalions = "";                                    // 155-160
  std::string_view alerted = "NNNN";                                   // 161-164
  std::string_view other_alerted = "";                                 // 165-174
  std::string_view police = "00";                                      // 175-176
  std::string_view send_to = "NNNNNNNNN";                              // 177-185
  std::string_view equipment = "000000000000000000000000000000";       // 186-215
  std::string_view values = "";                                        // 216-269, six of 9 digits
  std::string_view details = "", cause = "", duty = "", remarks = "";  // 270, 470, 570, 670
  std::string_view call_date = "910315";                               // 920-925
  std::string_view time_of_call = "2316";                              // 926-929
  std::string_view mark = " ";                                         // 930
  std::string_view address = "22 OAK COURT";                           // 932-971
  std::string_view zip = "06050";                                      // 972-976
  std::string_view occupant = "R BROWN";                               // 977-996
  std::string_view occupant_phone = "3125551234";                      // 997-1006
  std::string_view room = "4";                                         // 1007-1011
  std::string_view owner = "B BROWN";                                  // 1012-1031
  std::string_view owner_address = "9 PINE ROAD";                      // 1032-1056
  std::string_view owner_phone = "7085550000";                         // 1057-1066
  std::string_view casualties = "010020030040";                        // 1067-1078
  std::string_view mobile_year = "00";                                 // 1079-1080
  std::string_view make = "", model = "", serial = "", license = "";   // 1081, 1096, 1111, 1131
};
std::string response_record(const Response& r);

// An attendance line (60 bytes).
struct Line {
  std::string_view report = "1001  00";
  std::string_view id = "00101";  // 9-13
  std::string_view name = "HARRISON R";
  std::string_view status = "OD";
  std::string_view unit = "E71";
  std::string_view td = "2350";
  std::string_view position = "ENG";
  std::string_view date = "910315";
  std::string_view time = "2316";
  std::string_view mark = " ";
};
std::string attendance_line(const Line& l);

// An EMS patient record (120 bytes).
struct Patient {
  std::string_view report = "1001  00";
  std::string_view number = "001";
  std::string_view name = "MARY MUELLER";
  std::string_view address = "6931 GROVE ST";
  std::string_view city = "MAPLE GROVE IL 60515";
  std::string_view phone = "7088752707";
  std::string_view age = "68";
  std::string_view refused = "N", signed_refusal = "N";
  std::string_view transported = "2", condition = "3";
  std::string_view mark = " ";
};
std::string patient_record(const Patient& p);

// The master information: call titles 1-5, police departments, hospitals
// and every special equipment description "EQUIPMENT k".
std::string master_info_record();
// The department master, its name "MAPLE GROVE FIRE DEPT".
std::string department_record();

inline constexpr std::string_view kDepartmentTitle = "ACTIVITY REPORT FOR MAPLE GROVE FIRE DEPT";

// The files of the reports in a data directory: each data file with its
// index (entries in the order given, the keys taken from the records), the
// control records counting them all sorted, the master information and the
// department master. `history` writes the history copies instead.
struct ReportFilesData {
  std::vector<std::string> incidents;
  std::vector<std::string> responses;
  std::vector<std::string> lines;
  std::vector<std::string> patients;
  void write(const TempDir& dir, bool history = false) const;
};

// Records written to `data_name` with an index `index_name` whose entries,
// of `entry_length` bytes, name them in order under `keys`; both open for
// walks over the index.
class WalkFiles {
 public:
  WalkFiles(const TempDir& dir, std::string_view data_name, std::string_view index_name,
            const std::vector<std::string>& records, const std::vector<std::string>& keys,
            int entry_length, const FileDef& kind);
  IndexWalk walk() const { return IndexWalk(index_, entry_length_, data_, kind_); }

 private:
  RecordFile data_;
  RecordFile index_;
  int entry_length_;
  const FileDef& kind_;
};

// A printed line: blanks with each text at its column, trailing blanks
// dropped.
std::string printed(std::initializer_list<At> texts);

// Line 4 of an activity report: the call date, the time of call and the
// time dismissed (empty: none printed).
std::string date_line(std::string_view date, std::string_view call, std::string_view dismissed);

// The printer file as lines, a form feed shown as the line "<FF>" of its
// own.
std::vector<std::string> printed_lines(std::string_view printer);

}  // namespace firelog::testing
