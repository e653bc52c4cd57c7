// The printed lists of the masters: "MUTUAL AID MASTERS" in the order of
// the ID index, "PERSONNEL ROSTER" in the order of the name index. Every
// entry of the list index is printed, sorted or not, deleted masters
// included; an entry naming no master of the file is passed over. A page
// holds the heading and 54 masters; the list ends with a blank line, the
// number of masters printed and "- MASTERS", then a form feed.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/maintained_file.h"
#include "screen/report_writer.h"

namespace firelog {

struct MasterListTitle {
  std::string_view text;
  int column;
};

// Prints the list. `writer` is the one of the whole run of LOGTOOLS: the
// first heading it prints starts without a form feed, every later one with
// one. A read of the master file that fails stops the list (no total is
// printed) and is the answer.
Status print_master_list(ReportWriter& writer, const MaintainedFile& file, size_t list_index,
                         const MasterListTitle& title);

}  // namespace firelog
