// The hand-over through KZSORT: a program asks for a file to be put in
// order and ends in favour of KZSORT, which runs the program named next;
// and the start of a run, which carries out a sort request that a run cut
// off left behind. The request record itself is records/sort_request.h.
#pragma once

#include <string_view>

#include "platform/machine.h"
#include "program/program.h"
#include "records/sort_request.h"

namespace firelog {

// Asks for the sort of `sort_file` (closed and complete; its records are
// `record_length` bytes) and ends the calling program in favour of KZSORT,
// which runs `next_program` when done; that program then finds
// `return_point` (0 to 9) through take_return_point. Clears the screen and
// shows "PLEASE WAIT" first unless the caller already shows it. When the
// request cannot be written nothing is sorted and the menu program is run
// instead, with the reason on its message line.
Chain request_sort(Machine& machine, std::string_view next_program, int return_point,
                   std::string_view sort_file, int record_length, bool please_wait_shown = false);

// The first program of a run, `program`, starts: a sort request that a run
// cut off left behind is carried out now, before anything else looks at the
// file, as KZSORT would have. The request is left for `program` when it is
// the one the request returns to (or KZSORT itself, or a resume marker);
// otherwise it is removed once the sort is made, and the message line of
// the first screen says which program was not resumed. A request that may
// not be carried out, or cannot be read, is removed and the message line
// says why. A sort that fails leaves the request and says so.
void carry_out_pending_sort(Machine& machine, std::string_view program);

}  // namespace firelog
