// KZSORT, the general sort program the suite chains to: sorts the file a
// sort request names into ascending order of its whole records, compared
// byte by byte, and chains to the program the request names. The request
// itself is left as it is, for that program to take its return point from.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/status.h"
#include "shared/program.h"
#include "shared/records/file_table.h"

namespace firelog {

// Puts the whole records of `bytes` (each `record_length` bytes) into
// ascending order, comparing them byte by byte as unsigned characters. Bytes
// after the last whole record belong to no record and stay at the end. A
// record length of 0 or less sorts nothing.
void sort_records(std::string& bytes, int record_length);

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

class KzSort : public Program {
 public:
  explicit KzSort(Machine& machine) : machine_(machine) {}
  // Sorts as KZSORTK.DAT asks and chains to its next program. Without a
  // readable request, or when the sort fails, nothing is sorted and the menu
  // program is run with the reason on its message line.
  Chain run() override;

 private:
  Chain give_up(std::string notice);

  Machine& machine_;
};

}  // namespace firelog
