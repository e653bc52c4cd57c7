#include "platform/large_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace firelog {
namespace {

// Every byte of a buffer, from the heap or mapped, can be written
// and read back, and the memory goes with the buffer it was moved to.
TEST(LargeBuffer, HoldsEveryByteAndMovesWithItsOwner) {
  for (std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{(1u << 20) - 1},
                           std::size_t{1u << 20}, std::size_t{(5u << 20) + 3}}) {
    LargeBuffer buffer(size);
    ASSERT_FALSE(buffer.empty()) << size;
    EXPECT_EQ(buffer.size(), size);
    auto* bytes = buffer.as<unsigned char>();
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<unsigned char>(k * 7);

    LargeBuffer moved(std::move(buffer));
    EXPECT_TRUE(buffer.empty());
    LargeBuffer assigned(16);
    assigned = std::move(moved);
    EXPECT_TRUE(moved.empty());
    ASSERT_EQ(assigned.size(), size);
    const auto* kept = assigned.as<const unsigned char>();
    std::size_t wrong = 0;
    for (std::size_t k = 0; k < size; ++k) wrong += kept[k] != static_cast<unsigned char>(k * 7);
    EXPECT_EQ(wrong, 0u) << size;
  }
  EXPECT_TRUE(LargeBuffer(0).empty());
}

}  // namespace
}  // namespace firelog
