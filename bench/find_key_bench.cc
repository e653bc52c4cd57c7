// find_key over an index of 100,000 entries (about 19 entry reads each)
// against one read of one entry of the same file.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/files.h"
#include "ratio_table.h"
#include "records/indexed_file.h"

namespace firelog {
namespace {

constexpr int kEntries = 100000;
constexpr int kSearches = 20000;

class IndexOnDisk {
 public:
  IndexOnDisk() {
    Directory dir(dir_.path());
    std::string index;
    index.reserve(static_cast<size_t>(kEntries) * 16);
    char entry[32];
    for (int k = 0; k < kEntries; ++k) {
      std::snprintf(entry, sizeof entry, "%-6d00%06d  ", 100000 + 2 * k, k + 1);
      index += entry;
    }
    if (!dir.write_all("KZR25003.IDX", index).is_ok() ||
        !dir.open("KZR25003.IDX", 16, file_).is_ok()) {
      throw std::runtime_error("cannot write the index");
    }
  }

  // The time of one search, from kSearches of keys on file and not.
  double find_keys() const {
    char key[16];
    std::int64_t found = 0;
    const double s = bench::seconds_of([&] {
      for (int n = 0, k = 0; n < kSearches; ++n, k = (k + 7919) % kEntries) {
        std::snprintf(key, sizeof key, "%-6d00", 100000 + 2 * k + (n % 2));
        found += find_key(file_, kEntries, key).found();
      }
    });
    if (found != kSearches / 2) throw std::runtime_error("find_key missed keys");
    return s / kSearches;
  }

  // The time of one read of one entry.
  double read_entries() const {
    std::string entry;
    std::int64_t read = 0;
    const double s = bench::seconds_of([&] {
      for (int n = 0, k = 0; n < kSearches; ++n, k = (k + 7919) % kEntries) {
        read += file_.read(k + 1, entry).is_ok() ? 1 : 0;
      }
    });
    if (read != kSearches) throw std::runtime_error("cannot read the index");
    return s / kSearches;
  }

 private:
  bench::ScratchDir dir_;
  RecordFile file_;
};

const IndexOnDisk& index_on_disk() {
  static std::unique_ptr<IndexOnDisk> made;
  if (!made) made = std::make_unique<IndexOnDisk>();
  return *made;
}

const bool registered =
    bench::add_pair({"find-key-100000", "one `find_key` in a 100,000-entry index",
                     "one read of one entry of it", "", [] { return index_on_disk().find_keys(); },
                     [] { return index_on_disk().read_entries(); }});

}  // namespace
}  // namespace firelog
