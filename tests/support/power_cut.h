// A power cut the moment a run stops: the files cut back to what was made
// durable, and the journal of the run finished as the next start does.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog::testing {

// Every file of `dir` copied into `files` under `root`, as durable there as
// files written whole are.
Directory copy_to_memory(const TempDir& dir, MemFileSystem& files,
                         const std::filesystem::path& root);

// Cuts the power of `files`, finishes the journal of `data`, and expects
// each file of `names` to hold what it held before the cut.
void expect_power_cut_keeps(MemFileSystem& files, const Directory& data,
                            const std::vector<std::string>& names);

}  // namespace firelog::testing
