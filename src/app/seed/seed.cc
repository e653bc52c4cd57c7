#include "app/seed/seed.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <thread>

#include "app/seed/seed_files.h"
#include "app/seed/seed_reports.h"
#include "app/seed/seed_vocabulary.h"
#include "base/common.h"
#include "base/parallel.h"
#include "platform/directory_lock.h"
#include "records/control_record.h"
#include "records/incident_masters.h"
#include "records/master_info.h"
#include "records/master_records.h"
#include "records/rebuild.h"
#include "records/registry.h"

namespace firelog {
namespace {

// The data files the set is made of, with their contents.
struct SeedFile {
  const FileDef* kind;
  std::string bytes;
};

std::string master_info() {
  MasterInfoRecord info;
  for (size_t k = 0; k < info.call_titles.size(); ++k) info.call_titles[k] = seed::kCallTitles[k];
  for (size_t k = 0; k < info.station_numbers.size(); ++k) {
    info.station_numbers[k] = seed::kStationSlots[k];
  }
  for (size_t k = 0; k < info.pd_names.size(); ++k) info.pd_names[k] = seed::kPoliceDepartments[k];
  for (size_t k = 0; k < info.hospital_names.size(); ++k) {
    info.hospital_names[k] = seed::kHospitals[k];
  }
  for (size_t k = 0; k < info.equipment_descriptions.size(); ++k) {
    info.equipment_descriptions[k] = seed::kEquipment[k];
  }
  return encode_master_info(info);
}

std::string department_master() {
  DepartmentMaster master;
  master.department_id = std::string(seed::kDepartmentId);
  master.department_name = std::string(seed::kDepartmentName);
  return blank_fill(encode_department_master(master), kDepartmentMasterRecordLength);
}

// One record per description group, in the order the classifications list
// their codes; each code stored as three digits.
std::string code_descriptions() {
  std::vector<CodeDescriptionRecord> groups;
  for (const seed::Classification& c : seed::classifications()) {
    for (const seed::Code& code : c.codes) {
      const std::string key = code_group_key(c.base, code.digits);
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const CodeDescriptionRecord& g) { return g.group_key == key; });
      if (group == groups.end()) {
        groups.emplace_back();
        group = groups.end() - 1;
        group->group_key = key;
      }
      for (CodeDescription& slot : group->codes) {
        if (!slot.code.empty()) continue;
        slot.code = std::string(3 - code.digits.size(), '0') + std::string(code.digits);
        slot.description = std::string(code.description);
        break;
      }
    }
  }
  std::string file;
  for (const CodeDescriptionRecord& g : groups) {
    file += blank_fill(encode_code_description(g), kCodeDescriptionRecordLength);
  }
  return file;
}

std::string mutual_aid_masters() {
  std::string file;
  for (const seed::Department& d : seed::mutual_aid_departments()) {
    file += blank_fill(encode_master({fit_mutual_aid_id(d.id), std::string(d.name), ' '}),
                       MasterRecord::kLength);
  }
  return file;
}

std::string personnel_masters() {
  std::string file;
  for (const seed::Member& m : seed::members()) {
    file += blank_fill(
        encode_master({fit_personnel_id(std::to_string(m.id)), std::string(m.name), ' '}),
        MasterRecord::kLength);
  }
  return file;
}

// The files of the masters, whole, in the order the summary lists them
// among the report files.
std::vector<SeedFile> master_files() {
  std::vector<SeedFile> files;
  files.push_back({&kCodeDescriptionFile, code_descriptions()});
  files.push_back({&kMutualAidFile, mutual_aid_masters()});
  files.push_back({&kPersonnelFile, personnel_masters()});
  return files;
}

// Every file of the data set with records, in the order the summary lists them.
constexpr std::array<const FileDef*, 10> kSummaryOrder = {
    &kIncidentFile,        &kIncident2File, &kIncidentNarrativeFile, &kIncident4File,
    &kCodeDescriptionFile, &kMutualAidFile, &kAttendanceFile,        &kResponseFile,
    &kEmsPatientFile,      &kPersonnelFile};

// The file a seed keeps in the directory while it writes: one found there
// is the mark of a seed that was cut off.
constexpr std::string_view kSeedingMark = ".firelog-seeding";

// Every file name the data set writes, for the refusal of a directory that
// already holds data.
std::vector<std::string> names_written() {
  std::vector<std::string> names = {
      std::string(kMasterInfoFile), std::string(kDepartmentMasterFileName),
      std::string(kIncidentControlFile), std::string(kActivityControlFile)};
  for (const FileDef* kind : kSummaryOrder) {
    names.emplace_back(kind->data_name);
    names.push_back(kind->work_name());
    for (const IndexDef& index : kind->indexes) names.emplace_back(index.name);
  }
  return names;
}

Status write_counters(const Directory& dir, std::string_view name, const ControlRecord& control) {
  RecordFile file;
  Status status = dir.open(name, kControlRecordLength, file);
  if (status.is_ok()) status = write_control_record(file, 1, control);
  if (status.is_ok()) status = file.sync();
  return status;
}

}  // namespace

Status seed_directory(const Directory& dir, const SeedSettings& settings, SeedSummary* summary) {
  // A seed that was cut off (killed, or stopped by a full disk) left its
  // mark beside what it had written: those files are its own, and are
  // removed for the data set to be written afresh.
  if (dir.exists(kSeedingMark)) {
    for (const std::string& name : names_written()) {
      for (const std::string& file : {name, name + ".new"}) {
        if (Status s = dir.remove(file); !s.is_ok()) return s;
      }
    }
  }
  // A file of length 0 holds no data: the suite creates its files empty on
  // the first start in a new directory. Such a file is written over, and an
  // empty work file, which the data set has no use for, is removed.
  for (const std::string& name : names_written()) {
    if (dir.exists(name) && dir.length(name) > 0) {
      return Status::invalid(dir.root().string() + " already holds " + name +
                             "; seed never writes over data files");
    }
  }
  for (const FileDef* kind : kSummaryOrder) {
    if (Status s = dir.remove(kind->work_name()); !s.is_ok()) return s;
  }
  if (Status s = dir.write_all(kSeedingMark, "a seed is writing this directory\n"); !s.is_ok()) {
    return s;
  }

  // The masters are written on a worker while the reports are made.
  std::map<const FileDef*, std::int64_t> records;
  const std::function<Status()> masters = [&] {
    Status status = dir.write_all(kMasterInfoFile, master_info());
    if (status.is_ok()) status = dir.write_all(kDepartmentMasterFileName, department_master());
    for (const SeedFile& f : master_files()) {
      if (!status.is_ok()) return status;
      status = dir.write_all(f.kind->data_name, f.bytes);
      if (status.is_ok()) status = write_indexes(dir, *f.kind, f.bytes, true, &records[f.kind]);
    }
    return status;
  };
  Status status = Status::ok();
  {
    // The caller's thread goes through the calls; the others, one a core,
    // make the reports again run by run and write them.
    const unsigned threads =
        settings.threads > 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
    Workers workers(threads - 1);
    seed::ReportCounts written{};
    const seed::CallPeriod period =
        settings.years ? seed::CallPeriod::years(settings.years->first, settings.years->second)
                       : seed::CallPeriod{};
    status = seed::write_report_files(dir, settings.reports, settings.seed, period, workers,
                                      masters, written);
    for (size_t k = 0; k < seed::kReportKinds.size(); ++k) {
      records[seed::kReportKinds[k]] = written[k];
    }
  }
  if (!status.is_ok()) return status;

  ControlRecord incident_counters;
  ControlRecord activity_counters;
  for (const FileDef* kind : kSummaryOrder) {
    ControlRecord& counters =
        kind->control_name == kIncidentControlFile ? incident_counters : activity_counters;
    counters.e(kind->counter) = static_cast<double>(records[kind]);
    summary->records.emplace_back(kind->data_name, records[kind]);
  }
  status = write_counters(dir, kIncidentControlFile, incident_counters);
  if (status.is_ok()) status = write_counters(dir, kActivityControlFile, activity_counters);
  if (status.is_ok()) status = dir.remove(kSeedingMark);
  return status;
}

int run_seed(const Directory& dir, const SeedSettings& settings, std::ostream& out,
             std::ostream& err) {
  DirectoryLock lock;
  if (Status s = lock.create_and_acquire(dir.files(), dir.root(), "directory", "seed");
      !s.is_ok()) {
    err << "firelog: seed: " << s.message() << "\n";
    return 1;
  }
  SeedSummary summary;
  if (Status s = seed_directory(dir, settings, &summary); !s.is_ok()) {
    err << "firelog: seed: " << s.message() << "\n";
    return 1;
  }
  out << "seeded " << dir.root().string() << " with " << settings.reports << " reports (seed "
      << settings.seed << "):\n";
  for (const auto& [name, records] : summary.records) {
    out << "  " << name << "  " << plural(records, "record", "records") << "\n";
  }
  return 0;
}

}  // namespace firelog
