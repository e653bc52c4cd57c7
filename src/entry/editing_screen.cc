#include "entry/editing_screen.h"

#include "records/transaction.h"
#include "screen/notices.h"

namespace firelog::logpost {
namespace {

constexpr std::string_view kCannotSave = "CANNOT WRITE KZR25003.DAT";

}  // namespace

void EditingScreen::edit_until_saved(int field_count, const std::function<FieldStep()>& step) {
  // F1 leaves the loop: the changes stay in the working form, nothing is
  // written.
  while (run_field_loop(editors_, field_count, step)) {
    if (save_response()) return;
  }
}

bool EditingScreen::save_response() {
  // Mutual aid given goes to one department only, however the clerk left
  // the screen on the way to the save.
  if (response_.mutual_aid == 'G') {
    for (size_t j = 1; j < response_.department_ids.size(); ++j) {
      response_.department_ids[j] = std::string(5, ' ');
    }
  }
  // The save is on disk, with its audit line, before the screen moves on.
  std::string record = ResponseCodec::encode(response_);
  Transaction transaction(machine_.data());
  Status written = transaction.write(responses_.data(), kResponseFile, selected_.response_record,
                                     record, AuditKind::kChange);
  if (written.is_ok()) written = transaction.commit();
  if (written.is_ok()) return true;
  // The message stops short of "DATA CORRECT (Y/N)" on the same row; the
  // reason goes to standard error when the run ends.
  show_message(machine_.console(), kCannotSave);
  show_prompt(machine_.console(), answer_at_);
  machine_.note("LOGPOST: " + written.message());
  return false;
}

bool EditingScreen::common_key(FieldStep& step, int group_end) {
  step = FieldStep::kNext;
  const FieldExit code = editors_.exit_code;
  if (code == FieldExit::kF1) {
    step = FieldStep::kStop;
  } else if (code == FieldExit::kF2) {
    editors_.field_index = screens_.field_count() - 1;  // the answer
  } else if (code == FieldExit::kF3 && group_end > 0) {
    editors_.field_index = group_end - 1;
  } else if (value_taken(code)) {
    return false;  // accepted (Enter, a full field, or "-"): the value counts
  }
  // Backing out has moved field_index already; any other function key
  // leaves the field as it was and goes on.
  return true;
}

FieldStep EditingScreen::answer_field(const EntryField& at, int again) {
  std::string answer = editors_.edit_text(at, "");
  answer_at_ = at;
  if (editors_.exit_code == FieldExit::kBackOut) return FieldStep::kNext;
  if (editors_.exit_code == FieldExit::kAccepted && answer == "Y") return FieldStep::kNext;
  if (editors_.exit_code == FieldExit::kAccepted && answer == "N") {
    show_prompt(machine_.console(), at);
    editors_.field_index = again - 1;
    return FieldStep::kNext;
  }
  --editors_.field_index;  // asked again
  return FieldStep::kNext;
}

void EditingScreen::write_at(const EntryField& at, std::string_view text) {
  show_at(machine_.console(), at, text);
}

}  // namespace firelog::logpost
