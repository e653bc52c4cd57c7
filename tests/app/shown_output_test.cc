// What the tools say reaches the terminal as text: bytes from the files, a
// purge archive or a CSV header that would act on the terminal (escape
// codes, a bell, a NUL) are shown as \xNN.
#include "app/shown_output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/tool_run.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;

// Whether every byte of `text` is printable ASCII or a line feed.
bool only_text(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 0x20 || c > 0x7E) && c != '\n') return false;
  }
  return true;
}

TEST(ShownOutput, ToolsShowControlBytesFromTheirFilesAsEscapes) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data/purged").is_ok());
  // A log line whose user and new value hold escape codes, a bell and a NUL,
  // written as the log writes them (\u00XX).
  ASSERT_TRUE(files
                  .write_whole("/data/AUDIT.LOG",
                               "{\"time\":\"2026-12-24 06:39:12\",\"user\":\"clerk\\u001b[31m\","
                               "\"program\":\"LOGPOST\",\"kind\":\"change\",\"file\":"
                               "\"KZR25003.DAT\",\"record\":5,\"report\":\"123-00\",\"fields\":{"
                               "\"address\":{\"old\":\"1 MAIN ST\",\"new\":"
                               "\"\\u001b]0;PWNED\\u0007\\u0000\"}}}\n")
                  .is_ok());
  // A purged response record whose address retitles the window.
  ASSERT_TRUE(
      files
          .write_whole(
              "/data/purged/KZR25003.DAT",
              record_of(1145,
                        {{1, "123   00"}, {920, "880430"}, {930, "D"}, {932, "\x1B]0;PWNED\x07"}}))
          .is_ok());
  ASSERT_TRUE(
      files.write_whole("/in.csv", "report_number,call_date,\x1B[2Jcolour\n9001-00,880501,RED\n")
          .is_ok());

  static const struct {
    std::vector<std::string> args;
    std::vector<std::string> shown;  // each somewhere in what is said
  } kCases[] = {
      {{"log", "--data", "/data"},
       {"2026-12-24 06:39:12  clerk\\x1B[31m  LOGPOST  change  KZR25003.DAT record 5  report "
        "123-00\n",
        "    address: \"1 MAIN ST\" -> \"\\x1B]0;PWNED\\x07\\x00\"\n"}},
      {{"purged", "--data", "/data"}, {"\\x1B]0;PWNED\\x07"}},
      {{"import", "/in.csv", "--data", "/data"}, {"line 1, column \\x1B[2jcolour: no such column"}},
      {{"dump", "/data/NO\x1B[2JSUCH.DAT"}, {"NO\\x1B[2JSUCH.DAT"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.front());
    const testing::ToolRun said = testing::run_firelog(files, c.args);
    EXPECT_TRUE(only_text(said.out)) << said.out;
    EXPECT_TRUE(only_text(said.err)) << said.err;
    for (const std::string& shown : c.shown) {
      EXPECT_NE((said.out + said.err).find(shown), std::string::npos)
          << shown << " in " << said.out << said.err;
    }
  }
}

TEST(ShownOutput, LineEndsPassAndStandardErrorStaysUnbuffered) {
  std::ostringstream target;
  target.setf(std::ios::unitbuf);
  ShownStream shown(target);
  shown << "A\tB\r\n" << std::string("C\0D\xFF", 4) << "\n";
  EXPECT_EQ(target.str(), "A\\x09B\\x0D\nC\\x00D\\xFF\n");
  EXPECT_TRUE(shown.flags() & std::ios::unitbuf);
}

}  // namespace
}  // namespace firelog
