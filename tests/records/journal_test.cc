#include "records/journal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/sha256.h"
#include "platform/mem_file_system.h"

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
      {"FIRELOG JOURNAL 1\nRENAME KZR25503.DAT\nEND\n", "a rename without a target"},
      {"FIRELOG JOURNAL 1\nRENAME KZR25503.DAT NOTES.TXT\nEND\n", "a rename out of the suite"},
      {"FIRELOG JOURNAL 1\nRENAME NOTES.TXT KZR25003.DAT\nEND\n", "a rename into the suite"},
      {"FIRELOG JOURNAL 1\nRENAME KZR25503.DAT KZR25002.DAT\nEND\n", "another layout"},
      {"FIRELOG JOURNAL 1\nRENAME KZR25503.DAT KZR25003.IDX\nEND\n", "a file over an index"},
      {"FIRELOG JOURNAL 1\nRENAME KZR25003.DAT KZR25003.DAT\nEND\n", "a file onto itself"},
      {"FIRELOG JOURNAL 1\nAUDIT 9\n{\"a\":1}\nEND\n", "audit lines cut short"},
      {"FIRELOG JOURNAL 1\nAUDIT\n\nEND\n", "audit lines without a size"},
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

// A rename is done once its file is gone and its target is there, so the
// next start makes it again only where it was not made; with neither file
// there something else has changed them, and the journal is left for a
// person. A reader sees the target as the finish leaves it.
TEST(Journal, ARenameIsMadeOnceWhereverItWasCutOff) {
  const struct {
    const char* name;
    std::optional<std::string> from, to;  // nullopt: the file not there
    bool fits;
    std::optional<std::string> finished;  // the target after the finish
  } cases[] = {
      {"not made yet", "new", "old", true, "new"},
      {"not made, no target yet", "new", std::nullopt, true, "new"},
      {"made already", std::nullopt, "new", true, "new"},
      {"neither there", std::nullopt, std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    if (c.from) {
      ASSERT_TRUE(dir.write_all("KZR25503.DAT", *c.from).is_ok());
    }
    if (c.to) {
      ASSERT_TRUE(dir.write_all("KZR25003.DAT", *c.to).is_ok());
    }
    ASSERT_TRUE(dir.write_all("EOD25.DAT", "........").is_ok());
    Journal journal;
    journal.rename("KZR25503.DAT", "KZR25003.DAT");
    journal.write_at("EOD25.DAT", 4, "abcd");
    const std::string text =
        "FIRELOG JOURNAL 1\nRENAME KZR25503.DAT KZR25003.DAT\n"
        "WRITE EOD25.DAT 4 4\nabcd\nEND\n";
    ASSERT_EQ(format_journal(journal), text);
    ASSERT_TRUE(dir.write_all("FIRELOG.JNL", text).is_ok());
    std::string seen = c.to.value_or("");
    apply_journal(journal, dir, "KZR25003.DAT", seen);
    std::string gone = c.from.value_or("");
    apply_journal(journal, dir, "KZR25503.DAT", gone);

    bool finished = false;
    const Status finish = finish_journal(dir, &finished);
    EXPECT_EQ(finish.is_ok(), c.fits) << finish.message();
    EXPECT_EQ(dir.exists("FIRELOG.JNL"), !c.fits);
    EXPECT_EQ(dir.read_all("KZR25003.DAT"), c.finished);
    EXPECT_FALSE(dir.exists("KZR25503.DAT"));
    // The counter is written only once the rename is.
    EXPECT_EQ(dir.read_all("EOD25.DAT"), c.fits ? "....abcd" : "........");
    if (c.fits) {
      EXPECT_EQ(seen, *c.finished);
      EXPECT_EQ(gone, "");
    }
  }
}

// The audit lines of a journal's changes are appended once they are made,
// and once only: a finish cut off after the append and made again finds
// them at the end of the log and does not append them again.
TEST(Journal, ItsAuditLinesAreAppendedOnceAfterTheChanges) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  const Directory dir(files, "/data");
  ASSERT_TRUE(dir.write_all("AUDIT.LOG", "{\"earlier\":1}\n").is_ok());
  ASSERT_TRUE(dir.write_all("EOD25.DAT", "........").is_ok());
  Journal journal;
  journal.write_at("EOD25.DAT", 0, "abcd");
  journal.audit("{\"line\":1}\n{\"line\":2}\n");
  journal.audit("");
  const std::string text =
      "FIRELOG JOURNAL 1\nWRITE EOD25.DAT 0 4\nabcd\n"
      "AUDIT 22\n{\"line\":1}\n{\"line\":2}\n\nEND\n";
  ASSERT_EQ(format_journal(journal), text);
  Journal parsed;
  ASSERT_TRUE(parse_journal(text, parsed).is_ok());
  ASSERT_EQ(parsed.changes.size(), 2u);
  EXPECT_EQ(parsed.changes[1].kind, JournalChange::Kind::kAudit);
  EXPECT_EQ(parsed.changes[1].bytes, "{\"line\":1}\n{\"line\":2}\n");

  // Each line appended is chained to the one before it in the log.
  const std::string line1 = "{\"line\":1,\"prev\":\"" + sha256_hex("{\"earlier\":1}") + "\"}";
  const std::string line2 = "{\"line\":2,\"prev\":\"" + sha256_hex(line1) + "\"}";
  for (int finish = 1; finish <= 2; ++finish) {
    SCOPED_TRACE("finish " + std::to_string(finish));
    ASSERT_TRUE(dir.write_all("FIRELOG.JNL", text).is_ok());
    bool finished = false;
    ASSERT_TRUE(finish_journal(dir, &finished).is_ok());
    EXPECT_TRUE(finished);
    EXPECT_EQ(dir.read_all("EOD25.DAT"), "abcd....");
    EXPECT_EQ(dir.read_all("AUDIT.LOG"), "{\"earlier\":1}\n" + line1 + "\n" + line2 + "\n");
  }
}

}  // namespace
}  // namespace firelog
