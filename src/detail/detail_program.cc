#include "detail/detail_program.h"

#include "base/common.h"
#include "program/handover.h"
#include "records/control_record.h"
#include "records/report_number.h"
#include "screen/notices.h"

namespace firelog {
namespace {

constexpr std::string_view kReportNotOnFile = "REPORT NOT ON FILE";
constexpr std::string_view kAlreadyOnFile = "DETAIL ALREADY ON FILE";
constexpr std::string_view kNotOnFile = "DETAIL NOT ON FILE";

}  // namespace

DetailProgram::DetailProgram(Machine& machine, const Definition& definition)
    : machine_(machine),
      definition_(definition),
      screens_(machine.console(), definition.screens),
      editors_(machine.console()),
      file_(machine, *definition.file) {}

Chain DetailProgram::run() {
  program_function_keys(console());
  // A request that stays behind is written over by the sort this program
  // asks for, or deleted by LOGPOST; the clerk is told on the first screen.
  std::string trouble;
  if (!discard_request(machine_.data()).is_ok()) {
    trouble = "CANNOT DELETE " + std::string(kSortRequestFile);
  }
  // Asked before opening creates what is missing.
  if (trouble.empty()) trouble = missing_files_notice();
  if (Status status = open_files(); !status.is_ok()) {
    machine_.set_notice(notice_text(machine_, definition_.name, status));
    return chain_to(machine_, kHomeMenuProgram);
  }
  for (;;) {
    work_ = Work();
    work_.numbers.resize(definition_.fields.size());
    work_.texts.resize(definition_.fields.size());
    clear_detail();
    paint();
    if (!trouble.empty()) show_message(console(), trouble);
    trouble.clear();
    if (!run_field_loop(editors_, screens_.field_count(), [this] { return field_step(); })) {
      return file_.leave();
    }
  }
}

std::string DetailProgram::missing_files_notice() {
  std::vector<IndexNeed> indexes = {{definition_.file}, {&kResponseFile}};
  indexes.insert(indexes.end(), definition_.needs.indexes.begin(), definition_.needs.indexes.end());
  return first_screen_notice(machine_, {indexes, definition_.needs.records},
                             definition_.message_width);
}

Status DetailProgram::open_files() {
  Status status = open_own_files();
  ControlRecord activity;
  if (status.is_ok()) status = load_control_record(machine_.data(), kActivityControlFile, activity);
  if (status.is_ok()) status = file_.open(activity);
  return status;
}

FieldStep DetailProgram::field_step() {
  const int n = editors_.field_index;
  if (n == kKeyNumber) return key_number_field();
  if (n == answer_field_number()) return answer_field();
  return take_field(n);
}

std::optional<FieldStep> DetailProgram::take_key_part(int n) {
  switch (take_number(editors_, field(n), number(n))) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kBackOut:
      return FieldStep::kNext;
    case Leave::kAccepted:
      return std::nullopt;
    default:
      return go_to(n);
  }
}

void DetailProgram::show_call() {
  const EntryField& call = field(kCall);
  show_at(console(), call, blank_fill(number_text(number(kCall)), call.width));
}

bool DetailProgram::look_up_report() {
  show_at(console(), field(kSuffix), zero_fill(number(kSuffix), 2));
  work_.report_number = make_report_number(number(kCall), number(kSuffix));
  clear_message();
  KeyLookup report = file_.report_on_file(work_.report_number);
  if (report.found()) return true;
  show_message(console(), report.failed() ? notice_text(machine_, "CANNOT READ:", report.failure)
                                          : std::string(kReportNotOnFile));
  show_key_prompts();
  return false;
}

// F2 in the key number takes it again too: nothing has been looked up yet,
// so nothing could be stored.
FieldStep DetailProgram::key_number_field() {
  if (std::optional<FieldStep> step = take_key_part(kKeyNumber)) return *step;
  std::string record;
  clear_message();
  KeyLookup lookup = file_.find(definition_.key(work_.report_number, number(kKeyNumber)), record);
  if (lookup.failed()) {
    // Neither on file nor not: nothing is added or changed on it.
    show_message(console(), notice_text(machine_, "CANNOT READ:", lookup.failure));
    show_key_prompts();
    return go_to(kCall);
  }
  if (lookup.found() == adding()) {
    show_message(console(), adding() ? kAlreadyOnFile : kNotOnFile);
    show_key_prompts();
    return go_to(kCall);
  }
  if (adding()) return new_detail();
  work_.record_number = lookup.number;
  show_stored(record);
  if (deleting()) return go_to(answer_field_number());
  return FieldStep::kNext;
}

FieldStep DetailProgram::answer_field() {
  const int n = answer_field_number();
  std::string& answer = text(n);
  // Asked again until it is "Y" or "N", whatever key ended it: offered
  // empty, the answer keeps the clerk on F1 too.
  const Leave leave = take_text(editors_, field(n), answer);
  if (!accepts(field(n), answer)) return go_to(n);
  if (leave == Leave::kMenu) return FieldStep::kStop;
  if (answer == "N") {
    answer.clear();
    show_prompt(console(), field(n));
    return go_to(kFirstDetail);
  }
  if (Status status = store(); !status.is_ok()) {
    // The message stops short of "DATA CORRECT (Y/N)" on the same row; the
    // reason goes to standard error when the run ends.
    clear_message();
    show_message(console(), file_.store_failure(adding()));
    machine_.note(std::string(definition_.name) + ": " + status.message());
    answer.clear();
    show_prompt(console(), field(n));
    return go_to(n);
  }
  return FieldStep::kNext;
}

Status DetailProgram::store() {
  return file_.store(work_.texts[kAction].front(), work_.record_number, encode_work());
}

void DetailProgram::clear_message() {
  show_message(console(), kBlanks80.substr(0, static_cast<size_t>(definition_.message_width)));
}

void DetailProgram::show_key_prompts() {
  for (int n : {kCall, kSuffix, kKeyNumber}) show_prompt(console(), field(n));
}

}  // namespace firelog
