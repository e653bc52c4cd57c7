/*
 * Checks the log that records each change to the department's records as one line of JSON. Records
 * are written through a directory that reports to the audit log, while a plain directory on the
 * same files sets up data and reads the log back. The tests cover the kinds of change, files that
 * are left out, a full disk with later catching up, and the parser of log lines.
 */
#include "shared/records/audit_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/mem_file_system.h"
#include "shared/records/indexed_file.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::record_of;

// An attendance line of KZR25002.DAT (60 bytes): report number 1-8, ID
// number 9-13, name 14-33, status 34-35, unit 36-38, deletion mark 56.
const std::string kLine = record_of(60, {{1, "123   0400012JONES, MARY"}, {34, "CBT2 "}});

// Two directories look at the same /data: writes through dir_ are accounted to audit_, those
// through plain_ are not. The members depend on one another in the order they are declared: plain_
// needs files_, audit_ needs plain_ and clock_, and dir_ needs audit_.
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
    // A failed ASSERT here ends only this helper; the test that called it is marked as failed but
    // runs on.
    RecordFile file;
    ASSERT_TRUE(dir_.open("KZR25002.DAT", 60, file).is_ok());
    ASSERT_TRUE(write_record(file, r, record).is_ok());
  }
  // A log that cannot be read gives "", the same as an empty one.
  std::string log() const { return plain_.read_all("AUDIT.LOG").value_or(""); }

  MemFileSystem files_;
  // A clock that stands still lets a test compare a whole log line, time included.
  FixedClock clock_{{2026, 12, 24, 6, 39, 12}};
  Directory plain_{files_, "/data"};
  AuditLog audit_{plain_, clock_, "clerk"};
  Directory dir_ = plain_.accounted_by(&audit_);
  std::vector<std::string> told_;
};

TEST_F(AuditLogTest, AChangeIsOneLineWithTheFieldsItChanged) {
  // Written through plain_, so the old record is in place without a log line of its own.
  ASSERT_TRUE(plain_.write_all("KZR25002.DAT", kLine).is_ok());
  std::string changed = kLine;
  // Offset 33 is position 34, the status.
  changed.replace(33, 2, "OD");
  write(1, changed);
  EXPECT_EQ(log(),
            "{\"time\":\"2026-12-24 06:39:12\",\"user\":\"clerk\",\"program\":\"KZA25002\","
            "\"kind\":\"change\",\"file\":\"KZR25002.DAT\",\"record\":1,\"report\":\"123-04\","
            "\"fields\":{\"status\":{\"old\":\"CB\",\"new\":\"OD\"}}}\n");
}

// The steps build on one another: each write is compared with the record the step before it left.
// A new record lists its filled fields with an empty old value and leaves out the blank ones.
// Setting or clearing the mark at position 56 makes the kind "delete" or "undelete" instead of
// "change".
TEST_F(AuditLogTest, EachWriteIsLoggedAsItsKind) {
  std::string marked = kLine;
  marked[55] = 'D';
  std::string renamed = kLine;
  // Eleven characters and nine blanks fill the 20 positions of the name; the quotes and the
  // backslash must survive the JSON escapes.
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
    // The text ends in a newline, so the search starts just before it and finds the end of the
    // line above. With a single line rfind gives npos, and npos + 1 wraps to 0, the start of the
    // text.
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

// The files are opened through dir_, so the writes do reach the audit log, which picks by file
// name. Not even an empty AUDIT.LOG may appear.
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
  // The limit is set to what is used already: a 60-byte record can still be written over itself,
  // but the log has no room to grow.
  files_.fill_up_at(files_.used());
  write(1, marked);
  write(1, kLine);
  EXPECT_EQ(plain_.read_all("KZR25002.DAT"), kLine);
  ASSERT_EQ(told_.size(), 2u);
  EXPECT_EQ(told_[0].substr(0, 27), "AUDIT.LOG cannot be written");
  EXPECT_TRUE(audit_.behind());
  EXPECT_EQ(log(), "");

  // With room again, the next write appends the two lines kept back and then its own, which gives
  // delete, undelete, delete. Nothing more is told, so told_ stays at two.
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
  // Refused are a line without its closing brace, one with text after it, an empty object and a
  // record number that is no number.
  for (std::string bad : {line.substr(0, line.size() - 1), line + "x", std::string("{}"),
                          std::string("{\"time\":\"x\",\"kind\":\"add\",\"record\":a}")}) {
    EXPECT_FALSE(parse_audit_line(bad, entry)) << bad;
  }
}

}  // namespace
}  // namespace firelog
