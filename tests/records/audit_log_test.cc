#include "records/audit_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "base/sha256.h"
#include "platform/mem_file_system.h"
#include "records/indexed_file.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;

// An attendance line of KZR25002.DAT (60 bytes): report number 1-8, ID
// number 9-13, name 14-33, status 34-35, unit 36-38, deletion mark 56.
const std::string kLine = record_of(60, {{1, "123   0400012JONES, MARY"}, {34, "CBT2 "}});

class AuditLogTest : public ::testing::Test {
 protected:
  AuditLogTest() {
    EXPECT_TRUE(files_.create_directories("/data").is_ok());
    audit_.set_program("KZA25002");
    audit_.on_failure([this](const Status& failure) { told_.push_back(failure.message()); });
  }
  // Writes `record` as record r of KZR25002.DAT through the audited
  // directory.
  void write(std::int64_t r, const std::string& record) {
    RecordFile file;
    ASSERT_TRUE(dir_.open("KZR25002.DAT", 60, file).is_ok());
    ASSERT_TRUE(write_record(file, r, record).is_ok());
  }
  std::string log() const { return plain_.read_all("AUDIT.LOG").value_or(""); }

  MemFileSystem files_;
  FixedClock clock_{{2026, 12, 24, 6, 39, 12}};
  Directory plain_{files_, "/data"};
  AuditLog audit_{plain_, clock_, "clerk"};
  Directory dir_ = plain_.accounted_by(&audit_);
  std::vector<std::string> told_;
};

TEST_F(AuditLogTest, AChangeIsOneLineWithTheFieldsItChanged) {
  ASSERT_TRUE(plain_.write_all("KZR25002.DAT", kLine).is_ok());
  std::string changed = kLine;
  changed.replace(33, 2, "OD");
  write(1, changed);
  EXPECT_EQ(log(),
            "{\"time\":\"2026-12-24 06:39:12\",\"user\":\"clerk\",\"program\":\"KZA25002\","
            "\"kind\":\"change\",\"file\":\"KZR25002.DAT\",\"record\":1,\"report\":\"123-04\","
            "\"fields\":{\"status\":{\"old\":\"CB\",\"new\":\"OD\"}},"
            "\"prev\":\"0000000000000000000000000000000000000000000000000000000000000000\"}\n");
}

// Each line carries the digest of the line before it as it stands in the
// file, also of a line that the suite did not write (a log from before the
// chain).
TEST_F(AuditLogTest, EachLineIsChainedToTheLineBeforeIt) {
  const std::string before = "{\"time\":\"2026-12-01 08:00:00\",\"kind\":\"add\"}";
  ASSERT_TRUE(plain_.write_all("AUDIT.LOG", before + "\n").is_ok());
  audit_.viewed("KZR25004.DAT", "123-00");
  audit_.viewed("KZR25004.DAT", "124-00");
  std::istringstream lines(log());
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  EXPECT_EQ(first, before);
  EXPECT_EQ(second,
            "{\"time\":\"2026-12-24 06:39:12\",\"user\":\"clerk\",\"program\":\"KZA25002\","
            "\"kind\":\"view\",\"file\":\"KZR25004.DAT\",\"record\":0,\"report\":\"123-00\","
            "\"fields\":{},\"prev\":\"" +
                sha256_hex(before) + "\"}");
  EXPECT_TRUE(third.ends_with(",\"prev\":\"" + sha256_hex(second) + "\"}")) << third;
}

// One look is one line for each program run and report, however often the
// program shows the report again.
TEST_F(AuditLogTest, ALookAtAReportIsOneLineForEachProgramRun) {
  audit_.set_program("KZA25003");
  for (const char* report : {"123-00", "123-00", "124-00", "123-00"}) {
    audit_.viewed("KZR25004.DAT", report);
  }
  audit_.set_program("LOGPRINT");
  audit_.viewed("KZR25004.DAT", "123-00");
  std::vector<std::string> looks;
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) {
    AuditEntry entry;
    ASSERT_TRUE(parse_audit_line(line, entry)) << line;
    EXPECT_EQ(entry.kind, "view");
    looks.push_back(entry.program + " " + entry.report);
  }
  EXPECT_EQ(looks,
            (std::vector<std::string>{"KZA25003 123-00", "KZA25003 124-00", "LOGPRINT 123-00"}));
}

// The log says that a patient's name, address, city or telephone changed,
// never what they were or became; the other fields keep their values.
TEST_F(AuditLogTest, APatientsIdentityIsNotKeptInTheLog) {
  // KZR25004.DAT (120 bytes): report 1-8, patient 9-11, name 12-41, address
  // 42-71, city 72-101, telephone 102-111, age 112-113.
  const std::string patient = record_of(120, {{1, "123   00001DOE, JANE"},
                                              {42, "1 ELM ST"},
                                              {72, "OAK PARK IL"},
                                              {102, "708555121234NN12"}});
  std::string moved = patient;
  moved.replace(11, 9, "ROE, JANE");
  moved.replace(41, 8, "9 ASH ST");
  moved.replace(101, 10, "7085559999");
  moved.replace(111, 2, "35");
  audit_.set_program("KZA25003");
  RecordFile file;
  ASSERT_TRUE(dir_.open("KZR25004.DAT", 120, file).is_ok());
  ASSERT_TRUE(write_record(file, 1, patient).is_ok());
  ASSERT_TRUE(write_record(file, 1, moved).is_ok());
  const std::string text = log();
  for (const char* identity :
       {"DOE", "ROE", "ELM", "ASH", "OAK PARK", "708", "555", "1212", "9999"}) {
    EXPECT_EQ(text.find(identity), std::string::npos) << identity << " in " << text;
  }
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  AuditEntry entry;
  ASSERT_TRUE(parse_audit_line(line, entry)) << line;
  std::vector<std::string> fields;
  for (const AuditEntry::Change& change : entry.fields) {
    fields.push_back(change.field + (change.withheld
                                         ? " changed"
                                         : " " + change.old_value + ">" + change.new_value));
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"patient_name changed", "patient_address changed",
                                              "telephone_line changed", "age 34>35"}));
}

// A chain of three lines written out by hand, each line's "prev" the digest
// of the one before, and what the check says of it changed in each way.
TEST(AuditChain, NamesTheFirstLineThatIsNotIntact) {
  auto line = [](const std::string& report, const std::string& prev) {
    return "{\"time\":\"2026-12-24 06:39:12\",\"user\":\"clerk\",\"program\":\"LOGPOST\","
           "\"kind\":\"delete\",\"file\":\"KZR25003.DAT\",\"record\":1,\"report\":\"" +
           report + "\",\"fields\":{},\"prev\":\"" + prev + "\"}";
  };
  const std::string zeros(64, '0');
  const std::string l1 = line("1-00", zeros);
  const std::string l2 = line("2-00", sha256_hex(l1));
  const std::string l3 = line("3-00", sha256_hex(l2));
  const std::string plain = "{\"time\":\"2026-11-30 09:00:00\",\"kind\":\"add\"}";
  const std::string after_plain = line("1-00", sha256_hex(plain));
  std::string edited = l2;
  edited.replace(edited.find("2-00"), 4, "9-00");
  struct Case {
    const char* what;
    std::string log;
    std::int64_t broken, unchained, lines;
    std::int64_t unlinked = 0;  // lines of the chain without a link of their own
  } cases[] = {
      {"intact", l1 + "\n" + l2 + "\n" + l3 + "\n", 0, 0, 3},
      {"line 2 changed", l1 + "\n" + edited + "\n" + l3 + "\n", 2, 0, 3},
      {"line 2 taken out", l1 + "\n" + l3 + "\n", 1, 0, 2},
      {"line 1 taken out", l2 + "\n" + l3 + "\n", 1, 0, 2},
      {"a line put in", l1 + "\n" + plain + "\n" + l2 + "\n", 2, 0, 3, 1},
      // A line cut short, or written without a link, that the next line
      // holds as it stands changes nothing of the chain.
      {"the last line cut short", l1 + "\n" + l2 + "\n" + l3.substr(0, 40), 0, 0, 3, 1},
      {"a line cut short inside",
       l1 + "\n" + l2.substr(0, 40) + "\n" + line("3-00", sha256_hex(l2.substr(0, 40))) + "\n", 0,
       0, 3, 1},
      {"lines from before the chain",
       plain + "\n" + plain + "\n" + line("1-00", sha256_hex(plain)) + "\n", 0, 2, 3},
      {"a log from before the chain only", plain + "\n", 0, 1, 1},
      {"chained to a line before it taken out", after_plain + "\n", 1, 0, 1},
  };
  for (const Case& c : cases) {
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    Directory dir(files, "/data");
    ASSERT_TRUE(dir.write_all("AUDIT.LOG", c.log).is_ok());
    ChainCheck check;
    ASSERT_TRUE(check_audit_chain(dir, "", check).is_ok());
    EXPECT_EQ(check.broken, c.broken) << c.what << ": " << check.why;
    EXPECT_EQ(check.unchained, c.unchained) << c.what;
    EXPECT_EQ(check.lines, c.lines) << c.what;
    EXPECT_EQ(check.unlinked, c.unlinked) << c.what;
  }
}

// The end of the log cut off, or the whole chain made again, keeps the
// chain intact: only the anchor kept elsewhere tells it.
TEST(AuditChain, AnAnchorTellsAnEndCutOffOrAChainMadeAgain) {
  MemFileSystem files;
  ASSERT_TRUE(files.create_directories("/data").is_ok());
  Directory dir(files, "/data");
  FixedClock clock({2026, 12, 24, 6, 39, 12});
  AuditLog audit(dir, clock, "clerk");
  audit.set_program("KZA25003");
  audit.viewed("KZR25004.DAT", "1-00");
  audit.viewed("KZR25004.DAT", "2-00");
  ChainCheck check;
  ASSERT_TRUE(check_audit_chain(dir, "", check).is_ok());
  const std::string anchor = check.head;
  ASSERT_EQ(anchor.size(), 64u);
  audit.viewed("KZR25004.DAT", "3-00");
  ASSERT_TRUE(check_audit_chain(dir, anchor, check).is_ok());
  EXPECT_EQ(check.anchor, 2);

  // The last two lines cut off: intact, but the anchor is gone.
  std::string text = dir.read_all("AUDIT.LOG").value();
  ASSERT_TRUE(dir.write_all("AUDIT.LOG", text.substr(0, text.find('\n') + 1)).is_ok());
  ASSERT_TRUE(check_audit_chain(dir, anchor, check).is_ok());
  EXPECT_EQ(check.broken, 0);
  EXPECT_EQ(check.anchor, 0);
}

TEST_F(AuditLogTest, ALogCutShortIsEndedAndChainedToAsItStands) {
  ASSERT_TRUE(plain_.write_all("AUDIT.LOG", "{\"time\":\"2026-12-0").is_ok());
  audit_.viewed("KZR25004.DAT", "123-00");
  const std::string text = log();
  ASSERT_EQ(text.substr(0, 19), "{\"time\":\"2026-12-0\n");
  EXPECT_NE(text.find(sha256_hex("{\"time\":\"2026-12-0")), std::string::npos);
  ChainCheck check;
  ASSERT_TRUE(check_audit_chain(plain_, "", check).is_ok());
  EXPECT_EQ(check.unchained, 1);
  EXPECT_EQ(check.broken, 0);
}

TEST_F(AuditLogTest, EachWriteIsLoggedAsItsKind) {
  std::string marked = kLine;
  marked[55] = 'D';
  std::string renamed = kLine;
  renamed.replace(13, 20, std::string("SMITH, \"J\"\\") + std::string(9, ' '));
  struct Step {
    std::int64_t record;
    std::string bytes;
    const char* kind;  // nullptr: no line
    std::vector<AuditEntry::Change> fields;
  };
  const Step steps[] = {
      {1,
       kLine,
       "add",
       {{"report_number", "", "123   04"},
        {"id_number", "", "00012"},
        {"name", "", "JONES, MARY"},
        {"status", "", "CB"},
        {"unit", "", "T2"}}},
      {1, kLine, nullptr, {}},  // written again unchanged
      {1, marked, "delete", {{"deletion_mark", "", "D"}}},
      {1, kLine, "undelete", {{"deletion_mark", "D", ""}}},
      {1, renamed, "change", {{"name", "JONES, MARY", "SMITH, \"J\"\\"}}},
  };
  size_t lines = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.kind ? step.kind : "unchanged");
    write(step.record, step.bytes);
    const std::string text = log();
    size_t count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    ASSERT_EQ(count, lines + (step.kind ? 1 : 0));
    if (!step.kind) continue;
    lines = count;
    const size_t start = text.rfind('\n', text.size() - 2) + 1;
    AuditEntry entry;
    ASSERT_TRUE(
        parse_audit_line(std::string_view(text).substr(start, text.size() - start - 1), entry));
    EXPECT_EQ(entry.kind, step.kind);
    EXPECT_EQ(entry.user, "clerk");
    EXPECT_EQ(entry.program, "KZA25002");
    EXPECT_EQ(entry.file, "KZR25002.DAT");
    EXPECT_EQ(entry.record, step.record);
    EXPECT_EQ(entry.report, "123-04");
    ASSERT_EQ(entry.fields.size(), step.fields.size());
    for (size_t k = 0; k < step.fields.size(); ++k) {
      EXPECT_EQ(entry.fields[k].field, step.fields[k].field);
      EXPECT_EQ(entry.fields[k].old_value, step.fields[k].old_value);
      EXPECT_EQ(entry.fields[k].new_value, step.fields[k].new_value);
    }
  }
}

TEST_F(AuditLogTest, FilesThatHoldNoRecordsOfTheDepartmentAreNotLogged) {
  RecordFile file;
  for (const char* name : {"KZR25002.IDX", "KZR25002.TMP", "EOD25.DAT", "KZR25007.DAT"}) {
    ASSERT_TRUE(dir_.open(name, 21, file).is_ok());
    ASSERT_TRUE(write_record(file, 1, "123   0400012000001").is_ok());
  }
  EXPECT_FALSE(plain_.exists("AUDIT.LOG"));
}

// A log that cannot be written (the disk is full): the record is written
// all the same, the failure is told at once each time, and the lines are
// kept until the log can be written again, then appended in their order.
TEST_F(AuditLogTest, ALogThatCannotBeWrittenIsToldAndCatchesUpLater) {
  ASSERT_TRUE(plain_.write_all("KZR25002.DAT", kLine).is_ok());
  std::string marked = kLine;
  marked[55] = 'D';
  files_.fill_up_at(files_.used());
  write(1, marked);
  write(1, kLine);
  EXPECT_EQ(plain_.read_all("KZR25002.DAT"), kLine);
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0].substr(0, 27), "AUDIT.LOG cannot be written");
  EXPECT_TRUE(audit_.behind());
  EXPECT_EQ(log(), "");

  files_.fill_up_at(std::uint64_t{1} << 30);
  write(1, marked);
  EXPECT_FALSE(audit_.behind());
  std::vector<std::string> kinds;
  std::istringstream lines(log());
  for (std::string line; std::getline(lines, line);) {
    AuditEntry entry;
    ASSERT_TRUE(parse_audit_line(line, entry)) << line;
    kinds.push_back(entry.kind);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"delete", "undelete", "delete"}));
  EXPECT_EQ(told_.size(), 2u);
}

TEST(AuditLine, ReadsBackWhatItWrote) {
  const std::string line =
      "{\"time\":\"2026-12-24 06:39:12\",\"user\":\"clerk\",\"program\":\"LOGPOST\","
      "\"kind\":\"change\",\"file\":\"KZR25003.DAT\",\"record\":5,\"report\":\"123-00\","
      "\"fields\":{\"address\":{\"old\":\"1 \\\"MAIN\\\" ST\",\"new\":\"\\u0001\\\\\"}}}";
  AuditEntry entry;
  ASSERT_TRUE(parse_audit_line(line, entry));
  EXPECT_EQ(entry.record, 5);
  ASSERT_EQ(entry.fields.size(), 1u);
  EXPECT_EQ(entry.fields[0].old_value, "1 \"MAIN\" ST");
  EXPECT_EQ(entry.fields[0].new_value, "\x01\\");
  for (std::string bad :
       {line.substr(0, line.size() - 1), line + "x", std::string("{}"),
        std::string("{\"time\":\"x\",\"kind\":\"add\",\"record\":a}"),
        std::string("{\"time\":\"x\",\"kind\":\"add\",\"record\":") + std::string(25, '9') + "}"}) {
    EXPECT_FALSE(parse_audit_line(bad, entry)) << bad;
  }
}

}  // namespace
}  // namespace firelog
