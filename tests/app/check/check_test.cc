// firelog check and check --repair on a small data directory written byte
// by byte: each kind of damage is reported, mended where that is safe, and
// no live record is lost; what cannot be mended safely is left as it was.
#include "app/check/check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "app/tool_run.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::control_record;
using testing::index_entry;
using testing::record_of;
using testing::RecordBytes;
using testing::run_firelog;
using testing::run_keys;
using testing::RunResult;
using testing::screen_row;
using testing::snap_row;
using testing::TempDir;
using testing::ToolRun;

// Two reports, 45-00 and 123-00 (in that order in the files, so that their
// sorted index is not in record order: "123   00" sorts before "45    00"),
// three attendance lines and three mutual aid masters.
const std::string kResponses =
    record_of(1145, {{1, "45    00"}}) + record_of(1145, {{1, "123   00"}});
// Each entry pairs a key with the number of its record, counted from 1. Report 123-00 is record 2
// but comes first here, so an index rebuilt without being sorted differs from this one.
const std::string kResponseIndex = index_entry("123   00", 2) + index_entry("45    00", 1);
// The key of an attendance line is 13 characters, the report number "45    00" followed by
// "00101", so the name starts at position 14. The records stand in the file in exactly the reverse
// of their key order, which is why the index below runs 3, 2, 1.
const std::string kAttendance = record_of(60, {{1, "45    0000101"}, {14, "HARRISON R"}}) +
                                record_of(60, {{1, "123   0000102"}, {14, "KOWALSKI T"}}) +
                                record_of(60, {{1, "123   0000101"}, {14, "HARRISON R"}});
const std::string kAttendanceIndex = index_entry("123   0000101", 3) +
                                     index_entry("123   0000102", 2) +
                                     index_entry("45    0000101", 1);
// Masters of 30 bytes, a five-character ID and then the name. Unlike the other two files they are
// already in key order, so their index runs 1, 2, 3.
const std::string kMasters = record_of(30, {{1, "06013ELMWOOD FPD"}}) +
                             record_of(30, {{1, "06017OAK HILL FD"}}) +
                             record_of(30, {{1, "06022NORTH RIVER FD"}});
const std::string kMasterIndex =
    index_entry("06013", 1) + index_entry("06017", 2) + index_entry("06022", 3);
// E(1) counts the live masters, E(2) the live attendance lines and E(3) the live responses. A test
// that adds or marks records has to write matching counters as well, or the check reports a wrong
// counter besides the damage under test.
const std::string kCounters = control_record({3, 3, 2, 0, 0, 0, 0, 0, 0, 0});

// The files of the clean directory.
constexpr const char* kFileNames[] = {"KZR25003.DAT", "KZR25003.IDX", "KZR25002.DAT",
                                      "KZR25002.IDX", "KZR25001.DAT", "KZR25001.IDX",
                                      "EOD25.DAT"};

// Each test gets a fresh clean directory in dir_. Some tests damage it directly; the table tests
// damage copies instead and keep dir_ as the pattern that the result is compared with.
class CheckTest : public ::testing::Test {
 protected:
  // The seven files agree with each other in keys, order and counts, so whatever the check reports
  // later comes from what the test changed.
  CheckTest() {
    dir_.write("KZR25003.DAT", kResponses);
    dir_.write("KZR25003.IDX", kResponseIndex);
    dir_.write("KZR25002.DAT", kAttendance);
    dir_.write("KZR25002.IDX", kAttendanceIndex);
    dir_.write("KZR25001.DAT", kMasters);
    dir_.write("KZR25001.IDX", kMasterIndex);
    dir_.write("EOD25.DAT", kCounters);
  }
  // Runs the command as a user would and returns its exit status and output. Status 0 means
  // nothing needs attention; a check that finds something returns 1, and so does a repair that has
  // to leave something.
  ToolRun check(bool repair = false) const {
    std::vector<std::string> args{"check", dir_.path().string()};
    if (repair) args.push_back("--repair");
    return run_firelog(args);
  }
  // A copy of the clean directory in `dir`, for one case of a table to damage.
  void copy_clean_files(const TempDir& dir) const {
    // Reads from dir_ at the time of the call, so a test that uses copies must leave dir_ itself
    // undamaged.
    for (const char* name : kFileNames) dir.write(name, dir_.read(name));
  }

  // Also the expected result of a repair: the mended copies are compared with these files byte for
  // byte.
  TempDir dir_;
};

// Several module records of one incident share their key; that is how the
// incident module files are, and nothing searches them by key alone.
TEST(CheckModules, RecordsSharingAKeyInTheIncidentModuleFilesAreWell) {
  TempDir dir;
  // The key is the 11 characters "1234  00001"; the report number stands again by itself from
  // position 12.
  const std::string module = record_of(110, {{1, "1234  00001"}, {12, "1234  00"}});
  // Writing the same record twice gives two records with one key. In the masters file the same
  // thing is a finding.
  dir.write("KZR04002.DAT", module + module);
  dir.write("KZR04002.IDX", index_entry("1234  00001", 1) + index_entry("1234  00001", 2));
  // The second counter is 2 to agree with the two records, so that a wrong count cannot be what
  // makes the status 1.
  dir.write("EOD04.DAT", control_record({0, 2}));
  ToolRun run = run_firelog({"check", dir.path().string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("repeats the key"), std::string::npos) << run.out;
}

// Repeated keys are found from the index when it agrees with the data file
// and is in order, and from the records themselves when it is not: the same
// count and the same first repeat either way.
TEST_F(CheckTest, RepeatedKeysAreTheSameWhetherTheIndexIsInOrderOrNot) {
  // The three records become 4, 5 and 6: record 4 repeats 3, record 5 repeats 1 and record 6
  // repeats 3 again. That makes three repeating records, though just two different keys are
  // repeated.
  const std::string masters = kMasters + record_of(30, {{1, "06022NORTH RIVER FD"}}) +
                              record_of(30, {{1, "06013ELMWOOD FPD"}}) +
                              record_of(30, {{1, "06022NORTH RIVER FD"}});
  // The first repeat is the first one met in record order, not in key order. ID 06013 sorts before
  // 06022, but its repeat is record 5, while 06022 is already repeated by record 4, so records 3
  // and 4 are named.
  const std::string repeated =
      "KZR25001.DAT: 3 records repeat the key of an earlier record (the first: \"06022\" on "
      "records 3 and 4), and a search finds only one of them; a clerk removes one in LOGTOOLS, 2 - "
      "MUTUAL AID "
      "MASTERS, with D for the ID (the one a search finds goes; add it again if the one left is "
      "not the right one)\n";
  // Entries of equal key must follow their record numbers: 06013 with record 5 before 06013 with
  // record 1 is out of order at entry 2. The last case leaves out the entry of record 4, half of
  // the pair to be named, so the answer has to come from the data file.
  const struct {
    const char* index;
    std::string entries;
    std::string also;
  } kCases[] = {
      {"in order",
       index_entry("06013", 1) + index_entry("06013", 5) + index_entry("06017", 2) +
           index_entry("06022", 3) + index_entry("06022", 4) + index_entry("06022", 6),
       ""},
      {"out of order",
       index_entry("06013", 5) + index_entry("06013", 1) + index_entry("06017", 2) +
           index_entry("06022", 3) + index_entry("06022", 4) + index_entry("06022", 6),
       "KZR25001.IDX: is out of order from entry 2 of 6\n"},
      {"missing an entry",
       index_entry("06013", 1) + index_entry("06013", 5) + index_entry("06017", 2) +
           index_entry("06022", 3) + index_entry("06022", 6),
       "KZR25001.IDX: has 5 entries for the 6 records of KZR25001.DAT\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    // All three files are written again for each case. The plain check changes nothing, so one
    // directory serves for the whole table.
    dir_.write("KZR25001.DAT", masters);
    dir_.write("KZR25001.IDX", c.entries);
    // E(1) is 6 because the repeated masters are live records and count like the others.
    dir_.write("EOD25.DAT", control_record({6, 3, 2}));
    ToolRun run = check();
    EXPECT_EQ(run.status, 1);
    // The two texts are joined before the search, so the finding on the index must follow directly
    // after the one on the repeated keys.
    EXPECT_NE(run.out.find(repeated + c.also), std::string::npos) << run.out;
  }
}

TEST_F(CheckTest, ACleanDirectoryIsWell) {
  ToolRun run = check();
  EXPECT_EQ(run.status, 0) << run.out;
  // The whole output is compared, so a clean directory gives this one line and no remarks besides.
  EXPECT_EQ(run.out, dir_.path().string() + ": all is well\n");
  // A repair with nothing to mend succeeds too, and the index read back next shows that it did not
  // disturb the entries.
  EXPECT_EQ(check(true).status, 0);
  EXPECT_EQ(dir_.read("KZR25002.IDX"), kAttendanceIndex);
}

// One row of a damage table. The function gets a copy of the clean directory and damages it there;
// the two texts are searched for in the output, so a row may give just the beginning of a line.
struct Damage {
  const char* name;
  std::function<void(const TempDir&)> damage;
  // Must appear in a plain check, and in the table of what is left for a person also in the output
  // of the repair.
  const char* reported;  // a line of the check
  // Null where nothing is mended; the test that uses such rows does not read it.
  const char* repaired;  // a line of the repair
};

// Damage a repair mends: afterwards the directory is exactly the clean one.
TEST_F(CheckTest, EachDamageIsReportedAndMended) {
  // A mend goes no further than the damage asks. An index whose entries are right but out of order
  // is sorted, one with wrong or missing entries is written afresh from the data file, and a work
  // file is removed or takes the data file's name depending on which of the two holds the records.
  const Damage kCases[] = {
      {"unsorted index",
       [](const TempDir& d) {
         // Every entry still points to the record of its key; just the first two have changed
         // places. Sorting is therefore enough, and the repair is expected to say "sorted" and not
         // "wrote afresh".
         d.write("KZR25002.IDX", index_entry("123   0000102", 2) + index_entry("123   0000101", 3) +
                                     index_entry("45    0000101", 1));
       },
       "KZR25002.IDX: is out of order from entry 2 of 3\n", "sorted KZR25002.IDX\n"},
      {"wrong counter",
       [](const TempDir& d) {
         // E(2) is 5 where the file has three attendance lines. The repair trusts the records and
         // not the counter, and sets it to 3.
         d.write("EOD25.DAT", control_record({3, 5, 2}));
       },
       "EOD25.DAT: E(2) is 5, but KZR25002.DAT holds 3 live records\n",
       "set E(2) of EOD25.DAT to 3, the live records of KZR25002.DAT\n"},
      {"missing counters", [](const TempDir& d) { std::filesystem::remove(d / "EOD25.DAT"); },
       "EOD25.DAT: is missing; its E(3) should count the 2 live records of KZR25003.DAT\n",
       "set E(3) of EOD25.DAT to 2, the live records of KZR25003.DAT\n"},
      {"stray work file",
       [](const TempDir& d) { d.write("KZR25002.TMP", kAttendance.substr(60, 60)); },
       "KZR25002.TMP: left over from an interrupted rebuild; KZR25002.DAT still holds all its "
       "records\n",
       "removed KZR25002.TMP, a leftover copy of records KZR25002.DAT holds\n"},
      {"records only in the work file",
       [](const TempDir& d) {
         // With the data file gone, the work file is the one copy of the records, and removing it
         // as a leftover would lose them. The index is emptied as well, so after the renaming the
         // repair must also build the index again to get back to the clean files.
         std::filesystem::remove(d / "KZR25002.DAT");
         d.write("KZR25002.TMP", kAttendance);
         d.write("KZR25002.IDX", "");
       },
       "KZR25002.TMP: an interrupted rebuild left the records of KZR25002.DAT only in this work "
       "file (KZR25002.DAT is missing)\n",
       "KZR25002.TMP took the name KZR25002.DAT: the records of the interrupted rebuild are "
       "back\n"},
      {"emptied data file beside the work file",
       [](const TempDir& d) {
         // An empty data file counts like a missing one here. The index is left in place, and it
         // fits again once the work file has taken the name, because the records come back in the
         // same order.
         d.write("KZR25003.DAT", "");
         d.write("KZR25003.TMP", kResponses);
       },
       "KZR25003.TMP: an interrupted rebuild left the records of KZR25003.DAT only in this work "
       "file (KZR25003.DAT is empty)\n",
       "KZR25003.TMP took the name KZR25003.DAT"},
      {"entry of another key",
       [](const TempDir& d) {
         // The index is in order and has the right number of entries; the fault shows when entry
         // 2, "123   0000103", is compared with record 2, which has "123   0000102". Sorting could
         // not mend this.
         d.write("KZR25002.IDX", index_entry("123   0000101", 3) + index_entry("123   0000103", 2) +
                                     index_entry("45    0000101", 1));
       },
       "KZR25002.IDX: 1 entry has a key that does not match the record it points to (the first: "
       "entry 2 has \"123   0000103\", record 2 \"123   0000102\")\n",
       "wrote KZR25002.IDX afresh from KZR25002.DAT (3 entries) and sorted it\n"},
      {"entry beyond the data file",
       [](const TempDir& d) {
         // Record 9 does not exist in a file of two records, so there is no key to compare the
         // entry with. This is reported separately from an entry whose key does not match.
         d.write("KZR25003.IDX", index_entry("123   00", 2) + index_entry("45    00", 9));
       },
       "KZR25003.IDX: 1 entry points beyond the 2 records of KZR25003.DAT (the first: entry 2, "
       "record 9)\n",
       "wrote KZR25003.IDX afresh"},
      {"missing entry",
       [](const TempDir& d) {
         // Record 2, ID 06017, has no entry. What is left is in order and points to the right
         // records, so the count of 2 entries for 3 records gives the loss away.
         d.write("KZR25001.IDX", index_entry("06013", 1) + index_entry("06022", 3));
       },
       "KZR25001.IDX: has 2 entries for the 3 records of KZR25001.DAT\n", "wrote KZR25001.IDX"},
      {"missing index", [](const TempDir& d) { std::filesystem::remove(d / "KZR25003.IDX"); },
       "KZR25003.IDX: is missing (KZR25003.DAT holds 2 records)\n", "wrote KZR25003.IDX"},
      {"work file of a restore cut off",
       [](const TempDir& d) { d.write("RST25003.DAT", kResponses.substr(0, 1145)); },
       "RST25003.DAT: holds what a restore from diskettes had copied when it was cut off; the "
       "file it was to replace is as it was before that restore\n",
       "removed RST25003.DAT, left by a restore that was cut off (the diskettes still hold the "
       "back-up)\n"},
      // No sort request returns to the restore: nothing reads the drive
      // letter again.
      {"drive letter of a restore cut off",
       [](const TempDir& d) { d.write("DRVNAM.$$$", "A\r\n"); },
       "DRVNAM.$$$: is the drive letter of a restore that was cut off; no restore resumes with "
       "it\n",
       "removed DRVNAM.$$$, left by a restore that was cut off\n"},
      // Every file of the back-up came back; the restore was cut off before
      // it said so.
      {"files of a restore all restored",
       [](const TempDir& d) {
         // The first line is the date of the back-up and each further line a file that has come
         // back. KZR25000.DAT, KZR25004.DAT and KZR25010.DAT are not in this directory, so the
         // restore counts as finished by the six names listed here and not by the files on disk.
         d.write("RESTORE.$$$",
                 "123185\r\nKZR25000.DAT\r\nKZR25001.DAT\r\nKZR25002.DAT\r\nKZR25003.DAT\r\n"
                 "KZR25004.DAT\r\nKZR25010.DAT\r\n");
       },
       "RESTORE.$$$: is left by a restore whose every file came back\n",
       "removed RESTORE.$$$, left by a restore that was cut off\n"},
      {"purge list asking for nothing",
       [](const TempDir& d) { d.write("DELREC.DAT", "0,0,0,0,0,0,0,0,0,0\r\n"); },
       "DELREC.DAT: is left over and asks for no purge\n",
       "removed DELREC.DAT, which asked for no purge\n"},
  };
  // Each case goes through the same steps: damage a clean copy, check it, repair it, check it
  // again and compare the files with dir_.
  for (const Damage& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_clean_files(dir);
    c.damage(dir);
    // The plain check runs before the repair, and the repair still finds the damage to mend, so
    // the check has left it in place.
    ToolRun found = run_firelog({"check", dir.path().string()});
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.out.find(c.reported), std::string::npos) << found.out;

    ToolRun mended = run_firelog({"check", dir.path().string(), "--repair"});
    EXPECT_EQ(mended.status, 0) << mended.out;
    EXPECT_NE(mended.out.find("repairing:\n"), std::string::npos) << mended.out;
    EXPECT_NE(mended.out.find(c.repaired), std::string::npos) << mended.out;
    // The repair looks at the directory again when it has finished, so the closing verdict is part
    // of the same run.
    EXPECT_NE(mended.out.find(": all is well\n"), std::string::npos) << mended.out;

    EXPECT_EQ(run_firelog({"check", dir.path().string()}).status, 0);
    // Stricter than a clean check: the mended files must have the same bytes and the same order of
    // records as before the damage, the counters included.
    for (const char* name : kFileNames) EXPECT_EQ(dir.read(name), dir_.read(name)) << name;
    // The names compared above are those of the clean directory, so extra files the damage added
    // have to be looked for separately.
    EXPECT_FALSE(dir.exists("KZR25002.TMP"));
    EXPECT_FALSE(dir.exists("KZR25003.TMP"));
    EXPECT_FALSE(dir.exists("RST25003.DAT"));
    EXPECT_FALSE(dir.exists("DELREC.DAT"));
  }
}

TEST_F(CheckTest, MarkedRecordsWithoutAPurgeListArmThePurge) {
  // LOGPOST marked report 123-00 deleted and lowered its counter, and the
  // purge list went missing on the way to the file reorganisation.
  dir_.write("KZR25003.DAT", RecordBytes(kResponses).put(1145 + 930, "D").str());
  // E(3) counts live records, so with 123-00 marked it is 1 although the file still holds two
  // records. At 2 the check would have reported the counter as well.
  dir_.write("EOD25.DAT", control_record({3, 3, 1}));
  ToolRun found = check();
  EXPECT_EQ(found.status, 1);
  // The complete output is compared. The index still has an entry for the marked record, and that
  // is not a finding: the entry stays until the purge takes the record out.
  EXPECT_EQ(found.out,
            "KZR25003.DAT: holds 1 record marked deleted, and no purge is pending for "
            "it\n" +
                dir_.path().string() + ": 1 problem found\n");

  ToolRun mended = check(true);
  // A repair that leaves nothing but a pending purge ends with status 0, while the plain check
  // further down returns 1 for the same state. Scripts that look at the status will see that
  // difference.
  EXPECT_EQ(mended.status, 0) << mended.out;
  EXPECT_NE(mended.out.find("wrote DELREC.DAT: the purge of KZR25003.DAT is pending; it runs when "
                            "LOGPOST signs off, or with firelog run KZA25000\n"),
            std::string::npos)
      << mended.out;
  EXPECT_NE(mended.out.find(": all is well but for the pending purge\n"), std::string::npos);
  // The first number says that a purge is pending and the ninth asks for KZR25003.DAT. Without the
  // leading 1 the list would ask for a purge that does not run.
  EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,0,0,0,0,0,0,1,0\r\n");
  // Nothing else changed: the marked record waits for the reorganisation.
  EXPECT_EQ(dir_.read("KZR25003.DAT"), RecordBytes(kResponses).put(1145 + 930, "D").str());
  EXPECT_EQ(dir_.read("KZR25003.IDX"), kResponseIndex);

  // A plain check now reports the purge as pending.
  ToolRun after = check();
  EXPECT_EQ(after.status, 1);
  // The finding has changed from a marked record without a purge to a pending purge. The mark is
  // not reported a second time, as the list now accounts for it.
  EXPECT_EQ(after.out,
            "DELREC.DAT: a purge is pending for KZR25003.DAT; it runs when LOGPOST "
            "signs off, or with firelog run KZA25000\n" +
                dir_.path().string() + ": 1 problem found\n");

  // The reorganisation run by hand removes the marked record, and the
  // directory is well again.
  testing::RunResult reorganised = testing::run_keys(dir_, "KZA25000", "{F1}");
  EXPECT_EQ(reorganised.status, 0) << reorganised.error;
  // The run begins at the reorganisation and must end on the home program; stopping anywhere
  // between would leave the purge unfinished.
  EXPECT_EQ(reorganised.chain.front(), "KZA25000");
  EXPECT_EQ(reorganised.chain.back(), "LOGHOME");
  std::string responses = dir_.read("KZR25003.DAT");
  // One record of 1145 bytes is left of the two, and the next line shows that it is the live one.
  EXPECT_EQ(responses.size(), 1145u);
  EXPECT_EQ(responses.substr(0, 8), "45    00");
  // Report 45-00 was record 1 before the purge and keeps that number; the entry of 123-00 is gone
  // together with its record.
  EXPECT_EQ(dir_.read("KZR25003.IDX"), index_entry("45    00", 1));
  EXPECT_FALSE(dir_.exists("DELREC.DAT"));
  // E(3) was already 1 when the record was marked, so it agrees with the file once the record is
  // gone and the purge does not have to lower it.
  ToolRun clean = check();
  EXPECT_EQ(clean.status, 0) << clean.out;
}

TEST_F(CheckTest, APurgeListThatIsNotTenNumbersIsThePurgeOfEveryFile) {
  // Eight numbers can be read before the list breaks off. They are not taken as a shorter list,
  // since the missing flags might have asked for a purge; the list as a whole counts as asking for
  // every file.
  dir_.write("DELREC.DAT", "1,0,0,0,0,0,0,1,");  // cut short
  ToolRun found = check();
  EXPECT_EQ(found.status, 1);
  EXPECT_EQ(found.out,
            "DELREC.DAT: does not hold ten numbers, so every file is to be purged; it runs when "
            "LOGPOST signs off, or with firelog run KZA25000\n" +
                dir_.path().string() + ": 1 problem found\n");
  // The reorganisation rewrites every file, which hold no marked record, and
  // the directory is well again.
  testing::RunResult reorganised = testing::run_keys(dir_, "KZA25000", "{F1}");
  EXPECT_EQ(reorganised.status, 0) << reorganised.error;
  // Pins the length of the complete run at 2 * 7 + 2 = 16 programs, so a reorganisation that left
  // out part of the files would show here.
  EXPECT_EQ(reorganised.chain.size(), 2u * 7 + 2);
  EXPECT_FALSE(dir_.exists("DELREC.DAT"));
  // Rewriting a file without marked records must give back the same record numbers, and the sort
  // the same order: 123-00 on record 2 before 45-00 on record 1.
  EXPECT_EQ(dir_.read("KZR25003.IDX"), kResponseIndex);
  ToolRun clean = check();
  EXPECT_EQ(clean.status, 0) << clean.out;
}

TEST_F(CheckTest, ArmingThePurgeKeepsTheFlagsAlreadyPending) {
  // Position 930 counted from the start of the file lies in record 1, so this time it is report
  // 45-00 that is marked.
  dir_.write("KZR25003.DAT", RecordBytes(kResponses).put(930, "D").str());
  dir_.write("EOD25.DAT", control_record({3, 3, 1}));
  // Pending for the attendance lines only; and one naming files without
  // saying a purge is pending would never run.
  for (const char* pending : {"1,0,0,0,0,0,0,1,0,0\r\n", "0 0 0 0 0 0 0 1 0 0"}) {
    SCOPED_TRACE(pending);
    // The response record stays marked from one round to the next, because arming the purge does
    // not remove it. Writing the list again is all the second round needs.
    dir_.write("DELREC.DAT", pending);
    EXPECT_EQ(check().status, 1);
    EXPECT_EQ(check(true).status, 0);
    // Both lists end the same. The eighth flag, for the attendance lines, is kept, the ninth is
    // added for the responses and the first is 1, which the second list lacked; its blanks are
    // replaced by commas.
    EXPECT_EQ(dir_.read("DELREC.DAT"), "1,0,0,0,0,0,0,1,1,0\r\n");
  }
}

TEST_F(CheckTest, MarkedMastersArePurgedAsLeavingTheMastersFunctionDoes) {
  // The deletion mark of a master is at position 26 of its 30 bytes. Offset 30 + 26 is that
  // position in record 2, so the master marked is 06017.
  dir_.write("KZR25001.DAT", RecordBytes(kMasters).put(30 + 26, "D").str());
  dir_.write("EOD25.DAT", control_record({2, 3, 2}));
  ToolRun found = check();
  EXPECT_NE(
      found.out.find("KZR25001.DAT: holds 1 master marked deleted and waiting to be purged\n"),
      std::string::npos)
      << found.out;
  // Masters are purged by the repair itself, in contrast to the report files, for which it just
  // arms a purge to be run later.
  ToolRun mended = check(true);
  EXPECT_EQ(mended.status, 0) << mended.out;
  EXPECT_EQ(dir_.read("KZR25001.DAT"),
            record_of(30, {{1, "06013ELMWOOD FPD"}}) + record_of(30, {{1, "06022NORTH RIVER FD"}}));
  // With 06017 gone, 06022 moves up from record 3 to record 2, and its entry must follow. An index
  // left as it was would point past the end of the file.
  EXPECT_EQ(dir_.read("KZR25001.IDX"), index_entry("06013", 1) + index_entry("06022", 2));
  // No purge list may remain, since the masters have been dealt with and a list would announce a
  // purge with nothing to do.
  EXPECT_FALSE(dir_.exists("DELREC.DAT"));
}

// What no repair can mend safely is reported, left exactly as it was, and
// the exit status stays 1.
// A data file or index that ends in part of a record takes no more
// records; --repair keeps the bytes of that part in damaged/, under the
// file's name and the time, and cuts the file back to its whole records.
// Kept again later, the first copy stays.
TEST_F(CheckTest, APartRecordIsKeptInDamagedAndTheFileCutBack) {
  // The tails differ in length and in where they break off: within a key, after a whole key but
  // before its record number (the 13 bytes added to KZR25002.IDX), and within a name.
  static const struct {
    const char* file;
    std::string tail;
    // The wording follows the kind of file: a data file is made of records, an index of entries.
    const char* kept;  // "record" or "entry"
    const char* left;  // what the file is cut back to
  } kCases[] = {
      // A response record of 1145 bytes cut off after its report number.
      {"KZR25003.DAT", "1001  00", "record", "2 whole records"},
      // An attendance line cut off seven bytes in.
      {"KZR25002.DAT", "77    0", "record", "3 whole records"},
      {"KZR25002.IDX", "77    0000103", "entry", "3 whole entries"},
      {"KZR25001.IDX", "0602", "entry", "3 whole entries"},
      {"KZR25001.DAT", "06031WEST", "record", "3 whole records"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    copy_clean_files(dir);
    const std::string clean = dir.read(c.file);
    // The whole records are untouched and the tail follows them, so cutting back to the clean
    // length is the entire repair.
    dir.write(c.file, clean + c.tail);
    ToolRun found = run_firelog({"check", dir.path().string()});
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.out.find(std::string(c.file) + ": " + std::to_string(c.tail.size()) +
                             " bytes after the last whole " + c.kept +
                             " belong to no record, and nothing can be added to the file; "
                             "--repair keeps them in damaged/ and cuts the file back\n"),
              std::string::npos)
        << found.out;

    // The second round damages the file with the same tail again. Both repairs usually fall within
    // the same minute, so they would want the same name in damaged/.
    for (int repair = 1; repair <= 2; ++repair) {
      if (repair == 2) dir.write(c.file, clean + c.tail);
      ToolRun mended = run_firelog({"check", dir.path().string(), "--repair"});
      EXPECT_EQ(mended.status, 0) << mended.out;
      // The name carries the date in eight digits and the time in four, to the minute. The ending
      // "-2" appears when the name is already taken; it is optional in the pattern because the
      // minute may change between the two rounds.
      const std::regex line("kept the " + std::to_string(c.tail.size()) +
                            " bytes after the last whole " + c.kept + " of " + c.file +
                            " in damaged/(" + c.file + "\\.\\d{8}-\\d{4}(-2)?) and cut " + c.file +
                            " back to its " + c.left + "\n");
      std::smatch kept;
      // Stops the test here on a mismatch, because the name of the kept file is taken from the
      // match on the next line.
      ASSERT_TRUE(std::regex_search(mended.out, kept, line)) << mended.out;
      EXPECT_EQ(dir.read("damaged/" + kept[1].str()), c.tail);
      EXPECT_EQ(dir.read(c.file), clean);
      std::vector<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(dir / "damaged")) {
        names.push_back(e.path().filename().string());
      }
      // One file after the first round and two after the second: the later copy was added beside
      // the earlier one and did not replace it.
      EXPECT_EQ(names.size(), static_cast<size_t>(repair));
    }
    // A damaged/ directory with kept pieces in it is no finding, so the directory counts as well
    // again.
    EXPECT_EQ(run_firelog({"check", dir.path().string()}).status, 0);
  }
}

// A data directory copied from a DOS or Windows disk may hold its files in
// small letters, which the suite does not see: check names them, LOGPOST's
// first screen says so rather than that a file is missing, and --repair
// gives them the suite's names (in place of the empty files the program
// made beside them), after which every file is as it was.
TEST(CheckNames, ASeededDirectoryInSmallLettersIsNamedAndRenamed) {
  // A file system in memory keeps names that differ only in capitals apart. On a disk that ignores
  // case, the two names would be one file and the test could not set up its situation.
  MemFileSystem files;
  ASSERT_EQ(run_firelog(files, {"seed", "/data", "--reports", "4"}).status, 0);
  const Directory dir(files, "/data");
  std::vector<std::string> names;
  ASSERT_TRUE(dir.list(names).is_ok());
  // The contents under the suite's own names, taken before the renaming, to be compared at the
  // end.
  std::map<std::string, std::string> seeded;
  for (const std::string& name : names) {
    std::string lower = name;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    seeded[name] = dir.read_all(name).value_or("");
    ASSERT_TRUE(dir.rename(name, lower).is_ok());
  }
  // Makes sure that seeding produced the file which the messages below are about.
  ASSERT_TRUE(seeded.contains("KZR25003.DAT"));

  ToolRun found = run_firelog(files, {"check", "/data"});
  EXPECT_EQ(found.status, 1);
  EXPECT_NE(found.out.find("kzr25003.dat: is KZR25003.DAT named in other letters (as a copy from "
                           "a DOS or Windows disk leaves it), so the suite does not see it; "
                           "--repair gives it that name\n"),
            std::string::npos)
      << found.out;

  // This run must come before the repair: it is the program that creates the empty files under the
  // suite's names, and the repair has to cope with them.
  RunResult run = run_keys(dir, "LOGPOST", "{SNAP}{F1}");
  ASSERT_FALSE(run.snaps.empty());
  // Row 24 is the message line. It names one file, EOD04.DAT, and the command that puts the names
  // right.
  EXPECT_EQ(snap_row(run.snaps[0], 24),
            screen_row({{1, "EOD04.DAT IS NAMED eod04.dat - RUN firelog check --repair"}}));
  // Now both KZR25003.DAT, with no bytes, and kzr25003.dat, with the records, exist. The repair
  // may replace the first because there is nothing in it to lose.
  ASSERT_EQ(dir.length("KZR25003.DAT"), 0u);  // made beside the file it did not see

  ToolRun mended = run_firelog(files, {"check", "/data", "--repair"});
  EXPECT_EQ(mended.status, 0) << mended.out;
  EXPECT_NE(mended.out.find("kzr25003.dat took the name KZR25003.DAT in place of an empty file of "
                            "that name\n"),
            std::string::npos)
      << mended.out;
  // No contents may have changed on the way through the wrong names, the LOGPOST run and the
  // repair.
  for (const auto& [name, bytes] : seeded) EXPECT_EQ(dir.read_all(name), bytes) << name;
  ASSERT_TRUE(dir.list(names).is_ok());
  // The same number of names as after seeding means that neither a small-letter file nor an empty
  // one is left beside the renamed files.
  EXPECT_EQ(names.size(), seeded.size());
  EXPECT_EQ(run_firelog(files, {"check", "/data"}).out, "/data: all is well\n");
}

// Two files for one name are left for a person to choose between.
TEST(CheckNames, TwoFilesForOneNameAreLeftAsTheyAre) {
  const std::string masters = record_of(30, {{1, "06013ELMWOOD FPD"}});
  // In the first case the right name is taken by a file with records; in the second it is free,
  // but two files could claim it. Either way a renaming would have to prefer one file over the
  // other.
  static const struct {
    const char* what;
    std::vector<std::string> names;
    const char* reported;
  } kCases[] = {
      {"the suite's name holds records too",
       {"KZR25001.DAT", "kzr25001.dat"},
       "kzr25001.dat: is KZR25001.DAT named in other letters (as a copy from a DOS or Windows disk "
       "leaves it), so the suite does not see it; KZR25001.DAT is there too and holds records; "
       "left for a person to choose\n"},
      {"two spellings besides",
       {"Kzr25001.Dat", "kzr25001.dat"},
       "kzr25001.dat: is KZR25001.DAT named in other letters (as a copy from a DOS or Windows disk "
       "leaves it), so the suite does not see it; other files are named so too; left for a person "
       "to choose one\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    const Directory dir(files, "/data");
    // Both files get the same contents, and still the repair does not pick one: it goes by the
    // names and by whether records are there.
    for (const std::string& name : c.names) ASSERT_TRUE(dir.write_all(name, masters).is_ok());
    // Run with --repair straight away, since the point is that even the repair leaves both files
    // alone.
    ToolRun mended = run_firelog(files, {"check", "/data", "--repair"});
    EXPECT_EQ(mended.status, 1);
    EXPECT_NE(mended.out.find(c.reported), std::string::npos) << mended.out;
    for (const std::string& name : c.names) EXPECT_EQ(dir.read_all(name), masters) << name;
  }
}

// A directory with no file of the suite is no data directory that is well.
TEST(CheckNames, ADirectoryWithoutTheSuitesFilesSaysSo) {
  // KZR99999.DAT is shaped like a name of the suite but is not one of its files, so a directory
  // holding it counts the same as an empty one.
  for (const std::vector<std::string>& held :
       {std::vector<std::string>{}, std::vector<std::string>{"NOTES.TXT", "KZR99999.DAT"}}) {
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    for (const std::string& name : held) {
      ASSERT_TRUE(files.write_whole("/data/" + name, "x").is_ok());
    }
    // The repair has nothing to start from and must give the same answer as the check, without
    // making the files itself.
    for (bool repair : {false, true}) {
      std::vector<std::string> args{"check", "/data"};
      if (repair) args.push_back("--repair");
      ToolRun said = run_firelog(files, args);
      EXPECT_EQ(said.status, 1);
      EXPECT_EQ(said.out, "/data: holds no data files of the suite\n");
    }
  }
}

TEST_F(CheckTest, WhatNeedsAPersonIsLeftAsItIs) {
  // A history restore given up after its first file: no counters are set
  // from such a history, or the reports would take it for one set.
  constexpr const char* kHistoryNotOneSet =
      "EODH25.DAT: is not there in full, so the history files on disk are not one set: a restore "
      "of history diskettes was cut off or given up before it ended; running the history restore "
      "again (KZA27006, 6 - RESTORE HISTORY DISKETTES TO DISK FOR PRINTING REPORTS) puts it "
      "right\n";
  // The field for the repair line is null throughout, because here the finding itself is expected
  // again after --repair.
  const Damage kCases[] = {
      {"history restored in part, its control record not yet written",
       [](const TempDir& d) {
         // History records and their index are there, but no EODH25.DAT. Counting the records to
         // write one would make a partial history look complete.
         d.write("HST25003.DAT", kResponses);
         d.write("HST25003.IDX", kResponseIndex);
       },
       kHistoryNotOneSet, nullptr},
      {"history restored in part, its control record opened empty by the history reports",
       [](const TempDir& d) {
         d.write("HST25003.DAT", kResponses);
         d.write("HST25003.IDX", kResponseIndex);
         // An empty control record is treated like a missing one, so both cases expect the same
         // message.
         d.write("EODH25.DAT", "");
       },
       kHistoryNotOneSet, nullptr},
      {"work file of records the data file lacks",
       [](const TempDir& d) {
         // The data file is whole, but the work file has a record of report 77-00 that it lacks.
         // Removing the work file could lose that record, and renaming it would lose the three in
         // the data file.
         d.write("KZR25002.TMP", record_of(60, {{1, "77    0000101"}}));
       },
       "KZR25002.TMP: holds records that KZR25002.DAT does not (the first of key \"77    "
       "0000101\"); left for a person to look at\n",
       nullptr},
      {"lost data file", [](const TempDir& d) { std::filesystem::remove(d / "KZR25002.DAT"); },
       "KZR25002.DAT: is missing, though KZR25002.IDX has entries; restore it from the back-up "
       "diskettes\n",
       nullptr},
      {"two records of one key",
       [](const TempDir& d) {
         // Record 4 repeats the ID of record 2. An index entry for a five-character key takes 13
         // bytes, so cutting the clean index at 26 puts the new entry directly after that of
         // record 2 and the index stays in order.
         d.write("KZR25001.DAT", kMasters + record_of(30, {{1, "06017OAK HILL FD"}}));
         d.write("KZR25001.IDX",
                 kMasterIndex.substr(0, 26) + index_entry("06017", 4) + kMasterIndex.substr(26));
         // With E(1) at 4 and the index complete, the repeated key is all that is wrong.
         d.write("EOD25.DAT", control_record({4, 3, 2}));
       },
       "KZR25001.DAT: 1 record repeats the key of an earlier record (the first: \"06017\" on "
       "records 2 and 4), and a search finds only one of them; a clerk removes one in LOGTOOLS, 2 "
       "- MUTUAL AID "
       "MASTERS, with D for the ID (the one a search finds goes; add it again if the one left is "
       "not the right one)\n",
       nullptr},
      {"keys repeated by several records, the later key repeated first",
       [](const TempDir& d) {
         d.write("KZR25001.DAT", kMasters + record_of(30, {{1, "06022NORTH RIVER FD"}}) +
                                     record_of(30, {{1, "06013ELMWOOD FPD"}}) +
                                     record_of(30, {{1, "06022NORTH RIVER FD"}}));
         // The index is in order here and has 06013 with its repeat at the top, yet the finding
         // must name 06022: its repeat is record 4, and that of 06013 is record 5.
         d.write("KZR25001.IDX", index_entry("06013", 1) + index_entry("06013", 5) +
                                     index_entry("06017", 2) + index_entry("06022", 3) +
                                     index_entry("06022", 4) + index_entry("06022", 6));
         d.write("EOD25.DAT", control_record({6, 3, 2}));
       },
       "KZR25001.DAT: 3 records repeat the key of an earlier record (the first: \"06022\" on "
       "records 3 and 4), and a search finds only one of them; a clerk removes one in LOGTOOLS, 2 "
       "- MUTUAL AID "
       "MASTERS, with D for the ID (the one a search finds goes; add it again if the one left is "
       "not the right one)\n",
       nullptr},
      {"monthly summary lines cut short",
       [](const TempDir& d) {
         // One whole record of 75 bytes and ten bytes more. Unlike the part records of the master
         // and report files, these are not moved to damaged/: the file is left at its 85 bytes.
         d.write("KZR25007.DAT", record_of(75, {{1, "01101"}}) + "0110200000");
       },
       "KZR25007.DAT: 10 bytes after the last whole record belong to no record; left as they "
       "are\n",
       nullptr},
      {"monthly value and loss details not sorted",
       [](const TempDir& d) {
         // KZR25006.DAT: "031", the kind, the report number from position 6.
         d.write("KZR25006.DAT", record_of(65, {{1, "03102"}, {6, "1     00"}}) +
                                     record_of(65, {{1, "03101"}, {6, "1     00"}}));
       },
       "KZR25006.DAT: record 2 is out of order, as no sort finished after the monthly processing; "
       "create the monthly activity report file again\n",
       nullptr},
      {"a restore given up after its first file",
       [](const TempDir& d) { d.write("RESTORE.$$$", "10587\r\nKZR25000.DAT\r\n"); },
       "RESTORE.$$$: the restore from the back-up of 01/05/87 is incomplete, cut off or given up "
       "between files: KZR25000.DAT is from the back-up, KZR25001.DAT, KZR25002.DAT, "
       "KZR25003.DAT, KZR25004.DAT and KZR25010.DAT are as before it; running the restore again "
       "(KZA27003, 2 - RESTORE DATA FILES) puts it right\n",
       nullptr},
      {"work file of no data file", [](const TempDir& d) { d.write("NOTES.TMP", "x"); },
       "NOTES.TMP: is a leftover work file of no data file of the suite; left as it is\n", nullptr},
  };
  for (const Damage& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    copy_clean_files(dir);
    c.damage(dir);
    // Taken after the damage and before the first run, so it holds exactly the state that both
    // runs have to preserve.
    std::map<std::string, std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      before[e.path().filename().string()] = dir.read(e.path().filename().string());
    }
    ToolRun found = run_firelog({"check", dir.path().string()});
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.out.find(c.reported), std::string::npos) << found.out;
    ToolRun mended = run_firelog({"check", dir.path().string(), "--repair"});
    // Status 1 even after the repair, because something still needs attention.
    EXPECT_EQ(mended.status, 1) << mended.out;
    EXPECT_NE(mended.out.find(c.reported), std::string::npos) << mended.out;
    EXPECT_NE(mended.out.find("left for a person\n"), std::string::npos) << mended.out;
    for (const auto& [name, bytes] : before) {
      // The lock file belongs to the runs themselves, so its contents are not compared.
      if (name != ".firelog.lock") {
        EXPECT_EQ(dir.read(name), bytes) << name;
      }
    }
    // The loop above notices files that were changed or removed, this one files that were added.
    // Apart from the lock, a repair that mends nothing must not leave a new file behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == ".firelog.lock" || before.contains(name)) << name;
    }
  }
}

// Counters that cannot be read are not taken for zero counters: the
// control file is named once, though it counts three of the files, and no
// counter is blamed or offered to be set.
TEST(CheckControl, AControlFileThatCannotBeOpenedIsNamedOnceAndNoCounterIsBlamed) {
  // Behaves like the file system in memory except that opening EOD25.DAT fails. This gives a
  // control file that exists and cannot be opened, without depending on the permissions of a real
  // disk.
  struct Unopenable : MemFileSystem {
    Status open(const std::filesystem::path& path, std::unique_ptr<OpenFile>& file) override {
      if (path.filename() == "EOD25.DAT") {
        // The finding is expected to quote just the reason after the last colon, "Permission
        // denied", without repeating the path.
        return Status::io_error("cannot open " + path.string() + ": Permission denied");
      }
      // The base class is named so that the call goes to the ordinary open; without it the
      // function would call itself.
      return MemFileSystem::open(path, file);
    }
  } files;
  const Directory dir(files, "/");
  // The pairs refer to the constants above and do not copy them, which works because those live as
  // long as the program.
  const std::pair<const char*, const std::string&> kFiles[] = {
      {"KZR25003.DAT", kResponses},  {"KZR25003.IDX", kResponseIndex},
      {"KZR25002.DAT", kAttendance}, {"KZR25002.IDX", kAttendanceIndex},
      {"KZR25001.DAT", kMasters},    {"KZR25001.IDX", kMasterIndex},
      {"EOD25.DAT", kCounters},
  };
  // Writing EOD25.DAT must succeed here although opening it is refused. Were the file missing, the
  // check would have a different finding to make.
  for (const auto& [name, bytes] : kFiles) ASSERT_TRUE(dir.write_all(name, bytes).is_ok()) << name;
  // Calls the check directly instead of through the tool, so that the mend offered with the
  // finding can be examined and not just its text.
  std::vector<Finding> findings = DataCheck(dir).check();
  // Three data files have their counters in this one control file, and a finding for each would
  // repeat the same cause.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].file, "EOD25.DAT");
  EXPECT_EQ(findings[0].message,
            "cannot be read (Permission denied); the counters of its files were not checked");
  // With no mend attached, nothing is offered that would overwrite counters nobody has been able
  // to read.
  EXPECT_EQ(findings[0].mend, Mend::kNone);
}

TEST(CheckTool, ADirectoryThatIsNotThereIsAFailure) {
  TempDir dir;
  ToolRun run = run_firelog({"check", (dir / "nowhere").string()});
  // Goes to standard error, unlike the findings of a check, which are on standard output; the
  // status is 1 in both cases.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("there is no directory"), std::string::npos) << run.err;
  // Looking at a directory that is not there must not create it.
  EXPECT_FALSE(dir.exists("nowhere"));
  // An option the command does not know gives 2. The directory is empty, which alone would give 1,
  // so the arguments are judged before the files are looked at.
  EXPECT_EQ(run_firelog({"check", dir.path().string(), "--raw"}).status, 2);
}

}  // namespace
}  // namespace firelog
