// The split of a month-end move: every report (response record) dated on or
// before the comparison date goes, with all its attendance and EMS patient
// records, into the history work files; every other record into the
// remaining work files. Each live index is walked in its own order and the
// work index entries are written in that order, so a work index is sorted
// when its live index was. Deletion marks are not looked at: a marked
// record goes to the side of its report.
#pragma once

#include <cstdint>

#include "base/date_time.h"
#include "platform/files.h"
#include "platform/status.h"
#include "records/control_record.h"

namespace firelog::diskettes {

struct SplitCounts {
  std::int64_t moved[3] = {0, 0, 0};      // attendance, response, EMS records to history
  std::int64_t remaining[3] = {0, 0, 0};  // and those that stay
};

// Whether the live attendance, response and EMS files can be split without
// losing a record: each data file holds whole records and its index agrees
// with it as `firelog check` judges it (index_agreement.h). A walk of an
// index that names a record twice, or misses one, would leave that record
// out of both sides, and the reset would drop it from the live file. A
// Corruption says, in the words of the message line, which file is wrong
// and that `firelog check` mends it. Only reads.
Status live_files_whole(const Directory& data);

// Deletes the twelve work files, then splits the live files of `data` by
// report date: a report dated on or before `month_end`, the dates compared
// as the days they stand for across 2000, moves to history. Writes records
// 2 (history counts) and 3 (remaining counts) of EOD25.DAT from `counters`
// (record 1 as read at start-up) with E(2), E(3) and E(4) set from the
// counts. The live files are only read.
Status split_month(const Directory& data, const Date& month_end, const ControlRecord& counters,
                   SplitCounts* counts);

// The reset: the remaining work files are renamed over the live files and
// E(2), E(3), E(4) of record 1 of EOD25.DAT are set from record 3, all
// through the directory's journal (journal.h), so that the live files and
// their counters are either all the old ones or all the remaining ones; a
// reset cut off is finished by the next start of the suite. Refused with a
// Corruption, changing nothing, unless every record of each live file is
// in its history or its remaining work file (the live file as long as the
// two together), each remaining index has one entry for each remaining
// record, and record 3 is there and counts the records not marked of each
// remaining file.
Status reset_live_files(const Directory& data);

}  // namespace firelog::diskettes
