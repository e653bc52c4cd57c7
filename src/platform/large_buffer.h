// Working memory for jobs that hold a whole file or more at once (the sort
// of a large index, a window of a rebuild): uninitialised, so that nothing
// is written to it before the job fills it, and for large sizes taken from
// the operating system in one piece that goes back to it when the buffer
// goes. It is taken in ordinary pages: on the virtual machines the suite
// runs on, large pages freed a few seconds before are handed back to the
// host and cost several times more to touch again than small ones.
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

  bool mapped_ = false;  // taken from the system, not the heap
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace firelog
