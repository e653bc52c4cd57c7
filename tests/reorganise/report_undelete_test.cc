// A report deleted in the entry program and brought back with
// `firelog undelete`: before the purge from its marks, after it from the
// purge archive, each time with every record as it was and nothing for
// `firelog check` to say.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/check/check.h"
#include "app/tool_run.h"
#include "entry/entry_fixture.h"
#include "platform/mem_file_system.h"
#include "records/undelete.h"
#include "support/crash.h"

namespace firelog::testing {
namespace {

// The records of report `report` in `bytes`, a data file of `kind`, in
// byte order, each with its deletion mark cleared.
std::vector<std::string> report_records(const std::string& bytes, const FileDef& kind,
                                        std::string_view report) {
  std::vector<std::string> out;
  const auto length = static_cast<size_t>(kind.record_length);
  for (size_t at = 0; at + length <= bytes.size(); at += length) {
    std::string record = bytes.substr(at, length);
    if (report_number_of(kind, record) != report) continue;
    record[static_cast<size_t>(kind.mark_position - 1)] = ' ';
    out.push_back(std::move(record));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The entries of an index, sorted, and whether each names its own record.
void expect_index_matches(const Directory& dir, const FileDef& kind) {
  const std::string data = dir.read_all(kind.data_name).value_or("");
  for (const IndexDef& index : kind.indexes) {
    SCOPED_TRACE(index.name);
    if (!dir.exists(index.name)) continue;  // the fixture has none before a purge
    const std::string entries = dir.read_all(index.name).value_or("");
    const auto e = static_cast<size_t>(index.entry_length);
    ASSERT_EQ(entries.size() / e, data.size() / static_cast<size_t>(kind.record_length));
    std::string previous;
    for (size_t at = 0; at + e <= entries.size(); at += e) {
      const std::string entry = entries.substr(at, e - 2);
      EXPECT_LE(previous, entry);
      previous = entry;
      const size_t r = std::stoul(entry.substr(entry.size() - 6));
      const std::string record =
          data.substr((r - 1) * static_cast<size_t>(kind.record_length), kind.record_length);
      EXPECT_EQ(entry.substr(0, entry.size() - 6), build_key(index, record));
    }
  }
}

// What `firelog check` says, but for a pending purge (which the next
// sign-off does).
std::vector<std::string> check_says(const TempDir& dir) {
  std::vector<std::string> out;
  for (const Finding& f : DataCheck(Directory(dir.path())).check()) {
    if (f.mend != Mend::kPending) out.push_back(f.file + ": " + f.message);
  }
  return out;
}

class ReportUndelete : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    // The fixture counts personnel masters and code descriptions it does
    // not write; here there are none, so that check speaks of the report.
    std::vector<float> incident = incident_counters();
    incident[5] = 0;
    dir_.write("EOD04.DAT", control_record(incident, kIncidentControlTail));
    std::vector<float> activity = activity_counters();
    activity[7] = 0;
    dir_.write("EOD25.DAT", control_record(activity, kActivityControlTail));
    for (const FileDef* kind : kReportFiles) before_.push_back(dir_.read(kind->data_name));
    checked_ = check_says(dir_);
  }
  // Every file holds the records of report 12-03 as the fixture wrote them
  // and the records of the other reports as before.
  void expect_report_back() {
    for (size_t k = 0; k < kReportFiles.size(); ++k) {
      const FileDef& kind = *kReportFiles[k];
      SCOPED_TRACE(kind.data_name);
      const std::string now = dir_.read(kind.data_name);
      EXPECT_EQ(report_records(now, kind, kReportA), report_records(before_[k], kind, kReportA));
      EXPECT_FALSE(report_records(now, kind, kReportA).empty());
      expect_index_matches(dir_.dir(), kind);
    }
    // Check finds nothing the fixture did not have (it has no indexes of
    // the incident module files before their first purge).
    for (const std::string& said : check_says(dir_)) {
      if (std::find(checked_.begin(), checked_.end(), said) == checked_.end()) {
        ADD_FAILURE() << "firelog check: " << said;
      }
    }
  }
  ToolRun undelete(const std::string& report) {
    return run_firelog({"undelete", report, "--data", dir_.path().string()});
  }

  std::vector<std::string> before_;
  std::vector<std::string> checked_;
};

TEST_F(ReportUndelete, APurgedReportComesBackWithAllItsRecordsFromTheArchive) {
  RunResult r = run(select_keys("12", "3") + "4" + "{F1}" + "{F1}");
  ASSERT_EQ(r.status, 0) << r.error;
  ASSERT_TRUE(report_records(dir_.read("KZR25003.DAT"), kResponseFile, kReportA).empty());

  ToolRun back = undelete("12-3");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find("report 12-03 brought back from the purge archive"), std::string::npos)
      << back.out;
  expect_report_back();
  // The records come back whole: the response record's unwritten bytes too.
  const std::string response =
      report_records(dir_.read("KZR25003.DAT"), kResponseFile, kReportA)[0];
  EXPECT_EQ(response, response_a());

  ToolRun listed = run_firelog({"purged", "--data", dir_.path().string()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("12-03"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("brought back"), std::string::npos) << listed.out;

  // Back on file, it is refused a second time and nothing changes.
  const std::string responses = dir_.read("KZR25003.DAT");
  ToolRun again = undelete("12-03");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("report 12-03 is on file"), std::string::npos) << again.err;
  EXPECT_EQ(dir_.read("KZR25003.DAT"), responses);

  // Deleted and purged again, it comes back again: from its last purge, once.
  r = run(select_keys("12", "3") + "4" + "{F1}" + "{F1}");
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(undelete("12-03").status, 0);
  expect_report_back();
}

TEST_F(ReportUndelete, BeforeThePurgeTheMarksAreClearedAndTheCountersRaised) {
  const std::string counters25 = dir_.read("EOD25.DAT");
  const std::string counters04 = dir_.read("EOD04.DAT");
  // Delete report 12-03 and leave the session before the sign-off: the
  // records are marked, the purge pending.
  RunResult r = run(select_keys("12", "3") + "4");
  ASSERT_TRUE(dir_.exists("DELREC.DAT")) << r.error;
  ASSERT_NE(dir_.read("EOD25.DAT"), counters25);

  ToolRun back = undelete("12-03");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find("before the purge"), std::string::npos) << back.out;
  expect_report_back();
  // The records marked by the deletion are as the fixture wrote them, in
  // their places; those it had marked before come back too.
  EXPECT_EQ(dir_.read("KZR25003.DAT"), before_.back());
  EXPECT_FALSE(dir_.exists("purged/KZR25003.DAT"));
  // The counters count the records live again.
  EXPECT_EQ(dir_.read("EOD25.DAT").substr(8, 4), counters25.substr(8, 4));
  EXPECT_EQ(dir_.read("EOD04.DAT").substr(0, 4), counters04.substr(0, 4));
  EXPECT_EQ(undelete("12-03").status, 1);
}

TEST_F(ReportUndelete, WhatCannotBeBroughtBackIsRefusedWithItsReason) {
  struct Case {
    std::string report;
    std::string journal;  // purged/JOURNAL.TXT, when written
    std::string says;
    int status;  // 2 for a value that is no report number, as any bad value
  };
  const Case cases[] = {
      {"12-04", "", "report 12-04 is on file in KZR25003.DAT", 1},
      {"500-00", "", "report 500-00 is neither deleted nor in the purge archive", 1},
      {"12-3", "2026-12-24 06:39:12 PURGE KZR25002.DAT 1 1\n",
       "the purge of KZR25002.DAT of 2026-12-24 06:39:12 was cut off", 1},
      {"12-345", "", "\"12-345\" is no report number", 2},
      {"A12", "", "\"A12\" is no report number", 2},
      {"abc", "", "\"abc\" is no report number", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    if (!c.journal.empty()) {
      std::filesystem::create_directories(dir_ / "purged");
      dir_.write("purged/JOURNAL.TXT", c.journal);
    }
    const std::string responses = dir_.read("KZR25003.DAT");
    ToolRun refused = undelete(c.report);
    EXPECT_EQ(refused.status, c.status);
    EXPECT_NE(refused.err.find(c.says), std::string::npos) << refused.err;
    EXPECT_EQ(dir_.read("KZR25003.DAT"), responses);
  }
}

// Stopped after any write of an undelete from the archive, the undelete run
// again brings the report back whole: each of its records once, every index
// in order.
TEST_F(ReportUndelete, AnUndeleteStoppedAnywhereIsFinishedByTheNextOne) {
  RunResult r = run(select_keys("12", "3") + "4" + "{F1}" + "{F1}");
  ASSERT_EQ(r.status, 0) << r.error;
  std::map<std::string, std::string> purged;
  for (const std::string folder : {"", "purged/"}) {
    std::vector<std::string> names;
    ASSERT_TRUE(Directory(dir_.path() / folder).list(names).is_ok());
    for (const std::string& name : names) purged[folder + name] = dir_.read(folder + name);
  }
  const std::uint64_t stops = for_each_stop(
      [&](const Directory& dir) {
        ASSERT_TRUE(dir.files().create_directories(dir.path("purged")).is_ok());
        for (const auto& [name, bytes] : purged) ASSERT_TRUE(dir.write_all(name, bytes).is_ok());
      },
      [&](const Directory& dir) {
        Undeleted done;
        (void)undelete_report(dir, kReportA, done);
      },
      [&](const Directory& dir) {
        Undeleted done;
        Status again = undelete_report(dir, kReportA, done);
        EXPECT_TRUE(again.is_ok() || again.message().find("is on file") != std::string::npos)
            << again.message();
        for (size_t k = 0; k < kReportFiles.size(); ++k) {
          const FileDef& kind = *kReportFiles[k];
          SCOPED_TRACE(kind.data_name);
          EXPECT_EQ(report_records(dir.read_all(kind.data_name).value_or(""), kind, kReportA),
                    report_records(before_[k], kind, kReportA));
          expect_index_matches(dir, kind);
        }
      });
  EXPECT_GE(stops, 14u);
}

}  // namespace
}  // namespace firelog::testing
