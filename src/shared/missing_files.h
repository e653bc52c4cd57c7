// What a program tells the clerk on its first screen about files it opens
// that are missing or empty while they should hold something. The programs
// still open such files as they always did (a new department starts with
// empty files, which are created as they are opened), but a report that
// cannot be found, a blank label or a refused station then has a reason on
// the message line: the file by its name, and `firelog check --repair`
// where that repairs it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "shared/records/registry.h"

namespace firelog {

// The first of `files` whose data file holds records while its primary
// index, or the control file holding its counter, is missing or empty:
// "KZR25003.IDX IS MISSING - RUN firelog check --repair" (check writes the
// index afresh from the data file, or the counter from the live records).
// Empty when there is none.
std::string missing_index_notice(const Directory& dir, std::span<const FileDef* const> files);

// A file that holds no record 1 (missing, empty or shorter than one record
// of `record_length` bytes): "NAME IS MISSING - `consequence`", "NAME IS
// EMPTY - ..." or "NAME HOLDS NO RECORD - ...". Empty when record 1 is
// there.
std::string no_record_notice(const Directory& dir, std::string_view name, int record_length,
                             std::string_view consequence);

// The master information KZR25000.DAT without its record: the labels are
// blank and no station is accepted until LOGTOOLS fills it in.
std::string master_info_notice(const Directory& dir);

}  // namespace firelog
