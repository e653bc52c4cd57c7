#include "records/backup_file.h"

#include <gtest/gtest.h>

#include "support/scenario.h"

namespace firelog {
namespace {

using testing::bytes;

// The header's three reals, byte for byte: date MMDDYY, part number, and 0
// or -1 for the last part.
TEST(BackupHeader, ThreeRealsInTheFirstTwelveBytes) {
  const struct {
    BackupHeader header;
    std::string stored;
  } cases[] = {
      {{123185, 1, false},
       bytes({0x80, 0x98, 0x70, 0x91, 0x00, 0x00, 0x00, 0x81, 0x00, 0x00, 0x00, 0x00})},
      {{22984, 3, true},
       bytes({0x00, 0x90, 0x33, 0x8F, 0x00, 0x00, 0x40, 0x82, 0x00, 0x00, 0x80, 0x81})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode_backup_header(c.header), c.stored);
    EXPECT_EQ(decode_backup_header(c.stored + "   rest of the record"), c.header);
  }
}

}  // namespace
}  // namespace firelog
