#include "utilities/masters.h"

#include <algorithm>
#include <utility>

#include "base/common.h"
#include "program/handover.h"
#include "program/missing_files.h"
#include "screen/entry_fields.h"
#include "screen/notices.h"
#include "utilities/confirmation.h"
#include "utilities/logtools_screens.h"

namespace firelog {
namespace {

constexpr std::string_view kActions[] = {"A", "C", "D", "P"};
constexpr EntryField kFields[] = {
    {},
    text_field(3, 21, 1, kActions),
    code_field(7, 28, 5),  // the ID: LOGPOST takes the department IDs in capitals
    text_field(7, 41, 20),
    text_field(10, 50, 1, kYesNo),
};

constexpr std::string_view kAlreadyOnFile = "MASTER ALREADY ON FILE";
constexpr std::string_view kNotOnFile = "MASTER NOT ON FILE";
// The blanks the message line is cleared with after the action and after
// the ID.
constexpr int kActionClearWidth = 30;
constexpr int kIdClearWidth = 25;
const int kNameWidth = kFields[3].width;

}  // namespace

const MastersKind kMutualAidMasters{
    kMutualAidScreen, &kMutualAidFile, fit_mutual_aid_id, false, 0, {"MUTUAL AID MASTERS", 32}, 0,
};
const MastersKind kPersonnelMasters{
    kPersonnelScreen, &kPersonnelFile, fit_personnel_id, true, 1, {"PERSONNEL ROSTER", 33}, 1,
};

std::optional<Chain> MastersVisit::run() {
  // The menu has given the whole text; here what is wrong with the file
  // stands where the action clears the message line.
  std::string notice =
      first_screen_notice(machine_, {every_index(*kind_.file), {}}, kActionClearWidth);
  for (;;) {
    screens_.paint_screen(kind_.screen);
    if (!notice.empty()) show(std::exchange(notice, std::string()));
    action_.clear();
    master_.name.clear();
    master_.deletion_mark = ' ';
    if (!run_field_loop(editors_, kAnswer, [this] { return field_step(); })) return leave();
  }
}

FieldStep MastersVisit::field_step() {
  switch (editors_.field_index) {
    case kAction:
      return action_field();
    case kId:
      return id_field();
    case kName:
      return name_field();
    default:
      return answer_field();
  }
}

FieldStep MastersVisit::action_field() {
  action_.clear();
  switch (take_text(editors_, kFields[kAction], action_)) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kBackOut:  // the action backs out to itself
      return FieldStep::kNext;
    case Leave::kAccepted:
      break;
    default:
      return go_to(editors_, kAction);
  }
  if (!accepts(kFields[kAction], action_) || action_.size() != 1) return go_to(editors_, kAction);
  if (action_ == "P") {
    Status listed = print_master_list(writer_, file_, kind_.list_index, kind_.list_title);
    if (!listed.is_ok()) {
      show(notice_text(machine_, "CANNOT READ:", listed));
    } else if (!writer_.status().is_ok()) {
      show(notice_text(machine_, "CANNOT PRINT:", writer_.status()));
    }
    return go_to(editors_, kAction);
  }
  clear_message(kActionClearWidth);
  return FieldStep::kNext;
}

FieldStep MastersVisit::id_field() {
  std::string id = master_.id_number;
  switch (take_text(editors_, kFields[kId], id)) {
    case Leave::kMenu:
      return FieldStep::kStop;
    case Leave::kBackOut:
      return FieldStep::kNext;
    case Leave::kAccepted:
      break;
    default:
      return go_to(editors_, kId);
  }
  master_.id_number = kind_.fit_id(id);
  if (kind_.personnel) show_at(machine_.console(), kFields[kId], master_.id_number);
  // A master is named by its ID: one without any is not added. (A blank
  // master already on file can still be changed or deleted.)
  if (adding() && last_nonblank(master_.id_number) == 0) return go_to(editors_, kId);
  clear_message(kIdClearWidth);
  if (!look_up()) return go_to(editors_, kId);
  if (action_ == "D") return go_to(editors_, kAnswer);
  return FieldStep::kNext;
}

bool MastersVisit::look_up() {
  std::string record;
  KeyLookup lookup = file_.find(file_.key_of(encode_master(master_)), record);
  if (lookup.failed()) {
    show(notice_text(machine_, "CANNOT READ:", lookup.failure));
    return false;
  }
  if (lookup.found() == adding()) {
    show(adding() ? kAlreadyOnFile : kNotOnFile);
    return false;
  }
  record_number_ = lookup.number;
  if (adding()) {
    master_.name.clear();
    master_.deletion_mark = ' ';
    return true;
  }
  MasterRecord stored = decode_master(record);
  master_.name = stored.name;
  master_.deletion_mark = stored.deletion_mark;
  show_at(machine_.console(), kFields[kName], master_.name);
  if (kind_.personnel) looked_up_name_ = master_.name;
  return true;
}

FieldStep MastersVisit::name_field() {
  switch (take_text(editors_, kFields[kName], master_.name)) {
    case Leave::kMenu:
      return FieldStep::kStop;
    default:  // backing out has sent the loop back to the ID already
      return FieldStep::kNext;
  }
}

FieldStep MastersVisit::answer_field() {
  switch (take_confirmation(editors_, kFields[kAnswer])) {
    case Answer::kNo:
      return go_to(editors_, kId);
    case Answer::kResume:
      return FieldStep::kNext;
    case Answer::kYes:
      break;
  }
  if (Status status = carry_out(); !status.is_ok()) {
    clear_message(kActionClearWidth);
    show(file_.store_failure(adding()));
    machine_.note(std::string(kUtilitiesProgram) + ": " + status.message());
    return go_to(editors_, kAnswer);
  }
  return FieldStep::kNext;  // past the last field: the next transaction
}

Status MastersVisit::carry_out() {
  Status status = file_.store(action_.front(), record_number_, encode_master(master_));
  if (!status.is_ok()) return status;
  // A master marked by an earlier visit that never left the function is
  // purged too, though not counted off again.
  if (action_ == "D") deletion_done_ = true;
  if (adding()) addition_done_ = true;
  if (kind_.personnel &&
      blank_fill(master_.name, kNameWidth) != blank_fill(looked_up_name_, kNameWidth)) {
    name_changed_ = true;
  }
  Status counted = file_.write_counter(machine_.data());
  if (!counted.is_ok()) {
    machine_.set_notice(notice_text(machine_, "COUNTERS NOT WRITTEN:", counted));
  }
  return Status::ok();
}

std::optional<Chain> MastersVisit::leave() {
  Console& console = machine_.console();
  const IndexDef& index = kind_.file->primary();
  if (deletion_done_ || name_changed_) {
    show_please_wait(console);
    if (Status status = file_.rebuild(machine_.data()); !status.is_ok()) {
      machine_.set_notice(
          notice_text(machine_, std::string(kind_.file->data_name) + " NOT REBUILT:", status));
    }
    return request_sort(machine_, kUtilitiesProgram, kind_.return_point, index.name,
                        index.entry_length, true);
  }
  if (addition_done_) {
    return request_sort(machine_, kUtilitiesProgram, kind_.return_point, index.name,
                        index.entry_length);
  }
  return std::nullopt;
}

void MastersVisit::show(std::string_view text) {
  show_message(machine_.console(), text);
  shown_ = std::max(shown_, static_cast<int>(text.size()));
}

void MastersVisit::clear_message(int width) {
  // A message longer than the blanks (a printer or a file that failed) is
  // cleared whole, so no tail of it is left beside the next one.
  const size_t blanks = static_cast<size_t>(std::min(std::max(width, shown_), 80));
  show_message(machine_.console(), kBlanks80.substr(0, blanks));
  shown_ = 0;
}

}  // namespace firelog
