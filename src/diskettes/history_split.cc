#include "diskettes/history_split.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "diskettes/history_files.h"
#include "records/index_agreement.h"
#include "records/indexed_file.h"
#include "records/journal.h"
#include "records/record_audit.h"
#include "records/response_record.h"

namespace firelog::diskettes {
namespace {

constexpr int kHistoryCountsRecord = 2;
constexpr int kRemainingCountsRecord = 3;

// The two sides of one live file and its index.
struct Sides {
  RecordFile data[2];  // history, remaining
  RecordFile index[2];
  std::int64_t written[2] = {0, 0};
  std::int64_t marked[2] = {0, 0};  // of those written, marked deleted
};

Status open_sides(const Directory& data, const HistoryFile& file, const HistoryFile& index,
                  Sides& sides) {
  const std::string* names[2][2] = {{&file.history_work, &index.history_work},
                                    {&file.remaining_work, &index.remaining_work}};
  for (int side = 0; side < 2; ++side) {
    if (Status s = data.open(*names[side][0], file.record_length, sides.data[side]); !s.is_ok()) {
      return s;
    }
    if (Status s = data.open(*names[side][1], index.record_length, sides.index[side]); !s.is_ok()) {
      return s;
    }
  }
  return Status::ok();
}

// Walks the live index of `file` and writes each record it names, with its
// entry, to the side `to_history` chooses.
template <typename Choose>
Status walk(const Directory& data, const HistoryFile& file, const HistoryFile& index, Sides& sides,
            Choose to_history) {
  RecordFile live;
  RecordFile live_index;
  if (Status s = data.open(file.live->data_name, file.record_length, live); !s.is_ok()) return s;
  if (Status s = data.open(file.live->primary().name, index.record_length, live_index);
      !s.is_ok()) {
    return s;
  }
  if (Status s = open_sides(data, file, index, sides); !s.is_ok()) return s;
  const std::int64_t entries = live_index.record_count();
  std::string entry_bytes;
  std::string record;
  for (std::int64_t e = 1; e <= entries; ++e) {
    if (Status s = live_index.read(e, entry_bytes); !s.is_ok()) {
      if (!at_end(s)) return s;
      break;
    }
    IndexEntry entry = decode_index_entry(entry_bytes, index.record_length);
    // An entry naming no record of the file has nothing to move.
    if (Status s = read_record(live, entry.record_number, record); !s.is_ok()) {
      if (!at_end(s)) return s;
      continue;
    }
    const int side = to_history(record) ? 0 : 1;
    if (file.live->is_marked(record)) ++sides.marked[side];
    const std::int64_t n = ++sides.written[side];
    if (Status s = write_record(sides.data[side], n, record); !s.is_ok()) return s;
    if (Status s = write_record(sides.index[side], n,
                                encode_index_entry(entry.key, n, index.record_length));
        !s.is_ok()) {
      return s;
    }
  }
  for (int side = 0; side < 2; ++side) {
    if (Status s = sides.data[side].sync(); !s.is_ok()) return s;
    if (Status s = sides.index[side].sync(); !s.is_ok()) return s;
  }
  return Status::ok();
}

std::string report_of(std::string_view record) { return std::string(record.substr(0, 8)); }

std::string records_text(std::uint64_t bytes, int record_length) {
  return std::to_string(bytes / static_cast<std::uint64_t>(record_length));
}

// Whether the work files hold every record of the live files, so that
// renaming the remaining ones over the live files drops no record that the
// history does not hold: each live file as long as its history and
// remaining work files together, and each remaining index one entry for
// each remaining record. Nothing is changed.
Status split_whole(const Directory& data) {
  const std::vector<HistoryFile> files = history_files();
  for (size_t k = 0; k < files.size(); k += 2) {
    const HistoryFile& f = files[k];
    const HistoryFile& index = files[k + 1];
    const std::string live_name(f.live->data_name);
    const std::uint64_t in = data.length(live_name);
    const std::uint64_t moved = data.length(f.history_work);
    const std::uint64_t remaining = data.length(f.remaining_work);
    const std::uint64_t remaining_entries = data.length(index.remaining_work);
    for (const std::string* work : {&f.remaining_work, &index.remaining_work}) {
      if (!data.exists(*work)) return Status::corruption(*work + " IS MISSING - NOT RESET");
    }
    if (in != moved + remaining) {
      return Status::corruption(live_name + ": " + records_text(in, f.record_length) +
                                " RECORDS, " + records_text(moved, f.record_length) +
                                " TO HISTORY, " + records_text(remaining, f.record_length) +
                                " REMAINING - NOT RESET");
    }
    if (remaining_entries / static_cast<std::uint64_t>(index.record_length) !=
            remaining / static_cast<std::uint64_t>(f.record_length) ||
        remaining_entries % static_cast<std::uint64_t>(index.record_length) != 0) {
      return Status::corruption(index.remaining_work + " DOES NOT MATCH " + f.remaining_work +
                                " - NOT RESET");
    }
  }
  return Status::ok();
}

std::string live_file_name(const HistoryFile& f) {
  return f.index ? std::string(f.live->primary().name) : std::string(f.live->data_name);
}

// Where E(2), E(3) and E(4) of a control record begin, and their width:
// the counters of the files the reset renames, and no other.
size_t counters_offset() { return static_cast<size_t>(control_record_layout()[1].position - 1); }
size_t counters_width() {
  return static_cast<size_t>(control_record_layout()[3].end()) - counters_offset();
}

// E(2), E(3) and E(4) of record 1 of EOD25.DAT as the reset leaves them:
// the counts of record 3 as whole numbers, the bytes at counters_offset().
// Refused unless record 3 is there and counts the records not marked of
// each remaining work file, so that the counters the reset writes agree
// with the files it renames.
Status remaining_counters(const Directory& data, std::string& bytes) {
  std::string control;
  Status read = data.read_whole(kActivityControlFile, control);
  if (!read.is_ok() && !read.is_not_found()) return read;
  const auto length = static_cast<size_t>(kControlRecordLength);
  if (control.size() < static_cast<size_t>(kRemainingCountsRecord) * length) {
    return Status::corruption(std::string(kActivityControlFile) +
                              " HOLDS NO REMAINING COUNTS - NOT RESET");
  }
  ControlRecord live = decode_control_record(std::string_view(control).substr(0, length));
  const ControlRecord remaining = decode_control_record(std::string_view(control).substr(
      static_cast<size_t>(kRemainingCountsRecord - 1) * length, length));
  for (const HistoryFile& f : history_files()) {
    if (f.index) continue;
    const int n = f.live->counter;
    const std::int64_t counted = counter_count(remaining.e(n));
    std::string records;
    if (Status s = data.read_whole(f.remaining_work, records); !s.is_ok()) return s;
    const std::int64_t held =
        static_cast<std::int64_t>(records.size() / static_cast<size_t>(f.record_length)) -
        f.live->marked_records(records);
    if (counted != held) {
      return Status::corruption(std::string(kActivityControlFile) + " COUNTS " +
                                std::to_string(counted) + " REMAINING, " + f.remaining_work +
                                " HOLDS " + std::to_string(held) + " - NOT RESET");
    }
    live.e(n) = static_cast<double>(counted);
  }
  bytes = encode_control_record(live).substr(counters_offset(), counters_width());
  return Status::ok();
}

}  // namespace

Status live_files_whole(const Directory& data) {
  for (const FileDef* live : {&kAttendanceFile, &kResponseFile, &kEmsPatientFile}) {
    const std::string data_name(live->data_name);
    const IndexDef& index = live->primary();
    std::string records;
    if (data.exists(data_name)) {
      if (Status s = data.read_whole(data_name, records); !s.is_ok()) return s;
    }
    if (records.size() % static_cast<size_t>(live->record_length) != 0) {
      return Status::corruption(data_name +
                                " ENDS IN PART OF A RECORD - RUN firelog check --repair");
    }
    std::string entries;
    if (data.exists(index.name)) {
      if (Status s = data.read_whole(index.name, entries); !s.is_ok()) return s;
    } else if (!records.empty()) {
      return Status::corruption(std::string(index.name) +
                                " IS MISSING - RUN firelog check --repair");
    }
    if (!compare_index(index, live->record_length, records, entries).agrees()) {
      return Status::corruption(std::string(index.name) + " DOES NOT MATCH " + data_name +
                                " - RUN firelog check --repair");
    }
  }
  return Status::ok();
}

Status split_month(const Directory& data, const Date& month_end, const ControlRecord& counters,
                   SplitCounts* counts) {
  const std::vector<HistoryFile> files = history_files();
  for (const HistoryFile& f : files) {
    if (Status s = data.remove(f.history_work); !s.is_ok()) return s;
    if (Status s = data.remove(f.remaining_work); !s.is_ok()) return s;
  }
  // files: attendance, its index, response, its index, EMS, its index.
  const HistoryFile& attendance = files[0];
  const HistoryFile& response = files[2];
  const HistoryFile& ems = files[4];

  // The reports moved; as many as the response index has entries at most.
  std::unordered_set<std::string> moved;
  moved.reserve(static_cast<size_t>(data.length(response.live->primary().name) /
                                    static_cast<std::uint64_t>(files[3].record_length)));
  Sides response_sides;
  if (Status s =
          walk(data, response, files[3], response_sides,
               [&](std::string_view record) {
                 if (Date::from_yymmdd(ResponseCodec::decode(record).call_date) > month_end) {
                   return false;
                 }
                 moved.insert(report_of(record));
                 return true;
               });
      !s.is_ok()) {
    return s;
  }
  auto of_moved = [&](std::string_view record) { return moved.count(report_of(record)) > 0; };
  Sides attendance_sides;
  if (Status s = walk(data, attendance, files[1], attendance_sides, of_moved); !s.is_ok()) return s;
  Sides ems_sides;
  if (Status s = walk(data, ems, files[5], ems_sides, of_moved); !s.is_ok()) return s;

  const Sides* sides[3] = {&attendance_sides, &response_sides, &ems_sides};
  ControlRecord history = counters;
  ControlRecord remaining = counters;
  for (int k = 0; k < 3; ++k) {
    counts->moved[k] = sides[k]->written[0];
    counts->remaining[k] = sides[k]->written[1];
    history.e(k + 2) = static_cast<double>(counts->moved[k]);
    // The live counters count the records not marked: a marked record
    // left waits for its purge, which does not lower the counter again.
    remaining.e(k + 2) = static_cast<double>(counts->remaining[k] - sides[k]->marked[1]);
  }
  RecordFile control;
  if (Status s = data.open(kActivityControlFile, kControlRecordLength, control); !s.is_ok()) {
    return s;
  }
  if (Status s = write_control_record(control, kHistoryCountsRecord, history); !s.is_ok()) {
    return s;
  }
  if (Status s = write_control_record(control, kRemainingCountsRecord, remaining); !s.is_ok()) {
    return s;
  }
  return control.sync();
}

Status reset_live_files(const Directory& data) {
  if (Status s = split_whole(data); !s.is_ok()) return s;
  std::string counters;
  if (Status s = remaining_counters(data, counters); !s.is_ok()) return s;
  // The renames and the counters together or not at all: a reset cut off
  // is finished by the next start of the suite, so the live files are
  // never part old and part remaining, nor counted for the other ones.
  Journal reset;
  for (const HistoryFile& f : history_files()) reset.rename(f.remaining_work, live_file_name(f));
  reset.write_at(kActivityControlFile, counters_offset(), std::move(counters));
  if (Status s = commit_journal(data, reset); !s.is_ok()) return s;
  if (RecordAudit* log = audit_of(data)) {
    for (const HistoryFile& f : history_files()) {
      if (f.index) continue;
      log->file_written(f.live->data_name, AuditKind::kHistory,
                        static_cast<std::int64_t>(data.length(f.live->data_name) /
                                                  static_cast<std::uint64_t>(f.record_length)));
    }
  }
  return Status::ok();
}

}  // namespace firelog::diskettes
