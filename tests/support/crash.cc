#include "support/crash.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mem_file_system.h"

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

}  // namespace firelog::testing
