// firelog log: AUDIT.LOG read back as people read it, of a report or of a
// period; and report numbers as the tools take them.
#include "app/tools/safety_net.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/tools/tool_run.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::run_firelog;
using testing::TempDir;
using testing::ToolRun;

// Four lines as the suite writes them: a correction of 123-00 on 20
// December 2026, a deletion of an attendance line of 45-00 on the 24th, its
// purge the same day, and a restore of the attendance file on the 27th.
const std::string kLog =
    "{\"time\":\"2026-12-20 08:01:02\",\"user\":\"clerk\",\"program\":\"LOGPOST\","
    "\"kind\":\"change\",\"file\":\"KZR25003.DAT\",\"record\":5,\"report\":\"123-00\","
    "\"fields\":{\"address\":{\"old\":\"1 MAIN ST\",\"new\":\"2 MAIN ST\"},"
    "\"zip_code\":{\"old\":\"\",\"new\":\"60601\"}}}\n"
    "{\"time\":\"2026-12-24 16:30:00\",\"user\":\"chief\",\"program\":\"LOGPOST\","
    "\"kind\":\"delete\",\"file\":\"KZR25002.DAT\",\"record\":2,\"report\":\"45-00\","
    "\"fields\":{\"deletion_mark\":{\"old\":\"\",\"new\":\"D\"}}}\n"
    "{\"time\":\"2026-12-24 16:31:00\",\"user\":\"chief\",\"program\":\"KZA25000\","
    "\"kind\":\"purge\",\"file\":\"KZR25002.DAT\",\"record\":2,\"report\":\"45-00\","
    "\"fields\":{}}\n"
    "{\"time\":\"2026-12-27 08:00:00\",\"user\":\"chief\",\"program\":\"KZA27003\","
    "\"kind\":\"restore\",\"file\":\"KZR25002.DAT\",\"record\":0,\"report\":\"\","
    "\"records\":41,\"fields\":{}}\n";

// What the tool prints for each line of kLog, kept apart so that a case can join just the entries
// it expects. The first line of an entry has its parts two blanks apart; each changed field
// follows, indented by four, with both values in quotes even when one is empty.
const std::string kChange =
    "2026-12-20 08:01:02  clerk  LOGPOST  change  KZR25003.DAT record 5  report 123-00\n"
    "    address: \"1 MAIN ST\" -> \"2 MAIN ST\"\n"
    "    zip_code: \"\" -> \"60601\"\n";
const std::string kDeletion =
    "2026-12-24 16:30:00  chief  LOGPOST  delete  KZR25002.DAT record 2  report 45-00\n"
    "    deletion_mark: \"\" -> \"D\"\n";
// The purge has an empty "fields" object, so its entry is the one line with nothing indented below
// it.
const std::string kPurge =
    "2026-12-24 16:31:00  chief  KZA25000  purge  KZR25002.DAT record 2  report 45-00\n";
// A restore is of a whole file: the log has record 0 and an empty report, and the entry gives the
// count from "records" (41) in place of both.
const std::string kRestore =
    "2026-12-27 08:00:00  chief  KZA27003  restore  KZR25002.DAT now holding 41 records\n";

// Each case runs the tool afresh on the same log, and the entries chosen must come out in the
// order of the log.
TEST(LogTool, ShowsTheChangesOfAReportOrAPeriod) {
  TempDir dir;
  dir.write("AUDIT.LOG", kLog);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // A number without a suffix stands for suffix 00, so "45" finds 45-00. The restore names no
  // report and shows up only when none is asked for. Both ends of a period are included: --to
  // 261224 keeps the entries of that afternoon, and 261220 at both ends gives that one day. A
  // report with nothing in the period gets a message on standard output, and the status is still
  // 0.
  const Case cases[] = {
      {{}, kChange + kDeletion + kPurge + kRestore},
      {{"123-00"}, kChange},
      {{"45"}, kDeletion + kPurge},
      {{"--from", "261221"}, kDeletion + kPurge + kRestore},
      {{"--from", "261221", "--to", "261224"}, kDeletion + kPurge},
      {{"--from", "261220", "--to", "261220"}, kChange},
      {{"123", "--from", "261221"}, "no changes of report 123-00\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"log", "--data", dir.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ToolRun run = run_firelog(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

// Changes on both sides of 2000: --from and --to in either form choose by
// the days they stand for (690101 is 1969, not 2069), and the values of
// date fields show their years in full.
TEST(LogTool, PeriodsAndDateFieldsAcrossTheCentury) {
  TempDir dir;
  // Builds one log line. The record and report are the same throughout, so the cases can differ
  // only by time, file and fields; `fields` is put in as it stands and must already be valid JSON
  // members, or empty.
  auto line = [](const char* time, const char* file, const char* fields) {
    return std::string("{\"time\":\"") + time +
           "\",\"user\":\"clerk\",\"program\":\"LOGPOST\",\"kind\":\"change\",\"file\":\"" + file +
           "\",\"record\":1,\"report\":\"7-00\",\"fields\":{" + fields + "}}\n";
  };
  // Two-digit years from 69 on belong to the 1900s and those up to 68 to the 2000s: 991215 is
  // 1999-12-15, 000110 is 2000-01-10 and 681231 is 2068-12-31. The log's own times have four-digit
  // years and need no such choice.
  dir.write("AUDIT.LOG", line("1969-07-20 10:00:00", "KZR25003.DAT", "") +
                             line("1999-12-31 23:59:00", "KZR25003.DAT",
                                  "\"call_date\":{\"old\":\"991215\",\"new\":\"000110\"}") +
                             line("2000-01-10 00:01:00", "KZR04001.DAT",
                                  "\"call_month\":{\"old\":\"12\",\"new\":\"01\"},"
                                  "\"call_year\":{\"old\":\"99\",\"new\":\"00\"},"
                                  "\"mobile_year\":{\"old\":\"87\",\"new\":\"88\"}") +
                             line("2026-12-20 08:00:00", "KZR25002.DAT",
                                  "\"attendance_date\":{\"old\":\"000000\",\"new\":\"000229\"},"
                                  "\"attendance_time\":{\"old\":\"0000\",\"new\":\"2316\"}") +
                             line("2026-12-21 08:00:00", "HST25003.DAT",
                                  "\"call_date\":{\"old\":\"\",\"new\":\"681231\"}"));
  const std::string k1969 =
      "1969-07-20 10:00:00  clerk  LOGPOST  change  KZR25003.DAT record 1"
      "  report 7-00\n";
  const std::string k1999 =
      "1999-12-31 23:59:00  clerk  LOGPOST  change  KZR25003.DAT record 1"
      "  report 7-00\n"
      "    call_date: \"1999-12-15\" -> \"2000-01-10\"\n";
  // Only call_year is widened here, 99 to 1999; mobile_year keeps its two digits although its name
  // also ends in "year", so the name alone does not decide it.
  const std::string k2000 =
      "2000-01-10 00:01:00  clerk  LOGPOST  change  KZR04001.DAT record 1"
      "  report 7-00\n"
      "    call_month: \"12\" -> \"01\"\n"
      "    call_year: \"1999\" -> \"2000\"\n"
      "    mobile_year: \"87\" -> \"88\"\n";
  // A date of all zeros is shown as stored, not turned into a day, and so is an empty one; a time
  // keeps its four digits. The two entries of 2026 share one string because no case parts them.
  const std::string k2026 =
      "2026-12-20 08:00:00  clerk  LOGPOST  change  KZR25002.DAT record 1"
      "  report 7-00\n"
      "    attendance_date: \"000000\" -> \"2000-02-29\"\n"
      "    attendance_time: \"0000\" -> \"2316\"\n"
      "2026-12-21 08:00:00  clerk  LOGPOST  change  HST25003.DAT record 1"
      "  report 7-00\n"
      "    call_date: \"\" -> \"2068-12-31\"\n";
  // With 690101 read as 2069 the second case would start after its end and show nothing. The third
  // mixes the two forms in one period, and the last ends on 30 December to leave out the entry
  // made a minute before midnight on the 31st.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{}, k1969 + k1999 + k2000 + k2026},
      {{"--from", "690101", "--to", "991231"}, k1969 + k1999},
      {{"--from", "1999-12-01", "--to", "000131"}, k1999 + k2000},
      {{"--from", "2000-01-01"}, k2000 + k2026},
      {{"--to", "1999-12-30"}, k1969},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"log", "--data", dir.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ToolRun run = run_firelog(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

// The purge archive lists its call dates with the year in full; one never
// filled in is left blank.
TEST(PurgedTool, CallDatesInFull) {
  TempDir dir;
  std::filesystem::create_directories(dir / "purged");
  // Positions in record_of count from 1: the report number is at 1, the call date at 920 and the
  // address at 932. The second record has a date of zeros and no address, to give a row with both
  // columns blank.
  dir.write("purged/KZR25003.DAT",
            testing::concat(
                {testing::record_of(1145, {{1, "7     00"}, {920, "000110"}, {932, "1 MAIN ST"}}),
                 testing::record_of(1145, {{1, "8     00"}, {920, "000000"}})}));
  dir.write("purged/JOURNAL.TXT",
            "2026-12-24 06:39:12 PURGE KZR25003.DAT 1 2\n"
            "2026-12-24 06:39:12 DONE KZR25003.DAT 1 2\n");
  ToolRun run = run_firelog({"purged", "--data", dir.path().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  // The blank columns are still padded to their width, so the purge time of 8-00 stands under that
  // of 7-00. Both rows take their time from the journal.
  EXPECT_EQ(
      run.out,
      "REPORT     CALL DATE  ADDRESS                                   PURGED\n"
      "7-00       2000-01-10 1 MAIN ST                                 2026-12-24 06:39:12\n"
      "8-00                                                            2026-12-24 06:39:12\n");
}

TEST(LogTool, ALineThatCannotBeReadIsNamedAndTheRestShown) {
  TempDir dir;
  // Keeps the first line of kLog with its line end and adds a second that breaks off inside the
  // object. The status turns to 1, yet the good entry is still printed, and the complaint goes to
  // standard error only.
  dir.write("AUDIT.LOG", kLog.substr(0, kLog.find('\n') + 1) + "{\"time\":\n");
  ToolRun run = run_firelog({"log", "--data", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kChange);
  EXPECT_EQ(run.err, "firelog: log: line 2 of AUDIT.LOG cannot be read\n");

  // A directory without an AUDIT.LOG is no error: the status is 0 and the message goes to standard
  // output.
  TempDir empty;
  ToolRun none = run_firelog({"log", "--data", empty.path().string()});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "AUDIT.LOG holds no changes yet\n");
}

// A log of megabytes is read in pieces: lines that cross from one piece to
// the next are whole, a line too long to be one of the log's is named and
// passed over, and a last line without its line end is read.
TEST(LogTool, ALongLogIsReadWholeLineByLine) {
  TempDir dir;
  std::string log;
  for (int k = 0; k < 3000; ++k) log += kLog;
  // 3 << 19 is 1,572,864 characters, one and a half mebibytes without a line end.
  log += std::string(3 << 19, 'x') + "\n";
  // Leaves off the final line end. These four lines also show that reading picks up again after
  // the overlong one.
  log += kLog.substr(0, kLog.size() - 1);
  dir.write("AUDIT.LOG", log);
  ToolRun run = run_firelog({"log", "--data", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  std::string expected;
  // 3001 and not 3000, for the copy after the overlong line.
  for (int k = 0; k < 3001; ++k) expected += kChange + kDeletion + kPurge + kRestore;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "firelog: log: line 12001 of AUDIT.LOG cannot be read\n");
}

TEST(ReportArgument, TakesTheReportNumberAsTheClerksWriteIt) {
  // The stored form is eight characters: the number left-justified in six, then the suffix in two
  // digits with a zero in front if need be, so 123-4 becomes "123   04". The number zero, a
  // seventh digit, a suffix of three digits and a dash with nothing before or after it are
  // refused.
  const struct {
    const char* text;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"123-00", "123   00"},    {"123", "123   00"}, {"123-4", "123   04"},
      {"999999-99", "99999999"}, {"0-00", nullptr},   {"1234567", nullptr},
      {"12-123", nullptr},       {"12-", nullptr},    {"-12", nullptr},
      {"A1", nullptr},           {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<std::string> stored = parse_report_argument(c.text);
    // A null `stored` marks a refusal, and must be tested before a string is made of it.
    if (c.stored) {
      EXPECT_EQ(stored, std::optional<std::string>(c.stored));
    } else {
      EXPECT_FALSE(stored);
    }
  }
}

}  // namespace
}  // namespace firelog
