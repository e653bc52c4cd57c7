#include "reorganise/reorganise.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "platform/mem_file_system.h"
#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "support/crash.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::concat;
using testing::control_record;
using testing::index_entries;
using testing::RecordBytes;
using testing::TempDir;

// The three reports of the fixtures, and the one whose records are marked.
constexpr std::string_view kKept1 = "77    00";
constexpr std::string_view kDeleted = "1234  00";
constexpr std::string_view kKept2 = "5     01";

// Each record below is written at the positions of its file's layout as
// the data files hold it (numbers in the forms other writers leave, bytes in
// the unwritten end). As a rebuild must write it again it is the same record
// with what the rebuild writes differently put over it: numbers zero-filled,
// the unwritten end blank.

// KZR04001.DAT, 450 bytes: report number 1-8, a digits field 9-10, the
// dollar loss (text) 364-372, deletion mark 439 ("X"), 440-450 unwritten.
std::string incident(std::string_view report, std::string_view mark = " ") {
  return RecordBytes(450, '0')
      .put(1, report)
      .put(9, "  ")
      .put(39, "1410 MAIN STREET                        ")
      .put(364, "   125000")
      .put(439, mark)
      .put(440, "TAILBYTES11")
      .str();
}
std::string incident_rebuilt(std::string_view report) {
  return RecordBytes(incident(report)).put(9, "00").put(440, std::string(11, ' ')).str();
}

// KZR04002.DAT, 110 bytes: key 1-11, report number 12-19, digits 20-22,
// deletion mark 104 ("D"), 105-110 unwritten.
std::string module(std::string_view report, std::string_view mark = " ") {
  return RecordBytes(110, '0')
      .put(1, std::string(report) + "A01")
      .put(12, report)
      .put(20, " 7 ")
      .put(23, "ENGINE 4  ")
      .put(104, mark)
      .put(105, "XXXXXX")
      .str();
}
std::string module_rebuilt(std::string_view report) {
  return RecordBytes(module(report)).put(20, "007").put(105, std::string(6, ' ')).str();
}

// KZR04003.DAT, 1430 bytes: key 1-11, report number 12-19, digits 20-22,
// twenty narrative lines of 70 from 23, deletion mark 1423, 1424-1430
// unwritten.
std::string narrative(std::string_view report, std::string_view mark = " ") {
  return RecordBytes(1430, ' ')
      .put(1, std::string(report) + "N01")
      .put(12, report)
      .put(20, "  9")
      .put(23, "FIRE IN KITCHEN EXTINGUISHED WITH ONE LINE")
      .put(1353, "LAST LINE")
      .put(1423, mark)
      .put(1424, "ZZZZZZZ")
      .str();
}
std::string narrative_rebuilt(std::string_view report) {
  return RecordBytes(narrative(report)).put(20, "009").put(1424, std::string(7, ' ')).str();
}

// KZR04004.DAT, 100 bytes: key 1-11, report number 12-19, deletion mark 98,
// 99-100 unwritten. Copied as it stands: a blank-led number keeps its
// blanks.
std::string block(std::string_view report, std::string_view mark = " ") {
  return RecordBytes(100, ' ')
      .put(1, std::string(report) + "B01")
      .put(12, report)
      .put(20, "  5 OF 9")
      .put(98, mark)
      .put(99, "QQ")
      .str();
}
std::string block_rebuilt(std::string_view report) {
  return RecordBytes(block(report)).put(99, "  ").str();
}

// KZR25002.DAT, 60 bytes: report number 1-8, ID number 9-13 (digits), name
// 14-33, status 34-35, unit 36-38, TD time 39-42, position 43-45, date
// 46-51, time 52-55, deletion mark 56, 57-60 unwritten.
std::string attendance(std::string_view report, std::string_view id, std::string_view mark = " ") {
  return RecordBytes(60, ' ')
      .put(1, report)
      .put(9, id)
      .put(14, "J SMITH")
      .put(34, "OD")
      .put(36, "E4 ")
      .put(39, "0915")
      .put(43, "ENG")
      .put(46, "910315")
      .put(52, "2315")
      .put(56, mark)
      .put(57, "TAIL")
      .str();
}
std::string attendance_rebuilt(std::string_view report, std::string_view id) {
  return RecordBytes(attendance(report, id)).put(57, "    ").str();
}

// KZR25003.DAT, 1145 bytes: report number 1-8, time dismissed 9-12
// (digits), deletion mark 930, fields to 1143, 1144-1145 unwritten. Zeros
// elsewhere read and write back the same in text and digits fields alike.
std::string response(std::string_view report, std::string_view dismissed,
                     std::string_view mark = " ", std::string_view tail = "ZZ") {
  return RecordBytes(1145, '0')
      .put(1, report)
      .put(9, dismissed)
      .put(930, mark)
      .put(1144, tail)
      .str();
}

// KZR25004.DAT, 120 bytes: report number 1-8, patient number 9-11
// (digits), name 12-41, refusal 114-115, deletion mark 118, 119-120
// unwritten.
std::string patient(std::string_view report, std::string_view number, std::string_view mark = " ") {
  return RecordBytes(120, '0')
      .put(1, report)
      .put(9, number)
      .put(12, "MARY JONES                    ")
      .put(114, "YN")
      .put(118, mark)
      .put(119, "##")
      .str();
}
std::string patient_rebuilt(std::string_view report, std::string_view number) {
  return RecordBytes(patient(report, number)).put(119, "  ").str();
}

const std::string kIncidentControl = control_record({3, 3, 3, 3, 0, 25});
const std::string kActivityControl = control_record({9, 4, 3, 3, 0, 0, 0, 12});

// Every one of the seven files holding the records of three reports, of
// which report 1234-00 is marked deleted, in the order the records came
// in; the indexes as the last sort left them; the control records.
void write_files(const TempDir& dir) {
  dir.write("KZR04001.DAT", concat({incident(kKept1), incident(kDeleted, "X"), incident(kKept2)}));
  dir.write("KZR04001.IDX", index_entries({{"1234  00", 2}, {"5     01", 3}, {"77    00", 1}}));
  dir.write("KZR04002.DAT", concat({module(kKept1), module(kDeleted, "D"), module(kKept2)}));
  dir.write("KZR04002.IDX",
            index_entries({{"1234  00A01", 2}, {"5     01A01", 3}, {"77    00A01", 1}}));
  dir.write("KZR04003.DAT",
            concat({narrative(kKept1), narrative(kDeleted, "D"), narrative(kKept2)}));
  dir.write("KZR04003.IDX",
            index_entries({{"1234  00N01", 2}, {"5     01N01", 3}, {"77    00N01", 1}}));
  dir.write("KZR04004.DAT", concat({block(kKept1), block(kDeleted, "D"), block(kKept2)}));
  dir.write("KZR04004.IDX",
            index_entries({{"1234  00B01", 2}, {"5     01B01", 3}, {"77    00B01", 1}}));
  dir.write("KZR25002.DAT", concat({attendance(kKept1, "  123"), attendance(kDeleted, "00042", "D"),
                                    attendance(kKept2, "00007"), attendance(kKept1, "00100")}));
  dir.write("KZR25002.IDX", index_entries({{"1234  0000042", 2},
                                           {"5     0100007", 3},
                                           {"77    0000100", 4},
                                           {"77    0000123", 1}}));
  dir.write("KZR25003.DAT", concat({response(kKept1, "  45"), response(kDeleted, "0100", "D"),
                                    response(kKept2, "0230")}));
  dir.write("KZR25003.IDX", index_entries({{"1234  00", 2}, {"5     01", 3}, {"77    00", 1}}));
  dir.write("KZR25004.DAT", concat({patient(kKept1, " 2 "), patient(kDeleted, "001", "D"),
                                    patient(kKept2, "001")}));
  dir.write("KZR25004.IDX",
            index_entries({{"1234  00001", 2}, {"5     01001", 3}, {"77    00002", 1}}));
  dir.write("EOD04.DAT", kIncidentControl);
  dir.write("EOD25.DAT", kActivityControl);
}

struct Rebuilt {
  std::string_view data;
  std::string records;
  std::string_view index;
  std::string entries;
};

// Each of the seven files after its rebuild: the kept records in their old
// order, written again in their record forms, and the index sorted.
std::vector<Rebuilt> rebuilt_files() {
  return {
      {"KZR04001.DAT", concat({incident_rebuilt(kKept1), incident_rebuilt(kKept2)}), "KZR04001.IDX",
       index_entries({{"5     01", 2}, {"77    00", 1}})},
      {"KZR04002.DAT", concat({module_rebuilt(kKept1), module_rebuilt(kKept2)}), "KZR04002.IDX",
       index_entries({{"5     01A01", 2}, {"77    00A01", 1}})},
      {"KZR04003.DAT", concat({narrative_rebuilt(kKept1), narrative_rebuilt(kKept2)}),
       "KZR04003.IDX", index_entries({{"5     01N01", 2}, {"77    00N01", 1}})},
      {"KZR04004.DAT", concat({block_rebuilt(kKept1), block_rebuilt(kKept2)}), "KZR04004.IDX",
       index_entries({{"5     01B01", 2}, {"77    00B01", 1}})},
      {"KZR25002.DAT",
       concat({attendance_rebuilt(kKept1, "00123"), attendance_rebuilt(kKept2, "00007"),
               attendance_rebuilt(kKept1, "00100")}),
       "KZR25002.IDX",
       index_entries({{"5     0100007", 2}, {"77    0000100", 3}, {"77    0000123", 1}})},
      {"KZR25003.DAT",
       concat({response(kKept1, "0045", " ", "  "), response(kKept2, "0230", " ", "  ")}),
       "KZR25003.IDX", index_entries({{"5     01", 2}, {"77    00", 1}})},
      {"KZR25004.DAT", concat({patient_rebuilt(kKept1, "002"), patient_rebuilt(kKept2, "001")}),
       "KZR25004.IDX", index_entries({{"5     01001", 2}, {"77    00002", 1}})},
  };
}

void expect_rebuilt(const TempDir& dir, const Rebuilt& file) {
  SCOPED_TRACE(file.data);
  EXPECT_EQ(dir.read(file.data), file.records);
  EXPECT_EQ(dir.read(file.index), file.entries);
}

// Nothing of the reorganisation is left behind.
void expect_nothing_pending(const TempDir& dir) {
  testing::expect_no_work_files(dir);
  EXPECT_FALSE(dir.exists("DELREC.DAT"));
  EXPECT_EQ(dir.read("EOD04.DAT"), kIncidentControl);
  EXPECT_EQ(dir.read("EOD25.DAT"), kActivityControl);
}

using Programs = std::vector<std::string>;

TEST(Reorganise, OnlyTheAttendanceFlagRebuildsTheAttendanceFileAlone) {
  TempDir dir;
  write_files(dir);
  std::string before_incident = dir.read("KZR04001.DAT");
  std::string before_response = dir.read("KZR25003.DAT");
  dir.write("DELREC.DAT", "1,0,0,0,0,0,0,1,0,0\r\n");

  testing::RunResult run = testing::run_keys(dir, "KZA25000", "{F1}");
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(run.chain, (Programs{"KZA25000", "KZSORT", "KZA25000", "LOGHOME"}));
  expect_rebuilt(dir, rebuilt_files()[4]);
  // The other files keep their marked records until their own flag is set.
  EXPECT_EQ(dir.read("KZR04001.DAT"), before_incident);
  EXPECT_EQ(dir.read("KZR25003.DAT"), before_response);
  expect_nothing_pending(dir);
}

TEST(Reorganise, AllSevenFlagsRebuildEveryFileStepByStep) {
  TempDir dir;
  write_files(dir);
  dir.write("DELREC.DAT", "1,0,1,1,1,1,0,1,1,1\r\n");

  testing::RunResult run = testing::run_keys(dir, "KZA25000", "{F1}");
  EXPECT_EQ(run.status, 0) << run.error;
  Programs expected;
  for (int step = 1; step <= 7; ++step) expected.insert(expected.end(), {"KZA25000", "KZSORT"});
  expected.insert(expected.end(), {"KZA25000", "LOGHOME"});
  EXPECT_EQ(run.chain, expected);
  for (const Rebuilt& file : rebuilt_files()) expect_rebuilt(dir, file);
  expect_nothing_pending(dir);
  EXPECT_EQ(run.printer, "");
}

TEST(Reorganise, FileWithEveryRecordMarkedBecomesEmptyAndIsStillSorted) {
  TempDir dir;
  write_files(dir);
  dir.write("KZR04003.DAT", concat({narrative(kKept1, "D"), narrative(kDeleted, "D")}));
  dir.write("DELREC.DAT", "1 0 0 0 1 0 0 0 0 0");

  testing::RunResult run = testing::run_keys(dir, "KZA25000", "{F1}");
  EXPECT_EQ(run.chain, (Programs{"KZA25000", "KZSORT", "KZA25000", "LOGHOME"}));
  EXPECT_EQ(dir.get("KZR04003.DAT"), "");
  EXPECT_EQ(dir.get("KZR04003.IDX"), "");
  expect_nothing_pending(dir);
}

TEST(Reorganise, FlagOnAFileWithoutMarksKeepsItsRecordsAndOrderWithAFreshIndex) {
  TempDir dir;
  write_files(dir);
  std::string records =
      concat({response("9     00", "0100", " ", "  "), response("10    00", "0200", " ", "  "),
              response("1     00", "0300", " ", "  ")});
  dir.write("KZR25003.DAT", records);
  // An index that no longer matches its file: entries missing, numbers
  // wrong.
  dir.write("KZR25003.IDX", index_entries({{"9     00", 3}}));
  dir.write("DELREC.DAT", "1,0,0,0,0,0,0,0,1,0\r\n");

  testing::RunResult run = testing::run_keys(dir, "KZA25000", "{F1}");
  EXPECT_EQ(run.chain, (Programs{"KZA25000", "KZSORT", "KZA25000", "LOGHOME"}));
  EXPECT_EQ(dir.read("KZR25003.DAT"), records);
  EXPECT_EQ(dir.read("KZR25003.IDX"),
            index_entries({{"1     00", 3}, {"10    00", 2}, {"9     00", 1}}));
  expect_nothing_pending(dir);
}

// One start of KZA25000 on its own, as KZSORT or a person would start it.
struct Start {
  Chain chain;
  std::string notice;
  std::unique_ptr<VirtualConsole> screen = std::make_unique<VirtualConsole>();
};

Start start_once(const TempDir& dir) {
  Start out;
  FilePrinter printer(dir / "PRINTER.TXT");
  Machine machine(*out.screen, printer, Directory(dir.path()));
  out.chain = Reorganise(machine).run();
  out.notice = machine.notice();
  return out;
}

// A sort request of the reorganisation, coming back at return point `code`.
std::string sort_request(char code, std::string_view file, float length) {
  return testing::sort_request("KZA25000", code, file, length);
}

TEST(Reorganise, EachStartGoesOnWhereItsStateSays) {
  const std::string all_flags = "1,0,1,1,1,1,0,1,1,1\r\n";
  const struct {
    const char* what;
    std::optional<std::string> delrec;
    std::optional<std::string> request;  // KZSORTK.DAT on start
    std::string_view next;
    std::optional<std::string> request_after;
    std::optional<std::string> delrec_after;
  } cases[] = {
      // The flags stay as they are until a sort comes back.
      {"fresh start", all_flags, std::nullopt, "KZSORT", sort_request('2', "KZR04001.IDX", 16),
       all_flags},
      {"fresh start, first flag further on", "1,0,0,0,0,1,0,0,1,0", std::nullopt, "KZSORT",
       sort_request('5', "KZR04004.IDX", 19), "1,0,0,0,0,1,0,0,1,0"},
      {"fresh start, attendance flag only", "1,0,0,0,0,0,0,1,0,0", std::nullopt, "KZSORT",
       sort_request('6', "KZR25002.IDX", 21), "1,0,0,0,0,0,0,1,0,0"},
      // Back from the sort of the step before the code: its flag is cleared.
      {"resume code 2", all_flags, sort_request('2', "KZR04001.IDX", 16), "KZSORT",
       sort_request('3', "KZR04002.IDX", 19), "1,0,0,1,1,1,0,1,1,1\r\n"},
      {"resume code 3", all_flags, sort_request('3', "KZR04002.IDX", 19), "KZSORT",
       sort_request('4', "KZR04003.IDX", 19), "1,0,1,0,1,1,0,1,1,1\r\n"},
      {"resume code 4", all_flags, sort_request('4', "KZR04003.IDX", 19), "KZSORT",
       sort_request('5', "KZR04004.IDX", 19), "1,0,1,1,0,1,0,1,1,1\r\n"},
      {"resume code 5", all_flags, sort_request('5', "KZR04004.IDX", 19), "KZSORT",
       sort_request('6', "KZR25002.IDX", 21), "1,0,1,1,1,0,0,1,1,1\r\n"},
      {"resume code 6", all_flags, sort_request('6', "KZR25002.IDX", 21), "KZSORT",
       sort_request('7', "KZR25003.IDX", 16), "1,0,1,1,1,1,0,0,1,1\r\n"},
      {"resume code 7", all_flags, sort_request('7', "KZR25003.IDX", 16), "KZSORT",
       sort_request('0', "KZR25004.IDX", 19), "1,0,1,1,1,1,0,1,0,1\r\n"},
      {"resume code 6, next flag at step 7", "1,0,0,0,0,0,0,0,0,1",
       sort_request('6', "KZR25002.IDX", 21), "KZSORT", sort_request('0', "KZR25004.IDX", 19),
       "1,0,0,0,0,0,0,0,0,1"},
      {"resume code 6, no flag left", "1,0,0,0,0,0,0,1,0,0", sort_request('6', "KZR25002.IDX", 21),
       "LOGHOME", std::nullopt, std::nullopt},
      {"resume code 0", "1,0,0,0,0,0,0,0,0,1", sort_request('0', "KZR25004.IDX", 19), "LOGHOME",
       std::nullopt, std::nullopt},
      {"resume code 0, no flag", "0,0,0,0,0,0,0,0,0,0", sort_request('0', "KZR25004.IDX", 19),
       "LOGHOME", std::nullopt, std::nullopt},
      // A flag before the step the code names is not passed over for good.
      {"resume code 7, an earlier flag left", "1,0,1,0,0,0,0,0,1,0",
       sort_request('7', "KZR25003.IDX", 16), "KZSORT", sort_request('2', "KZR04001.IDX", 16),
       "1,0,1,0,0,0,0,0,0,0\r\n"},
      {"nothing pending", std::nullopt, std::nullopt, "LOGHOME", std::nullopt, std::nullopt},
      {"empty DELREC.DAT and KZSORTK.DAT", "", "", "LOGHOME", std::nullopt, std::nullopt},
      {"leftover code 1", all_flags, sort_request('1', "KZR25001.IDX", 13), "KZSORT",
       sort_request('2', "KZR04001.IDX", 16), all_flags},
      {"leftover blank code", all_flags, sort_request(' ', "KZR25001.IDX", 13), "KZSORT",
       sort_request('2', "KZR04001.IDX", 16), all_flags},
      {"leftover code 9", all_flags, sort_request('9', "KZR25001.IDX", 13), "KZSORT",
       sort_request('2', "KZR04001.IDX", 16), all_flags},
      // A list that is not ten numbers is kept as the purge of every file.
      {"DELREC.DAT cut short", "1,0,0,0,0,0,0", std::nullopt, "KZSORT",
       sort_request('2', "KZR04001.IDX", 16), all_flags},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.delrec) dir.write("DELREC.DAT", *c.delrec);
    if (c.request) dir.write("KZSORTK.DAT", *c.request);

    Start start = start_once(dir);
    EXPECT_EQ(start.chain.next, c.next);
    EXPECT_EQ(start.notice, "");
    EXPECT_EQ(dir.get("KZSORTK.DAT"), c.request_after);
    EXPECT_EQ(dir.get("DELREC.DAT"), c.delrec_after);
    if (c.next == "KZSORT") {
      // A file that was not there is created empty, with an empty index.
      std::string index(c.request_after->substr(11, 12));
      EXPECT_EQ(dir.get(index), "") << index;
      std::string data = index.substr(0, 9) + "DAT";
      EXPECT_EQ(dir.get(data), "") << data;
      // The screen the sort runs under: "PLEASE WAIT" and nothing else.
      testing::expect_please_wait_screen(*start.screen);
    }
  }
}

TEST(Reorganise, StartedAgainAfterASortThatDidNotComeBackHasThatIndexSortedAndGoesOn) {
  for (bool request_left : {true, false}) {
    SCOPED_TRACE(request_left ? "request left on disk" : "request gone");
    TempDir dir;
    write_files(dir);
    dir.write("DELREC.DAT", "1,0,1,0,0,0,0,1,0,0\r\n");
    // The first start rebuilds the incident file and asks for its sort,
    // which never happens: its flag stays set.
    ASSERT_EQ(start_once(dir).chain.next, "KZSORT");
    // The rebuild writes the index in order already; one left out of order
    // (as an older rebuild left it for the sort) must be put in order too.
    EXPECT_EQ(dir.read("KZR04001.IDX"), index_entries({{"5     01", 2}, {"77    00", 1}}));
    dir.write("KZR04001.IDX", index_entries({{"77    00", 1}, {"5     01", 2}}));
    EXPECT_EQ(dir.read("DELREC.DAT"), "1,0,1,0,0,0,0,1,0,0\r\n");
    if (!request_left) std::filesystem::remove(dir / "KZSORTK.DAT");

    // Started again by hand: with the request left, the index it names is
    // put in order before its flag goes; without it, the incident file is
    // rebuilt once more and sorted through KZSORT.
    testing::RunResult run = testing::run_keys(dir, "KZA25000", "{F1}");
    EXPECT_EQ(run.chain, request_left ? (Programs{"KZA25000", "KZSORT", "KZA25000", "LOGHOME"})
                                      : (Programs{"KZA25000", "KZSORT", "KZA25000", "KZSORT",
                                                  "KZA25000", "LOGHOME"}));
    expect_rebuilt(dir, rebuilt_files()[0]);
    expect_rebuilt(dir, rebuilt_files()[4]);
    expect_nothing_pending(dir);
  }
}

// The data directory of a file system held in memory: every file of a
// directory written as the fixtures write it.
class MemoryData {
 public:
  MemoryData() { EXPECT_TRUE(files_.create_directories(kRoot).is_ok()); }

  Directory dir() { return Directory(files_, kRoot); }
  MemFileSystem& files() { return files_; }

  void copy_from(const TempDir& from) {
    for (const auto& entry : std::filesystem::directory_iterator(from.path())) {
      std::string name = entry.path().filename().string();
      ASSERT_TRUE(dir().write_all(name, from.read(name)).is_ok()) << name;
    }
  }

  // Every file of the directory by name, with its bytes.
  std::map<std::string, std::string> contents() {
    std::vector<std::string> names;
    EXPECT_TRUE(files_.list(kRoot, names).is_ok());
    std::map<std::string, std::string> out;
    for (const std::string& name : names) out[name] = dir().read_all(name).value_or("?");
    return out;
  }

  // Starts the suite at KZA25000 and lets it run its chain to the menu
  // program, where the clerk signs off. True when it got there; false when
  // the file system stopped the process on the way.
  bool run_reorganisation() {
    VirtualConsole screen(testing::key_steps("{F1}"));
    MemoryPrinter printer;
    Machine machine(screen, printer, dir());
    LaunchSettings settings;
    settings.first_program = "KZA25000";
    std::ostringstream err;
    try {
      EXPECT_EQ(run_suite(machine, settings, &screen, err), kExitSignedOff) << err.str();
    } catch (const ProcessStopped&) {
      return false;
    }
    return true;
  }

 private:
  static constexpr std::string_view kRoot = "/data";
  MemFileSystem files_;
};

TEST(Reorganise, StoppedAfterAnyWriteAndStartedAgainItFinishesThePurge) {
  TempDir fixture;
  write_files(fixture);
  fixture.write("DELREC.DAT", "1,0,1,1,1,1,0,1,1,1\r\n");

  // What a run that is not stopped leaves, and how many writes it makes.
  MemoryData whole;
  whole.copy_from(fixture);
  whole.files().restart();
  ASSERT_TRUE(whole.run_reorganisation());
  const std::uint64_t writes = whole.files().writes();
  const std::map<std::string, std::string> purged = whole.contents();
  for (const Rebuilt& file : rebuilt_files()) {
    EXPECT_EQ(purged.at(std::string(file.data)), file.records) << file.data;
    EXPECT_EQ(purged.at(std::string(file.index)), file.entries) << file.index;
  }
  EXPECT_EQ(purged.count("DELREC.DAT"), 0u);
  ASSERT_GT(writes, 30u);

  // Done, the reorganisation is all on disk.
  whole.files().cut_power();
  EXPECT_EQ(whole.contents(), purged) << "the power cut after the whole run";

  for (std::uint64_t n = 1; n <= writes; ++n) {
    for (StopKind stop : testing::kStops) {
      SCOPED_TRACE(testing::stop_text(stop) + " after write " + std::to_string(n) + " of " +
                   std::to_string(writes));
      MemoryData data;
      data.copy_from(fixture);
      data.files().restart();
      data.files().stop_after_write(n, stop);
      ASSERT_FALSE(data.run_reorganisation());
      // Started again, as LOGPOST's next sign-off or a person would start
      // it: every live record there once, every index sorted, nothing
      // pending, exactly as the run that was not stopped left the files.
      data.files().restart();
      ASSERT_TRUE(data.run_reorganisation());
      EXPECT_EQ(data.contents(), purged);
    }
  }
}

TEST(Reorganise, FileThatCannotBeRebuiltStopsTheRunAndKeepsItsFlags) {
  TempDir dir;
  write_files(dir);
  std::string attendance_before = dir.read("KZR25002.DAT");
  std::string index_before = dir.read("KZR25002.IDX");
  dir.write("DELREC.DAT", "1,0,0,0,0,0,0,1,0,1\r\n");
  // A work file that cannot be emptied: a directory holding a file.
  std::filesystem::create_directory(dir / "KZR25002.TMP");
  dir.write("KZR25002.TMP/KEEP", "x");

  Start start = start_once(dir);
  EXPECT_EQ(start.chain.next, "LOGHOME");
  EXPECT_TRUE(start.notice.starts_with("FILE REORGANISATION STOPPED AT KZR25002.DAT: "))
      << start.notice;
  EXPECT_LE(start.notice.size(), 80u);
  EXPECT_EQ(dir.read("KZR25002.DAT"), attendance_before);
  EXPECT_EQ(dir.read("KZR25002.IDX"), index_before);
  EXPECT_EQ(dir.get("DELREC.DAT"), "1,0,0,0,0,0,0,1,0,1\r\n");
  EXPECT_FALSE(dir.exists("KZSORTK.DAT"));
}

}  // namespace
}  // namespace firelog
