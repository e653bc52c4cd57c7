// The month-end date screen KZS27005 of the monthly processing.
#pragma once

#include <optional>

#include "base/date_time.h"
#include "platform/machine.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog::monthly {

class MonthEndScreen {
 public:
  MonthEndScreen(Machine& machine, ScreenSet& screens, FieldEditors& editors)
      : machine_(machine), screens_(screens), editors_(editors) {}

  // The date the clerk confirmed, its fields starting blank each time;
  // nullopt on F1.
  std::optional<Date> ask_month_end();

 private:
  FieldStep date_field();
  FieldStep confirm_field();

  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  float month_ = 0;
  float day_ = 0;
  float year_ = 0;
};

}  // namespace firelog::monthly
