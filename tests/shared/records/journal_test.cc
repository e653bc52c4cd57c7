#include "shared/records/journal.h"

#include <gtest/gtest.h>

#include <string>

namespace firelog {
namespace {

// A journal is taken only whole: anything damaged is refused, so that the
// next start never makes changes that were never written.
TEST(Journal, ADamagedJournalIsRefused) {
  struct Case {
    std::string text;
    std::string why;
  } cases[] = {
      {"FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT 0 3\nabc\n", "cut short"},
      {"FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT 0 4\nabc\nEND\n", "size beyond a line end"},
      {"FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT 0 9\nabc\nEND\n", "size past the end"},
      // A size so large that one more wraps to 0 once read the line before
      // as its bytes' end and took "END" for the bytes.
      {"FIRELOG JOURNAL 1\nAPPEND KZR25003.DAT 0 18446744073709551615\nEND\n", "size that wraps"},
      {"FIRELOG JOURNAL 1\nREPLACE KZR25003.IDX 18446744073709551615\nEND\n", "replace that wraps"},
      {"FIRELOG JOURNAL 1\nAPPEND ../KZR25003.DAT 0 3\nabc\nEND\n", "a path"},
      {"FIRELOG JOURNAL 1\nAPPEND NOTES.TXT 0 3\nabc\nEND\n", "no file of the suite"},
      {"FIRELOG JOURNAL 1\nEND\nX", "bytes after the end"},
  };
  for (const Case& c : cases) {
    Journal journal;
    EXPECT_EQ(parse_journal(c.text, journal).code(), Status::Code::kCorruption) << c.why;
  }
  Journal whole;
  ASSERT_TRUE(parse_journal("FIRELOG JOURNAL 1\nWRITE EOD25.DAT 8 2\n\n\n\nEND\n", whole).is_ok());
  ASSERT_EQ(whole.changes.size(), 1u);
  EXPECT_EQ(whole.changes[0].bytes, "\n\n");
}

}  // namespace
}  // namespace firelog
