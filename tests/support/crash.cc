#include "support/crash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "app/cli.h"
#include "app/tools/check.h"
#include "platform/mem_file_system.h"
#include "shared/records/registry.h"

namespace firelog::testing {

std::uint64_t for_each_stop(const std::function<void(const Directory&)>& prepare,
                            const std::function<void(const Directory&)>& work,
                            const std::function<void(const Directory&)>& after) {
  for (std::uint64_t n = 1;; ++n) {
    SCOPED_TRACE("stopped after write " + std::to_string(n));
    MemFileSystem files;
    EXPECT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    prepare(dir);
    files.restart();
    files.stop_after_write(n);
    try {
      work(dir);
    } catch (const ProcessStopped&) {
      files.restart();
      after(dir);
      continue;
    }
    return n - 1;
  }
}

std::vector<std::uint64_t> stops_to_try(std::uint64_t writes, std::uint64_t most) {
  const char* all = std::getenv("FIRELOG_CRASH");
  if ((all != nullptr && std::string_view(all) == "all") || writes <= most) most = writes;
  std::vector<std::uint64_t> stops;
  if (writes == 0 || most == 0) return stops;
  for (std::uint64_t k = 0; k < most; ++k) {
    std::uint64_t n = most == 1 ? writes : 1 + k * (writes - 1) / (most - 1);
    if (stops.empty() || stops.back() != n) stops.push_back(n);
  }
  return stops;
}

std::map<std::string, std::vector<std::string>> live_records(const Directory& dir) {
  std::map<std::string, std::vector<std::string>> live;
  for (const FileDef* kind : kIndexedFiles) {
    std::string bytes = dir.read_all(kind->data_name).value_or("");
    std::vector<std::string>& records = live[std::string(kind->data_name)];
    const size_t length = static_cast<size_t>(kind->record_length);
    for (size_t at = 0; at + length <= bytes.size(); at += length) {
      std::string_view record(bytes.data() + at, length);
      if (kind->is_marked(record)) continue;
      records.push_back(kind->normalise ? kind->normalise(record)
                                        : std::string(record.substr(
                                              0, static_cast<size_t>(kind->written_length))));
    }
    std::sort(records.begin(), records.end());
  }
  return live;
}

std::string lost_or_doubled(const std::vector<std::string>& live,
                            const std::vector<std::string>& before,
                            const std::vector<std::string>& after) {
  std::map<std::string, std::array<int, 3>> counts;  // live, before, after
  for (const std::string& r : live) ++counts[r][0];
  for (const std::string& r : before) ++counts[r][1];
  for (const std::string& r : after) ++counts[r][2];
  std::string wrong;
  for (const auto& [record, n] : counts) {
    if (n[0] < std::min(n[1], n[2]) || n[0] > std::max(n[1], n[2])) {
      wrong += std::to_string(n[0]) + " times (before " + std::to_string(n[1]) + ", after " +
               std::to_string(n[2]) + "): " + record.substr(0, 40) + "\n";
    }
  }
  return wrong;
}

namespace {

struct Said {
  int status = -1;
  std::string out;
};

Said firelog(FileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = firelog_main(args, out, err, files);
  return {status, out.str() + err.str()};
}

// The files as `prepare` leaves them, with the count of writes reset.
void prepared(MemFileSystem& files, const FileChangingPath& path) {
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  path.prepare(Directory(files, "/data"));
  files.restart();
}

// Runs the file reorganisation when a purge is pending, as LOGPOST's next
// sign-off would.
void finish_pending_purge(MemFileSystem& files) {
  if (!files.exists("/data/" + std::string(kPurgeListFile))) return;
  (void)firelog(files, {"run", "KZA25000", "--data", "/data", "--type", "{F1}"});
}

std::string names_of(const std::vector<Finding>& findings) {
  std::string text;
  for (const Finding& f : findings) text += f.file + ": " + f.message + "\n";
  return text;
}

}  // namespace

std::uint64_t expect_crash_safe(const FileChangingPath& path) {
  MemFileSystem whole;
  prepared(whole, path);
  const Directory whole_dir(whole, "/data");
  const auto before = live_records(whole_dir);
  Said ran = firelog(whole, path.work);
  const std::uint64_t writes = whole.writes();
  finish_pending_purge(whole);
  const auto after = live_records(whole_dir);
  EXPECT_EQ(firelog(whole, {"check", "/data"}).status, 0) << "the whole run leaves a damage";
  EXPECT_GT(writes, 0u) << ran.out;
  if (path.changes_records) {
    EXPECT_TRUE(after != before) << "the whole run changed no record: " << ran.out;
  }

  for (std::uint64_t n : stops_to_try(writes)) {
    SCOPED_TRACE("stopped after write " + std::to_string(n) + " of " + std::to_string(writes));
    MemFileSystem files;
    prepared(files, path);
    const Directory dir(files, "/data");
    files.stop_after_write(n);
    bool stopped = false;
    try {
      (void)firelog(files, path.work);
    } catch (const ProcessStopped&) {
      stopped = true;
    }
    EXPECT_TRUE(stopped);
    files.restart();
    (void)firelog(files, path.restart);

    std::vector<Finding> forgotten;
    for (const Finding& f : DataCheck(dir).check()) {
      if (f.mend == Mend::kArmPurge) forgotten.push_back(f);
    }
    EXPECT_TRUE(forgotten.empty()) << "a purge forgotten:\n" << names_of(forgotten);

    finish_pending_purge(files);
    const auto live = live_records(dir);
    if (path.all_or_nothing) {
      EXPECT_TRUE(live == before || live == after) << "the work is there in part";
    }
    for (const auto& [name, records] : live) {
      EXPECT_EQ(lost_or_doubled(records, before.at(name), after.at(name)), "") << name;
    }
    Said repaired = firelog(files, {"check", "/data", "--repair"});
    EXPECT_EQ(repaired.status, 0) << repaired.out;
    finish_pending_purge(files);
    Said checked = firelog(files, {"check", "/data"});
    EXPECT_EQ(checked.status, 0) << checked.out;
    if (path.also) path.also(dir);
  }
  return writes;
}

}  // namespace firelog::testing
