#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace firelog {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

}  // namespace

LargeBuffer::LargeBuffer(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes < kLargePage) {
    // Less than a large page comes from the ordinary heap.
    data_ = ::operator new(bytes);
    size_ = bytes;
    return;
  }
  // Large pages need an aligned start: a page more is taken and the start
  // moved up to the next boundary.
  const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  const std::size_t mapped = rounded + kLargePage;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (base + kLargePage - 1) / kLargePage * kLargePage;
  // Only a hint: without large pages the memory is as good, only slower to
  // touch the first time.
  ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
  base_ = p;
  data_ = reinterpret_cast<void*>(aligned);
  size_ = bytes;
  mapped_ = mapped;
}

void LargeBuffer::release() {
  if (base_) {
    ::munmap(base_, mapped_);
  } else if (data_) {
    ::operator delete(data_);
  }
  base_ = data_ = nullptr;
  size_ = mapped_ = 0;
}

LargeBuffer::~LargeBuffer() { release(); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    release();
    base_ = std::exchange(other.base_, nullptr);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

}  // namespace firelog
