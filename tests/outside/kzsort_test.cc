/*
 * Puts a sort request into KZSORTK.DAT, runs KzSort on a machine over a scratch directory, and
 * checks three results: the program chained to, the notice left on the machine, and the bytes of
 * the files afterwards. A request that can be used leads on to the program it names; one that
 * cannot, or a sort that fails, leads to LOGHOME with a notice giving the reason.
 */
#include "outside/kzsort.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "program/handover.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::bytes;
using testing::TempDir;

// Fills the reserved end of a request written by hand: 10 bytes of program name, 1 character, 14
// of file name, 4 of record length and these 21 make the whole 50. The parentheses matter, since
// braces would make a string of two characters.
const std::string kBlanks21(21, ' ');

class KzSortTest : public ::testing::Test {
 protected:
  void request(std::string_view next, char point, std::string_view file, int length) {
    dir_.write("KZSORTK.DAT",
               encode_sort_request({std::string(next), point, std::string(file), length}));
  }
  Chain run() { return KzSort(machine_).run(); }

  // Members are constructed in this order and destroyed in reverse: the printer needs the
  // directory, and the machine needs all three before it.
  TempDir dir_;
  VirtualConsole screen_;
  FilePrinter printer_{dir_ / "PRINTER.TXT"};
  Machine machine_{screen_, printer_, Directory(dir_.path())};
};

TEST_F(KzSortTest, SortsTheNamedFileAndChainsToTheNextProgram) {
  // LOGPRINT's status index: 23-byte entries, unsorted, as LOGPRINT left it.
  dir_.write("KZR25002.NDX",
             "C12345  00       000003"
             "A12345  00       000001"
             "B12345  00       000002");
  // The request as LOGPRINT writes it, byte by byte, with something of its
  // own in the reserved positions.
  const std::string request = std::string("LOGPRINT  3KZR25002.NDX  ") +
                              std::string("\x00\x00\x38\x85", 4) + "reserved bytes kept!!";
  // Written as raw bytes, not through request(), so the layout on disk is checked apart from the
  // encoder. The length bytes begin with zeros, hence the explicit count of 4 above; without it
  // that string would end at once.
  dir_.write("KZSORTK.DAT", request);

  Chain chain = run();

  EXPECT_EQ(chain.next, "LOGPRINT");
  EXPECT_FALSE(chain.sign_off);
  EXPECT_EQ(dir_.get("KZR25002.NDX"),
            "A12345  00       000001"
            "B12345  00       000002"
            "C12345  00       000003");
  EXPECT_EQ(dir_.get("KZSORTK.DAT"), request);
  EXPECT_EQ(machine_.notice(), "");
}

// Sorted byte by byte the file would read "xyz", so "zyx" shows that it was left alone.
TEST_F(KzSortTest, ResumeMarkerOfLengthZeroSortsNothing) {
  dir_.write("LOGTOOLS", "zyx");
  request("LOGTOOLS", '1', "LOGTOOLS", 0);
  EXPECT_EQ(run().next, "LOGTOOLS");
  EXPECT_EQ(dir_.get("LOGTOOLS"), "zyx");
}

// A missing file is no error: the chain goes on as requested, and no empty file is left under its
// name.
TEST_F(KzSortTest, MissingSortFileStillChainsOn) {
  request("LOGPOST", '0', "KZR25004.IDX", 19);
  EXPECT_EQ(run().next, "LOGPOST");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "KZR25004.IDX"));
}

TEST_F(KzSortTest, WithoutAUsableRequestNothingIsSortedAndTheMenuShowsWhy) {
  const std::string unsorted = "BA";
  // A request for a file that the suite never has sorted, or with a record
  // length other than that file's, is removed: carried out it would sort
  // the file's bytes in pieces (the audit log byte by byte).
  const struct {
    const char* what;
    // nullopt writes no request file at all, "" writes an empty one; both give the same notice.
    std::optional<std::string> request;
    const char* notice;
    // Set where a whole request names a file or length that is refused. A short request and one
    // with a path stay on disk.
    bool removed = false;
  } cases[] = {
      {"no request", std::nullopt, "KZSORT: NO SORT REQUEST IS PENDING - NOTHING SORTED"},
      {"empty request", "", "KZSORT: NO SORT REQUEST IS PENDING - NOTHING SORTED"},
      {"short request", "LOGPRINT  2KZR25002.RDX",
       "KZSORT: KZSORTK.DAT HOLDS 23 BYTES, NOT A WHOLE REQUEST OF 50 - NOTHING SORTED"},
      {"request sorting itself", "LOGPRINT  2KZSORTK.DAT   " + bytes({0, 0, 0, 0x81}) + kBlanks21,
       "KZSORT: KZSORTK.DAT IS NO FILE THE SUITE SORTS - REQUEST REMOVED", true},
      {"the audit log byte by byte",
       "LOGPRINT  2AUDIT.LOG     " + bytes({0, 0, 0, 0x81}) + kBlanks21,
       "KZSORT: AUDIT.LOG IS NO FILE THE SUITE SORTS - REQUEST REMOVED", true},
      {"a data file", "LOGPOST   0KZR25003.DAT  " + bytes({0x00, 0x20, 0x0F, 0x8B}) + kBlanks21,
       "KZSORT: KZR25003.DAT IS NO FILE THE SUITE SORTS - REQUEST REMOVED", true},
      // 24 is the unit index's entry length, not the response index's 16.
      {"an index with another length",
       "LOGPOST   0KZR25003.IDX  " + bytes({0, 0, 0x40, 0x85}) + kBlanks21,
       "KZSORT: KZR25003.IDX HAS RECORDS OF 16 BYTES, NOT 24 - REQUEST REMOVED", true},
      {"path in the sort file", encode_sort_request({"LOGPRINT", '2', "../SORTME", 1}),
       "KZSORT: KZSORTK.DAT NAMES A SORT FILE WITH A PATH: \"../SORTME\" - NOTHING SORTED"},
  };
  for (const auto& c : cases) {
    // Every case gets its own machine and directory, so no notice or file carries over. The data
    // directory lies one level down to give "../SORTME" a real file to reach.
    TempDir dir;
    VirtualConsole screen;
    FilePrinter printer(dir / "PRINTER.TXT");
    Machine machine(screen, printer, Directory(dir / "data"));
    std::filesystem::create_directory(dir / "data");
    dir.write("SORTME", unsorted);
    dir.write("data/SORTME", unsorted);
    dir.write("data/AUDIT.LOG", unsorted);
    dir.write("data/KZR25003.IDX", unsorted);
    if (c.request) dir.write("data/KZSORTK.DAT", *c.request);

    Chain chain = KzSort(machine).run();

    EXPECT_EQ(chain.next, "LOGHOME") << c.what;
    EXPECT_EQ(machine.notice(), c.notice) << c.what;
    // The notice for the path is the longest here, at 79 characters.
    EXPECT_LE(machine.notice().size(), 80u) << c.what;
    EXPECT_EQ(dir.get("SORTME"), unsorted) << c.what;
    EXPECT_EQ(dir.get("data/SORTME"), unsorted) << c.what;
    EXPECT_EQ(dir.get("data/AUDIT.LOG"), unsorted) << c.what;
    EXPECT_EQ(dir.get("data/KZR25003.IDX"), unsorted) << c.what;
    // A file that is not there reads as nullopt, which covers both a removed request and one never
    // written.
    EXPECT_EQ(dir.get("data/KZSORTK.DAT"), c.removed ? std::nullopt : c.request) << c.what;
  }
}

TEST_F(KzSortTest, SortThatCannotBeWrittenRunsTheMenuWithTheReason) {
  dir_.write("KZR25003.IDX",
             "2       00000002"
             "1       00000001");
  // A folder under this name blocks the new file the sort has to write. The request itself is
  // valid, with 16-byte entries, so the failure comes from the writing, and the index must keep
  // its old order.
  std::filesystem::create_directory(dir_ / "KZR25003.IDX.new");
  request("LOGPOST", '0', "KZR25003.IDX", 16);
  EXPECT_EQ(run().next, "LOGHOME");
  // Finding the text at position 0 means the notice starts with it; the reason that follows is
  // left open.
  EXPECT_EQ(machine_.notice().rfind("KZSORT CANNOT SORT KZR25003.IDX: ", 0), 0u)
      << machine_.notice();
  EXPECT_EQ(dir_.get("KZR25003.IDX"),
            "2       00000002"
            "1       00000001");
}

}  // namespace
}  // namespace firelog
