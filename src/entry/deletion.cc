// Deleting the selected report, and refreshing every response record from
// its incident record. The work on the records is the records layer's
// (report_deletion.h, response_refresh.h); here the clerk waits for it, is
// told what could not be done, and after a deletion is taken on to the
// incident report, which prints the deleted incident record.
#include "entry/logpost.h"
#include "records/report_deletion.h"
#include "records/response_refresh.h"
#include "screen/notices.h"

namespace firelog {

std::optional<Chain> LogPost::delete_report() {
  show_please_wait(machine_.console());
  ReportDeleted done;
  Status status = firelog::delete_report(machine_.data(), selected_.number, purge_, done);
  if (status.is_ok() && done.incident_marked) {
    files_.close();
    return chain_to(machine_, kIncidentReportProgram);
  }
  // What could not be done is said on the menu; then nothing is marked, or
  // the next start finishes the marks from the journal.
  if (!status.is_ok()) message_ = notice_text(machine_, {}, status);
  selection_.clear_selection();
  files_.close();
  if (Status s = files_.open(machine_.data()); !s.is_ok()) {
    return give_up(notice_text(machine_, kEntryProgram, s));
  }
  return std::nullopt;
}

void LogPost::refresh_from_incidents() {
  show_please_wait(machine_.console());
  Status s = firelog::refresh_from_incidents(machine_.data(), files_.responses, files_.incidents);
  if (!s.is_ok()) message_ = notice_text(machine_, {}, s);
}

}  // namespace firelog
