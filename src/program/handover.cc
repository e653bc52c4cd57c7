/*
 * Passes a sort from one program to KZSORT by way of a request kept in the data directory.
 * request_sort() writes the request and chains on; carry_out_pending_sort() looks at the start of
 * a run for one still there. That second path reports through the machine's notice and returns
 * normally, so the starting program goes on even when the sort fails.
 */
#include "program/handover.h"

#include <cassert>

#include "program/program_names.h"
#include "records/sort.h"
#include "screen/notices.h"
#include "screen/screen.h"

namespace firelog {

Chain request_sort(Machine& machine, std::string_view next_program, int return_point,
                   std::string_view sort_file, int record_length, bool please_wait_shown) {
  assert(return_point >= 0 && return_point <= 9);
  if (!please_wait_shown) show_please_wait(machine.console());
  machine.console().flush();
  // The return point is stored as one digit, 3 as '3', hence the range 0 to 9.
  SortRequest request{std::string(next_program), static_cast<char>('0' + return_point),
                      std::string(sort_file), record_length};
  if (Status s = write_request(machine.data(), request); !s.is_ok()) {
    // Without a request KZSORT would not know what to sort or where to go;
    // the file stays as it is and the clerk is told why.
    machine.set_notice(notice_text(machine, std::string(sort_file) + " NOT SORTED:", s));
    return chain_to(machine, kHomeMenuProgram);
  }
  return chain_to(machine, kSortProgram);
}

void carry_out_pending_sort(Machine& machine, std::string_view program) {
  if (program == kSortProgram) return;
  const Directory& data = machine.data();
  std::optional<SortRequest> request;
  Status read = read_request(data, &request);
  if (read.code() == Status::Code::kCorruption) {
    (void)discard_request(data).is_ok();
    machine.note(read.message() + "; the request is removed");
    machine.set_notice(std::string(kSortRequestFile) + " REMOVED: IT HOLDS NO VALID SORT REQUEST");
    return;
  }
  if (!read.is_ok()) {
    machine.set_notice(
        notice_text(machine, "CANNOT READ " + std::string(kSortRequestFile) + ":", read));
    return;
  }
  // A record length of 0 marks a request with nothing to sort; it stays in place.
  if (!request || request->record_length == 0) return;
  // The request is checked before its file name and record length reach sort_file().
  if (std::string refusal = sort_request_refusal(*request); !refusal.empty()) {
    (void)discard_request(data).is_ok();
    machine.set_notice(std::string(kSortRequestFile) + " REMOVED: " + refusal);
    return;
  }
  if (Status s = sort_file(data, request->sort_file, request->record_length); !s.is_ok()) {
    machine.set_notice(notice_text(machine, request->sort_file + " NOT SORTED:", s));
    return;
  }
  // Kept, since this program is the one the request returns to.
  if (request->next_program == program) return;
  (void)discard_request(data).is_ok();
  machine.set_notice(request->sort_file + " SORTED AS A RUN CUT OFF HAD ASKED; " +
                     request->next_program + " NOT RESUMED");
}

}  // namespace firelog
