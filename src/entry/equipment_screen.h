// The special equipment screen KZS25004 of LOGPOST.
#pragma once

#include "entry/editing_screen.h"
#include "records/master_info.h"

namespace firelog::logpost {

class EquipmentScreen : public EditingScreen {
 public:
  // `master` gives the descriptions of the kinds of equipment.
  EquipmentScreen(Machine& machine, ScreenSet& screens, FieldEditors& editors,
                  SelectedReport& report, IndexedFile& responses, const MasterInfoRecord& master)
      : EditingScreen(machine, screens, editors, report, responses), master_(master) {}

  // The screen for the report in hand, until it is saved or left with F1.
  void special_equipment();

 private:
  void paint_equipment();
  FieldStep quantity_field(int k);

  const MasterInfoRecord& master_;
};

}  // namespace firelog::logpost
