// The month-end date screen KZS27005 of the monthly processing.
#include "monthly/month_end_screen.h"

#include "base/common.h"
#include "monthly/monthly_processing.h"
#include "screen/entry_fields.h"

namespace firelog::monthly {
namespace {

// Month, day and year of the date, by field number, then the answer.
constexpr EntryField kDateFields[] = {
    number_field(12, 47, 2, 1, 12),
    number_field(12, 50, 2, 1, 31),
    number_field(12, 53, 2, 0, 99),
};
// Lies over the blanks painted by kDateEntries: the 21 characters of "ENTER MONTH-END DATE " from
// column 26 put the month at 47, the day at 50 and the year at 53.
constexpr EntryField kDatePrompt = text_field(12, 47, 8);  // "__/__/__"
constexpr EntryField kConfirm = code_field(15, 50, 1);
constexpr int kConfirmField = 4;

}  // namespace

// Fields 1 to 3 run date_field, field 4 confirm_field. The day is bounded by 31 whatever the
// month, because create_monthly_file replaces it with the month's last day.
std::optional<Date> MonthEndScreen::ask_month_end() {
  screens_.paint_screen(kDateScreen);
  month_ = day_ = year_ = 0;
  editors_.text.clear();
  if (!run_field_loop(editors_, screens_.field_count(), [this] {
        return editors_.field_index == kConfirmField ? confirm_field() : date_field();
      })) {
    return std::nullopt;
  }
  return Date::from_parts(month_, day_, year_);
}

FieldStep MonthEndScreen::date_field() {
  const int k = editors_.field_index;
  const EntryField& field = kDateFields[k - 1];
  float* parts[] = {&month_, &day_, &year_};
  // A reference into the member, so a value accepted earlier is offered again when the clerk
  // returns to the field.
  float& value = *parts[k - 1];
  float typed = editors_.edit_number(field, value);
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kAccepted) {
    value = typed;
    show_at(machine_.console(), field, zero_fill(value, field.width));
  } else if (editors_.exit_code != FieldExit::kBackOut) {
    --editors_.field_index;  // no meaning here: the field runs again
  }
  return FieldStep::kNext;
}

FieldStep MonthEndScreen::confirm_field() {
  std::string answer = editors_.edit_text(kConfirm, "");
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kBackOut) return FieldStep::kNext;
  // A refused date is wiped both in the members and on the screen; otherwise the old values would
  // be offered again.
  if (editors_.exit_code == FieldExit::kAccepted && answer == "N") {
    month_ = day_ = year_ = 0;
    Console& console = machine_.console();
    show_at(console, kDatePrompt, "__/__/__");
    show_prompt(console, kConfirm);
    // The loop moves on by one after this step, so 0 leads to field 1, the month.
    editors_.field_index = 0;
  } else if (editors_.exit_code != FieldExit::kAccepted || answer != "Y") {
    show_prompt(machine_.console(), kConfirm);
    --editors_.field_index;  // asked again
  }
  return FieldStep::kNext;
}

}  // namespace firelog::monthly
