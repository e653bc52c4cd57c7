// KZS25005: the incident analysis of the selected report, its estimated
// values and losses and its four free-text blocks, saved by writing the
// whole record back.
#include "entry/analysis_screen.h"

#include <cassert>

#include "base/common.h"
#include "base/masks.h"
#include "entry/logpost_screens.h"

namespace firelog::logpost {
namespace {

constexpr std::string_view kAmountMask = "###,###,###";

// Amount field n: values 1-3, then the losses of the same kinds.
double& amount_of(ResponseRecord& r, int n) {
  return n < logpost::kFirstLossField
             ? r.estimated_values[static_cast<size_t>(n - logpost::kFirstValueField)]
             : r.estimated_losses[static_cast<size_t>(n - logpost::kFirstLossField)];
}

// A stored line whose first four characters are blank stays off the screen.
bool shown_on_entry(std::string_view line) { return last_nonblank(line.substr(0, 4)) > 0; }

}  // namespace

void AnalysisScreen::incident_analysis() {
  paint_analysis();
  edit_until_saved(logpost::kAnalysisFieldCount, [this] { return analysis_step(); });
}

void AnalysisScreen::paint_analysis() {
  screens_.paint_screen(logpost::kAnalysisScreen);
  write_at(logpost::kAnalysisReportShown, shown_report_number());
  for (int n = logpost::kFirstValueField; n < logpost::kFirstTextField; ++n) {
    double amount = amount_of(response_, n);
    if (amount == 0) continue;
    write_at(logpost::value_loss_field(n), format_mask(kAmountMask, amount));
  }
  for (int b = 0; b < logpost::kTextBlockCount; ++b) {
    const TextBlockPlace& place = logpost::text_blocks()[static_cast<size_t>(b)];
    std::span<std::string> lines = text_block_lines(b);
    for (int j = 0; j < place.lines; ++j) {
      const std::string& line = lines[static_cast<size_t>(j)];
      if (!shown_on_entry(line)) continue;
      write_at(place.line_field(j + 1), blank_fill(line, kBlockLineWidth));
    }
  }
}

FieldStep AnalysisScreen::analysis_step() {
  const int n = editors_.field_index;
  if (n < logpost::kFirstTextField) return value_or_loss_field(n);
  if (n < logpost::kAnalysisConfirmField) return text_line_field(n);
  FieldStep step = answer_field(logpost::kAnalysisAnswer, 1);
  // Backing out of the answer goes to the last line of the remarks.
  if (editors_.exit_code == FieldExit::kBackOut) load_text_block(logpost::kTextBlockCount - 1);
  return step;
}

FieldStep AnalysisScreen::value_or_loss_field(int n) {
  double& amount = amount_of(response_, n);
  const EntryField at = logpost::value_loss_field(n);
  std::string shown = amount == 0 ? std::string(kUnderscores80.substr(0, at.width))
                                  : format_mask(kAmountMask, amount);
  double entered = edit_unsigned_amount(editors_, at, amount, shown);
  FieldStep step;
  if (common_key(step)) return step;
  if (editors_.exit_code == FieldExit::kAccepted) {
    write_at(at, format_mask(kAmountMask, entered));
  }
  const bool loss = n >= logpost::kFirstLossField;
  if (loss && entered > amount_of(response_, n - logpost::kFirstLossField + 1)) {
    // No loss above the value of its kind: the entry stays on the screen
    // until it is overwritten, and the field is asked again with the loss
    // it held.
    --editors_.field_index;
    return FieldStep::kNext;
  }
  amount = entered;
  return FieldStep::kNext;
}

FieldStep AnalysisScreen::text_line_field(int n) {
  const int b = logpost::text_block_of(n);
  const TextBlockPlace& place = logpost::text_blocks()[static_cast<size_t>(b)];
  if (n == place.first_field) load_text_block(b);
  const int line = n - place.first_field + 1;
  std::span<std::string> lines = text_block_lines(b);
  assert(lines.size() == static_cast<size_t>(place.lines));
  block_editor_.edit_block_line(place.line_field(line), line, place.lines,
                                lines[static_cast<size_t>(line - 1)]);
  // The editor may have carried words into or pulled them up from the
  // other lines: the whole block goes back into the report, whatever the
  // exit.
  for (int j = 0; j < place.lines; ++j) {
    lines[static_cast<size_t>(j)] = block_editor_.block_line(j + 1);
  }
  if (editors_.exit_code == FieldExit::kBackOut && line == 1 && b > 0) {
    // The editor has moved the loop to the last line of the block before.
    load_text_block(b - 1);
    return FieldStep::kNext;
  }
  FieldStep step;
  common_key(step);
  return step;
}

std::span<std::string> AnalysisScreen::text_block_lines(int b) {
  switch (b) {
    case 0:
      return response_.details;
    case 1:
      return response_.probable_cause;
    case 2:
      return response_.duty_performed;
    default:
      return response_.remarks;
  }
}

void AnalysisScreen::load_text_block(int b) {
  std::span<std::string> lines = text_block_lines(b);
  for (size_t j = 0; j < block_editor_.block.size(); ++j) {
    block_editor_.block[j] = j < lines.size() ? blank_fill(lines[j], kBlockLineWidth)
                                              : std::string(kBlockLineWidth, ' ');
  }
  block_editor_.carry_position = 0;
}

}  // namespace firelog::logpost
