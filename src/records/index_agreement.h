// How the entries of an index stand to the records of its data file. They
// agree when every whole record of the data file is named by exactly one
// entry, under the key of that record: as many whole entries as records,
// none naming a record beyond the file or a record another entry names,
// none with a key other than its record's. Order is told apart: an index
// out of order still names every record once.
//
// `firelog check` says from this what is wrong with an index; a program
// that walks an index to copy every record of its file asks it first, as a
// walk of an index that does not agree would pass over a record.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/registry.h"

namespace firelog {

struct IndexAgreement {
  // Entries of one kind of fault: how many, and where the first is.
  struct Tally {
    std::int64_t count = 0;
    std::int64_t entry = 0;          // the first such entry
    std::int64_t record = 0;         // the record number it holds (0: not six digits)
    std::int64_t earlier_entry = 0;  // for a record named twice: the entry that named it first
  };

  std::int64_t records = 0;        // whole records of the data file
  std::int64_t entries = 0;        // whole entries of the index
  std::int64_t partial_bytes = 0;  // bytes after the last whole entry
  Tally beyond;                    // entries naming no record of the data file
  Tally twice;                     // entries naming a record an earlier entry names
  Tally wrong_key;                 // entries whose key is not the key of their record
  std::int64_t out_of_order = 0;   // the first entry smaller than the one before; 0 in order

  bool agrees() const {
    return partial_bytes == 0 && entries == records && beyond.count == 0 && twice.count == 0 &&
           wrong_key.count == 0;
  }
};

// Compares the bytes of index `index` with the bytes of its data file,
// whose records are `record_length` long (bytes after the last whole
// record belong to no record).
IndexAgreement compare_index(const IndexDef& index, int record_length, std::string_view data,
                             std::string_view entries);

}  // namespace firelog
