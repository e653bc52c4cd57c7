/*
 * Carries a data directory from disk into a file system in memory, then compares named files there
 * before and after a simulated power cut and the journal's recovery.
 */
#include "support/power_cut.h"

#include <gtest/gtest.h>

#include <map>

#include "records/journal.h"

namespace firelog::testing {

Directory copy_to_memory(const TempDir& dir, MemFileSystem& files,
                         const std::filesystem::path& root) {
  EXPECT_TRUE(files.create_directories(root).is_ok());
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // Folders inside `dir` are left out; only its own files are copied.
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(files.write_whole(root / name, dir.read(name)).is_ok()) << name;
  }
  return Directory(files, root);
}

void expect_power_cut_keeps(MemFileSystem& files, const Directory& data,
                            const std::vector<std::string>& names) {
  std::map<std::string, std::string> before;
  // The contents must be noted before the cut. A file absent now counts as "(none)" and must still
  // be absent afterwards.
  for (const std::string& name : names) before[name] = data.read_all(name).value_or("(none)");
  files.cut_power();
  bool finished = false;
  EXPECT_TRUE(finish_journal(data, &finished).is_ok());
  for (const std::string& name : names) {
    EXPECT_EQ(data.read_all(name).value_or("(none)"), before[name]) << name << " after the cut";
  }
}

}  // namespace firelog::testing
