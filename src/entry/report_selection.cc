// KZS25002: the report number, its look-up in the response and incident
// indexes, and the choice of what to do with the report.
#include "entry/report_selection.h"

#include "base/common.h"
#include "base/masks.h"
#include "entry/logpost_screens.h"
#include "records/report_number.h"
#include "screen/notices.h"
#include "screen/screen.h"

namespace firelog::logpost {
namespace {

// The field loop counts fields from 1, and a step that returns kNext goes on to field_index + 1. A
// step that sets field_index to 0 therefore sends the clerk to the call number, and one that takes
// 1 off it runs its own field again.
constexpr int kNumberField = 1;
constexpr int kSuffixField = 2;

constexpr std::string_view kInvalidReport = "INVALID REPORT NO";
// Clears the longest message that may stand on the message line.
constexpr int kMessageWidth = static_cast<int>(kInvalidReport.size());

// KZS25002: the call number and its suffix, shown together as the report
// number once taken, then the function.
constexpr EntryField kCallNumber = number_field(8, 45, 6, 1, 999999);
constexpr EntryField kSuffix = number_field(8, 52, 2, 0, 99);
// Covers both fields above: columns 45 to 50 hold the number, 51 the hyphen, and 52 and 53 the
// suffix, nine columns in all. The three definitions have to move together.
constexpr EntryField kReportNumberPrompt = text_field(8, 45, 9);  // "______-__"
constexpr EntryField kFunction = number_field(20, 31, 1, 1, 4);

}  // namespace

// Number 12 with suffix 3 gives "    12-03", nine characters, the width of kReportNumberPrompt.
std::string ReportSelection::shown_report_number() const {
  return format_digits(number_part_, 6) + "-" + zero_fill(suffix_part_, 2);
}

bool ReportSelection::select_report() {
  screens_.paint_screen(logpost::kSelectionScreen);
  // Painting puts up the empty form, so the number of a report still in hand has to be written
  // over it again.
  if (report_selected_) write_at(kReportNumberPrompt, shown_report_number());
  return run_field_loop(editors_, screens_.field_count(), [this] {
    switch (editors_.field_index) {
      case kNumberField:
        return number_field();
      case kSuffixField:
        return suffix_field();
      default:
        return function_field();
    }
  });
}

FieldStep ReportSelection::number_field() {
  if (report_selected_) {
    // The report in hand stays selected: straight on to the function.
    editors_.field_index = screens_.field_count() - 1;
    // No editor runs in this step, so the exit code left by an earlier field is replaced by a
    // plain acceptance.
    editors_.exit_code = FieldExit::kAccepted;
    return FieldStep::kNext;
  }
  float number = editors_.edit_number(kCallNumber, number_part_);
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kAccepted) {
    number_part_ = number;
    // Blank-filling to the field width replaces whatever stood in all six columns: 12 is shown as
    // "12    ".
    write_at(kCallNumber, blank_fill(number_text(number), kCallNumber.width));
  } else if (editors_.exit_code != FieldExit::kBackOut) {
    --editors_.field_index;
  }
  return FieldStep::kNext;
}

FieldStep ReportSelection::suffix_field() {
  float suffix = editors_.edit_number(kSuffix, suffix_part_);
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code != FieldExit::kAccepted) {
    if (editors_.exit_code != FieldExit::kBackOut) --editors_.field_index;
    return FieldStep::kNext;
  }
  suffix_part_ = suffix;
  write_at(kSuffix, zero_fill(suffix, kSuffix.width));
  // The number goes into selected_ before the look-up because look_up_report() takes both of its
  // keys from there. When the look-up fails, the number stays but report_selected_ returns to
  // false, and index 0 leads back to the call number.
  selected_.number = make_report_number(number_part_, suffix_part_);
  report_selected_ = true;
  show_message(machine_.console(), std::string(kMessageWidth, ' '));
  if (Status found = look_up_report(); !found.is_ok()) {
    show_message(machine_.console(), found.is_not_found()
                                         ? std::string(kInvalidReport)
                                         : notice_text(machine_, "CANNOT READ:", found));
    report_selected_ = false;
    editors_.field_index = 0;
  }
  return FieldStep::kNext;
}

FieldStep ReportSelection::function_field() {
  float function = editors_.edit_number(kFunction, static_cast<float>(function_));
  switch (editors_.exit_code) {
    case FieldExit::kF1:
      return FieldStep::kStop;
    // F2 drops the report in hand and starts over: the underscores replace the shown number, and
    // with report_selected_ false the number field is edited instead of passed over.
    case FieldExit::kF2:
      clear_selection();
      write_at(kReportNumberPrompt, "______-__");
      show_prompt(machine_.console(), kFunction);
      editors_.field_index = 0;
      return FieldStep::kNext;
    case FieldExit::kBackOut:
      return FieldStep::kNext;
    case FieldExit::kAccepted:
      break;
    default:
      --editors_.field_index;
      return FieldStep::kNext;
  }
  // The field's limits admit 1 to 4, the values of the Function enum.
  function_ = static_cast<int>(function);
  return FieldStep::kNext;
}

// The entered number and suffix parts are kept, so they are offered again at the next entry.
// forget() differs in that it leaves the chosen function alone.
void ReportSelection::clear_selection() {
  selected_.number.clear();
  function_ = 0;
  report_selected_ = false;
}

Status ReportSelection::look_up_report() {
  std::string record;
  KeyLookup response = responses_.find(response_key(selected_.number), record);
  if (response.failed()) return response.failure;
  if (!response.found()) return Status::not_found("no such report");
  // Decoded at once because the incident look-up fills `record` again. The result waits in a local
  // so that selected_ does not receive a response whose incident turns out to be missing.
  ResponseRecord decoded = ResponseCodec::decode(record);
  KeyLookup incident = incidents_.find(selected_.number, record);
  if (incident.failed()) return incident.failure;
  if (!incident.found()) return Status::not_found("no such report");
  // Both look-ups have succeeded here, so the response, its record number, the incident and the
  // shown number change together and describe one report.
  selected_.response = std::move(decoded);
  selected_.response_record = response.number;
  selected_.incident = decode_incident(record);
  selected_.shown = shown_report_number();
  return Status::ok();
}

void ReportSelection::write_at(const EntryField& at, std::string_view text) {
  show_at(machine_.console(), at, text);
}

}  // namespace firelog::logpost
