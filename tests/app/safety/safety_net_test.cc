// firelog log: AUDIT.LOG read back as people read it, of a report or of a
// period; and report numbers as the tools take them.
#include "app/safety/safety_net.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/tool_run.h"
#include "records/audit_log.h"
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

// How the first line of kLog is expected to print: time, user, program, kind, file with record,
// and report on one heading line, then one indented line for each field. An empty old value still
// prints, as a pair of quotes.
const std::string kChange =
    "2026-12-20 08:01:02  clerk  LOGPOST  change  KZR25003.DAT record 5  report 123-00\n"
    "    address: \"1 MAIN ST\" -> \"2 MAIN ST\"\n"
    "    zip_code: \"\" -> \"60601\"\n";
// A deletion is logged as a field change, the mark going from empty to D, so it prints a field
// line under its heading just as a change does.
const std::string kDeletion =
    "2026-12-24 16:30:00  chief  LOGPOST  delete  KZR25002.DAT record 2  report 45-00\n"
    "    deletion_mark: \"\" -> \"D\"\n";
// The purge line of kLog has an empty fields object, so its heading stands alone with nothing
// indented below it.
const std::string kPurge =
    "2026-12-24 16:31:00  chief  KZA25000  purge  KZR25002.DAT record 2  report 45-00\n";
// The restore is logged with record 0, an empty report and a records count of 41. Neither the 0
// nor the empty report is printed; the count takes their place after the file name.
const std::string kRestore =
    "2026-12-27 08:00:00  chief  KZA27003  restore  KZR25002.DAT now holding 41 records\n";

// Each case adds its arguments to the same log command over the same four lines. The expected
// output is put together from the four texts above in the order of the log, so a line shown out of
// order fails as well as a missing one.
TEST(LogTool, ShowsTheChangesOfAReportOrAPeriod) {
  TempDir dir;
  dir.write("AUDIT.LOG", kLog);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // A report number without its second part means 00, so 45 finds 45-00. Both ends of a period are
  // included: 261221 to 261224 keeps the two lines of the 24th and drops the restore of the 27th,
  // and 261220 to 261220 is one whole day. A report and a period narrow each other: 123-00 has a
  // line on the 20th alone, so from the 21st nothing is left and a message says so, still with
  // status 0.
  const Case cases[] = {
      {{}, kChange + kDeletion + kPurge + kRestore},
      {{"123-00"}, kChange},
      {{"45"}, kDeletion + kPurge},
      {{"--from", "261221"}, kDeletion + kPurge + kRestore},
      {{"--from", "261221", "--to", "261224"}, kDeletion + kPurge},
      {{"--from", "261220", "--to", "261220"}, kChange},
      {{"123", "--from", "261221"}, "no lines of report 123-00\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"log", "--data", dir.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Names the arguments of the case in a failure, since all the cases share the same
    // expectations below.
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
  // Builds one line of the log. The text given as fields goes between the braces unchanged, so it
  // must be complete JSON members or empty; an empty one prints a heading alone.
  auto line = [](const char* time, const char* file, const char* fields) {
    return std::string("{\"time\":\"") + time +
           "\",\"user\":\"clerk\",\"program\":\"LOGPOST\",\"kind\":\"change\",\"file\":\"" + file +
           "\",\"record\":1,\"report\":\"7-00\",\"fields\":{" + fields + "}}\n";
  };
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
  // 991215 to 000110 crosses the century within one change: the old value reads as 1999 and the
  // new one as 2000.
  const std::string k1999 =
      "1999-12-31 23:59:00  clerk  LOGPOST  change  KZR25003.DAT record 1"
      "  report 7-00\n"
      "    call_date: \"1999-12-15\" -> \"2000-01-10\"\n";
  // The call year is written out in full, while the month stays as stored. The mobile year keeps
  // its two digits: its name ends in year too, but it is not treated as part of a date.
  const std::string k2000 =
      "2000-01-10 00:01:00  clerk  LOGPOST  change  KZR04001.DAT record 1"
      "  report 7-00\n"
      "    call_month: \"12\" -> \"01\"\n"
      "    call_year: \"1999\" -> \"2000\"\n"
      "    mobile_year: \"87\" -> \"88\"\n";
  // Two lines of the log, from different files. 000000 is no date and stays as stored; 000229 is
  // one, as 2000 was a leap year. The time of four digits is left alone. 681231 reads as 2068,
  // whereas 690101 in the cases below reads as 1969, so the century turns between 68 and 69.
  const std::string k2026 =
      "2026-12-20 08:00:00  clerk  LOGPOST  change  KZR25002.DAT record 1"
      "  report 7-00\n"
      "    attendance_date: \"000000\" -> \"2000-02-29\"\n"
      "    attendance_time: \"0000\" -> \"2316\"\n"
      "2026-12-21 08:00:00  clerk  LOGPOST  change  HST25003.DAT record 1"
      "  report 7-00\n"
      "    call_date: \"\" -> \"2068-12-31\"\n";
  // The third case mixes both forms: 000131 has to be read as 2000-01-31, for compared as bare
  // digits it would come before the December it is paired with. The last case ends one day before
  // the line of 1999-12-31 and so leaves it out.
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
  // The call date starts at position 920 and the address at 932. The second record has a date of
  // zeros and no address, so both columns must come out blank without moving the purge time.
  dir.write("purged/KZR25003.DAT",
            testing::concat(
                {testing::record_of(1145, {{1, "7     00"}, {920, "000110"}, {932, "1 MAIN ST"}}),
                 testing::record_of(1145, {{1, "8     00"}, {920, "000000"}})}));
  // One purge of two records, starting at record 1: both rows of the listing therefore carry the
  // same purge time.
  dir.write("purged/JOURNAL.TXT",
            "2026-12-24 06:39:12 PURGE KZR25003.DAT 1 2\n"
            "2026-12-24 06:39:12 DONE KZR25003.DAT 1 2\n");
  ToolRun run = run_firelog({"purged", "--data", dir.path().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.out,
      "the oldest records of the purge archive were purged 2026-12-24 06:39:12\n"
      "REPORT     CALL DATE  ADDRESS                                   PURGED\n"
      "7-00       2000-01-10 1 MAIN ST                                 2026-12-24 06:39:12\n"
      "8-00                                                            2026-12-24 06:39:12\n");
}

// A bad line does not stop the reading or hide the good ones, but it does change the exit status.
TEST(LogTool, ALineThatCannotBeReadIsNamedAndTheRestShown) {
  TempDir dir;
  dir.write("AUDIT.LOG", kLog.substr(0, kLog.find('\n') + 1) + "{\"time\":\n");
  ToolRun run = run_firelog({"log", "--data", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kChange);
  EXPECT_EQ(run.err, "firelog: log: line 2 of AUDIT.LOG cannot be read\n");

  // A directory without any AUDIT.LOG is not an error: the tool says there are no changes yet and
  // ends with status 0.
  TempDir empty;
  ToolRun none = run_firelog({"log", "--data", empty.path().string()});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "AUDIT.LOG holds no changes yet\n");
}

// A change of a patient's name logged as changed only, and looks at
// patients' records by two users.
const std::string kLooks =
    "{\"time\":\"2026-12-21 10:00:00\",\"user\":\"clerk\",\"program\":\"KZA25003\","
    "\"kind\":\"view\",\"file\":\"KZR25004.DAT\",\"record\":0,\"report\":\"45-00\","
    "\"fields\":{}}\n"
    "{\"time\":\"2026-12-21 10:01:00\",\"user\":\"clerk\",\"program\":\"KZA25003\","
    "\"kind\":\"change\",\"file\":\"KZR25004.DAT\",\"record\":3,\"report\":\"45-00\","
    "\"fields\":{\"patient_name\":{},\"age\":{\"old\":\"34\",\"new\":\"35\"}}}\n"
    "{\"time\":\"2026-12-22 11:00:00\",\"user\":\"chief\",\"program\":\"export\","
    "\"kind\":\"view\",\"file\":\"KZR25004.DAT\",\"record\":0,\"report\":\"45-00\","
    "\"fields\":{}}\n";

TEST(LogTool, ShowsTheLinesOfOneKindOrOneUser) {
  TempDir dir;
  dir.write("AUDIT.LOG", kLog + kLooks);
  // A look is logged with record 0, and the heading then names the file with no record number. The
  // change below, of record 3, does name it.
  const std::string clerk_look =
      "2026-12-21 10:00:00  clerk  KZA25003  view  KZR25004.DAT  report 45-00\n";
  // The patient's name has an empty object in place of its old and new values, so the word changed
  // is printed instead. The age in the same line still shows both values.
  const std::string clerk_change =
      "2026-12-21 10:01:00  clerk  KZA25003  change  KZR25004.DAT record 3  report 45-00\n"
      "    patient_name: changed\n"
      "    age: \"34\" -> \"35\"\n";
  const std::string chief_look =
      "2026-12-22 11:00:00  chief  export  view  KZR25004.DAT  report 45-00\n";
  // The clerk's lines come from both parts of the log, the change of the 20th included. User and
  // kind must both match: the chief's deletion, purge and restore drop out when the kind is view.
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--kind", "view"}, clerk_look + chief_look},
      {{"--user", "clerk"}, kChange + clerk_look + clerk_change},
      {{"--user", "chief", "--kind", "view"}, chief_look},
      {{"--user", "nobody"}, "no lines\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"log", "--data", dir.path().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ToolRun run = run_firelog(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  // An unknown kind is refused with status 2, while an unknown user above is merely a search that
  // finds nothing and ends with 0.
  EXPECT_EQ(run_firelog({"log", "--data", dir.path().string(), "--kind", "peek"}).status, 2);
}

// A log from before the chain, then lines the suite chains to it: --verify
// says which is which, --anchor gives the head, and the head checks until
// the log's end is cut off.
TEST(LogTool, VerifiesTheChainAndItsAnchor) {
  TempDir dir;
  dir.write("AUDIT.LOG", kLog);
  FixedClock clock({2026, 12, 28, 8, 0, 0});
  AuditLog audit(dir.dir(), clock, "clerk");
  audit.set_program("KZA25003");
  audit.viewed("KZR25004.DAT", "45-00");
  audit.viewed("KZR25004.DAT", "46-00");
  const std::string data = dir.path().string();

  ToolRun head = run_firelog({"log", "--data", data, "--anchor"});
  ASSERT_EQ(head.status, 0) << head.err;
  // 64 characters of anchor and the line end, which is taken off before the anchor is handed back
  // as an argument.
  ASSERT_EQ(head.out.size(), 65u);
  const std::string anchor = head.out.substr(0, 64);

  ToolRun verified = run_firelog({"log", "--data", data, "--verify", "--anchor", anchor});
  EXPECT_EQ(verified.status, 0);
  EXPECT_EQ(verified.out,
            "AUDIT.LOG: lines 1-4 were written before the log was chained (unchained); they are "
            "taken as they are, and the chain starts with the line after\n"
            "AUDIT.LOG: 2 chained lines, all intact\n"
            "the anchor " +
                anchor + " is line 6\n");

  // The last line taken off: the chain holds, the anchor does not.
  std::string text = dir.read("AUDIT.LOG");
  text.resize(text.rfind('\n', text.size() - 2) + 1);
  dir.write("AUDIT.LOG", text);
  ToolRun cut = run_firelog({"log", "--data", data, "--verify", "--anchor", anchor});
  // Lines missing from the end leave a shorter chain that is still consistent, so it takes the
  // anchor, kept apart from the log, to show the loss.
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.out.find("no longer holds the line of the anchor"), std::string::npos) << cut.out;

  // A line of the chain changed: named, by check as well.
  const size_t at = text.find("45-00\",\"fields\":{},\"prev");
  ASSERT_NE(at, std::string::npos);
  // The replacement has the same five characters in length. The text must keep its size, as that
  // size is used below to find where the newly added line starts.
  text.replace(at, 5, "99-00");
  audit.viewed("KZR25004.DAT", "47-00");
  dir.write("AUDIT.LOG", text + dir.read("AUDIT.LOG").substr(text.size()));
  ToolRun broken = run_firelog({"log", "--data", data, "--verify"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("AUDIT.LOG line 5 is not intact"), std::string::npos) << broken.out;
  dir.write("KZR25003.DAT", "");
  // The general check finds the same line and also ends with 1. It takes the directory as a plain
  // argument, and puts a colon after the file name where log does not.
  ToolRun check = run_firelog({"check", data});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("AUDIT.LOG: line 5 is not intact"), std::string::npos) << check.out;
}

// Two response records in the purge archive (1145 bytes: the report
// number at 1-8, the deletion mark at 930), purged in 2024 and in 2025.
TEST(PurgedTool, RemovesUnderRetentionAndSaysSoAfterwards) {
  TempDir dir;
  std::filesystem::create_directories(dir / "purged");
  dir.write("purged/KZR25003.DAT", testing::record_of(1145, {{1, "7     00"}, {930, "D"}}) +
                                       testing::record_of(1145, {{1, "8     00"}, {930, "D"}}));
  // Two separate purges of one record each: the first covers record 1, report 7-00, and the second
  // record 2, report 8-00. The journal is what gives each record the purge time that retention
  // goes by.
  dir.write("purged/JOURNAL.TXT",
            "2024-03-01 10:00:00 PURGE KZR25003.DAT 1 1\n"
            "2024-03-01 10:00:00 DONE KZR25003.DAT 1 1\n"
            "2025-02-01 10:00:00 PURGE KZR25003.DAT 2 1\n"
            "2025-02-01 10:00:00 DONE KZR25003.DAT 2 1\n");
  const std::string data = dir.path().string();
  ToolRun before = run_firelog({"purged", "--data", data});
  EXPECT_EQ(before.out.substr(0, before.out.find('\n')),
            "the oldest records of the purge archive were purged 2024-03-01 10:00:00");

  // The limit falls between the two purges: 2024-03-01 is before it and goes, 2025-02-01 is after
  // it and stays as the 1 left.
  ToolRun removed = run_firelog({"purged", "--data", data, "--remove-before", "2025-01-01"});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(removed.out,
            "removed from purged/KZR25003.DAT 1 record purged before 2025-01-01 (1 left)\n"
            "1 report can no longer be brought back\n");
  ToolRun after = run_firelog({"purged", "--data", data});
  EXPECT_EQ(after.out.substr(0, after.out.find('\n')),
            "the oldest records of the purge archive were purged 2025-02-01 10:00:00");
  EXPECT_EQ(after.out.find("7-00"), std::string::npos) << after.out;

  // Undelete can tell a report removed under retention from one it has never known, and says so.
  // The compared text stops short of the date of removal.
  ToolRun gone = run_firelog({"undelete", "7-00", "--data", data});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("report 7-00 was removed from the purge archive under retention on "),
            std::string::npos)
      << gone.err;
  // The removal leaves its own line in the log, with the command's name as the program and the
  // number of records still held, here in the singular.
  ToolRun logged = run_firelog({"log", "--data", data, "--kind", "retention"});
  EXPECT_NE(logged.out.find("purged  retention  purged/KZR25003.DAT now holding 1 record"),
            std::string::npos)
      << logged.out;
  // With a record gone from the archive, the check must still find the remaining files and the
  // journal in agreement.
  ToolRun checked = run_firelog({"check", data});
  EXPECT_EQ(checked.status, 0) << checked.out;

  // A day that does not exist, a year of two digits and a month of one digit are each refused with
  // status 2. Unlike the periods of log, the short year is not accepted here.
  for (const char* bad : {"2025-02-30", "25-01-01", "2025-1-01"}) {
    EXPECT_EQ(run_firelog({"purged", "--data", data, "--remove-before", bad}).status, 2) << bad;
  }
}

// A log of megabytes is read in pieces: lines that cross from one piece to
// the next are whole, a line too long to be one of the log's is named and
// passed over, and a last line without its line end is read.
TEST(LogTool, ALongLogIsReadWholeLineByLine) {
  TempDir dir;
  std::string log;
  for (int k = 0; k < 3000; ++k) log += kLog;
  // 3 << 19 is 1572864 characters, one and a half mebibytes in a single line.
  log += std::string(3 << 19, 'x') + "\n";
  // One more copy of the four lines without the last line end. It shows both that reading picks up
  // again after the overlong line and that an unfinished last line counts.
  log += kLog.substr(0, kLog.size() - 1);
  dir.write("AUDIT.LOG", log);
  ToolRun run = run_firelog({"log", "--data", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  std::string expected;
  // The 3000 copies before the overlong line and the one after it.
  for (int k = 0; k < 3001; ++k) expected += kChange + kDeletion + kPurge + kRestore;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "firelog: log: line 12001 of AUDIT.LOG cannot be read\n");
}

TEST(ReportArgument, TakesTheReportNumberAsTheClerksWriteIt) {
  // The stored form is eight characters: the number at the left of six, filled with blanks, then
  // two digits. So 123-4 becomes 123, three blanks and 04, a missing second part becomes 00, and
  // 999999-99 fills all eight. Refused are a number of zero, seven digits, three digits after the
  // dash, a missing part on either side of it, letters and empty text.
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
    if (c.stored) {
      // Compared as optionals, so a number wrongly refused shows up as a failed expectation
      // instead of reading a value that is not there.
      EXPECT_EQ(stored, std::optional<std::string>(c.stored));
    } else {
      EXPECT_FALSE(stored);
    }
  }
}

}  // namespace
}  // namespace firelog
