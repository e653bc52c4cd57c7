// The in-place sort of a file of fixed-length records: the records in
// ascending order of their whole bytes, compared byte by byte. KZSORT sorts
// what a sort request names with it; the tools sort the indexes they write.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "records/registry.h"

namespace firelog {

// Puts the whole records of `bytes` (each `record_length` bytes) into
// ascending order, comparing them byte by byte as unsigned characters. Bytes
// after the last whole record belong to no record and stay at the end. A
// record length of 0 or less sorts nothing.
// The work is shared among the machine's cores as the number of records
// warrants; the order that comes out is the same on any machine.
void sort_records(std::string& bytes, int record_length);
// The same on `threads` threads (at least one).
void sort_records(std::string& bytes, int record_length, unsigned threads);

// The records of `bytes` sorted as sort_records does into `out`, memory of
// bytes.size() bytes apart from `bytes`.
void sort_records_into(std::string_view bytes, int record_length, char* out);

// Whether the whole records of `bytes` are in ascending order already.
bool records_in_order(std::string_view bytes, int record_length);

// Sorts the file `name` of `data` in place. The sorted file is written beside
// it, made durable and renamed over it, so the file holds either its old or
// its sorted content, never a mixture. A file that is absent stays absent
// (there is nothing to sort) and a file already in order is not rewritten.
// A file that cannot be read whole, or whose sorted form cannot be written,
// is an IOError and keeps its old content.
Status sort_file(const Directory& data, std::string_view name, int record_length);

// Sorts every index of `kind` with sort_file, stopping at the first failure:
// what follows writing its indexes afresh in record order.
Status sort_indexes(const Directory& data, const FileDef& kind);

}  // namespace firelog
