// Refreshing every response record from its incident record: the call
// date, the time of call and the mutual aid code are the incident
// record's, which the department's incident reporting may have corrected
// after the response record was made.
#pragma once

#include "platform/files.h"
#include "platform/status.h"
#include "records/indexed_file.h"

namespace firelog {

// Walks the response records of `responses` in file order, marked ones
// too, and writes each whose report `incidents` finds (within its
// searchable count) back whole with the incident record's call date, time
// of call and mutual aid code. A report without an incident record keeps
// its response record as it is. The records written are on disk, with the
// audit lines of `data`'s audit log, when it returns. A read or write that
// fails stops the walk and is the answer; what was written until then
// stands, and running the refresh again makes the rest right.
Status refresh_from_incidents(const Directory& data, IndexedFile& responses,
                              const IndexedFile& incidents);

}  // namespace firelog
