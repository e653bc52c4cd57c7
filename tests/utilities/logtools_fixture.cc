/*
 * Supplies the masters, indexes and control record that the LOGTOOLS tests start from, and runs
 * the suite on them. SetUp writes the whole set into dir_; the pieces must agree, as index entries
 * name record numbers in the data files and the control record counts their masters.
 */
#include "utilities/logtools_fixture.h"

namespace firelog::testing {

std::string tools_master_info() {
  return RecordBytes(1110)
      .put(1, "FIRE        RESCUE      HAZARD      SERVICE     FALSE ALARM ")
      .put(61, " 1 2 3 412        ")
      .put(81, "MAPLE PD  COUNTY SO STATE PD  RAILROAD  FOREST PD ")
      .put(131, "ST. MARY'S     MERCY GENERAL  COUNTY GENERAL GOOD SAMARITAN CHILDRENS MEM. ")
      .put(206, "LADDER TRUCK")
      .put(236, "AIR BAGS")
      .put(1076, "FOAM TRAILER")
      .put(1106, "RSRVD")
      .str();
}

std::string master(std::string_view id, std::string_view name, std::string_view mark,
                   std::string_view rest) {
  return RecordBytes(30).put(1, id).put(6, name).put(26, mark).put(27, rest).str();
}

std::string mutual_aid_data() {
  return master("A1   ", "NORTH RIVER FD") + master("B2   ", "OAK HILL FD");
}

std::string mutual_aid_index() { return index_entry("A1   ", 1) + index_entry("B2   ", 2); }

std::string personnel_data() {
  // Deliberately not in ID order, so record numbers differ from index positions.
  return master("   12", "SMITH, JOHN") + master("    7", "ADAMS, ANN") +
         master("   30", "BROWN, BOB");
}

std::string personnel_index() {
  return index_entry("    7", 2) + index_entry("   12", 1) + index_entry("   30", 3);
}

std::string personnel_names() {
  // The key is the name padded to 20 bytes and the ID in 5; with the 8 bytes of index_entry that
  // makes 33.
  return index_entry("ADAMS, ANN              7", 2) + index_entry("BROWN, BOB             30", 3) +
         index_entry("SMITH, JOHN            12", 1);
}

std::vector<float> tools_counters() { return {2, 40, 50, 9, 0, 0, 0, 3, 0, 5}; }

std::string tools_control(float mutual_aid, float personnel) {
  std::vector<float> counters = tools_counters();
  counters[0] = mutual_aid;
  counters[7] = personnel;
  return control_record(counters, kToolsControlTail);
}

void LogToolsTest::SetUp() {
  dir_.write("KZR25000.DAT", tools_master_info());
  dir_.write("KZR25001.DAT", mutual_aid_data());
  dir_.write("KZR25001.IDX", mutual_aid_index());
  dir_.write("KZR25028.DAT", personnel_data());
  dir_.write("KZR25028.IDX", personnel_index());
  dir_.write("KZR28001.ADX", personnel_names());
  // The counts match the two mutual aid and three personnel masters written above.
  dir_.write("EOD25.DAT", tools_control(2, 3));
}

RunResult LogToolsTest::run(std::string_view keys) {
  return run_keys(dir_, "LOGHOME", "3" + std::string(keys));
}

std::vector<std::string> LogToolsTest::printed() const {
  return lines_of(dir_.read("PRINTER.TXT"));
}

}  // namespace firelog::testing
