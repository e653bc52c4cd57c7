// The month-end date screen KZS27005 of the monthly processing.
#include "monthly/month_end_screen.h"

#include "base/common.h"
#include "monthly/monthly_processing.h"

namespace firelog::monthly {
namespace {

constexpr int kDateRow = 12;
constexpr int kConfirmRow = 15;
constexpr int kConfirmColumn = 50;

// Month, day and year of the date, by field number.
struct DateField {
  int column;
  float minimum;
  float maximum;
};
constexpr DateField kDateFields[] = {{47, 1, 12}, {50, 1, 31}, {53, 0, 99}};
constexpr int kConfirmField = 4;

}  // namespace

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
  const DateField& field = kDateFields[k - 1];
  float* parts[] = {&month_, &day_, &year_};
  float& value = *parts[k - 1];
  float typed =
      editors_.edit_number(kDateRow, field.column, 2, field.minimum, field.maximum, value);
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kAccepted) {
    value = typed;
    write_at(machine_.console(), kDateRow, field.column, zero_fill(value, 2));
  } else if (editors_.exit_code != FieldExit::kBackOut) {
    --editors_.field_index;  // no meaning here: the field runs again
  }
  return FieldStep::kNext;
}

FieldStep MonthEndScreen::confirm_field() {
  std::string answer = editors_.edit_code(kConfirmRow, kConfirmColumn, 1, "");
  if (editors_.exit_code == FieldExit::kF1) return FieldStep::kStop;
  if (editors_.exit_code == FieldExit::kBackOut) return FieldStep::kNext;
  if (editors_.exit_code == FieldExit::kAccepted && answer == "N") {
    month_ = day_ = year_ = 0;
    Console& console = machine_.console();
    write_at(console, kDateRow, kDateFields[0].column, "__/__/__");
    write_at(console, kConfirmRow, kConfirmColumn, "_");
    editors_.field_index = 0;
  } else if (editors_.exit_code != FieldExit::kAccepted || answer != "Y") {
    write_at(machine_.console(), kConfirmRow, kConfirmColumn, "_");
    --editors_.field_index;  // asked again
  }
  return FieldStep::kNext;
}

}  // namespace firelog::monthly
