// The crosswalks from the department's codes to NERIS's: CSV files the
// department can correct. Each has a default that comes with the program;
// a file of the same name in the configuration folder
// ($XDG_CONFIG_HOME/firelog/neris, else ~/.config/firelog/neris) takes its
// place. Every value a crosswalk gives is checked against the NERIS value
// sets and identifier patterns.
//   situation_found.csv   situation_found,neris_incident_type
//   property_use.csv      fixed_property_use,neris_location_use
//   action_taken.csv      action_taken,neris_action (empty: no action to
//                         name; NOACTION||REASON: no action taken)
//   aid_departments.csv   mutual_aid_id,neris_department_id,aid_type
//   units.csv             unit,neris_unit_id
#pragma once

#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/status.h"

namespace firelog {

struct AidCrosswalk {
  std::string neris_id;  // empty until the department fills it in
  std::string aid_type;  // SUPPORT_AID, IN_LIEU_AID or ACTING_AS_AID
};

struct Crosswalks {
  std::map<std::string, std::string> situation_found;
  std::map<std::string, std::string> property_use;
  std::map<std::string, std::string> action_taken;
  std::map<std::string, AidCrosswalk> aid_departments;
  std::map<std::string, std::string> units;
};

struct CrosswalkFile {
  std::string_view name;      // "situation_found.csv"
  std::string_view defaults;  // the text that comes with the program
};
// The five files, with their defaults.
const std::vector<CrosswalkFile>& crosswalk_files();

// The folder whose files take the defaults' place.
std::filesystem::path neris_config_folder();

// Reads the crosswalks: each file of `folder` that is there, else its
// default. Every bad row is one line of `errors` ("FILE, line N: why"),
// and the status is then invalid.
Status load_crosswalks(FileSystem& files, const std::filesystem::path& folder,
                       Crosswalks& crosswalks, std::vector<std::string>& errors);

// Writes the defaults into `folder` to be edited, leaving any file already
// there as it is; the aid and unit files list the department's mutual aid
// masters and the units of its reports, their NERIS IDs to be filled in.
// Says on `out` what it wrote and kept.
Status write_crosswalks(const Directory& data, const std::filesystem::path& folder,
                        std::ostream& out);

}  // namespace firelog
