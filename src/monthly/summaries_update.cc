// Function 3 of the monthly processing: the report summaries KZR25010.DAT
// replaced by the work file KZR25008.DAT of the monthly report printers.
#include "monthly/summaries_update.h"

#include "base/common.h"
#include "monthly/monthly_processing.h"
#include "records/monthly_records.h"
#include "screen/notices.h"

namespace firelog::monthly {
namespace {

constexpr ScreenEntry kUpdateComplete = {14, 18, "UPDATE COMPLETE - PRESS 'ENTER' TO CONTINUE"};
constexpr EntryField kPause = pause_field(23, 1);

}  // namespace

void SummariesUpdate::update_summaries() {
  Console& console = machine_.console();
  screens_.paint_screen(kWarningScreen);
  if (!wait_for_enter(true)) return;

  show_please_wait(console);
  const Directory& data = machine_.data();
  // Without summaries from the monthly report printers there is nothing to
  // install, and the summaries in place stay as they are.
  if (data.length(kSummariesWorkFile) == 0) return;
  // The work file takes the summaries' name in one step, so the old
  // summaries stay until the new ones are in place.
  if (Status s = data.rename(kSummariesWorkFile, kSummariesFile); !s.is_ok()) {
    message_ = notice_text(machine_, {}, s);
    return;
  }
  write_at(console, kUpdateComplete);
  wait_for_enter(false);
}

bool SummariesUpdate::wait_for_enter(bool f1_aborts) {
  for (;;) {
    std::string typed = editors_.edit_text(kPause, "");
    if (editors_.exit_code == FieldExit::kF1 && f1_aborts) return false;
    if (editors_.exit_code == FieldExit::kAccepted && typed.empty()) return true;
  }
}

}  // namespace firelog::monthly
