// What the three editing screens of LOGPOST (KZS25003 response information,
// KZS25004 special equipment, KZS25005 incident analysis) share: the
// working form of the report in hand, the keys every field gives the same
// meaning, "DATA CORRECT (Y/N)", and the save that writes the whole
// response record back in place.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "entry/logpost_screens.h"
#include "entry/report_selection.h"
#include "platform/machine.h"
#include "records/indexed_file.h"
#include "records/response_record.h"
#include "screen/editors.h"
#include "screen/screen.h"

namespace firelog::logpost {

class EditingScreen {
 protected:
  // `report` is the report in hand, saved into `responses` (held open by
  // the program).
  EditingScreen(Machine& machine, ScreenSet& screens, FieldEditors& editors, SelectedReport& report,
                IndexedFile& responses)
      : machine_(machine),
        screens_(screens),
        editors_(editors),
        selected_(report),
        response_(report.response),
        responses_(responses) {}

  // The keys every field of the three editing screens gives the same
  // meaning (F1 back to KZS25002, F2 to the last field of the screen, any
  // other function key on to the next field, backing out); true when the
  // exit code was one of them and the field is done with. `group_end` is
  // the field F3 skips to (0 where F3 has no meaning of its own).
  bool common_key(FieldStep& step, int group_end = 0);
  // "DATA CORRECT (Y/N)" at `at`: only "Y" (the loop ends) or "N" (the loop
  // starts again at field `again`) is taken; any other entry or key asks
  // again, so no function key leaves the screen from there unless the
  // caller acts on it. Backing out goes to the field before.
  FieldStep answer_field(const EntryField& at, int again);
  // The field loop of the screen, run until the clerk leaves it with F1 or
  // its record is saved. When the record cannot be written the message
  // line says so and the loop runs again on the clerk's values.
  void edit_until_saved(int field_count, const std::function<FieldStep()>& step);
  // Encodes the working form of the report and writes it in place. False,
  // with the message line saying so, when it cannot be written; the
  // working form keeps every change.
  bool save_response();
  const std::string& shown_report_number() const { return selected_.shown; }
  // Writes `text` where `at` stands.
  void write_at(const EntryField& at, std::string_view text);

  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  const SelectedReport& selected_;
  ResponseRecord& response_;  // the working form of the report in hand
  IndexedFile& responses_;
  // Where "DATA CORRECT (Y/N)" took its "Y": a save that fails shows the
  // underscore there again.
  EntryField answer_at_{};
};

}  // namespace firelog::logpost
