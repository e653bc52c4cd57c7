/*
 * Checks the bytes of an index against the bytes of its data file in one pass over the entries.
 * Each entry is tested in turn for a record number within the file, for a record already named and
 * for the record's own key, so it counts under one of these faults at most. Order is checked apart
 * from them.
 */
#include "records/index_agreement.h"

#include <string>
#include <vector>

#include "records/indexed_file.h"

namespace firelog {

IndexAgreement compare_index(const IndexDef& index, int record_length, std::string_view data,
                             std::string_view entries) {
  const auto length = static_cast<size_t>(index.entry_length);
  const auto record_bytes = static_cast<size_t>(record_length);
  IndexAgreement a;
  a.records = static_cast<std::int64_t>(data.size() / record_bytes);
  a.entries = static_cast<std::int64_t>(entries.size() / length);
  a.partial_bytes = static_cast<std::int64_t>(entries.size() % length);

  auto tally = [](IndexAgreement::Tally& t, std::int64_t entry, std::int64_t record,
                  std::int64_t earlier) {
    if (t.count == 0) {
      t.entry = entry;
      t.record = record;
      t.earlier_entry = earlier;
    }
    ++t.count;
  };
  // Slot r holds the entry that first named record r, 0 while none has; slot 0 stays unused, as
  // records count from 1.
  std::vector<std::int64_t> named_by(static_cast<size_t>(a.records) + 1, 0);
  std::string_view previous;
  // The last two bytes take no part, so entries of equal key are in order while their record
  // numbers do not fall.
  const size_t compared = length - 2;
  std::string key;
  for (std::int64_t k = 1; k <= a.entries; ++k) {
    std::string_view entry = entries.substr(static_cast<size_t>(k - 1) * length, length);
    if (k > 1 && a.out_of_order == 0 && previous.substr(0, compared) > entry.substr(0, compared)) {
      a.out_of_order = k;
    }
    previous = entry;
    const std::int64_t r = index_entry_number(entry, index.entry_length);
    if (r < 1 || r > a.records) {
      tally(a.beyond, k, r, 0);
      continue;
    }
    std::int64_t& named = named_by[static_cast<size_t>(r)];
    if (named != 0) {
      tally(a.twice, k, r, named);
      continue;
    }
    named = k;
    key.clear();
    append_key(index, data.substr(static_cast<size_t>(r - 1) * record_bytes, record_bytes), key);
    if (entry.substr(0, key.size()) != key) tally(a.wrong_key, k, r, 0);
  }
  return a;
}

}  // namespace firelog
