// KZS25004: how many of each of the thirty kinds of special equipment were
// used on the selected report, saved by writing the whole record back.
#include "entry/equipment_screen.h"

#include "base/common.h"
#include "entry/logpost_screens.h"

namespace firelog::logpost {

void EquipmentScreen::special_equipment() {
  paint_equipment();
  edit_until_saved(logpost::kEquipmentFieldCount, [this] {
    const int n = editors_.field_index;
    if (n <= logpost::kEquipmentCount) return quantity_field(n);
    return answer_field(logpost::kEquipmentAnswer, 1);
  });
}

void EquipmentScreen::paint_equipment() {
  screens_.paint_screen(logpost::kEquipmentScreen);
  write_at(logpost::kEquipmentReportShown, shown_report_number());
  for (int k = 1; k <= logpost::kEquipmentCount; ++k) {
    write_at(logpost::equipment_description_place(k),
             master_.equipment_descriptions[static_cast<size_t>(k - 1)]);
  }
  // A quantity stored as a blank reads as 0 and shows as 0, like a stored
  // "0".
  for (int k = 1; k <= logpost::kEquipmentCount; ++k) {
    write_at(logpost::equipment_field(k),
             zero_fill(response_.equipment_quantities[static_cast<size_t>(k - 1)], 1));
  }
}

FieldStep EquipmentScreen::quantity_field(int k) {
  float& quantity = response_.equipment_quantities[static_cast<size_t>(k - 1)];
  float value =
      edit_unsigned_number(editors_, logpost::equipment_field(k), quantity, zero_fill(quantity, 1));
  FieldStep step;
  if (!common_key(step)) quantity = value;
  return step;
}

}  // namespace firelog::logpost
