// Work shared among the machine's cores: a job split into shares, one
// thread for each, that gives the same result whatever the number of
// threads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace firelog {

// Runs work(t) for t = 0 .. threads - 1, each on a thread of its own (the
// calling thread doing t = 0), and waits for all.
template <typename Work>
void on_threads(unsigned threads, const Work& work) {
  std::vector<std::thread> helpers;
  helpers.reserve(threads > 0 ? threads - 1 : 0);
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back([&work, t] { work(t); });
  work(0);
  for (std::thread& helper : helpers) helper.join();
}

// The threads for `count` items: one per core, each with at least
// `per_thread` items to be worth starting, and at least one.
inline unsigned threads_for(std::size_t count, std::size_t per_thread) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(
      std::clamp<std::size_t>(count / std::max<std::size_t>(per_thread, 1), 1, cores));
}

// Where the share of thread t of `threads` begins among `count` items; it
// ends where that of thread t + 1 begins.
inline std::size_t share_start(std::size_t count, unsigned t, unsigned threads) {
  return count * t / threads;
}

}  // namespace firelog
