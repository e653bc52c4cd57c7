// The audit log of a session: the programs write their records as they
// always have, and every change is in AUDIT.LOG with its old and new
// values, whichever screen made it.
#include <gtest/gtest.h>

#include <sstream>

#include "entry/entry_fixture.h"
#include "records/audit_log.h"
#include "utilities/logtools_fixture.h"

namespace firelog::testing {
namespace {

const std::string kSave = "{F2}Y";

// The lines of AUDIT.LOG in `dir`, read back.
std::vector<AuditEntry> logged_entries(const TempDir& dir) {
  std::vector<AuditEntry> out;
  std::istringstream lines(dir.read("AUDIT.LOG"));
  for (std::string line; std::getline(lines, line);) {
    AuditEntry entry;
    EXPECT_TRUE(parse_audit_line(line, entry)) << line;
    out.push_back(entry);
  }
  return out;
}

class AuditTrail : public EntryTest {
 protected:
  // LOGPOST started on the data directory with the session's audit log.
  RunResult run_logged(std::string_view keys) {
    return run_keys(dir_.dir().accounted_by(&audit_), "LOGPOST", keys, clock_, nullptr);
  }
  std::vector<AuditEntry> entries() const { return logged_entries(dir_); }
  // The one change of `field` in `entry`, as "old -> new"; "(none)" when
  // the entry does not name the field.
  static std::string change_of(const AuditEntry& entry, std::string_view field) {
    for (const AuditEntry::Change& c : entry.fields) {
      if (c.field == field) return c.old_value + " -> " + c.new_value;
    }
    return "(none)";
  }

  FixedClock clock_{{2026, 12, 24, 9, 15, 0}};
  AuditLog audit_{dir_.dir(), clock_, "clerk"};
};

TEST_F(AuditTrail, ACorrectionOnEachEditingScreenIsLoggedWithItsOldAndNewValues) {
  struct Case {
    const char* screen;
    std::string keys;
    std::string_view program;
    std::string_view file;
    std::string_view report;
    std::string_view field;
    std::string change;
  };
  const Case cases[] = {
      // KZS25003, the response information: station 1 of report 12-03.
      {"response information",
       select_keys("12", "3") + "1{ENTER}{ENTER}{ENTER}{F3}7{ENTER}{F3}" + kSave, "LOGPOST",
       "KZR25003.DAT", "12-03", "station_1", " 1 ->  7"},
      // The special equipment screen: quantity 1.
      {"special equipment", select_keys("12", "3") + "25" + kSave, "LOGPOST", "KZR25003.DAT",
       "12-03", "equipment_quantity_1", " -> 5"},
      // The incident analysis screen: the value of the structure.
      {"incident analysis", select_keys("12", "3") + "3999999999" + kSave, "LOGPOST",
       "KZR25003.DAT", "12-03", "value_structure", " -> 999999999"},
      // KZA25002, the attendance detail: ID 101 of 12-03 is given a date,
      // a time, status CB (it was OD), unit E1, T/D 08:30 and position F/F.
      {"attendance detail", "2C12{ENTER}3{ENTER}101{ENTER}0412881715CBE1{ENTER}0830F/FY{F1}",
       "KZA25002", "KZR25002.DAT", "12-03", "status", "OD -> CB"},
      // KZA25003, the EMS patient detail: patient 1 of 12-03 is given an age,
      // no refusal, transported to hospital 1, in condition 2.
      {"EMS patient detail", "3C12{ENTER}3{ENTER}1{ENTER}{ENTER*6}46NN12Y{F1}", "KZA25003",
       "KZR25004.DAT", "12-03", "age", " -> 46"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    write_entry_files(dir_);
    dir_.write("AUDIT.LOG", "");
    RunResult r = run_logged(c.keys);
    std::vector<AuditEntry> logged = entries();
    // The patient shown before the change is a look at the record, logged
    // first.
    const bool shows_patient = c.program == "KZA25003";
    ASSERT_EQ(logged.size(), shows_patient ? 2u : 1u) << dir_.read("AUDIT.LOG") << r.snaps.back();
    if (shows_patient) {
      EXPECT_EQ(logged[0].kind, "view");
      EXPECT_EQ(logged[0].report, c.report);
      logged.erase(logged.begin());
    }
    const AuditEntry& e = logged[0];
    EXPECT_EQ(e.time, "2026-12-24 09:15:00");
    EXPECT_EQ(e.user, "clerk");
    EXPECT_EQ(e.program, c.program);
    EXPECT_EQ(e.kind, "change");
    EXPECT_EQ(e.file, c.file);
    EXPECT_EQ(e.record, 1);
    EXPECT_EQ(e.report, c.report);
    EXPECT_EQ(change_of(e, c.field), c.change);
    // Only fields that changed are named.
    EXPECT_EQ(change_of(e, "report_number"), "(none)");
  }
}

// LOGTOOLS keeps the masters and the master information; its corrections
// are logged alike.
class AuditTrailOfTools : public LogToolsTest {
 protected:
  RunResult run_logged(std::string_view keys) {
    return run_keys(dir_.dir().accounted_by(&audit_), "LOGHOME", "3" + std::string(keys), clock_,
                    nullptr);
  }

  FixedClock clock_{{2026, 12, 24, 9, 15, 0}};
  AuditLog audit_{dir_.dir(), clock_, "clerk"};
};

TEST_F(AuditTrailOfTools, ACorrectionOfAMasterAndOfTheMasterInformationIsLogged) {
  struct Case {
    const char* screen;
    std::string keys;
    std::string_view file;
    std::string_view field;
    std::string change;
  };
  const Case cases[] = {
      {"mutual aid master", "2CA1{ENTER}NORTH RIVER FPD{ENTER}Y{F1}{F1}{F1}", "KZR25001.DAT",
       "name", "NORTH RIVER FD -> NORTH RIVER FPD"},
      {"master information", "1{ENTER}ENGINE{ENTER}{F1}{F1}{F1}", "KZR25000.DAT", "call_titles[2]",
       "RESCUE -> ENGINE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    SetUp();
    dir_.write("AUDIT.LOG", "");
    RunResult r = run_logged(c.keys);
    std::vector<AuditEntry> logged = logged_entries(dir_);
    ASSERT_EQ(logged.size(), 1u) << dir_.read("AUDIT.LOG") << r.snaps.back();
    EXPECT_EQ(logged[0].program, "LOGTOOLS");
    EXPECT_EQ(logged[0].kind, "change");
    EXPECT_EQ(logged[0].file, c.file);
    EXPECT_EQ(logged[0].record, 1);
    EXPECT_EQ(logged[0].report, "");
    ASSERT_EQ(logged[0].fields.size(), 1u);
    EXPECT_EQ(logged[0].fields[0].field, c.field);
    EXPECT_EQ(logged[0].fields[0].old_value + " -> " + logged[0].fields[0].new_value, c.change);
  }
}

TEST_F(AuditTrail, ADeletionLogsEveryRecordItMarks) {
  RunResult r = run_logged(select_keys("12", "3") + "4");
  // Report 12-03 in all seven files; its attendance line 5 was marked
  // before and is not written again.
  struct Marked {
    std::string_view file;
    std::int64_t record;
    std::string change;
  };
  const Marked expected[] = {
      {"KZR25002.DAT", 1, " -> D"}, {"KZR25002.DAT", 3, " -> D"}, {"KZR25004.DAT", 1, " -> D"},
      {"KZR25004.DAT", 3, " -> D"}, {"KZR25003.DAT", 1, " -> D"}, {"KZR04001.DAT", 1, " -> X"},
      {"KZR04002.DAT", 1, " -> D"}, {"KZR04003.DAT", 1, " -> D"}, {"KZR04004.DAT", 2, " -> D"},
  };
  std::vector<AuditEntry> logged = entries();
  ASSERT_EQ(logged.size(), std::size(expected)) << dir_.read("AUDIT.LOG");
  for (size_t k = 0; k < logged.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(logged[k].kind, "delete");
    EXPECT_EQ(logged[k].program, "LOGPOST");
    EXPECT_EQ(logged[k].report, "12-03");
    EXPECT_EQ(logged[k].file, expected[k].file);
    EXPECT_EQ(logged[k].record, expected[k].record);
    EXPECT_EQ(change_of(logged[k], "deletion_mark"), expected[k].change);
    EXPECT_EQ(logged[k].fields.size(), 1u);
  }
  (void)r;
}

// The log cannot be written: the change is saved all the same, the message
// line says so at once and again on the menu, and the reason goes to
// standard error.
TEST_F(AuditTrail, ALogThatCannotBeWrittenIsAMessageOnTheScreen) {
  std::filesystem::create_directories(dir_ / "AUDIT.LOG");
  RunResult r = run_logged(select_keys("12", "3") + "25{F2}Y{F1}{SNAP}{F1}");
  EXPECT_EQ(response(1).substr(185, 1), "5");
  const std::string kSays = "AUDIT.LOG CANNOT BE WRITTEN: CHANGES ARE NOT LOGGED";
  EXPECT_NE(r.transcript->find(kSays), std::string::npos);
  // On LOGPOST's menu, and on the home menu after the sign-off.
  ASSERT_EQ(r.snaps.size(), 2u);
  EXPECT_EQ(snap_row(r.snaps[0], 24).substr(0, kSays.size()), kSays);
  EXPECT_EQ(r.row(24).substr(0, kSays.size()), kSays);
  EXPECT_NE(r.error.find("AUDIT.LOG cannot be written"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("changes of this run are missing from it"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace firelog::testing
