#include "shared/records/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace firelog {
namespace {

// A record to be placed: its first eight bytes as a big-endian number (so
// that comparing numbers compares those bytes) and where it starts.
struct SortEntry {
  std::uint64_t prefix;
  std::size_t offset;
};

std::uint64_t leading_bytes(const unsigned char* record, std::size_t length) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | (i < length ? record[i] : 0);
  return value;
}

bool in_order(std::string_view bytes, std::size_t length, std::size_t count) {
  for (std::size_t r = 1; r < count; ++r) {
    if (std::memcmp(bytes.data() + (r - 1) * length, bytes.data() + r * length, length) > 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

void sort_records(std::string& bytes, int record_length) {
  if (record_length <= 0) return;
  const std::size_t length = static_cast<std::size_t>(record_length);
  const std::size_t count = bytes.size() / length;
  if (count < 2) return;
  const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());

  std::vector<SortEntry> entries(count);
  for (std::size_t r = 0; r < count; ++r) {
    entries[r] = SortEntry{leading_bytes(base + r * length, length), r * length};
  }
  // Equal whole records are indistinguishable, so the order among them
  // does not matter and an unstable sort will do.
  std::sort(entries.begin(), entries.end(), [&](const SortEntry& a, const SortEntry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (length <= 8) return false;
    return std::memcmp(base + a.offset + 8, base + b.offset + 8, length - 8) < 0;
  });

  std::string sorted;
  sorted.resize(bytes.size());
  char* out = sorted.data();
  for (const SortEntry& e : entries) {
    std::memcpy(out, bytes.data() + e.offset, length);
    out += length;
  }
  std::size_t whole = count * length;
  std::memcpy(out, bytes.data() + whole, bytes.size() - whole);
  bytes.swap(sorted);
}

Status sort_file(const Directory& data, std::string_view name, int record_length) {
  if (record_length <= 0) return Status::ok();
  // read_all never hands back part of a file, so what is sorted and written
  // back is the whole of it.
  std::optional<std::string> bytes = data.read_all(name);
  if (!bytes) {
    if (data.exists(name)) return Status::io_error("cannot read " + data.path(name).string());
    return Status::ok();
  }
  const std::size_t length = static_cast<std::size_t>(record_length);
  if (in_order(*bytes, length, bytes->size() / length)) return Status::ok();
  sort_records(*bytes, record_length);
  return data.write_all(name, *bytes);
}

Status sort_indexes(const Directory& data, const FileDef& kind) {
  for (const IndexDef& index : kind.indexes) {
    if (Status s = sort_file(data, index.name, index.entry_length); !s.is_ok()) return s;
  }
  return Status::ok();
}

}  // namespace firelog
