/*
 * Ties one run of a detail program to its files: open() must succeed before lookups and storing,
 * and leave() ends the run by settling the counter, then choosing between rebuild with sort, sort
 * alone, or a direct return.
 */
#include "detail/detail_file.h"

#include "program/handover.h"
#include "screen/notices.h"
#include "screen/screen.h"

namespace firelog {

DetailFile::DetailFile(Machine& machine, const FileDef& kind)
    : machine_(machine), kind_(kind), data_name_(kind.data_name), file_(kind) {}

Status DetailFile::open(const ControlRecord& activity) {
  const IndexDef& responses = kResponseFile.primary();
  Status status = machine_.data().open(responses.name, responses.entry_length, response_index_);
  if (!status.is_ok()) return status;
  // Fixed here for the whole run; report_on_file() searches no further than this count.
  response_count_ = searchable_count(activity.e(kResponseFile.counter), response_index_);
  return file_.open(machine_.data(), activity.e(kind_.counter));
}

KeyLookup DetailFile::report_on_file(std::string_view report_number) const {
  return find_key(response_index_, response_count_, report_number);
}

Chain DetailFile::leave() {
  Console& console = machine_.console();
  console.clear();
  std::string trouble;
  // A failure here is only remembered, so the files are still closed and the rebuild or sort still
  // follows.
  if (Status status = file_.write_counter(machine_.data()); !status.is_ok()) {
    trouble = notice_text(machine_, "COUNTERS NOT WRITTEN:", status);
  }
  response_index_.close();
  file_.close();
  const IndexDef& index = kind_.primary();
  // Tested before added(), so a run with one addition and one deletion rebuilds and asks for one
  // sort.
  if (file_.deleted()) {
    show_please_wait(console);
    if (Status status = file_.rebuild(machine_.data()); !status.is_ok()) {
      // Replaces a counter failure noted above: one notice survives.
      trouble = notice_text(machine_, data_name_ + " NOT REBUILT:", status);
    }
    if (!trouble.empty()) machine_.set_notice(trouble);
    return request_sort(machine_, kDetailReturnProgram, 0, index.name, index.entry_length, true);
  }
  if (!trouble.empty()) machine_.set_notice(trouble);
  if (file_.added()) {
    return request_sort(machine_, kDetailReturnProgram, 0, index.name, index.entry_length);
  }
  return chain_to(machine_, kDetailReturnProgram);
}

}  // namespace firelog
