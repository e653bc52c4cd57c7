// Work shared among the machine's cores: a job split into shares, one
// thread for each, that gives the same result whatever the number of
// threads; or a set of threads kept for a whole job that takes tasks as
// they come.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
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

// Threads started once for a whole job. A task handed over runs on the
// first of them that is free, in the order handed over; with no threads it
// runs at once on the caller's. The set waits for every task handed over
// before it ends.
class Workers {
 public:
  explicit Workers(unsigned threads) {
    threads_.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) threads_.emplace_back([this] { serve(); });
  }
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    work_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  unsigned size() const { return static_cast<unsigned>(threads_.size()); }

  void run(std::function<void()> task) {
    if (threads_.empty()) {
      task();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    work_.notify_one();
  }

  // Returns once every task handed over so far has run.
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && busy_ == 0; });
  }

 private:
  void serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // ending, with nothing left to do
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      ++busy_;
      lock.unlock();
      task();
      lock.lock();
      --busy_;
      if (tasks_.empty() && busy_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  unsigned busy_ = 0;
  bool ending_ = false;
  std::vector<std::thread> threads_;  // last: started once the rest is set up
};

}  // namespace firelog
