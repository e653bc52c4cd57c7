// Working memory for jobs that hold a whole file or more at once (the sort
// of a large index): uninitialised, taken from the operating system in one
// piece and, where it offers them, in large pages, so that touching it the
// first time costs a fraction of what small pages cost.
#pragma once

#include <cstddef>

namespace firelog {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  // `bytes` bytes, uninitialised; std::bad_alloc when the memory cannot be
  // had, as for `new`.
  explicit LargeBuffer(std::size_t bytes);
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  void* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }

  template <typename T>
  T* as() const {
    return static_cast<T*>(data_);
  }

 private:
  void release();

  void* base_ = nullptr;  // as mapped; nullptr for memory of the heap
  void* data_ = nullptr;  // the aligned start
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // the bytes taken from the system
};

}  // namespace firelog
