/*
 * Runs the NERIS command-line tools and turns their results into messages and exit statuses. The
 * check and the export share one path: prepare loads settings and crosswalks,
 * for_each_neris_incident hands over one incident at a time, and Counts tallies them for the
 * closing summary. An incident with an empty missing list is complete; the export writes those as
 * JSON, and both tools list the others. Faults that stop a tool go to err, while lists, file
 * notices and counts go to out.
 */
#include "app/neris/neris.h"

#include <map>
#include <ostream>

namespace firelog {
namespace {

// The settings and crosswalks, each fault said on `err`; false when any.
bool prepare(const Directory& dir, const std::filesystem::path& config, NerisSettings& settings,
             Crosswalks& crosswalks, const char* tool, std::ostream& err) {
  // Tested first, so that a mistyped directory gets this plain message and not a failure from
  // reading the settings in it.
  if (!dir.files().is_directory(dir.root())) {
    err << "firelog: " << tool << ": there is no data directory " << dir.root().string() << "\n";
    return false;
  }
  if (Status s = read_neris_settings(dir, settings); !s.is_ok()) {
    err << "firelog: " << tool << ": " << s.message() << "\n";
    return false;
  }
  std::vector<std::string> errors;
  if (Status s = load_crosswalks(dir.files(), config, crosswalks, errors); !s.is_ok()) {
    for (const std::string& e : errors) err << "firelog: " << tool << ": " << e << "\n";
    // A file that could not be read may leave no row to name; the status message is then the only
    // explanation.
    if (errors.empty()) err << "firelog: " << tool << ": " << s.message() << "\n";
    return false;
  }
  return true;
}

// One report's list: its number, then each thing missing on a line.
void list_missing(const NerisIncident& incident, std::ostream& out) {
  out << incident.report_number << ":\n";
  for (const std::string& m : incident.missing) out << "  " << m << "\n";
}

// Tallies for one run. Every incident must pass through add before say prints the totals.
struct Counts {
  int reports = 0;
  int complete = 0;
  std::map<std::string, int> by_kind;  // what is missing, its kind of line
  std::map<std::string, int> not_carried;

  void add(const NerisIncident& incident) {
    ++reports;
    if (incident.missing.empty()) ++complete;
    for (const std::string& n : incident.not_carried) ++not_carried[n];
    for (const std::string& m : incident.missing) {
      // The kind: the line with its codes and numbers left out.
      std::string kind;
      // Each run of digits becomes a single '#', so lines that differ only in their numbers are
      // counted together: "situation found 11 has no row" and "situation found 32 has no row" both
      // become "situation found # has no row". Letters stay, so units E1 and L1 give two kinds.
      bool in_word = false;
      for (char c : m) {
        const bool digit = c >= '0' && c <= '9';
        if (digit) {
          if (!in_word) kind += '#';
          in_word = true;
        } else {
          kind += c;
          in_word = false;
        }
      }
      ++by_kind[kind];
    }
  }
  // The "n x kind" lines count missing items, not reports: one report with units E1, E2 and E3
  // unmapped adds three to the same kind.
  void say(std::ostream& out, const std::string& verb) const {
    out << reports << " reports: " << complete << " " << verb << ", " << reports - complete
        << " not complete\n";
    for (const auto& [kind, n] : by_kind) out << "  " << n << " x " << kind << "\n";
    for (const auto& [what, n] : not_carried) {
      out << n << " reports hold " << what << ", which no incident carries\n";
    }
  }
};

}  // namespace

int run_neris_check(const Directory& dir, const NerisPeriod& period,
                    const std::filesystem::path& config, std::ostream& out, std::ostream& err) {
  NerisSettings settings;
  Crosswalks crosswalks;
  if (!prepare(dir, config, settings, crosswalks, "neris check", err)) return 1;
  Counts counts;
  // No handler for deleted reports is passed, so the check takes no notice of them. The callback
  // returns ok even for an incomplete incident, since anything else would end the walk.
  Status s = for_each_neris_incident(dir, settings, crosswalks, period, [&](NerisIncident& i) {
    counts.add(i);
    if (!i.missing.empty()) list_missing(i, out);
    return Status::ok();
  });
  if (!s.is_ok()) {
    err << "firelog: neris check: " << s.message() << "\n";
    return 1;
  }
  counts.say(out, "can be sent");
  // A period without reports gives 0 == 0 and so counts as success.
  return counts.complete == counts.reports ? 0 : 1;
}

int run_neris_export(const Directory& dir, const NerisPeriod& period,
                     const std::optional<std::filesystem::path>& output,
                     const std::filesystem::path& config, std::ostream& out, std::ostream& err) {
  NerisSettings settings;
  Crosswalks crosswalks;
  if (!prepare(dir, config, settings, crosswalks, "export", err)) return 1;
  const std::filesystem::path folder = output.value_or("neris-export");
  FileSystem& files = dir.files();
  if (Status s = files.create_directories(folder); !s.is_ok()) {
    err << "firelog: export: " << s.message() << "\n";
    return 1;
  }
  const Directory target(files, folder);
  // The file an earlier export wrote for a report that is now deleted or
  // no longer complete goes, so that the folder never holds an incident
  // the records no longer say.
  auto withdraw = [&](const std::string& number, const char* why) {
    // This must be the same name the export writes below, or the earlier file would not be found.
    const std::string name = number + ".json";
    // No earlier file is the usual case and is not an error.
    if (!target.exists(name)) return Status::ok();
    if (Status s = target.remove(name); !s.is_ok()) return s;
    out << "removed " << (folder / name).string() << ", written before: " << why << "\n";
    return Status::ok();
  };
  Counts counts;
  // The first write or removal that fails ends the walk. Files written before that stay in the
  // folder, and no counts are printed.
  Status s = for_each_neris_incident(
      dir, settings, crosswalks, period,
      [&](NerisIncident& i) {
        counts.add(i);
        if (!i.missing.empty()) {
          list_missing(i, out);
          return withdraw(i.report_number, "the report is no longer complete");
        }
        // A file from an earlier export of the same report is written anew from the current
        // records.
        return target.write_all(i.report_number + ".json", i.payload.dump(2) + "\n");
      },
      [&](const std::string& number) { return withdraw(number, "the report is deleted"); });
  if (!s.is_ok()) {
    err << "firelog: export: " << s.message() << "\n";
    return 1;
  }
  counts.say(out, "written to " + folder.string());
  return counts.complete == counts.reports ? 0 : 1;
}

int run_neris_crosswalk_write(const Directory& dir, const std::filesystem::path& config,
                              std::ostream& out, std::ostream& err) {
  if (Status s = write_crosswalks(dir, config, out); !s.is_ok()) {
    err << "firelog: neris crosswalk: " << s.message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace firelog
