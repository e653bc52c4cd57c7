#include "outside/kzsort.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "shared/handover.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

TEST(SortRecords, OrdersWholeRecordsByteByByte) {
  const struct {
    const char* what;
    std::string bytes;
    int length;
    std::string expected;
  } cases[] = {
      {"short records", "cab", 1, "abc"},
      {"equal records stay together", "BBAABBAA", 2, "AAAABBBB"},
      {"trailing partial record stays at the end", "ccbbaaZ", 2, "aabbccZ"},
      {"a lone record and its tail", "zzzA", 3, "zzzA"},
      {"length 0 sorts nothing", "cba", 0, "cba"},
      {"record longer than the file", "cba", 4, "cba"},
      {"empty", "", 5, ""},
      // Index entries: a key, then the record number; the key decides.
      {"keys that agree in their first eight bytes",
       "1234  00AB000002"
       "1234  00AA000009"
       "1234  00AB000001",
       16,
       "1234  00AA000009"
       "1234  00AB000001"
       "1234  00AB000002"},
      {"report numbers compared as text",
       "10      00"
       "9       00"
       "1       01",
       10,
       "1       01"
       "10      00"
       "9       00"},
      {"bytes above 7Fh sort after the others",
       "\xE9"
       "A"
       "z"
       "\x80",
       1,
       "Az"
       "\x80"
       "\xE9"},
      {"difference in the last byte of a long record",
       "xxxxxxxxxxb"
       "xxxxxxxxxxa",
       11,
       "xxxxxxxxxxa"
       "xxxxxxxxxxb"},
  };
  for (const auto& c : cases) {
    std::string bytes = c.bytes;
    sort_records(bytes, c.length);
    EXPECT_EQ(bytes, c.expected) << c.what;
  }
}

TEST(SortFile, SortsInPlaceAndKeepsTheTail) {
  TempDir dir;
  dir.write("KZR25003.IDX",
            "2       00000002"
            "1       00000001"
            "\r\n");
  ASSERT_TRUE(sort_file(Directory(dir.path()), "KZR25003.IDX", 16).is_ok());
  EXPECT_EQ(dir.get("KZR25003.IDX"),
            "1       00000001"
            "2       00000002"
            "\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "KZR25003.IDX.new"));
}

TEST(SortFile, MissingFileIsAnEmptyFileAndStaysMissing) {
  TempDir dir;
  Directory data(dir.path());
  ASSERT_TRUE(sort_file(data, "KZR25004.IDX", 19).is_ok());
  EXPECT_FALSE(data.exists("KZR25004.IDX"));
  dir.write("KZR25002.IDX", "");
  ASSERT_TRUE(sort_file(data, "KZR25002.IDX", 21).is_ok());
  EXPECT_EQ(dir.get("KZR25002.IDX"), "");
}

TEST(SortFile, FailedWriteKeepsTheOldContent) {
  TempDir dir;
  dir.write("KZR25001.IDX", "BBBBBBBBBBBBBAAAAAAAAAAAAA");
  // A directory where the sorted file would be written beside the original.
  std::filesystem::create_directory(dir / "KZR25001.IDX.new");
  Status s = sort_file(Directory(dir.path()), "KZR25001.IDX", 13);
  EXPECT_EQ(s.code(), Status::Code::kIOError);
  EXPECT_EQ(dir.get("KZR25001.IDX"), "BBBBBBBBBBBBBAAAAAAAAAAAAA");
}

class KzSortTest : public ::testing::Test {
 protected:
  void request(std::string_view next, char point, std::string_view file, int length) {
    dir_.write("KZSORTK.DAT",
               encode_sort_request({std::string(next), point, std::string(file), length}));
  }
  Chain run() { return KzSort(machine_).run(); }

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

TEST_F(KzSortTest, ResumeMarkerOfLengthZeroSortsNothing) {
  dir_.write("LOGTOOLS", "zyx");
  request("LOGTOOLS", '1', "LOGTOOLS", 0);
  EXPECT_EQ(run().next, "LOGTOOLS");
  EXPECT_EQ(dir_.get("LOGTOOLS"), "zyx");
}

TEST_F(KzSortTest, MissingSortFileStillChainsOn) {
  request("LOGPOST", '0', "KZR25004.IDX", 19);
  EXPECT_EQ(run().next, "LOGPOST");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "KZR25004.IDX"));
}

TEST_F(KzSortTest, WithoutAUsableRequestNothingIsSortedAndTheMenuShowsWhy) {
  const std::string unsorted = "BA";
  const struct {
    const char* what;
    std::optional<std::string> request;
    const char* notice;
  } cases[] = {
      {"no request", std::nullopt, "KZSORT: NO SORT REQUEST IS PENDING - NOTHING SORTED"},
      {"empty request", "", "KZSORT: NO SORT REQUEST IS PENDING - NOTHING SORTED"},
      {"short request", "LOGPRINT  2KZR25002.RDX",
       "KZSORT: KZSORTK.DAT HOLDS 23 BYTES, NOT A WHOLE REQUEST OF 50 - NOTHING SORTED"},
      {"request sorting itself", encode_sort_request({"LOGPRINT", '2', "KZSORTK.DAT", 1}),
       "KZSORT: KZSORTK.DAT NAMES ITSELF AS THE FILE TO SORT - NOTHING SORTED"},
      {"path in the sort file", encode_sort_request({"LOGPRINT", '2', "../SORTME", 1}),
       "KZSORT: KZSORTK.DAT NAMES A SORT FILE WITH A PATH: \"../SORTME\" - NOTHING SORTED"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    VirtualConsole screen;
    FilePrinter printer(dir / "PRINTER.TXT");
    Machine machine(screen, printer, Directory(dir / "data"));
    std::filesystem::create_directory(dir / "data");
    dir.write("SORTME", unsorted);
    dir.write("data/SORTME", unsorted);
    if (c.request) dir.write("data/KZSORTK.DAT", *c.request);

    Chain chain = KzSort(machine).run();

    EXPECT_EQ(chain.next, "LOGHOME") << c.what;
    EXPECT_EQ(machine.notice(), c.notice) << c.what;
    EXPECT_LE(machine.notice().size(), 80u) << c.what;
    EXPECT_EQ(dir.get("SORTME"), unsorted) << c.what;
    EXPECT_EQ(dir.get("data/SORTME"), unsorted) << c.what;
    EXPECT_EQ(dir.get("data/KZSORTK.DAT"), c.request) << c.what;
  }
}

TEST_F(KzSortTest, SortThatCannotBeWrittenRunsTheMenuWithTheReason) {
  dir_.write("KZR25003.IDX",
             "2       00000002"
             "1       00000001");
  std::filesystem::create_directory(dir_ / "KZR25003.IDX.new");
  request("LOGPOST", '0', "KZR25003.IDX", 16);
  EXPECT_EQ(run().next, "LOGHOME");
  EXPECT_EQ(machine_.notice().rfind("KZSORT CANNOT SORT KZR25003.IDX: ", 0), 0u)
      << machine_.notice();
  EXPECT_EQ(dir_.get("KZR25003.IDX"),
            "2       00000002"
            "1       00000001");
}

}  // namespace
}  // namespace firelog
