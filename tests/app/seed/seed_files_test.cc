// The merge of the index entries that the workers of `firelog seed` put in
// order run by run: whatever the number of pieces it is cut into, the whole
// comes out in the order of the entries' bytes, each entry once.
#include "app/seed/seed_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace firelog::seed {
namespace {

std::string merged(const std::vector<std::string>& runs, std::size_t length, std::size_t pieces) {
  std::vector<std::string_view> views(runs.begin(), runs.end());
  const RunMerge merge(views, length, pieces);
  std::string out(merge.size(), '?');
  for (std::size_t p = 0; p < merge.pieces(); ++p) merge.merge_piece(p, out.data());
  return out;
}

TEST(RunMerge, PutsTheEntriesOfAllRunsInOrderInAnyNumberOfPieces) {
  static const struct {
    const char* name;
    std::size_t length;
    std::vector<std::string> runs;
    std::string whole;
  } kCases[] = {
      {"interleaved", 3, {"aa1cc1ee1", "bb1dd1"}, "aa1bb1cc1dd1ee1"},
      {"apart", 3, {"xx1yy1", "aa1bb1"}, "aa1bb1xx1yy1"},
      {"an empty run among them", 3, {"", "bb2", "", "aa2cc2"}, "aa2bb2cc2"},
      {"one run", 3, {"aa1ab1ac1"}, "aa1ab1ac1"},
      {"none", 3, {"", ""}, ""},
      // Report numbers as the keys hold them: 10000 comes before 1001.
      {"keys of report numbers",
       8,
       {"1001  00", "1002  00", "10000 00", "10010 00"},
       "10000 001001  0010010 001002  00"},
      // Bytes compare as unsigned: 0xC9 after "z".
      {"high bytes",
       3,
       {"za1\xC9"
        "a1",
        "zb1"},
       "za1zb1\xC9"
       "a1"},
  };
  for (const auto& c : kCases) {
    for (std::size_t pieces : {1u, 2u, 3u, 7u}) {
      EXPECT_EQ(merged(c.runs, c.length, pieces), c.whole) << c.name << ", " << pieces << " pieces";
    }
  }
}

// Many runs of many entries, each run's entries a regular step apart and
// the runs shifted against one another: every piece lies where it belongs.
TEST(RunMerge, ManyPiecesLieEndToEnd) {
  std::vector<std::string> runs(9);
  std::string whole;
  for (int n = 0; n < 900; ++n) {
    char entry[5];
    std::snprintf(entry, sizeof entry, "%04d", n);
    runs[static_cast<std::size_t>(n % 9)] += entry;
    whole += entry;
  }
  for (std::size_t pieces : {1u, 4u, 16u, 200u}) {
    EXPECT_EQ(merged(runs, 4, pieces), whole) << pieces << " pieces";
  }
  const std::vector<std::string_view> views(runs.begin(), runs.end());
  EXPECT_GT(RunMerge(views, 4, 16).pieces(), 1u);
}

}  // namespace
}  // namespace firelog::seed
