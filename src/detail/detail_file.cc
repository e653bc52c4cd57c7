#include "detail/detail_file.h"

#include <utility>

#include "shared/handover.h"
#include "shared/screen.h"

namespace firelog {

std::string detail_notice(std::string_view what, const Status& status, const Directory& data) {
  return std::string(what) + " " + message_text(status, data);
}

DetailFile::DetailFile(Machine& machine, const FileDef& kind, RecordNormaliser normalise)
    : machine_(machine),
      kind_(kind),
      normalise_(std::move(normalise)),
      data_name_(kind.data_name) {}

Status DetailFile::open(const ControlRecord& activity) {
  const IndexDef& responses = kResponseFile.primary();
  Status status = machine_.data().open(responses.name, responses.entry_length, response_index_);
  if (!status.is_ok()) return status;
  response_count_ = searchable_count(activity.e(kResponseFile.counter), response_index_);
  return file_.open(machine_.data(), kind_, activity.e(kind_.counter));
}

bool DetailFile::report_on_file(std::string_view report_number) const {
  return find_key(response_index_, response_count_, report_number).found();
}

KeyLookup DetailFile::find(std::string_view key, std::string& record) const {
  KeyLookup lookup = file_.find_or_scan(key, record);
  if (lookup.found()) return lookup;
  const RecordFile& index = file_.index();
  const IndexDef& primary = kind_.primary();
  std::string bytes;
  std::string named;
  for (std::int64_t k = file_.searchable_count() + 1; read_record(index, k, bytes) == 0; ++k) {
    IndexEntry entry = decode_index_entry(bytes, primary.entry_length);
    if (entry.key != key || read_record(file_.data(), entry.record_number, named) != 0) continue;
    if (build_key(primary, named) != key) continue;  // an entry that names another record
    record = named;
    return {0, entry.record_number};
  }
  return lookup;
}

Status DetailFile::add(std::string_view record) {
  std::int64_t number = 0;
  Status status = file_.add(record, changes_, &number);
  if (status.is_ok()) added_ = true;
  return status;
}

Status DetailFile::change(std::int64_t r, std::string_view record) {
  return write_record(file_.data(), r, record);
}

Status DetailFile::remove(std::int64_t r, std::string_view record) {
  Status status = change(r, record);
  if (!status.is_ok()) return status;
  bool newly_marked = false;
  status = file_.mark_deleted(r, changes_, &newly_marked);
  if (newly_marked) deleted_ = true;
  return status;
}

Status DetailFile::write_counter() {
  const double change = changes_.e(kind_.counter);
  if (change == 0) return Status::ok();
  RecordFile control_file;
  Status status = machine_.data().open(kind_.control_name, kControlRecordLength, control_file);
  if (!status.is_ok()) return status;
  // Read again now: only this run's own change is applied to the counters.
  ControlRecord control;
  read_control_record(control_file, 1, control);
  control.e(kind_.counter) += change;
  status = write_control_record(control_file, 1, control);
  if (status.is_ok()) status = control_file.sync();
  return status;
}

Chain DetailFile::leave() {
  Console& console = machine_.console();
  console.clear();
  std::string trouble;
  if (Status status = write_counter(); !status.is_ok()) {
    trouble = detail_notice("COUNTERS NOT WRITTEN:", status, machine_.data());
  }
  response_index_.close();
  file_.close();
  const IndexDef& index = kind_.primary();
  if (deleted_) {
    show_please_wait(console);
    std::int64_t records = 0;
    if (Status status = rebuild_file(machine_.data(), kind_, normalise_, &records);
        !status.is_ok()) {
      // The deleted records stay marked in the file as it stands; its index
      // is written again from it so that every entry names its own record.
      build_indexes(machine_.data(), kind_, &records);
      trouble = detail_notice(data_name_ + " NOT REBUILT:", status, machine_.data());
    }
    if (!trouble.empty()) machine_.set_notice(trouble);
    return request_sort(machine_, kDetailReturnProgram, 0, index.name, index.entry_length, true);
  }
  if (!trouble.empty()) machine_.set_notice(trouble);
  if (added_) {
    return request_sort(machine_, kDetailReturnProgram, 0, index.name, index.entry_length);
  }
  return chain_to(machine_, kDetailReturnProgram);
}

}  // namespace firelog
