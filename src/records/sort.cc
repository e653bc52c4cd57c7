#include "records/sort.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/parallel.h"
#include "platform/large_buffer.h"

namespace firelog {
namespace {

// The records are not moved while they are sorted: each is stood for by a
// fixed-width entry whose leading bytes, read as big-endian numbers, compare
// as the record's leading bytes do. A record of at most 16 bytes is its own
// entry (two 64-bit words, zero after its end), so equal entries are equal
// records; a longer one has its first 12 bytes and its number, and records
// that agree in those are compared byte by byte from the 13th.
struct ShortEntry {
  std::uint64_t high;
  std::uint64_t low;
};

struct LongEntry {
  std::uint64_t high;
  std::uint32_t middle;
  std::uint32_t record;
};

// Records below this many are sorted on the calling thread alone; each
// helper thread is given at least this many.
constexpr std::size_t kRecordsPerThread = 1 << 16;
// Groups this small are put in order by insertion.
constexpr std::size_t kInsertionRun = 24;
// Records of longer files are stood for by 32-bit numbers.
constexpr std::size_t kMostRecords = 0xFFFFFFFFu;

std::uint64_t big_endian8(const unsigned char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, 8);
  return __builtin_bswap64(value);
}

// What the sort needs of one kind of entry: how to make it, compare it, read
// its key byte by byte and put the record back.
class ShortRecords {
 public:
  using Entry = ShortEntry;
  ShortRecords(const unsigned char* base, std::size_t length) : base_(base), length_(length) {}

  std::size_t key_bytes() const { return length_; }
  Entry make(std::size_t r) const {
    const unsigned char* p = base_ + r * length_;
    if (length_ == 16) return {big_endian8(p), big_endian8(p + 8)};
    unsigned char bytes[16] = {};
    std::memcpy(bytes, p, length_);
    return {big_endian8(bytes), big_endian8(bytes + 8)};
  }
  static bool key_less(const Entry& a, const Entry& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
  bool less(const Entry& a, const Entry& b) const { return key_less(a, b); }
  static unsigned byte(const Entry& e, std::size_t depth) {
    return depth < 8 ? (e.high >> (56 - 8 * depth)) & 0xFF
                     : (e.low >> (56 - 8 * (depth - 8))) & 0xFF;
  }
  // Entries that agree in every key byte are equal records.
  void order_ties(Entry*, std::size_t) const {}
  void put(const Entry& e, unsigned char* out) const {
    unsigned char bytes[16];
    std::uint64_t high = __builtin_bswap64(e.high);
    std::uint64_t low = __builtin_bswap64(e.low);
    std::memcpy(bytes, &high, 8);
    std::memcpy(bytes + 8, &low, 8);
    std::memcpy(out, bytes, length_);
  }

 private:
  const unsigned char* base_;
  std::size_t length_;
};

class LongRecords {
 public:
  using Entry = LongEntry;
  LongRecords(const unsigned char* base, std::size_t length) : base_(base), length_(length) {}

  static constexpr std::size_t key_bytes() { return 12; }
  Entry make(std::size_t r) const {
    const unsigned char* p = base_ + r * length_;
    return {big_endian8(p), static_cast<std::uint32_t>(big_endian8(p + 4) & 0xFFFFFFFFu),
            static_cast<std::uint32_t>(r)};
  }
  static bool key_less(const Entry& a, const Entry& b) {
    return a.high != b.high ? a.high < b.high : a.middle < b.middle;
  }
  bool less(const Entry& a, const Entry& b) const {
    if (a.high != b.high) return a.high < b.high;
    if (a.middle != b.middle) return a.middle < b.middle;
    return rest_less(a, b);
  }
  static unsigned byte(const Entry& e, std::size_t depth) {
    return depth < 8 ? (e.high >> (56 - 8 * depth)) & 0xFF
                     : (e.middle >> (24 - 8 * (depth - 8))) & 0xFF;
  }
  void order_ties(Entry* entries, std::size_t n) const {
    std::sort(entries, entries + n,
              [this](const Entry& a, const Entry& b) { return rest_less(a, b); });
  }
  void put(const Entry& e, unsigned char* out) const {
    std::memcpy(out, base_ + static_cast<std::size_t>(e.record) * length_, length_);
  }

 private:
  bool rest_less(const Entry& a, const Entry& b) const {
    const std::size_t skip = key_bytes();
    return std::memcmp(base_ + static_cast<std::size_t>(a.record) * length_ + skip,
                       base_ + static_cast<std::size_t>(b.record) * length_ + skip,
                       length_ - skip) < 0;
  }

  const unsigned char* base_;
  std::size_t length_;
};

template <typename Records, typename Entry>
void insertion_sort(const Records& records, Entry* a, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i) {
    Entry e = a[i];
    std::size_t j = i;
    for (; j > 0 && records.less(e, a[j - 1]); --j) a[j] = a[j - 1];
    a[j] = e;
  }
}

// Most significant byte first: the entries are dealt by their key byte at
// `depth` into 256 groups, each group then sorted by the next byte. A byte
// in which all entries agree is passed over at the cost of one count.
// `scratch` holds as many entries as `a`.
template <typename Records, typename Entry>
void radix_sort(const Records& records, Entry* a, Entry* scratch, std::size_t n,
                std::size_t depth) {
  while (true) {
    if (n < 2) return;
    if (depth == records.key_bytes()) {
      records.order_ties(a, n);
      return;
    }
    if (n <= kInsertionRun) {
      insertion_sort(records, a, n);
      return;
    }
    std::size_t count[256] = {};
    for (std::size_t i = 0; i < n; ++i) ++count[Records::byte(a[i], depth)];
    if (count[Records::byte(a[0], depth)] == n) {
      ++depth;
      continue;
    }
    std::size_t start[256];
    std::size_t at = 0;
    for (int b = 0; b < 256; ++b) {
      start[b] = at;
      at += count[b];
    }
    std::size_t next[256];
    std::memcpy(next, start, sizeof next);
    for (std::size_t i = 0; i < n; ++i) scratch[next[Records::byte(a[i], depth)]++] = a[i];
    std::memcpy(static_cast<void*>(a), scratch, n * sizeof(Entry));
    for (int b = 0; b < 256; ++b) {
      if (count[b] > 1) radix_sort(records, a + start[b], scratch + start[b], count[b], depth + 1);
    }
    return;
  }
}

// The threads for `count` records.
unsigned threads_for(std::size_t count) { return firelog::threads_for(count, kRecordsPerThread); }

// Sorts the `count` records that `records` reads into `out` (which may be
// where they lie when the entries carry whole records). A sample sort: a regular sample of
// the keys gives the bounds of groups of about equal size, each thread deals
// its share of the entries into the groups, and the groups are then sorted
// on all threads at once. The result is the one sorted order of the records
// whatever the number of threads.
template <typename Records>
void sort_into(const Records& records, std::size_t count, std::size_t length, unsigned threads,
               unsigned char* out, typename Records::Entry* in_place = nullptr) {
  using Entry = typename Records::Entry;
  // Left unset, so that each thread brings in the pages it fills first.
  // Entries the size of the records may take the records' own place, each
  // made from the record it replaces; the sorted records then go back
  // there too. Records longer than their entries, sorted into memory of
  // their own, lend that memory to the entries that are not the sorted ones
  // until every entry is in order: memory taken fresh costs more to touch
  // than the sort.
  const bool lent = !in_place && length >= sizeof(Entry) &&
                    reinterpret_cast<std::uintptr_t>(out) % alignof(Entry) == 0;
  const LargeBuffer entry_memory(in_place || lent ? 0 : count * sizeof(Entry));
  const LargeBuffer scratch_memory(count * sizeof(Entry));
  Entry* const entries = in_place ? in_place
                         : lent   ? reinterpret_cast<Entry*>(out)
                                  : entry_memory.as<Entry>();
  Entry* const scratch = scratch_memory.as<Entry>();

  if (threads == 1) {
    // Sorted in `sorted`, with `other` to deal into.
    Entry* const sorted = lent ? scratch : entries;
    Entry* const other = lent ? entries : scratch;
    for (std::size_t r = 0; r < count; ++r) sorted[r] = records.make(r);
    radix_sort(records, sorted, other, count, 0);
    for (std::size_t r = 0; r < count; ++r) records.put(sorted[r], out + r * length);
    return;
  }

  on_threads(threads, [&](unsigned t) {
    const std::size_t last = share_start(count, t + 1, threads);
    for (std::size_t r = share_start(count, t, threads); r < last; ++r)
      entries[r] = records.make(r);
  });

  // The bounds of the groups, from entries taken at regular steps.
  const std::size_t groups = std::min<std::size_t>(threads * 8, 1024);
  const std::size_t samples = std::min(groups * 32, count);
  std::vector<Entry> sample(samples);
  for (std::size_t k = 0; k < samples; ++k) sample[k] = entries[k * count / samples];
  std::sort(sample.begin(), sample.end(), Records::key_less);
  std::vector<Entry> bounds(groups - 1);
  for (std::size_t g = 1; g < groups; ++g) bounds[g - 1] = sample[g * samples / groups];
  // Entries whose keys agree fall into one group, so the groups need no
  // merging.
  auto group_of = [&](const Entry& e) {
    return static_cast<std::uint16_t>(
        std::upper_bound(bounds.begin(), bounds.end(), e, Records::key_less) - bounds.begin());
  };

  const LargeBuffer group_memory(count * sizeof(std::uint16_t));
  std::uint16_t* const group = group_memory.as<std::uint16_t>();
  std::vector<std::size_t> counts(static_cast<std::size_t>(threads) * groups, 0);
  on_threads(threads, [&](unsigned t) {
    std::size_t* mine = &counts[t * groups];
    const std::size_t last = share_start(count, t + 1, threads);
    for (std::size_t r = share_start(count, t, threads); r < last; ++r) {
      group[r] = group_of(entries[r]);
      ++mine[group[r]];
    }
  });
  // Where each thread's part of each group goes, and where each group starts.
  std::vector<std::size_t> place(counts.size());
  std::vector<std::size_t> group_start(groups + 1);
  std::size_t at = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    group_start[g] = at;
    for (unsigned t = 0; t < threads; ++t) {
      place[t * groups + g] = at;
      at += counts[t * groups + g];
    }
  }
  group_start[groups] = at;
  on_threads(threads, [&](unsigned t) {
    std::size_t* next = &place[t * groups];
    const std::size_t last = share_start(count, t + 1, threads);
    for (std::size_t r = share_start(count, t, threads); r < last; ++r) {
      scratch[next[group[r]]++] = entries[r];
    }
  });

  // The groups, the largest first so that no thread is left with a big one
  // at the end; then each group's records into their place.
  std::vector<std::size_t> order(groups);
  for (std::size_t g = 0; g < groups; ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::size_t size_a = group_start[a + 1] - group_start[a];
    const std::size_t size_b = group_start[b + 1] - group_start[b];
    return size_a != size_b ? size_a > size_b : a < b;
  });
  // Records put into memory lent to the entries wait until no group needs
  // that memory any more.
  auto put_group = [&](std::size_t g) {
    for (std::size_t r = group_start[g]; r < group_start[g + 1]; ++r) {
      records.put(scratch[r], out + r * length);
    }
  };
  std::atomic<std::size_t> next_group{0};
  on_threads(threads, [&](unsigned) {
    for (std::size_t k; (k = next_group.fetch_add(1)) < groups;) {
      const std::size_t g = order[k];
      const std::size_t first = group_start[g];
      radix_sort(records, scratch + first, entries + first, group_start[g + 1] - first, 0);
      if (!lent) put_group(g);
    }
  });
  if (!lent) return;
  next_group = 0;
  on_threads(threads, [&](unsigned) {
    for (std::size_t k; (k = next_group.fetch_add(1)) < groups;) put_group(order[k]);
  });
}

bool in_order(const char* bytes, std::size_t length, std::size_t count) {
  for (std::size_t r = 1; r < count; ++r) {
    if (std::memcmp(bytes + (r - 1) * length, bytes + r * length, length) > 0) return false;
  }
  return true;
}

}  // namespace

bool records_in_order(std::string_view bytes, int record_length) {
  if (record_length <= 0) return true;
  const std::size_t length = static_cast<std::size_t>(record_length);
  return in_order(bytes.data(), length, bytes.size() / length);
}

void sort_records(std::string& bytes, int record_length) {
  if (record_length <= 0) return;
  sort_records(bytes, record_length,
               threads_for(bytes.size() / static_cast<std::size_t>(record_length)));
}

namespace {

// The whole records of `bytes` (`size` bytes; the bytes after the last
// whole record follow them unchanged) sorted into `out`, which is `bytes`
// itself for records of up to 16 bytes and `size` bytes of its own for
// longer ones.
void sort_buffer(const char* bytes, std::size_t size, std::size_t length, unsigned threads,
                 char* out) {
  const std::size_t count = size / length;
  const std::size_t whole = count * length;
  const auto* base = reinterpret_cast<const unsigned char*>(bytes);
  auto* to = reinterpret_cast<unsigned char*>(out);
  if (length <= 16) {
    // Records of 16 bytes sorted where they stand, where they lie aligned,
    // are turned into their entries in place.
    ShortEntry* in_place = nullptr;
    if (length == sizeof(ShortEntry) && out == bytes &&
        reinterpret_cast<std::uintptr_t>(out) % alignof(ShortEntry) == 0) {
      in_place = reinterpret_cast<ShortEntry*>(out);
    }
    sort_into(ShortRecords(base, length), count, length, threads, to, in_place);
    if (out != bytes) std::memcpy(out + whole, bytes + whole, size - whole);
    return;
  }
  if (count > kMostRecords) {
    // Never met: no file of the suite holds as many records as that.
    std::vector<std::string> records(count);
    for (std::size_t r = 0; r < count; ++r) records[r].assign(bytes + r * length, length);
    std::sort(records.begin(), records.end());
    for (std::size_t r = 0; r < count; ++r)
      std::memcpy(out + r * length, records[r].data(), length);
  } else {
    sort_into(LongRecords(base, length), count, length, threads, to);
  }
  std::memcpy(out + whole, bytes + whole, size - whole);
}

}  // namespace

void sort_records(std::string& bytes, int record_length, unsigned threads) {
  if (record_length <= 0) return;
  const std::size_t length = static_cast<std::size_t>(record_length);
  if (bytes.size() / length < 2) return;
  threads = std::max(threads, 1u);
  if (length <= 16) {
    // The entries carry the whole records, so they go back where they came
    // from.
    sort_buffer(bytes.data(), bytes.size(), length, threads, bytes.data());
    return;
  }
  std::string sorted(bytes.size(), '\0');
  sort_buffer(bytes.data(), bytes.size(), length, threads, sorted.data());
  bytes.swap(sorted);
}

void sort_records_into(std::string_view bytes, int record_length, char* out) {
  if (bytes.empty()) return;
  if (record_length <= 0) {
    std::memcpy(out, bytes.data(), bytes.size());
    return;
  }
  const std::size_t length = static_cast<std::size_t>(record_length);
  const unsigned threads = threads_for(bytes.size() / length);
  if (length == sizeof(ShortEntry)) {
    // Records of 16 bytes are sorted where they are to end, each the entry
    // of itself: the copy costs less than memory of their size for the
    // entries.
    std::memcpy(out, bytes.data(), bytes.size());
    sort_buffer(out, bytes.size(), length, threads, out);
    return;
  }
  sort_buffer(bytes.data(), bytes.size(), length, threads, out);
}

Status sort_file(const Directory& data, std::string_view name, int record_length) {
  if (record_length <= 0) return Status::ok();
  // The view is the whole file, never part of it, so what is sorted and
  // written back is the whole of it; a file already in order, the most met,
  // is only looked at where it lies.
  FileView bytes;
  if (Status read = data.view_whole(name, bytes); !read.is_ok()) {
    if (read.code() == Status::Code::kNotFound) return Status::ok();
    return Status::io_error("cannot read " + data.path(name).string() + ": " + reason_of(read));
  }
  if (records_in_order(bytes, record_length)) return Status::ok();
  WholeFile sorted(bytes.size());
  sort_records_into(bytes, record_length, sorted.data());
  return data.write_all(name, sorted);
}

Status sort_indexes(const Directory& data, const FileDef& kind) {
  for (const IndexDef& index : kind.indexes) {
    if (Status s = sort_file(data, index.name, index.entry_length); !s.is_ok()) return s;
  }
  return Status::ok();
}

}  // namespace firelog
