// What the message line says when something went wrong: the suite's own
// words in capitals, each file by its own name and the reason in a few
// words, within the 80 columns of the row. The full account, with the
// paths and the operating system's own words, is kept on the machine and
// goes to standard error when the run ends.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/status.h"

namespace firelog {

// `message` as the message line says it: every path ("/data/fd/X.IDX",
// "fd/") by the file's own name ("X.IDX", "FD"), the operating system's
// reasons in the suite's words ("No such file or directory" as "NOT
// FOUND"), in capitals. Not cut.
std::string brief_text(std::string_view message);

// "`what` REASON" for the message line (just the reason when `what` is
// empty), where REASON is brief_text of the status. Where that is longer
// than the row, REASON keeps only its last part (after its last ": "), and
// `what` loses words from its end until the two fit (a last part longer
// than the row keeps its end). "`what` " and the status's full message are
// noted on `machine`.
std::string notice_text(Machine& machine, std::string_view what, const Status& status);

}  // namespace firelog
