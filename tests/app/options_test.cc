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
    ASSERT_EQ(p.options.drives.size(), 1u) << c.arg;
    EXPECT_EQ(p.options.drives[0].letter, c.letter) << c.arg;
    EXPECT_EQ(p.options.drives[0].dir, c.dir) << c.arg;
    EXPECT_EQ(p.options.drives[0].removable, c.removable) << c.arg;
  }
}

// The options of log and purged: what they take, and the combinations
// that make no sense.
TEST(LogAndRetentionOptions, TakeWhatTheySayAndRefuseTheRest) {
  const std::string digest(64, 'a');
  const struct {
    std::vector<std::string> args;
    const char* error;  // "" when accepted
  } cases[] = {
      {{"log", "--kind", "view", "--user", "clerk"}, ""},
      {{"log", "--kind", "peek"}, "--kind takes add, change, delete"},
      {{"log", "--anchor"}, ""},
      {{"log", "--verify"}, ""},
      {{"log", "--verify", "--anchor", digest}, ""},
      {{"log", "--anchor", digest}, "--anchor HASH checks the log with --verify"},
      {{"log", "--verify", "--anchor", "abc"}, "--anchor takes the 64 hexadecimal digits"},
      {{"log", "--verify", "--anchor"}, "--verify --anchor needs the digest"},
      {{"log", "--verify", "123-00"}, "--verify and --anchor look at the whole log"},
      {{"export", "--with-patients"}, ""},
      {{"log", "--with-patients"}, "--with-patients is not an option of log"},
      {{"purged", "--remove-before", "2020-02-29"}, ""},
      {{"purged", "--remove-before", "2021-02-29"}, "--remove-before takes a day YYYY-MM-DD"},
      {{"purged", "--remove-before", "200101"}, "--remove-before takes a day YYYY-MM-DD"},
      {{"export", "--remove-before", "2020-01-01"}, "--remove-before is not an option of export"},
  };
  for (const auto& c : cases) {
    ParsedOptions p = parse_options(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(p.error.substr(0, std::string(c.error).size()), c.error) << p.error;
    if (*c.error == 0) {
      EXPECT_EQ(p.error, "");
    }
  }
  ParsedOptions anchored = parse_options({"log", "--verify", "--anchor", std::string(64, 'A')});
  EXPECT_EQ(anchored.options.logging.anchor, std::string(64, 'a'));
}

}  // namespace
}  // namespace firelog
