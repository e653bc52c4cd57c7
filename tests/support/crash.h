// Test support: a piece of work stopped after each of its writes in turn,
// on in-memory files, to show what a crash at that moment leaves.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/files.h"

namespace firelog::testing {

// For n = 1, 2, ... : fresh in-memory files with the directory "/data",
// filled by `prepare`; `work` run on them and stopped after its n-th write;
// then `after` on the files as the stop left them (taking writes again), to
// start the suite again there and say what must hold. Ends with the first n
// at which `work` finishes before it is stopped; returns the number of
// stops, one for each write of the work.
std::uint64_t for_each_stop(const std::function<void(const Directory&)>& prepare,
                            const std::function<void(const Directory&)>& work,
                            const std::function<void(const Directory&)>& after);

}  // namespace firelog::testing
