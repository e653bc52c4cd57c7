#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace firelog {
namespace {

// From this size on the memory is mapped on its own rather than taken from
// the heap, which would keep it after the buffer goes.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;

}  // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes < kMapFrom) {
    data_ = ::operator new(bytes);
    size_ = bytes;
    return;
  }
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  mapped_ = true;
  data_ = p;
  size_ = bytes;
}

void LargeBuffer::release() {
  if (mapped_) {
    ::munmap(data_, size_);
  } else if (data_) {
    ::operator delete(data_);
  }
  mapped_ = false;
  data_ = nullptr;
  size_ = 0;
}

LargeBuffer::~LargeBuffer() { release(); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : mapped_(std::exchange(other.mapped_, false)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    release();
    mapped_ = std::exchange(other.mapped_, false);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace firelog
