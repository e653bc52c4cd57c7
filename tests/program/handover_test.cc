/*
 * Checks the record in KZSORTK.DAT through which one program asks for a sort and names the program
 * and return point to resume at. The encoder and decoder are tested on plain bytes first, then the
 * functions on the file: read_request leaves it in place, while take_return_point and
 * discard_request delete it. request_sort comes last; it writes the record and returns a chain to
 * KZSORT, or to LOGHOME when the write fails. kLogprintRequest is the shared reference record, so
 * a change of layout has to begin there.
 */
#include "program/handover.h"

#include <gtest/gtest.h>

#include "platform/printer.h"
#include "platform/virtual_console.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::RecordBytes;
using testing::TempDir;

// Has to stay above kLogprintRequest, which is built from it at start-up: objects at namespace
// scope in one file are initialized in the order they are defined.
const std::string kBlanks21(21, ' ');

// The request LOGPRINT writes after building its personnel indexes, as the
// bytes of the record: "LOGPRINT" in 10, "2", "KZR25002.RDX" in 14, 24 as a
// real, 21 reserved blanks.
const std::string kLogprintRequest = std::string("LOGPRINT  ") + "2" + "KZR25002.RDX  " +
                                     std::string("\x00\x00\x40\x85", 4) + kBlanks21;

TEST(SortRequest, EncodesTheRecordByteForByte) {
  std::string record = encode_sort_request({"LOGPRINT", '2', "KZR25002.RDX", 24});
  EXPECT_EQ(record, kLogprintRequest);
  // 10 + 1 + 14 + 4 + 21 = 50 bytes.
  EXPECT_EQ(record.size(), 50u);
}

TEST(SortRequest, DecodesTheRecord) {
  SortRequest request;
  ASSERT_TRUE(decode_sort_request(kLogprintRequest, &request).is_ok());
  // The names come back without the blanks that fill their fields: 8 of 10 positions are used by
  // LOGPRINT and 12 of 14 by KZR25002.RDX.
  EXPECT_EQ(request, (SortRequest{"LOGPRINT", '2', "KZR25002.RDX", 24}));
}

// The last byte is the exponent, offset by 129, and the byte before it holds the top of the
// fraction, its leading 1 left out. For 24, 0x85 gives 2^4 = 16 and 0x40 of 0x80 gives 1.5, and 16
// * 1.5 = 24. Zero is four zero bytes.
TEST(SortRequest, RecordLengthIsAFourByteReal) {
  static const struct {
    int length;
    const char* real;
  } cases[] = {
      {24, "\x00\x00\x40\x85"}, {23, "\x00\x00\x38\x85"}, {0, "\x00\x00\x00\x00"},
      {65, "\x00\x00\x02\x87"}, {13, "\x00\x00\x50\x84"}, {1, "\x00\x00\x00\x81"},
  };
  for (const auto& c : cases) {
    std::string record = encode_sort_request({"KZA27004", '2', "KZR25006.DAT", c.length});
    // Offset 25 follows the 10 + 1 + 14 bytes before the length. The explicit size 4 is needed
    // because the real begins with zero bytes, where a plain C string would end.
    EXPECT_EQ(record.substr(25, 4), std::string(c.real, 4)) << c.length;
    SortRequest back;
    ASSERT_TRUE(decode_sort_request(record, &back).is_ok()) << c.length;
    EXPECT_EQ(back.record_length, c.length);
  }
}

TEST(SortRequest, LongNamesAreCutToTheirFields) {
  std::string record = encode_sort_request({"ABCDEFGHIJKL", '1', "ABCDEFGHIJKLMNOPQ", 13});
  // Twelve letters are cut to ten, so the return point still stands at offset 10 and the sort file
  // at offset 11.
  EXPECT_EQ(record.substr(0, 11), "ABCDEFGHIJ1");
  EXPECT_EQ(record.substr(11, 14), "ABCDEFGHIJKLMN");
}

TEST(SortRequest, DamagedRecordsAreCorruption) {
  // Gives a copy of the good record with the bytes at one place overwritten. Positions count from
  // 1 here, so position 26 is the offset 25 used with substr above.
  auto with = [](int position, std::string_view bytes) {
    return RecordBytes(kLogprintRequest).put(position, bytes).str();
  };
  static const std::string_view kOneAndAHalf("\x00\x00\x40\x81", 4);
  static const std::string_view kMinusTwentyFour("\x00\x00\xC0\x85", 4);
  static const std::string_view kForty000("\x00\x40\x1C\x90", 4);
  // Each case spoils one thing in a record that is otherwise good, so a failure points at the one
  // check concerned. The replacement names are filled with blanks to the whole field; a shorter
  // one would leave the tail of the old name behind it. A sort file has to be a plain name: a
  // parent directory, a relative path and an absolute path are all refused.
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"short", kLogprintRequest.substr(0, 49)},  {"fraction", with(26, kOneAndAHalf)},
      {"negative", with(26, kMinusTwentyFour)},   {"too long", with(26, kForty000)},
      {"no next program", with(1, "          ")}, {"no sort file", with(12, "              ")},
      {"parent", with(12, "..            ")},     {"path", with(12, "../KZR25002.RD")},
      {"absolute", with(12, "/etc/passwd   ")},
  };
  for (const auto& c : cases) {
    SortRequest request;
    Status s = decode_sort_request(c.record, &request);
    EXPECT_EQ(s.code(), Status::Code::kCorruption) << c.what;
    // The decoder gets bytes and no file name, yet its message names the file they belong to.
    EXPECT_NE(s.message().find("KZSORTK.DAT"), std::string::npos) << s.message();
  }
}

TEST(SortRequest, ResumeMarkerNamesTheProgramAsSortFile) {
  TempDir dir;
  ASSERT_TRUE(write_resume_marker(Directory(dir.path()), "LOGTOOLS", 1).is_ok());
  // The program stands in both name fields, and the record length is 0, which is four zero bytes.
  EXPECT_EQ(dir.get("KZSORTK.DAT"),
            std::string("LOGTOOLS  1LOGTOOLS      ") + std::string(4, '\0') + kBlanks21);
}

TEST(ReadRequest, NothingPendingWithoutAFileOrWithAnEmptyOne) {
  TempDir dir;
  Directory data(dir.path());
  std::optional<SortRequest> request;
  EXPECT_TRUE(read_request(data, &request).is_ok());
  EXPECT_FALSE(request);
  // An empty file counts as no request and not as a damaged one, unlike a file of a few bytes.
  dir.write("KZSORTK.DAT", "");
  EXPECT_TRUE(read_request(data, &request).is_ok());
  EXPECT_FALSE(request);
}

TEST(ReadRequest, ReadsThePendingRequestAndLeavesTheFile) {
  TempDir dir;
  dir.write("KZSORTK.DAT", kLogprintRequest);
  std::optional<SortRequest> request;
  ASSERT_TRUE(read_request(Directory(dir.path()), &request).is_ok());
  ASSERT_TRUE(request);
  EXPECT_EQ(request->sort_file, "KZR25002.RDX");
  EXPECT_EQ(dir.get("KZSORTK.DAT"), kLogprintRequest);
}

TEST(ReadRequest, ShortFileIsCorruption) {
  TempDir dir;
  // These 11 bytes reach as far as the return point, which would be enough for take_return_point;
  // read_request needs the whole record.
  dir.write("KZSORTK.DAT", "LOGPRINT  2");
  std::optional<SortRequest> request;
  EXPECT_EQ(read_request(Directory(dir.path()), &request).code(), Status::Code::kCorruption);
  EXPECT_FALSE(request);
}

TEST(TakeReturnPoint, GivesTheDigitOnceAndDeletesTheFile) {
  // Only position 11 matters here: the marker without its reserved blanks and the records of 25
  // bytes still give their digit. A 0 is a return point of its own and differs from a blank, which
  // gives none.
  const struct {
    const char* what;
    std::optional<std::string> file;
    std::optional<int> expected;
  } cases[] = {
      {"no file", std::nullopt, std::nullopt},
      {"empty file", "", std::nullopt},
      {"sort request", kLogprintRequest, 2},
      {"resume marker", std::string("LOGTOOLS  1LOGTOOLS      ") + std::string(4, '\0'), 1},
      {"return point 0", std::string("KZA27009  0KZR25007.DAT  "), 0},
      {"blank return point", std::string("LOGPRINT   KZR25002.RDX  "), std::nullopt},
      {"too short to hold one", std::string("LOGPRINT"), std::nullopt},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Directory data(dir.path());
    if (c.file) dir.write("KZSORTK.DAT", *c.file);
    // Starts as a failure, so that the check below proves the call has set it to ok, also when
    // there was no file.
    Status status = Status::io_error("not set");
    EXPECT_EQ(take_return_point(data, &status), c.expected) << c.what;
    EXPECT_TRUE(status.is_ok()) << c.what;
    EXPECT_FALSE(data.exists("KZSORTK.DAT")) << c.what;
    // The file is gone after the first call, so a return point cannot be acted on twice.
    EXPECT_EQ(take_return_point(data), std::nullopt) << c.what << ", taken twice";
  }
}

TEST(DiscardRequest, DeletesAnyRequest) {
  TempDir dir;
  Directory data(dir.path());
  // Nothing is on disk yet: discarding a request that does not exist succeeds.
  EXPECT_TRUE(discard_request(data).is_ok());
  dir.write("KZSORTK.DAT", kLogprintRequest);
  EXPECT_TRUE(discard_request(data).is_ok());
  EXPECT_FALSE(data.exists("KZSORTK.DAT"));
}

// The order of the members matters: printer_ and machine_ are initialized from the ones declared
// above them.
class RequestSortTest : public ::testing::Test {
 protected:
  TempDir dir_;
  VirtualConsole screen_;
  FilePrinter printer_{dir_ / "PRINTER.TXT"};
  Machine machine_{screen_, printer_, Directory(dir_.path())};
};

TEST_F(RequestSortTest, WritesTheRequestShowsPleaseWaitAndChainsToKzsort) {
  screen_.move(3, 3);
  screen_.write("OLD SCREEN");
  Chain chain = request_sort(machine_, "LOGPRINT", 2, "KZR25002.RDX", 24);
  EXPECT_EQ(chain.next, "KZSORT");
  EXPECT_FALSE(chain.sign_off);
  EXPECT_EQ(dir_.get("KZSORTK.DAT"), kLogprintRequest);
  testing::expect_please_wait_screen(screen_);
}

TEST_F(RequestSortTest, LeavesTheScreenOfACallerThatShowsPleaseWaitItself) {
  screen_.move(12, 36);
  screen_.write("PLEASE WAIT");
  screen_.move(1, 1);
  screen_.write("KZS25020");
  // Return point 0 is written as the digit 0, not as a blank. With please_wait_shown set, the
  // program name in row 1 has to survive the call.
  request_sort(machine_, "LOGPOST", 0, "KZR25002.IDX", 21, /*please_wait_shown=*/true);
  EXPECT_EQ(screen_.text_at(1, 1, 8), "KZS25020");
  // The 29 bytes are 10 + 1 + 14 + 4, given as a size because the real holds zero bytes; the blank
  // added is the first reserved one.
  EXPECT_EQ(dir_.get("KZSORTK.DAT")->substr(0, 30),
            std::string("LOGPOST   0KZR25002.IDX  \x00\x00\x28\x85", 29) + " ");
}

TEST_F(RequestSortTest, ReplacesARequestLeftOnDisk) {
  // Longer than the 50 bytes of a request, so a write that did not shorten the file would leave
  // some of the old bytes at its end.
  dir_.write("KZSORTK.DAT", std::string(80, 'x'));
  request_sort(machine_, "LOGPRINT", 2, "KZR25002.RDX", 24);
  EXPECT_EQ(dir_.get("KZSORTK.DAT"), kLogprintRequest);
}

TEST(RequestSort, UnwritableRequestRunsTheMenuWithTheReason) {
  TempDir dir;
  VirtualConsole screen;
  FilePrinter printer(dir / "PRINTER.TXT");
  // This directory is never created, so the write of KZSORTK.DAT fails.
  Machine machine(screen, printer, Directory(dir / "not-there"));
  Chain chain = request_sort(machine, "LOGPRINT", 2, "KZR25002.RDX", 24);
  EXPECT_EQ(chain.next, "LOGHOME");
  // The file left unsorted, and the reason in the suite's words.
  EXPECT_TRUE(machine.notice().starts_with("KZR25002.RDX NOT SORTED: ")) << machine.notice();
  EXPECT_TRUE(machine.notice().ends_with(": NOT FOUND")) << machine.notice();
}

}  // namespace
}  // namespace firelog
