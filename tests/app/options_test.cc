/*
 * Checks how the text after --drive splits into an upper-cased letter, a directory and a removable
 * flag, by parsing one argument pair per table row and comparing the drive that comes out.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace firelog {
namespace {

TEST(DriveOption, NumberedOrRemovable) {
  const struct {
    const char* arg;
    char letter;
    const char* dir;
    bool removable;
  } cases[] = {
      {"A=/media/backup", 'A', "/media/backup", false},
      {"b=/mnt/stick:removable", 'B', "/mnt/stick", true},
      {"P=:removable", 'P', ":removable", false},  // no directory before it: a name
  };
  for (const auto& c : cases) {
    ParsedOptions p = parse_options({"--drive", c.arg});
    ASSERT_EQ(p.error, "") << c.arg;
    // drives[0] below needs an element, so a wrong count ends the test here.
    ASSERT_EQ(p.options.drives.size(), 1u) << c.arg;
    EXPECT_EQ(p.options.drives[0].letter, c.letter) << c.arg;
    EXPECT_EQ(p.options.drives[0].dir, c.dir) << c.arg;
    EXPECT_EQ(p.options.drives[0].removable, c.removable) << c.arg;
  }
}

}  // namespace
}  // namespace firelog
