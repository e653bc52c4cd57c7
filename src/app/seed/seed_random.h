// The number source of `firelog seed`: a small generator of its own
// (splitmix64), so that one seed gives the same data set on every machine
// and with every standard library.
#pragma once

#include <cstdint>
#include <span>

namespace firelog {

class SeedRandom {
 public:
  explicit SeedRandom(std::uint64_t seed) : state_(seed) {}

  // The state the next number is drawn from: a SeedRandom made with it as
  // its seed draws the same numbers from here on.
  std::uint64_t state() const { return state_; }

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from `low` to `high`, both included.
  int between(int low, int high) {
    return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // True `percent` times in a hundred.
  bool chance(int percent) { return between(1, 100) <= percent; }
  template <typename T>
  const T& pick(std::span<const T> items) {
    return items[static_cast<size_t>(between(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace firelog
