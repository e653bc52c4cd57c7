/*
 * Turns CSV tables into lookup maps from the department's codes to NERIS values, and writes
 * starter copies of those tables for editing. Loading takes one source for each table, the
 * folder's file or else the built-in text, splits it with rows_of and checks it row by row. Bad
 * rows become messages and loading goes on, so one run shows them together. Writing starts from
 * the same built-in text and adds rows drawn from the mutual aid and response files. Both walk
 * crosswalk_files(), and a file's name decides its treatment, so names there must match the
 * constants below.
 */
#include "app/neris/crosswalk.h"

#include <cstdlib>
#include <ostream>
#include <set>

#include "app/exchange/csv.h"
#include "app/exchange/report_columns.h"
#include "app/neris/neris_values.h"
#include "app/stats/live_files.h"
#include "records/master_records.h"
#include "records/registry.h"
#include "records/response_record.h"

namespace firelog {
namespace {

constexpr std::string_view kSituationFound = "situation_found.csv";
constexpr std::string_view kPropertyUse = "property_use.csv";
constexpr std::string_view kActionTaken = "action_taken.csv";
constexpr std::string_view kAidDepartments = "aid_departments.csv";
constexpr std::string_view kUnits = "units.csv";

std::string quoted_value(std::string_view v) { return "\"" + std::string(v) + "\""; }

// Whether `value` is a value an action crosswalk may give.
std::string action_problem(const std::string& value) {
  // An empty result means the value is good. An empty value passes as well: it stands for an
  // action taken that has no NERIS name.
  if (value.empty() || is_one_of(kActionTactics, value)) return "";
  constexpr std::string_view kNoAction = "NOACTION||";
  // The reason is looked up without its prefix, so NOACTION||REASON is checked as REASON against
  // the list of reasons.
  if (value.starts_with(kNoAction) &&
      is_one_of(kNoactionTypes, std::string_view(value).substr(kNoAction.size()))) {
    return "";
  }
  return quoted_value(value) +
         " is none of NERIS's actions and tactics (nor NOACTION|| and a reason)";
}

// The rows of one crosswalk: the header row skipped, each row's fields
// trimmed; a row of the wrong width is an error.
std::vector<std::vector<std::string>> rows_of(std::string_view name, std::string_view text,
                                              size_t width, std::vector<std::string>& errors) {
  std::vector<CsvProblem> problems;
  std::vector<CsvRow> rows = parse_csv(text, problems);
  // A parse problem is recorded but does not stop the rows that did parse from being checked
  // below.
  for (const CsvProblem& p : problems) {
    errors.push_back(std::string(name) + ", line " + std::to_string(p.line) + ": " + p.why);
  }
  std::vector<std::vector<std::string>> out;
  // Row 0 is taken as the header without looking at it, so a file that lacks one loses its first
  // row of data. An empty text has no rows and gives an empty result.
  for (size_t k = 1; k < rows.size(); ++k) {
    std::vector<std::string> fields;
    for (const std::string& f : rows[k].fields) fields.push_back(trim_blanks(f));
    // A row of one empty field, such as a blank line, is passed over instead of being reported for
    // its width.
    if (fields.size() == 1 && fields[0].empty()) continue;
    if (fields.size() != width) {
      errors.push_back(std::string(name) + ", line " + std::to_string(rows[k].line) + ": " +
                       std::to_string(width) + " fields wanted, not " +
                       std::to_string(fields.size()));
      continue;
    }
    // The line number rides along as an extra last field, added only after the width test. A row
    // of width 2 thus comes back as three strings (code, value, line), and callers reach the line
    // with back().
    fields.push_back(std::to_string(rows[k].line));
    out.push_back(std::move(fields));
  }
  return out;
}

}  // namespace

const std::vector<CrosswalkFile>& crosswalk_files() {
  // Built once, at the first call, so the reference handed out stays good for the rest of the run.
  static const std::vector<CrosswalkFile> files = {
#include "neris_defaults.inc"
  };
  return files;
}

std::filesystem::path neris_config_folder() {
  // A variable that is set but empty counts as not set. With neither XDG_CONFIG_HOME nor HOME the
  // path falls back to .config/firelog/neris under the current directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "firelog" / "neris";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".config" / "firelog" / "neris";
}

// A file in the folder replaces its default whole; the two are not merged, so a code left out of
// it has no row even if the default has one. Good rows are stored even when others are bad, so
// callers must go by the status and not by what the maps hold. A file that cannot be read ends the
// loading at once.
Status load_crosswalks(FileSystem& files, const std::filesystem::path& folder,
                       Crosswalks& crosswalks, std::vector<std::string>& errors) {
  crosswalks = Crosswalks();
  errors.clear();
  for (const CrosswalkFile& file : crosswalk_files()) {
    std::string text(file.defaults);
    std::string shown = std::string(file.name) + " (the default)";
    const std::filesystem::path own = folder / std::string(file.name);
    if (files.exists(own)) {
      if (Status s = Directory(files, folder).read_whole(file.name, text); !s.is_ok()) return s;
      shown = own.string();
    }
    auto error = [&](const std::vector<std::string>& row, const std::string& why) {
      errors.push_back(shown + ", line " + row.back() + ": " + why);
    };
    if (file.name == kSituationFound || file.name == kPropertyUse || file.name == kActionTaken) {
      const bool situation = file.name == kSituationFound;
      const bool property = file.name == kPropertyUse;
      // Codes are compared as text later, so their width matters: situation found takes two
      // digits, property use three, action taken one. A situation written "5" is refused, since
      // the reports look it up as "05".
      const size_t digits = situation ? 2 : property ? 3 : 1;
      auto& table = situation  ? crosswalks.situation_found
                    : property ? crosswalks.property_use
                               : crosswalks.action_taken;
      for (const auto& row : rows_of(shown, text, 2, errors)) {
        const std::string& code = row[0];
        const std::string& value = row[1];
        if (code.size() != digits || code.find_first_not_of("0123456789") != std::string::npos) {
          error(row, quoted_value(code) + " is not a code of " + std::to_string(digits) +
                         (digits == 1 ? " digit" : " digits"));
          continue;
        }
        std::string why;
        if (situation && !is_one_of(kIncidentTypes, value)) {
          why = quoted_value(value) + " is none of NERIS's incident types";
        } else if (property && !is_one_of(kLocationUses, value)) {
          why = quoted_value(value) + " is none of NERIS's location uses";
        } else if (!situation && !property) {
          why = action_problem(value);
        }
        if (!why.empty()) {
          error(row, why);
          continue;
        }
        // A code that appears twice keeps the value of its last good row.
        table[code] = value;
      }
    } else if (file.name == kAidDepartments) {
      for (const auto& row : rows_of(shown, text, 3, errors)) {
        AidCrosswalk aid{row[1], row[2].empty() ? "SUPPORT_AID" : row[2]};
        // An empty ID is accepted, so a starter file not yet filled in still loads. The gap shows
        // up only when a report names that department.
        if (!aid.neris_id.empty() && !is_department_neris_id(aid.neris_id, true)) {
          error(row, quoted_value(aid.neris_id) +
                         " is not a NERIS department ID (FD or FM and eight digits)");
        } else if (!is_one_of(kAidTypes, aid.aid_type)) {
          error(row, quoted_value(aid.aid_type) +
                         " is none of NERIS's aid types (SUPPORT_AID, IN_LIEU_AID, ACTING_AS_AID)");
        } else {
          crosswalks.aid_departments[row[0]] = aid;
        }
      }
    } else if (file.name == kUnits) {
      for (const auto& row : rows_of(shown, text, 2, errors)) {
        // As with the aid departments, an empty ID is accepted here and reported later for the
        // reports that use the unit.
        if (!row[1].empty() && !is_unit_neris_id(row[1])) {
          error(row, quoted_value(row[1]) +
                         " is not a NERIS unit ID (the department's ID, S and three, U and three)");
        } else {
          crosswalks.units[row[0]] = row[1];
        }
      }
    }
  }
  return errors.empty() ? Status::ok()
                        : Status::invalid(std::to_string(errors.size()) +
                                          " rows of the NERIS crosswalks are wrong");
}

Status write_crosswalks(const Directory& data, const std::filesystem::path& folder,
                        std::ostream& out) {
  FileSystem& files = data.files();
  if (Status s = files.create_directories(folder); !s.is_ok()) return s;
  const Directory target(files, folder);
  LiveFiles live;
  // The data files are opened before the loop, so a failure here leaves no crosswalk written.
  if (Status s = LiveFiles::open(data, live); !s.is_ok()) return s;
  for (const CrosswalkFile& file : crosswalk_files()) {
    if (target.exists(file.name)) {
      out << "kept " << (folder / std::string(file.name)).string() << " as it is\n";
      continue;
    }
    std::string text(file.defaults);
    if (file.name == kAidDepartments) {
      // The department's mutual aid masters.
      FileView records;
      if (Status s = live.view(kMutualAidFile, records); !s.is_ok()) return s;
      for_each_record(records.view(), kMutualAidFile.record_length, [&](std::string_view r) {
        const MasterRecord m = decode_master(r);
        // The ID is trimmed because the payload code trims a report's department IDs before
        // looking them up. The NERIS ID stays empty for the department to fill in.
        if (!m.deleted()) text += csv_row({trim_blanks(m.id_number), "", "SUPPORT_AID"});
      });
    } else if (file.name == kUnits) {
      // The units of the department's reports.
      FileView records;
      if (Status s = live.view(kResponseFile, records); !s.is_ok()) return s;
      // The set lists each unit once, in sorted order, however many reports name it.
      std::set<std::string> units;
      for_each_record(records.view(), ResponseRecord::kLength, [&](std::string_view record) {
        const ResponseRecord r = ResponseCodec::decode(record);
        if (r.deleted()) return;
        for (const std::string& u : r.units) {
          if (!trim_blanks(u).empty()) units.insert(trim_blanks(u));
        }
      });
      for (const std::string& u : units) text += csv_row({u, ""});
    }
    if (Status s = target.write_all(file.name, text); !s.is_ok()) return s;
    out << "wrote " << (folder / std::string(file.name)).string() << "\n";
  }
  return Status::ok();
}

}  // namespace firelog
