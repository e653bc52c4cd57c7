#include "app/check/check.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

#include "app/tool_lock.h"
#include "base/common.h"
#include "platform/directory_lock.h"
#include "platform/printers.h"
#include "program/handover.h"
#include "program/program_names.h"
#include "records/audit_log.h"
#include "records/control_record.h"
#include "records/index_agreement.h"
#include "records/indexed_file.h"
#include "records/journal.h"
#include "records/name_case.h"
#include "records/purge.h"
#include "records/purge_archive.h"
#include "records/rebuild.h"
#include "records/restore_progress.h"
#include "records/sort.h"

namespace firelog {
namespace {

constexpr std::string_view kRunPurge =
    "it runs when LOGPOST signs off, or with firelog run KZA25000";

std::string counter_name(const FileDef& kind) {
  return "E(" + std::to_string(kind.counter) + ") of " + std::string(kind.control_name);
}

bool is_history(const FileDef& kind) { return kind.control_name == kHistoryControlFile; }

// The records a counter counts: the live ones; for the history copies,
// whose counters are the entries of their indexes, every record.
std::int64_t counted_records(const FileDef& kind, std::int64_t records, std::int64_t marked) {
  return is_history(kind) ? records : records - marked;
}

// How a clerk removes one of two records of one key of `kind`: deleting it
// where the suite deletes such records deletes the one a search finds, and
// the other is then found; empty where no clerk's deletion removes one alone.
std::string_view removal_of_repeat(const FileDef& kind) {
  static constexpr struct {
    const FileDef* kind;
    std::string_view how;
  } kRemovals[] = {
      {&kAttendanceFile,
       "a clerk removes one in LOGPOST, 2 - ATTENDANCE DETAIL, with D for the report and ID"},
      {&kEmsPatientFile,
       "a clerk removes one in LOGPOST, 3 - EMS PATIENT DETAIL, with D for the report and "
       "patient"},
      {&kMutualAidFile,
       "a clerk removes one in LOGTOOLS, 2 - MUTUAL AID MASTERS, with D for the ID"},
      {&kPersonnelFile,
       "a clerk removes one in LOGTOOLS, 8 - PERSONNEL MASTERS, with D for the ID"},
  };
  for (const auto& r : kRemovals) {
    if (r.kind == &kind) return r.how;
  }
  return {};
}

// Whether a sort request on disk returns to the back-up and restore, which
// then takes the drive letter of DRVNAM.$$$.
bool restore_resumes(const Directory& dir) {
  std::optional<SortRequest> request;
  return read_request(dir, &request).is_ok() && request && request->next_program == kBackupProgram;
}

// The files of the monthly processing, which have no index.
constexpr const FileDef* kMonthlyFiles[] = {&kMonthlyDetailsFile, &kMonthlySummaryFile,
                                            &kMonthlyWorkFile, &kReportSummariesFile};

// The finding of `tail` bytes after the last whole record (or entry) of
// file `name`.
Finding part_record(const std::string& name, size_t tail, const FileDef& kind,
                    const IndexDef* index) {
  return {
      name,
      plural(static_cast<std::int64_t>(tail), "byte", "bytes") + " after the last whole " +
          (index ? "entry" : "record") +
          " belong to no record, and nothing can be added to the file; --repair keeps them in " +
          std::string(kDamagedFolder) + "/ and cuts the file back",
      Mend::kKeepPartRecord, &kind, index};
}

// Bytes after the last whole record of `data`, the bytes of file `name`.
void check_whole_records(const std::string& name, const FileDef& kind, std::string_view data,
                         std::vector<Finding>& findings) {
  if (size_t tail = data.size() % static_cast<size_t>(kind.record_length); tail != 0) {
    findings.push_back(part_record(name, tail, kind, nullptr));
  }
}

// The same for a file of the monthly processing. Cut back, a work file cut
// short would look whole while it lacks the rest of the month, so it is
// left as it is.
void check_monthly_whole_records(const FileDef& kind, std::string_view data,
                                 std::vector<Finding>& findings) {
  if (size_t tail = data.size() % static_cast<size_t>(kind.record_length); tail != 0) {
    findings.push_back({std::string(kind.data_name),
                        plural(static_cast<std::int64_t>(tail), "byte", "bytes") +
                            " after the last whole record belong to no record; left as they are",
                        Mend::kNone, &kind, nullptr});
  }
}

// "YYYYMMDD-HHMM" of `when`.
std::string stamp_of(const ClockReading& when) {
  return zero_fill(when.year, 4) + zero_fill(when.month, 2) + zero_fill(when.day, 2) + "-" +
         zero_fill(when.hour, 2) + zero_fill(when.minute, 2);
}

// The files DELREC.DAT flags `flags` name, by their purge flags.
std::string purge_files(const PurgeFlags& flags) {
  std::string names;
  for (const FileDef* kind : kIndexedFiles) {
    if (kind->purge_flag > 0 && flags[kind->purge_flag] != 0) {
      names += (names.empty() ? "" : ", ") + std::string(kind->data_name);
    }
  }
  return names.empty() ? "no file" : names;
}

// The flags of the pending purge list into `flags`; nullopt when there is
// none. A list that cannot be read is the failure, and no list of none.
Status read_purge_list(const Directory& dir, std::optional<PurgeFlags>& flags) {
  flags.reset();
  std::string text;
  Status read = dir.read_whole(kPurgeListFile, text);
  if (read.is_not_found()) return Status::ok();
  if (!read.is_ok()) return read;
  flags = parse_purge_flags(text);
  return Status::ok();
}

std::vector<const Finding*> with_mend(const std::vector<Finding>& findings, Mend mend) {
  std::vector<const Finding*> chosen;
  for (const Finding& f : findings) {
    if (f.mend == mend) chosen.push_back(&f);
  }
  return chosen;
}

}  // namespace

// What the check read of one data file.
struct DataCheck::FileState {
  const FileDef* kind = nullptr;
  std::optional<ControlRecord> control;  // record 1 of its control file, when there
  bool control_unreadable = false;       // the control file is there but cannot be read
  FileView data;                         // the data file, or the work file that is to take its name
  std::string data_name;
  std::int64_t records = 0;
  std::int64_t marked = 0;

  std::string_view record(std::int64_t r) const {
    const auto length = static_cast<size_t>(kind->record_length);
    return data.view().substr(static_cast<size_t>(r - 1) * length, length);
  }
};

std::vector<Finding> DataCheck::check() const {
  std::vector<Finding> findings;
  check_names_in_other_case(findings);
  std::optional<PurgeFlags> purge_list;
  if (Status read = read_purge_list(dir_, purge_list); !read.is_ok()) {
    findings.push_back(
        {std::string(kPurgeListFile),
         "cannot be read: " + read.message() + "; the purges pending were not checked",
         Mend::kNone});
  }
  const PurgeFlags pending = purge_list.value_or(PurgeFlags{});
  for (const FileDef* kind : kIndexedFiles) check_file(*kind, pending, findings);
  check_monthly_files(findings);
  check_stray_work_files(findings);
  check_history_set(findings);
  check_purge_list(purge_list, findings);
  check_journal(findings);
  check_purge_archive(findings);
  check_not_files(findings);
  check_audit_log(findings);
  return findings;
}

void DataCheck::check_not_files(std::vector<Finding>& findings) const {
  const FileSystem& files = dir_.files();
  auto report = [&](const std::string& name, PathKind kind) {
    const bool told = std::any_of(findings.begin(), findings.end(),
                                  [&](const Finding& f) { return f.file == name; });
    if (told) return;
    findings.push_back({name,
                        "is " + std::string(kind_text(kind)) +
                            ", not a file; the suite refuses to use it rather than read or write "
                            "through it; left for a person to look at",
                        Mend::kNone});
  };
  for (std::string_view folder :
       {std::string_view(), kArchiveFolder, std::string_view(kSpoolFolder)}) {
    const std::filesystem::path place = folder.empty() ? dir_.root() : dir_.path(folder);
    if (!folder.empty() && files.kind_of(place) == PathKind::kLink) {
      report(std::string(folder), PathKind::kLink);
      continue;
    }
    if (!folder.empty() && !files.is_directory(place)) continue;
    std::vector<std::string> names;
    if (!dir_.at(place).list(names).is_ok()) continue;
    for (const std::string& name : names) {
      const PathKind kind = files.kind_of(place / name);
      if (kind != PathKind::kFile) {
        report(folder.empty() ? name : std::string(folder) + "/" + name, kind);
      }
    }
  }
  std::vector<std::string> own{std::string(kJournalFile), std::string(kPurgeListFile),
                               std::string(kAuditLogFile), std::string(kSortRequestFile)};
  for (const FileDef* kind : kIndexedFiles) {
    own.emplace_back(kind->data_name);
    own.emplace_back(kind->control_name);
    for (const IndexDef& index : kind->indexes) own.emplace_back(index.name);
  }
  for (const FileDef* kind : kMonthlyFiles) own.emplace_back(kind->data_name);
  for (const std::string& name : own) {
    if (!name.empty() && files.kind_of(dir_.path(name)) == PathKind::kDirectory) {
      report(name, PathKind::kDirectory);
    }
  }
}

void DataCheck::check_names_in_other_case(std::vector<Finding>& findings) const {
  const std::vector<OtherCaseName> names = names_in_other_case(dir_);
  for (const OtherCaseName& name : names) {
    const auto same_name = std::count_if(
        names.begin(), names.end(), [&](const OtherCaseName& n) { return n.suite == name.suite; });
    std::string message = "is " + name.suite +
                          " named in other letters (as a copy from a DOS or Windows disk leaves "
                          "it), so the suite does not see it";
    Mend mend = Mend::kSuiteName;
    if (same_name > 1) {
      message += "; other files are named so too; left for a person to choose one";
      mend = Mend::kNone;
    } else if (name.both && !name.suite_empty) {
      message += "; " + name.suite + " is there too and holds records; left for a person to choose";
      mend = Mend::kNone;
    } else if (name.both) {
      message += "; --repair gives it that name in place of the empty " + name.suite +
                 " a program made beside it";
    } else {
      message += "; --repair gives it that name";
    }
    findings.push_back({name.found, std::move(message), mend});
  }
}

Status DataCheck::give_suite_names(const std::vector<Finding>& findings, std::ostream& out) const {
  for (const OtherCaseName& name : names_in_other_case(dir_)) {
    const bool chosen = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      return f.mend == Mend::kSuiteName && f.file == name.found;
    });
    // Looked at again now: only an empty file of the suite's name gives way.
    if (!chosen || (name.both && !name.suite_empty)) continue;
    if (Status s = dir_.rename(name.found, name.suite); !s.is_ok()) return s;
    out << name.found << " took the name " << name.suite
        << (name.both ? " in place of an empty file of that name" : "") << "\n";
  }
  return Status::ok();
}

void DataCheck::check_journal(std::vector<Finding>& findings) const {
  for (std::string_view unfinished : {kUnfinishedJournalFile, kJournalLinesFile}) {
    if (!dir_.exists(unfinished)) continue;
    findings.push_back({std::string(unfinished),
                        "an import was cut off while it wrote its journal, before it changed "
                        "anything; --repair or the next start removes it",
                        Mend::kFinishJournal});
  }
  if (!dir_.exists(kJournalFile)) return;
  // Read a change at a time: the journal of a large import is as large.
  Status read = check_journal_file(dir_);
  if (!read.is_ok()) {
    findings.push_back({std::string(kJournalFile), read.message(), Mend::kNone});
    return;
  }
  findings.push_back(
      {std::string(kJournalFile),
       "an import, undelete, deletion, restore or history reset was cut off before all its "
       "changes were made; the next start of the suite or --repair makes them",
       Mend::kFinishJournal});
}

void DataCheck::check_file(const FileDef& kind, const PurgeFlags& pending,
                           std::vector<Finding>& findings) const {
  FileState state;
  state.kind = &kind;
  state.data_name = std::string(kind.data_name);
  read_control(state, findings);
  if (!load_data(state, findings)) return;

  const auto length = static_cast<size_t>(kind.record_length);
  state.records = static_cast<std::int64_t>(state.data.size() / length);
  state.marked = kind.marked_records(state.data);
  check_whole_records(state.data_name, kind, state.data, findings);
  // What is found of the indexes is told after the repeated keys; the
  // primary index is looked at first because, when it agrees with the data
  // file and is in order, it holds every record's key in order already.
  std::vector<Finding> index_findings;
  std::vector<FileView> index_bytes(kind.indexes.size());
  bool primary_agrees = false;
  for (size_t k = 0; k < kind.indexes.size(); ++k) {
    const bool agrees = check_index(state, kind.indexes[k], index_bytes[k], index_findings);
    if (k == 0) primary_agrees = agrees;
  }
  if (kind.searched_by_key) {
    check_keys(state, primary_agrees ? index_bytes[0].view() : std::string_view(), findings);
  }
  findings.insert(findings.end(), std::make_move_iterator(index_findings.begin()),
                  std::make_move_iterator(index_findings.end()));
  check_counter(state, findings);
  check_marks(state, pending, findings);
}

void DataCheck::check_monthly_files(std::vector<Finding>& findings) const {
  for (const FileDef* kind : kMonthlyFiles) {
    std::string data;
    if (Status read = dir_.read_whole(kind->data_name, data); !read.is_ok()) {
      if (!read.is_not_found()) {
        findings.push_back({std::string(kind->data_name), "cannot be read: " + read.message(),
                            Mend::kNone, kind, nullptr});
      }
      continue;
    }
    check_monthly_whole_records(*kind, data, findings);
    if (kind != &kMonthlyDetailsFile && kind != &kMonthlySummaryFile) continue;
    // The monthly report printers read the work files as KZSORT leaves them.
    const auto length = static_cast<size_t>(kind->record_length);
    for (size_t at = length; at + length <= data.size(); at += length) {
      if (data.compare(at - length, length, data, at, length) > 0) {
        findings.push_back({std::string(kind->data_name),
                            "record " + std::to_string(at / length + 1) +
                                " is out of order, as no sort finished after the monthly "
                                "processing; create the monthly activity report file again",
                            Mend::kNone, kind, nullptr});
        break;
      }
    }
  }
}

void DataCheck::read_control(FileState& state, std::vector<Finding>& findings) const {
  const FileDef& kind = *state.kind;
  if (kind.counter == 0 || !dir_.exists(kind.control_name)) return;
  ControlRecord control;
  if (Status s = load_control_record(dir_, kind.control_name, control); !s.is_ok()) {
    // Said once for the control file, which counts several data files.
    Finding unreadable{
        std::string(kind.control_name),
        "cannot be read (" + reason_of(s) + "); the counters of its files were not checked",
        Mend::kNone};
    const bool told = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
      return f.file == unreadable.file && f.message == unreadable.message;
    });
    if (!told) findings.push_back(std::move(unreadable));
    state.control_unreadable = true;
    return;
  }
  state.control = control;
}

bool DataCheck::load_data(FileState& state, std::vector<Finding>& findings) const {
  const FileDef& kind = *state.kind;
  const std::string& data_name = state.data_name;
  const std::string work_name = kind.work_name();
  auto found = [&](std::string file, std::string message, Mend mend) {
    findings.push_back({std::move(file), std::move(message), mend, &kind, nullptr});
  };
  // A file that is there but cannot be read stops the check of its family:
  // nothing could be said of it that would be true.
  auto read = [&](const std::string& name, FileView& out) {
    if (Status s = dir_.view_whole(name, out); !s.is_ok()) {
      found(
          name,
          "cannot be read (" + reason_of(s) + "); the files of " + data_name + " were not checked",
          Mend::kNone);
      return false;
    }
    return true;
  };

  const bool has_data = dir_.exists(data_name);
  if (has_data && !read(data_name, state.data)) return false;
  if (!dir_.exists(work_name)) {
    if (!has_data) check_lost_data(state, findings);
    return has_data;
  }
  FileView work;
  if (!read(work_name, work)) return false;
  const auto length = static_cast<size_t>(kind.record_length);
  if (!has_data || (state.data.size() < length && work.size() >= length)) {
    found(work_name,
          "an interrupted rebuild left the records of " + data_name + " only in this work file" +
              (has_data ? " (" + data_name + " is empty)" : " (" + data_name + " is missing)"),
          Mend::kRecoverWorkFile);
    state.data = std::move(work);
    return true;
  }
  // A work file beside a data file: a rebuild that stopped before its end,
  // harmless when the data file holds every record of the work file.
  std::unordered_set<std::string> keys;
  for (size_t at = 0; at + length <= state.data.size(); at += length) {
    keys.insert(build_key(kind.primary(), state.data.view().substr(at, length)));
  }
  for (size_t at = 0; at + length <= work.size(); at += length) {
    std::string key = build_key(kind.primary(), work.view().substr(at, length));
    if (!keys.contains(key)) {
      found(work_name,
            "holds records that " + data_name + " does not (the first of key " + in_quotes(key) +
                "); left for a person to look at",
            Mend::kNone);
      return true;
    }
  }
  found(work_name,
        "left over from an interrupted rebuild; " + data_name + " still holds all its records",
        Mend::kRemoveWorkFile);
  return true;
}

void DataCheck::check_lost_data(const FileState& state, std::vector<Finding>& findings) const {
  // Nothing to check unless an index or the counter still speaks of
  // records: then the data file has been lost, and only the back-up can
  // bring it back.
  const FileDef& kind = *state.kind;
  std::string evidence;
  for (const IndexDef& index : kind.indexes) {
    if (dir_.length(index.name) >= static_cast<std::uint64_t>(index.entry_length)) {
      evidence = std::string(index.name) + " has entries";
      break;
    }
  }
  if (evidence.empty() && state.control && counter_count(state.control->e(kind.counter)) > 0) {
    evidence =
        counter_name(kind) + " counts " + number_text(state.control->e(kind.counter)) + " records";
  }
  if (!evidence.empty()) {
    findings.push_back(
        {state.data_name,
         "is missing, though " + evidence + "; restore it from the back-up diskettes", Mend::kNone,
         &kind, nullptr});
  }
}

void DataCheck::check_counter(const FileState& state, std::vector<Finding>& findings) const {
  const FileDef& kind = *state.kind;
  if (kind.counter == 0 || state.control_unreadable) return;
  // Counters set from a history that is not one set would have the reports
  // take it for one; that history is named once, with its remedy.
  if (is_history(kind) && history_left_part_way(dir_)) return;
  const std::int64_t expected = counted_records(kind, state.records, state.marked);
  const std::string what = plural(expected, "live record", "live records");
  const std::string counter = "E(" + std::to_string(kind.counter) + ")";
  std::string message;
  if (!state.control) {
    if (expected == 0) return;
    message = "is missing; its " + counter + " should count the " + what + " of " + state.data_name;
  } else if (state.control->e(kind.counter) != static_cast<double>(expected)) {
    message = counter + " is " + number_text(state.control->e(kind.counter)) + ", but " +
              state.data_name + " holds " + what;
  } else {
    return;
  }
  findings.push_back(
      {std::string(kind.control_name), std::move(message), Mend::kSetCounter, &kind, nullptr});
}

void DataCheck::check_marks(const FileState& state, const PurgeFlags& pending,
                            std::vector<Finding>& findings) const {
  const FileDef& kind = *state.kind;
  if (state.marked == 0 || is_history(kind) || kind.mark_position == 0) return;
  if (kind.purge_flag == 0) {
    findings.push_back({state.data_name,
                        "holds " + plural(state.marked, "master", "masters") +
                            " marked deleted and waiting to be purged",
                        Mend::kPurgeMasters, &kind, nullptr});
    return;
  }
  if (pending[kPurgePending] != 0 && pending[kind.purge_flag] != 0) return;
  findings.push_back({state.data_name,
                      "holds " + plural(state.marked, "record", "records") +
                          " marked deleted, and no purge is pending for it",
                      Mend::kArmPurge, &kind, nullptr});
}

void DataCheck::check_keys(const FileState& state, std::string_view sorted_index,
                           std::vector<Finding>& findings) const {
  // Every record's key followed by its number, in order: records of one key
  // then stand together, in record order. An index that agrees with the
  // data file and is in order is that already (a key, then the record's
  // number in digits of one width); else each key is followed by its
  // number in 8 bytes, most significant first, and sorted.
  const IndexDef& index = state.kind->primary();
  const size_t width = static_cast<size_t>(index.key_width());
  std::string sorted;
  std::string_view keys = sorted_index;
  size_t length = static_cast<size_t>(index.entry_length);
  if (keys.empty()) {
    length = width + 8;
    sorted.reserve(static_cast<size_t>(state.records) * length);
    for (std::int64_t r = 1; r <= state.records; ++r) {
      append_key(index, state.record(r), sorted);
      for (int shift = 56; shift >= 0; shift -= 8) {
        sorted += static_cast<char>(static_cast<std::uint64_t>(r) >> shift & 0xFF);
      }
    }
    if (!records_in_order(sorted, static_cast<int>(length)))
      sort_records(sorted, static_cast<int>(length));
    keys = sorted;
  }
  auto number_at = [&](size_t at) {
    if (!sorted_index.empty())
      return index_entry_number(keys.substr(at, length), index.entry_length);
    std::uint64_t r = 0;
    for (size_t i = 0; i < 8; ++i) r = r << 8 | static_cast<unsigned char>(keys[at + width + i]);
    return static_cast<std::int64_t>(r);
  };
  // Counted as a reading in record order meets them: every record after the
  // first of its key repeats it, and the first met is the one whose second
  // record comes first.
  std::int64_t repeated = 0;
  std::int64_t first_repeat = 0;
  size_t first_at = 0;
  for (size_t at = length; at < keys.size(); at += length) {
    if (keys.compare(at, width, keys, at - length, width) != 0) continue;
    ++repeated;
    const bool third_or_later =
        at >= 2 * length && keys.compare(at, width, keys, at - 2 * length, width) == 0;
    if (third_or_later) continue;
    const std::int64_t r = number_at(at);
    if (first_repeat == 0 || r < first_repeat) {
      first_repeat = r;
      first_at = at;
    }
  }
  if (repeated > 0) {
    const std::string first = in_quotes(std::string(keys.substr(first_at, width))) +
                              " on records " + std::to_string(number_at(first_at - length)) +
                              " and " + std::to_string(first_repeat);
    const std::string_view removal = removal_of_repeat(*state.kind);
    findings.push_back(
        {state.data_name,
         plural(repeated, "record repeats", "records repeat") +
             " the key of an earlier record (the first: " + first +
             "), and a search finds only one of them; " +
             (removal.empty() ? std::string("left for a person to look at")
                              : std::string(removal) +
                                    " (the one a search finds goes; add it again if the one left "
                                    "is not the right one)"),
         Mend::kNone, state.kind, nullptr});
  }
}

bool DataCheck::check_index(const FileState& state, const IndexDef& index, FileView& read,
                            std::vector<Finding>& findings) const {
  const std::string name(index.name);
  const FileDef& kind = *state.kind;
  const auto length = static_cast<size_t>(index.entry_length);
  auto found = [&](std::string message, Mend mend) {
    findings.push_back({name, std::move(message), mend, &kind, &index});
  };
  if (!dir_.exists(name)) {
    if (state.records > 0) {
      found("is missing (" + state.data_name + " holds " +
                plural(state.records, "record", "records") + ")",
            Mend::kRebuildIndexes);
    }
    return false;
  }
  if (Status s = dir_.view_whole(name, read); !s.is_ok()) {
    found("cannot be read (" + reason_of(s) + "); left as it is", Mend::kNone);
    return false;
  }
  const std::string_view bytes = read.view();
  const IndexAgreement a = compare_index(index, kind.record_length, state.data.view(), bytes);
  std::vector<std::string> mismatches;
  // The bytes of no whole entry are kept and cut off; what the whole
  // entries say of the data file is told beside that.
  if (a.partial_bytes != 0) {
    findings.push_back(part_record(name, static_cast<size_t>(a.partial_bytes), kind, &index));
  }
  if (a.entries != state.records) {
    mismatches.push_back("has " + plural(a.entries, "entry", "entries") + " for the " +
                         plural(state.records, "record", "records") + " of " + state.data_name);
  }
  // Entries naming no record of the data file, naming a record another entry
  // names too, or holding a key other than their record's: each counted, the
  // first of each shown.
  if (a.beyond.count > 0) {
    const std::string first =
        "entry " + std::to_string(a.beyond.entry) +
        (a.beyond.record < 1 ? " names no record" : ", record " + std::to_string(a.beyond.record));
    mismatches.push_back(plural(a.beyond.count, "entry points", "entries point") + " beyond the " +
                         plural(state.records, "record", "records") + " of " + state.data_name +
                         " (the first: " + first + ")");
  }
  if (a.twice.count > 0) {
    const std::string first = "record " + std::to_string(a.twice.record) + ", entries " +
                              std::to_string(a.twice.earlier_entry) + " and " +
                              std::to_string(a.twice.entry);
    mismatches.push_back(plural(a.twice.count, "entry names", "entries name") +
                         " a record that another entry names too (the first: " + first + ")");
  }
  if (a.wrong_key.count > 0) {
    const std::string_view entry =
        std::string_view(bytes).substr(static_cast<size_t>(a.wrong_key.entry - 1) * length, length);
    const std::string first = "entry " + std::to_string(a.wrong_key.entry) + " has " +
                              in_quotes(decode_index_entry(entry, index.entry_length).key) +
                              ", record " + std::to_string(a.wrong_key.record) + " " +
                              in_quotes(build_key(index, state.record(a.wrong_key.record)));
    mismatches.push_back(plural(a.wrong_key.count, "entry has", "entries have") +
                         " a key that does not match the record it points to (the first: " + first +
                         ")");
  }
  const bool agrees = mismatches.empty() && a.out_of_order == 0 && a.partial_bytes == 0;
  for (std::string& m : mismatches) found(std::move(m), Mend::kRebuildIndexes);
  if (a.out_of_order > 0) {
    found("is out of order from entry " + std::to_string(a.out_of_order) + " of " +
              std::to_string(a.entries),
          mismatches.empty() ? Mend::kSortIndex : Mend::kRebuildIndexes);
  }
  return agrees;
}

void DataCheck::check_purge_list(const std::optional<PurgeFlags>& purge_list,
                                 std::vector<Finding>& findings) const {
  if (!purge_list) return;
  const std::string name(kPurgeListFile);
  const PurgeFlags& flags = *purge_list;
  std::optional<std::string> text = dir_.read_all(kPurgeListFile);
  if (text && !text->empty() && !holds_ten_numbers(*text)) {
    // The suite takes such a list for the purge of every file.
    findings.push_back(
        {name,
         "does not hold ten numbers, so every file is to be purged; " + std::string(kRunPurge),
         Mend::kPending});
  } else if (!flags.any()) {
    findings.push_back({name, "is left over and asks for no purge", Mend::kRemovePurgeList});
  } else if (flags[kPurgePending] == 0) {
    findings.push_back({name,
                        "names " + purge_files(flags) +
                            " but does not say that a purge is pending, so none would run",
                        Mend::kArmPurge});
  } else {
    findings.push_back(
        {name, "a purge is pending for " + purge_files(flags) + "; " + std::string(kRunPurge),
         Mend::kPending});
  }
}

void DataCheck::check_stray_work_files(std::vector<Finding>& findings) const {
  std::vector<std::string> names;
  std::vector<std::string> held;
  if (!dir_.list(held).is_ok()) held.clear();
  const bool restore_incomplete = check_restore_progress(findings);
  for (std::string& name : held) {
    // A restore from diskettes copies each file into a work file that takes
    // the file's name when its last part is in: one left over was cut off
    // before that, and the file is as it was before the restore began.
    if (std::optional<NamedFile> named = find_named_file(name);
        named && named->role == FileRole::kRestoreWork) {
      findings.push_back(
          {name,
           restore_incomplete
               ? "holds what the restore cut off had copied of a file it had not yet brought back"
               : "holds what a restore from diskettes had copied when it was cut off; the file it "
                 "was to replace is as it was before that restore",
           Mend::kRemoveRestoreWork, named->file, nullptr});
      continue;
    }
    // The drive letter a restore keeps across its sorts: once no sort
    // request returns to the restore, nothing reads it again.
    if (name == kRestoreDriveFile.data_name && !restore_resumes(dir_)) {
      findings.push_back({name,
                          "is the drive letter of a restore that was cut off; no restore resumes "
                          "with it",
                          Mend::kRemoveRestoreWork, nullptr, nullptr});
      continue;
    }
    if (!name.ends_with(".TMP")) continue;
    const bool known = std::any_of(kIndexedFiles.begin(), kIndexedFiles.end(),
                                   [&](const FileDef* k) { return k->work_name() == name; });
    if (!known) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  for (std::string& name : names) {
    findings.push_back({std::move(name),
                        "is a leftover work file of no data file of the suite; left as it is",
                        Mend::kNone});
  }
}

void DataCheck::check_history_set(std::vector<Finding>& findings) const {
  if (!history_left_part_way(dir_)) return;
  findings.push_back(
      {std::string(kHistoryControlFile),
       "is not there in full, so the history files on disk are not one set: a restore of history "
       "diskettes was cut off or given up before it ended; running the history restore again "
       "(KZA27006, 6 - RESTORE HISTORY DISKETTES TO DISK FOR PRINTING REPORTS) puts it right",
       Mend::kNone});
}

bool DataCheck::check_restore_progress(std::vector<Finding>& findings) const {
  std::string text;
  if (!dir_.read_whole(kRestoreProgressFile, text).is_ok()) return false;
  const std::string name(kRestoreProgressFile);
  const std::optional<RestoreProgress> progress = parse_restore_progress(text);
  if (!progress) {
    findings.push_back({name,
                        "does not name the files a restore brought back, as a restore writes it; "
                        "left for a person to look at",
                        Mend::kNone});
    return false;
  }
  if (progress->complete()) {
    findings.push_back(
        {name, "is left by a restore whose every file came back", Mend::kRemoveRestoreWork});
    return false;
  }
  auto listed = [](const std::vector<std::string>& files) {
    std::string text;
    for (size_t k = 0; k < files.size(); ++k) {
      text += (k == 0 ? "" : k + 1 == files.size() ? " and " : ", ") + files[k];
    }
    return text;
  };
  std::string date = std::to_string(progress->date_number);
  date.insert(0, date.size() < 6 ? 6 - date.size() : 0, '0');
  const std::vector<std::string> left = progress->not_restored();
  findings.push_back(
      {name,
       "the restore from the back-up of " + date.substr(0, 2) + "/" + date.substr(2, 2) + "/" +
           date.substr(4) + " is incomplete, cut off or given up between files: " +
           (progress->restored.empty() ? std::string("no file") : listed(progress->restored)) +
           (progress->restored.size() == 1 ? " is" : " are") + " from the back-up, " +
           listed(left) + (left.size() == 1 ? " is" : " are") +
           " as before it; running the restore again (KZA27003, 2 - RESTORE DATA FILES) puts it "
           "right",
       Mend::kNone});
  return true;
}

Status DataCheck::repair(const std::vector<Finding>& findings, std::ostream& out) const {
  // The files named in other letters first: what was found of the files
  // under the suite's names may be no more than their absence.
  if (!with_mend(findings, Mend::kSuiteName).empty()) {
    if (Status s = give_suite_names(findings, out); !s.is_ok()) return s;
    std::vector<Finding> rest = check();
    if (with_mend(rest, Mend::kSuiteName).empty()) return repair(rest, out);
    return Status::io_error("a file named in other letters kept its name");
  }
  // The import's changes first: the other findings may be no more than
  // changes it had not made yet, so the rest is mended from a fresh check.
  if (!with_mend(findings, Mend::kFinishJournal).empty()) {
    bool finished = false;
    if (Status s = finish_journal(dir_, &finished); !s.is_ok()) return s;
    if (finished) {
      out << kJournalFile << ": the changes of the run that was cut off are made\n";
    } else {
      out << kUnfinishedJournalFile << ": removed; it had changed nothing\n";
    }
    return repair(check(), out);
  }
  Status status = repair_work_files(findings, out);
  if (status.is_ok()) status = keep_part_records(findings, out);
  if (status.is_ok()) status = finish_purges(findings, out);
  // A file whose cut-off purge was finished has lost its marked records and
  // has fresh indexes: what was found of them is mended already.
  std::vector<Finding> rest;
  for (const Finding& f : findings) {
    const bool rebuilt = std::any_of(findings.begin(), findings.end(), [&](const Finding& p) {
      return p.mend == Mend::kFinishPurge && p.kind == f.kind;
    });
    if (!rebuilt || f.mend == Mend::kSetCounter) rest.push_back(f);
  }
  if (status.is_ok()) status = repair_indexes(rest, out);
  for (const Finding* f : with_mend(rest, Mend::kSetCounter)) {
    if (status.is_ok()) status = set_counter(*f->kind, out);
  }
  if (status.is_ok()) status = repair_purge_list(rest, out);
  return status;
}

Status DataCheck::repair_work_files(const std::vector<Finding>& findings, std::ostream& out) const {
  for (const Finding* f : with_mend(findings, Mend::kRecoverWorkFile)) {
    const std::string work = f->kind->work_name();
    Status status = dir_.rename(work, f->kind->data_name);
    if (!status.is_ok()) return status;
    out << work << " took the name " << f->kind->data_name
        << ": the records of the interrupted rebuild are back\n";
  }
  for (const Finding* f : with_mend(findings, Mend::kRemoveWorkFile)) {
    Status status = dir_.remove(f->file);
    if (!status.is_ok()) return status;
    out << "removed " << f->file << ", a leftover copy of records " << f->kind->data_name
        << " holds\n";
  }
  for (const Finding* f : with_mend(findings, Mend::kRemoveRestoreWork)) {
    Status status = dir_.remove(f->file);
    if (!status.is_ok()) return status;
    out << "removed " << f->file << ", left by a restore that was cut off"
        << (f->kind ? " (the diskettes still hold the back-up)" : "") << "\n";
  }
  return Status::ok();
}

Status DataCheck::keep_part_records(const std::vector<Finding>& findings, std::ostream& out) const {
  const ClockReading now = dir_.account() ? dir_.account()->now() : system_clock().now();
  const Directory damaged = dir_.at(dir_.path(kDamagedFolder));
  for (const Finding* f : with_mend(findings, Mend::kKeepPartRecord)) {
    // Read again now: a work file may have taken the data file's name.
    std::string bytes;
    if (Status s = dir_.read_whole(f->file, bytes); !s.is_ok()) return s;
    const auto length =
        static_cast<size_t>(f->index ? f->index->entry_length : f->kind->record_length);
    const size_t whole = bytes.size() - bytes.size() % length;
    if (whole == bytes.size()) continue;
    if (Status s = dir_.files().create_directories(damaged.root()); !s.is_ok()) return s;
    // A name of its own, so that what an earlier repair kept stays.
    std::string kept = f->file + "." + stamp_of(now);
    for (int n = 2; damaged.exists(kept); ++n) {
      kept = f->file + "." + stamp_of(now) + "-" + std::to_string(n);
    }
    // The kept bytes are durable before the file loses them.
    if (Status s = damaged.write_all(kept, std::string_view(bytes).substr(whole)); !s.is_ok()) {
      return s;
    }
    if (Status s = dir_.write_all(f->file, std::string_view(bytes).substr(0, whole)); !s.is_ok()) {
      return s;
    }
    const auto records = static_cast<std::int64_t>(whole / length);
    out << "kept the " << plural(static_cast<std::int64_t>(bytes.size() - whole), "byte", "bytes")
        << " after the last whole " << (f->index ? "entry" : "record") << " of " << f->file
        << " in " << kDamagedFolder << "/" << kept << " and cut " << f->file << " back to its "
        << (f->index ? plural(records, "whole entry", "whole entries")
                     : plural(records, "whole record", "whole records"))
        << "\n";
  }
  return Status::ok();
}

Status DataCheck::repair_indexes(const std::vector<Finding>& findings, std::ostream& out) const {
  // Files whose indexes are written afresh (and so sorted) once, and then
  // need no sort.
  std::vector<const FileDef*> rebuilt;
  auto done = [&](const FileDef* kind) {
    return std::find(rebuilt.begin(), rebuilt.end(), kind) != rebuilt.end();
  };
  for (const Finding* f : with_mend(findings, Mend::kPurgeMasters)) {
    std::int64_t live = 0;
    Status status = rebuild_file(dir_, *f->kind, &live);
    if (status.is_ok()) status = sort_indexes(dir_, *f->kind);
    if (!status.is_ok()) return status;
    rebuilt.push_back(f->kind);
    out << "purged the marked masters of " << f->kind->data_name << " ("
        << plural(live, "master", "masters") << " kept) and wrote its indexes afresh\n";
  }
  for (const Finding* f : with_mend(findings, Mend::kRebuildIndexes)) {
    if (done(f->kind)) continue;
    std::int64_t entries = 0;
    Status status = build_indexes(dir_, *f->kind, &entries);
    if (status.is_ok()) status = sort_indexes(dir_, *f->kind);
    if (!status.is_ok()) return status;
    rebuilt.push_back(f->kind);
    for (const IndexDef& index : f->kind->indexes) {
      out << "wrote " << index.name << " afresh from " << f->kind->data_name << " ("
          << plural(entries, "entry", "entries") << ") and sorted it\n";
    }
  }
  for (const Finding* f : with_mend(findings, Mend::kSortIndex)) {
    if (done(f->kind)) continue;
    Status status = sort_file(dir_, f->index->name, f->index->entry_length);
    if (!status.is_ok()) return status;
    out << "sorted " << f->index->name << "\n";
  }
  return Status::ok();
}

Status DataCheck::repair_purge_list(const std::vector<Finding>& findings, std::ostream& out) const {
  std::vector<const Finding*> arm = with_mend(findings, Mend::kArmPurge);
  if (!arm.empty()) {
    std::vector<const FileDef*> kinds;
    for (const Finding* f : arm) {
      if (f->kind) kinds.push_back(f->kind);
    }
    return arm_purge(kinds, out);
  }
  if (!with_mend(findings, Mend::kRemovePurgeList).empty()) {
    Status status = dir_.remove(kPurgeListFile);
    if (!status.is_ok()) return status;
    out << "removed " << kPurgeListFile << ", which asked for no purge\n";
  }
  return Status::ok();
}

Status DataCheck::set_counter(const FileDef& kind, std::ostream& out) const {
  // Counted again now: a work file may have taken the data file's name. A
  // file that cannot be read counts nothing: no counter is set from it.
  std::string data;
  if (Status read = dir_.read_whole(kind.data_name, data); !read.is_ok() && !read.is_not_found()) {
    return read;
  }
  const auto records =
      static_cast<std::int64_t>(data.size() / static_cast<size_t>(kind.record_length));
  const std::int64_t count = counted_records(kind, records, kind.marked_records(data));
  RecordFile file;
  Status status = dir_.open(kind.control_name, kControlRecordLength, file);
  if (!status.is_ok()) return status;
  ControlRecord control;
  if (status = read_control_record(file, 1, control); !status.is_ok()) return status;
  control.e(kind.counter) = static_cast<double>(count);
  status = write_control_record(file, 1, control);
  if (status.is_ok()) status = file.sync();
  if (!status.is_ok()) return status;
  out << "set " << counter_name(kind) << " to " << count << ", the "
      << (is_history(kind) ? "records" : "live records") << " of " << kind.data_name << "\n";
  return Status::ok();
}

Status DataCheck::arm_purge(const std::vector<const FileDef*>& kinds, std::ostream& out) const {
  // The flags pending stay: a list that cannot be read is not written over.
  std::optional<PurgeFlags> pending;
  if (Status read = read_purge_list(dir_, pending); !read.is_ok()) return read;
  PurgeFlags flags = pending.value_or(PurgeFlags{});
  flags[kPurgePending] = 1;
  for (const FileDef* kind : kinds) flags[kind->purge_flag] = 1;
  Status status = write_purge_flags(dir_, flags);
  if (!status.is_ok()) return status;
  out << "wrote " << kPurgeListFile << ": the purge of " << purge_files(flags) << " is pending; "
      << kRunPurge << "\n";
  return Status::ok();
}

std::vector<std::string> privacy_warnings(const Directory& data) {
  std::vector<std::string> warnings;
  const std::filesystem::path& dir = data.root();
  if (std::optional<unsigned> mode = data.files().mode_of(dir); mode && (*mode & 0007) != 0) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", *mode & 07777);
    warnings.push_back(dir.string() + ": other users of the machine can enter the data directory " +
                       "(mode " + octal + "), which holds patients' records; chmod o-rwx " +
                       dir.string() + " keeps them to the department");
  }
  ChainCheck chain;
  if (check_audit_chain(data, "", chain).is_ok()) {
    for (std::string& note : audit_chain_notes(chain)) warnings.push_back(std::move(note));
  }
  return warnings;
}

int run_check(const Directory& data, bool repair, std::ostream& out, std::ostream& err) {
  const std::filesystem::path& dir = data.root();
  if (!data.files().is_directory(dir)) {
    err << "firelog: check: there is no directory " << dir.string() << "\n";
    return 1;
  }
  // A repair changes files: it holds the session lock, and the change lock
  // alone for its run. A check only reads, beside a session.
  DirectoryLock lock;
  Status locked =
      repair ? lock.acquire(data.files(), dir, "check") : lock.share_changes(data.files(), dir);
  if (locked.is_ok() && repair) locked = lock.take_changes();
  if (!locked.is_ok()) {
    err << "firelog: check: " << locked.message() << "\n";
    return 1;
  }
  auto show = [&](const std::vector<Finding>& findings) {
    for (const Finding& f : findings) out << f.file << ": " << f.message << "\n";
  };
  auto needs_a_person = [](const std::vector<Finding>& findings) {
    return std::count_if(findings.begin(), findings.end(),
                         [](const Finding& f) { return f.mend != Mend::kPending; });
  };

  if (!holds_suite_files(data)) {
    out << dir.string() << ": holds no data files of the suite\n";
    return 1;
  }
  for (const std::string& warning : privacy_warnings(data)) out << "warning: " << warning << "\n";
  const DataCheck check{data};
  std::vector<Finding> findings = check.check();
  if (!repair && !lock.intact()) return read_whole_state(lock, "check", 1, err);
  show(findings);
  if (findings.empty()) {
    out << dir.string() << ": all is well\n";
    return 0;
  }
  if (!repair) {
    out << dir.string() << ": "
        << plural(static_cast<std::int64_t>(findings.size()), "problem", "problems") << " found\n";
    return 1;
  }

  const bool mendable = std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
    return f.mend != Mend::kNone && f.mend != Mend::kPending;
  });
  if (!mendable) {
    const auto left = needs_a_person(findings);
    out << dir.string() << ": nothing here can be mended safely";
    if (left > 0) out << "; " << plural(left, "problem", "problems") << " left for a person";
    out << "\n";
    return left == 0 ? 0 : 1;
  }
  out << "\nrepairing:\n";
  if (Status s = check.repair(findings, out); !s.is_ok()) {
    err << "firelog: check: the repair stopped: " << s.message() << "\n";
    return 1;
  }
  std::vector<Finding> after = check.check();
  if (!after.empty()) {
    out << "\nafter the repair:\n";
    show(after);
  }
  const auto left = needs_a_person(after);
  if (left == 0) {
    out << dir.string() << ": all is well" << (after.empty() ? "" : " but for the pending purge")
        << "\n";
    return 0;
  }
  out << dir.string() << ": " << plural(left, "problem", "problems") << " left for a person\n";
  return 1;
}

}  // namespace firelog
