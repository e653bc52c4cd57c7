// Functions 2 and 8 of the utilities menu: the mutual aid masters on
// KZS27003 and the personnel masters on KZS27012. One transaction at a
// time: the action (A=ADD, C=CHANGE, D=DELETE, P=PRINT), the ID number, the
// name and "DATA CORRECT (Y/N)". Additions are appended and found by a scan
// until the index is sorted; deletions only mark the master, once. The
// counter in EOD25.DAT is written after every transaction. F1 on the
// action, ID or name leaves the function: the masters deleted (or, for
// personnel, renamed) in the visit are purged and the indexes rebuilt, and
// after a purge or an addition KZSORT is asked to sort the ID index (for
// personnel then the name index), LOGTOOLS resuming after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "program/program.h"
#include "records/maintained_file.h"
#include "records/master_records.h"
#include "screen/editors.h"
#include "screen/report_writer.h"
#include "screen/screen.h"
#include "utilities/master_list.h"

namespace firelog {

// What sets the two functions apart, as static data.
struct MastersKind {
  int screen;  // of logtools_screens()
  const FileDef* file;
  // The ID as typed, fitted as the file stores it.
  std::string (*fit_id)(std::string_view typed);
  // Personnel: the fitted ID is shown again, a renamed master is purged on
  // leaving (its name index entry is stale), and both indexes are sorted.
  bool personnel;
  size_t list_index;  // the index the printed list follows
  MasterListTitle list_title;
  int return_point;  // of the first sort request
};

extern const MastersKind kMutualAidMasters;
extern const MastersKind kPersonnelMasters;

class MastersVisit {
 public:
  // `file` is the kind's file, open for the run of LOGTOOLS; `writer` the
  // run's printer.
  MastersVisit(Machine& machine, ScreenSet& screens, FieldEditors& editors, MaintainedFile& file,
               ReportWriter& writer, const MastersKind& kind)
      : machine_(machine),
        screens_(screens),
        editors_(editors),
        file_(file),
        writer_(writer),
        kind_(kind) {}

  // Runs the visit. Empty when it ends back on the menu; otherwise the
  // chain that ends LOGTOOLS (a sort request).
  std::optional<Chain> run();

 private:
  enum Field { kAction = 1, kId, kName, kAnswer };

  FieldStep field_step();
  FieldStep action_field();
  FieldStep id_field();
  FieldStep name_field();
  FieldStep answer_field();
  // The lookup of the action for the fitted ID: false, with the message
  // shown, when the ID cannot be taken.
  bool look_up();
  Status carry_out();
  std::optional<Chain> leave();
  // The message line: `text` shown, or `width` blanks written over it.
  void show(std::string_view text);
  void clear_message(int width);
  bool adding() const { return action_ == "A"; }

  Machine& machine_;
  ScreenSet& screens_;
  FieldEditors& editors_;
  MaintainedFile& file_;
  ReportWriter& writer_;
  const MastersKind& kind_;

  MasterRecord master_;
  std::int64_t record_number_ = 0;
  std::string action_;
  std::string looked_up_name_;
  // What the visit has done, and so what leaving it does.
  bool deletion_done_ = false;
  bool addition_done_ = false;
  bool name_changed_ = false;
  int shown_ = 0;  // the longest message shown since the line was last cleared
};

}  // namespace firelog
