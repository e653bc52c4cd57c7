/*
 * Holds the file layer to one list of promises on two file systems, the machine's own and one in
 * memory, so that code tried out in memory can count on the same behaviour on disk. A table pairs
 * each promise with a check, and a parameterized test runs the table once per file system, giving
 * every check a new, empty place. Further tests plant links, FIFOs and directories on the
 * machine's file system, where a file of the suite should be. The rest drive the in-memory one
 * through failed reads and writes, a full disk, a stopped process and a power cut. Those faults
 * are set after the starting files are in place, because the count of reads or writes runs from
 * the call that sets it.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/directory_lock.h"
#include "platform/mem_file_system.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

// A directory to try the promises on: a temporary one on the machine's file
// system, or one of a file system in memory. Each case also gets a second,
// empty directory of the same file system (a diskette, say).
struct Place {
  // Places are held through a pointer to this base, so the destructor must be virtual for the
  // directories of the derived place to be destroyed with it.
  virtual ~Place() = default;
  // Called anew for nearly every step of a check, so each call must lead to the same directory: a
  // file written through one result is read back through the next.
  virtual Directory dir() = 0;
  virtual Directory other() = 0;
};

struct RealPlace : Place {
  TempDir data;
  TempDir diskette;
  Directory dir() override { return data.dir(); }
  Directory other() override { return diskette.dir(); }
};

// Both directories lie in the one member file system. Checks keep a reference to it after the
// Directory they got it from is gone, which holds because the place outlives the check.
struct MemPlace : Place {
  MemFileSystem files;
  MemPlace() {
    // EXPECT and not ASSERT, here and in the fixture further down: a fatal assertion returns from
    // the function, which a constructor cannot do with a value.
    EXPECT_TRUE(files.create_directories("/data").is_ok());
    EXPECT_TRUE(files.create_directories("/diskette/A").is_ok());
  }
  Directory dir() override { return Directory(files, "/data"); }
  Directory other() override { return Directory(files, "/diskette/A"); }
};

// A fatal failure in here returns from put alone. The caller runs on without the file, so look at
// the first failure reported, not the last.
void put(const Directory& dir, std::string_view name, std::string_view bytes) {
  ASSERT_TRUE(dir.write_all(name, bytes).is_ok()) << name;
}

std::string read(const Directory& dir, std::string_view name) {
  return dir.read_all(name).value_or("<none>");
}

// A promise in words, shown with any failure, and the check that tries it. The check returns
// nothing, as the ASSERT macros inside it require.
struct ContractCase {
  const char* promise;
  std::function<void(Place&)> check;
};

// The checks use the same file names again and again and many rely on starting empty, so a new one
// must not count on anything an earlier one left. Where a check fails at an ASSERT, only the rest
// of that check is skipped.
const ContractCase kContract[] = {
    {"an output the user names is written whole, appended to, or checked, like a file of the "
     "suite where it is a regular file or none",
     [](Place& p) {
       FileSystem& files = p.dir().files();
       const auto out = p.dir().path("export.json");
       // Checking an output must leave no trace: no file is made where there was none, and further
       // down the bytes of an existing file stay as they were.
       ASSERT_TRUE(files.check_output(out).is_ok());
       EXPECT_EQ(files.kind_of(out), PathKind::kNone);
       ASSERT_TRUE(files.write_output(out, "first").is_ok());
       ASSERT_TRUE(files.write_output(out, "whole").is_ok());
       EXPECT_EQ(read(p.dir(), "export.json"), "whole");
       ASSERT_TRUE(files.check_output(out).is_ok());
       EXPECT_EQ(read(p.dir(), "export.json"), "whole");
       ASSERT_TRUE(files.append_output(out, "+more").is_ok());
       EXPECT_EQ(read(p.dir(), "export.json"), "whole+more");
       std::unique_ptr<OpenFile> printer;
       ASSERT_TRUE(files.open_output(p.dir().path("PRINTER.TXT"), printer).is_ok());
       ASSERT_TRUE(printer->append("LINE\n").is_ok());
       // Destroys the open file before its bytes are read back, so the check asks only for what is
       // there once the output is closed.
       printer.reset();
       EXPECT_EQ(read(p.dir(), "PRINTER.TXT"), "LINE\n");
       // The root is a directory, so there is nothing to append to and the call has to fail.
       EXPECT_FALSE(files.append_output(p.dir().root(), "x").is_ok());
     }},
    {"an input the user names is read whole up to its limit, and refused beyond it",
     [](Place& p) {
       FileSystem& files = p.dir().files();
       put(p.dir(), "keys", "{F1}{F1}");
       std::string text;
       // The limit is inclusive: the text is 8 bytes, so a limit of 8 lets it through and 7
       // refuses it. The refusal also empties the string, which still held the text of the read
       // before.
       ASSERT_TRUE(files.read_input(p.dir().path("keys"), text, 8).is_ok());
       EXPECT_EQ(text, "{F1}{F1}");
       Status s = files.read_input(p.dir().path("keys"), text, 7);
       EXPECT_FALSE(s.is_ok());
       EXPECT_EQ(text, "");
       EXPECT_TRUE(files.read_input(p.dir().path("none"), text, 8).is_not_found());
     }},
    {"a file of a kind that is never long is refused, unread, when it is",
     [](Place& p) {
       put(p.dir(), "KZSORTK.DAT", std::string(60, 'x'));
       std::string text = "kept";
       // 60 bytes against a limit of 50 is reported as corruption, not as an I/O error, and the
       // caller's old text is cleared. With the limit at 60 the same file is read.
       Status s = p.dir().read_whole("KZSORTK.DAT", text, 50);
       EXPECT_EQ(s.code(), Status::Code::kCorruption) << s.message();
       EXPECT_EQ(text, "");
       ASSERT_TRUE(p.dir().read_whole("KZSORTK.DAT", text, 60).is_ok());
       EXPECT_EQ(text.size(), 60u);
     }},
    {"opening a file that is not there creates it empty",
     [](Place& p) {
       RecordFile file;
       ASSERT_TRUE(p.dir().open("KZR25002.DAT", 60, file).is_ok());
       EXPECT_TRUE(p.dir().exists("KZR25002.DAT"));
       EXPECT_EQ(file.length(), 0u);
       EXPECT_EQ(file.record_count(), 0);
       EXPECT_EQ(read(p.dir(), "KZR25002.DAT"), "");
     }},
    {"a file cannot be opened in a directory that is not there",
     [](Place& p) {
       RecordFile file;
       // Making a missing file does not stretch to making its directory. The record file stays
       // closed after the failure, so a caller can ask it.
       EXPECT_FALSE(p.dir().at(p.dir().root() / "none").open("KZR25002.DAT", 60, file).is_ok());
       EXPECT_FALSE(file.is_open());
     }},
    {"a read beyond the last whole record, the partial tail included, reads nothing and leaves "
     "what the caller held",
     [](Place& p) {
       put(p.dir(), "KZR25001.DAT", "AAAABBBBCC");
       RecordFile file;
       // Ten bytes in records of 4 make two whole records and a tail of 2. Record 2 is bytes 4 to
       // 7, "BBBB"; the "CC" after it is not counted.
       ASSERT_TRUE(p.dir().open("KZR25001.DAT", 4, file).is_ok());
       EXPECT_EQ(file.record_count(), 2);
       std::string out;
       EXPECT_TRUE(file.read(2, out).is_ok());
       EXPECT_EQ(out, "BBBB");
       // Records count from 1, so 0 lies before the first. Record 3 would start at byte 8, where
       // only 2 of its 4 bytes exist, and record 4 at byte 12, past the end.
       for (int r : {0, 3, 4}) {
         out = "kept";
         EXPECT_TRUE(file.read(r, out).is_not_found()) << r;
         EXPECT_EQ(out, "kept") << r;
       }
     }},
    {"a record written within the file changes only the bytes given; one written beyond the end "
     "is written whole, blank-filled",
     [](Place& p) {
       put(p.dir(), "KZR25001.DAT", "AAAABBBB");
       RecordFile file;
       ASSERT_TRUE(p.dir().open("KZR25001.DAT", 4, file).is_ok());
       // Record 1 exists, so only its first two bytes change and "AAAA" becomes "xyAA". Record 3
       // starts at byte 8, the end of the file, so "z" is filled up to 4 bytes and the file grows
       // to 12.
       ASSERT_TRUE(file.write(1, "xy").is_ok());
       ASSERT_TRUE(file.write(3, "z").is_ok());
       ASSERT_TRUE(file.sync().is_ok());
       EXPECT_EQ(read(p.dir(), "KZR25001.DAT"), "xyAABBBBz   ");
       EXPECT_EQ(file.record_count(), 3);
       EXPECT_FALSE(file.write(0, "q").is_ok());
     }},
    {"bytes written past the end of a file leave zero bytes in the gap",
     [](Place& p) {
       std::unique_ptr<OpenFile> file;
       ASSERT_TRUE(p.dir().files().open(p.dir().path("KZR25001.DAT"), file).is_ok());
       // Starting at byte 3 of an empty file leaves bytes 0 to 2 as zeros and a length of 5; the
       // append then goes to byte 5 and makes it 6.
       ASSERT_TRUE(file->write_at(3, "ab").is_ok());
       ASSERT_TRUE(file->append("c").is_ok());
       EXPECT_EQ(file->length(), 6u);
       std::string out;
       // Asks for 10 bytes where 4 are left from byte 2 on: the read succeeds with those 4. The
       // expected string is given its length because it begins with a zero byte.
       ASSERT_TRUE(file->read_at(2, 10, out).is_ok());
       EXPECT_EQ(out, std::string("\0abc", 4));
     }},
    {"length is the bytes of the file, 0 for one that is not there",
     [](Place& p) {
       put(p.dir(), "KZR25003.DAT", "12345");
       // Through a Directory, a missing file and an empty one both have length 0. A caller that
       // must tell them apart asks the file system, which says not found.
       EXPECT_EQ(p.dir().length("KZR25003.DAT"), 5u);
       EXPECT_EQ(p.dir().length("KZR25004.DAT"), 0u);
       std::uint64_t bytes = 9;
       EXPECT_TRUE(p.dir().files().length(p.dir().path("KZR25004.DAT"), bytes).is_not_found());
     }},
    {"removing a file that is not there is no error; a removed file is gone",
     [](Place& p) {
       EXPECT_TRUE(p.dir().remove("DELREC.DAT").is_ok());
       put(p.dir(), "DELREC.DAT", "1 0 0 0 0 0 0 1 0 0");
       ASSERT_TRUE(p.dir().remove("DELREC.DAT").is_ok());
       EXPECT_FALSE(p.dir().exists("DELREC.DAT"));
     }},
    {"a rename replaces the file of the new name; a file that is not there cannot be renamed",
     [](Place& p) {
       put(p.dir(), "KZR25002.TMP", "new");
       put(p.dir(), "KZR25002.DAT", "old records");
       ASSERT_TRUE(p.dir().rename("KZR25002.TMP", "KZR25002.DAT").is_ok());
       EXPECT_EQ(read(p.dir(), "KZR25002.DAT"), "new");
       EXPECT_FALSE(p.dir().exists("KZR25002.TMP"));
       // The work file's name went with the first rename, so the second has no source. It must
       // fail without harming the file that already has the new name.
       EXPECT_FALSE(p.dir().rename("KZR25002.TMP", "KZR25002.DAT").is_ok());
       EXPECT_EQ(read(p.dir(), "KZR25002.DAT"), "new");
     }},
    {"a file keeps what it holds for one that has it open while it is removed",
     [](Place& p) {
       put(p.dir(), "KZR25002.IDX", "ENTRY");
       RecordFile file;
       ASSERT_TRUE(p.dir().open("KZR25002.IDX", 5, file).is_ok());
       // The name goes at once, but the open record file still reads its record. Code that
       // replaces or removes a file can therefore do so while a reader has it open.
       ASSERT_TRUE(p.dir().remove("KZR25002.IDX").is_ok());
       std::string out;
       EXPECT_TRUE(file.read(1, out).is_ok());
       EXPECT_EQ(out, "ENTRY");
       EXPECT_FALSE(p.dir().exists("KZR25002.IDX"));
     }},
    {"reading a whole file tells a file that is not there from one that cannot be read, and "
     "never hands back part of a file as all of it",
     [](Place& p) {
       put(p.dir(), "KZR25003.DAT", "abc");
       // A directory with the file's name plays the file that exists but cannot be read. It does
       // so on both file systems and needs no permissions to be changed.
       ASSERT_TRUE(p.dir().files().create_directories(p.dir().path("KZR25002.DAT")).is_ok());
       std::string out = "stale";
       EXPECT_TRUE(p.dir().read_whole("KZR25003.DAT", out).is_ok());
       EXPECT_EQ(out, "abc");
       Status missing = p.dir().read_whole("KZR25004.DAT", out);
       EXPECT_EQ(missing.code(), Status::Code::kNotFound);
       EXPECT_EQ(out, "");
       // Set again because the failure before has already emptied it; otherwise the next check for
       // an empty string would prove nothing.
       out = "stale";
       Status unreadable = p.dir().read_whole("KZR25002.DAT", out);
       EXPECT_EQ(unreadable.code(), Status::Code::kIOError) << unreadable.message();
       EXPECT_EQ(out, "");
       EXPECT_FALSE(p.dir().read_all("KZR25002.DAT").has_value());
       // To a Directory, a name held by a directory is not an existing file, even though reading
       // it gives an I/O error and not "not found".
       EXPECT_FALSE(p.dir().exists("KZR25002.DAT"));
     }},
    {"viewing a whole file, small or large, gives all its bytes, says not_found and io_error as "
     "reading does, and keeps the bytes the file had when it is replaced or removed",
     [](Place& p) {
       // 300,000 bytes are mapped on the machine's file system, 5 are read.
       std::string large(300000, ' ');
       // The letters A to W repeat every 23 bytes. A block put 4,096 bytes out of place would be
       // two letters off (4,096 is 178 times 23, plus 2), so misplaced pages show, which a single
       // repeated letter would hide.
       for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('A' + i % 23);
       put(p.dir(), "KZR25003.DAT", large);
       put(p.dir(), "KZR25004.DAT", "small");
       ASSERT_TRUE(p.dir().files().create_directories(p.dir().path("KZR25002.DAT")).is_ok());
       FileView big, little;
       ASSERT_TRUE(p.dir().view_whole("KZR25003.DAT", big).is_ok());
       ASSERT_TRUE(p.dir().view_whole("KZR25004.DAT", little).is_ok());
       // Compared inside EXPECT_TRUE, so that a mismatch does not print 300,000 bytes.
       EXPECT_TRUE(big.view() == large);
       EXPECT_EQ(little.view(), "small");
       // The view is still open here. Its bytes stay only if the new content goes into a new file
       // that takes over the name: a mapping would see a file overwritten or cut short in place.
       put(p.dir(), "KZR25003.DAT", "new content");
       ASSERT_TRUE(p.dir().remove("KZR25004.DAT").is_ok());
       EXPECT_TRUE(big.view() == large);
       EXPECT_EQ(little.view(), "small");
       // The bytes have to move with the view. From here on only the new owner is asked, not the
       // one moved from.
       FileView moved = std::move(big);
       EXPECT_TRUE(moved.view() == large);
       FileView out;
       EXPECT_EQ(p.dir().view_whole("KZR25004.DAT", out).code(), Status::Code::kNotFound);
       EXPECT_TRUE(out.empty());
       Status unreadable = p.dir().view_whole("KZR25002.DAT", out);
       EXPECT_EQ(unreadable.code(), Status::Code::kIOError) << unreadable.message();
       EXPECT_TRUE(out.empty());
       // An empty file succeeds with an empty view, the same view the two failures above leave.
       // Only the status tells them apart.
       put(p.dir(), "KZR25001.DAT", "");
       ASSERT_TRUE(p.dir().view_whole("KZR25001.DAT", out).is_ok());
       EXPECT_TRUE(out.empty());
     }},
    {"writing a whole file replaces what it held, and leaves no file beside it",
     [](Place& p) {
       put(p.dir(), "DELREC.DAT", "a much longer old content");
       // Shorter than the old content, so bytes left over from it would show at the end.
       put(p.dir(), "DELREC.DAT", "short");
       EXPECT_EQ(read(p.dir(), "DELREC.DAT"), "short");
       std::vector<std::string> names;
       ASSERT_TRUE(p.dir().list(names).is_ok());
       // Any work file used on the way would be listed here if it had been left behind.
       EXPECT_EQ(names, std::vector<std::string>{"DELREC.DAT"});
     }},
    {"appending to a text file creates it, then adds at its end",
     [](Place& p) {
       ASSERT_TRUE(p.dir().append("CHAIN.LOG", "LOGHOME\n").is_ok());
       ASSERT_TRUE(p.dir().append("CHAIN.LOG", "LOGPOST\n").is_ok());
       EXPECT_EQ(read(p.dir(), "CHAIN.LOG"), "LOGHOME\nLOGPOST\n");
     }},
    {"a listing names the files of the directory in byte order, not its directories",
     [](Place& p) {
       put(p.dir(), "KZR25003.DAT", "");
       put(p.dir(), "KZR25002.TMP", "x");
       put(p.dir(), "EOD25.DAT", "x");
       // The directory and the file inside it must both stay out of the listing, which neither
       // names directories nor goes down into them.
       ASSERT_TRUE(p.dir().files().create_directories(p.dir().path("diskettes/A")).is_ok());
       put(p.dir().at(p.dir().path("diskettes/A")), "KZR25003.BUP", "x");
       std::vector<std::string> names;
       ASSERT_TRUE(p.dir().list(names).is_ok());
       // The files were made in another order than this, so the order comes from the listing
       // itself.
       EXPECT_EQ(names, (std::vector<std::string>{"EOD25.DAT", "KZR25002.TMP", "KZR25003.DAT"}));
       // A directory that is not there is an error and not an empty listing, so a caller cannot
       // take a wrong path for a directory without files.
       EXPECT_FALSE(p.dir().at(p.dir().root() / "none").list(names).is_ok());
     }},
    {"directories are made with their parents; a file in the way fails",
     [](Place& p) {
       FileSystem& files = p.dir().files();
       ASSERT_TRUE(files.create_directories(p.dir().path("diskettes/B/1")).is_ok());
       EXPECT_TRUE(files.is_directory(p.dir().path("diskettes/B")));
       EXPECT_TRUE(files.is_directory(p.dir().path("diskettes/B/1")));
       // Making a directory that exists already succeeds, so callers need not look first.
       EXPECT_TRUE(files.create_directories(p.dir().path("diskettes/B")).is_ok());
       put(p.dir(), "KZR25003.DAT", "x");
       EXPECT_FALSE(files.create_directories(p.dir().path("KZR25003.DAT")).is_ok());
       EXPECT_FALSE(files.is_directory(p.dir().path("KZR25003.DAT")));
     }},
    {"a file that cannot be read copies nothing; one that can is copied byte for byte",
     [](Place& p) {
       ASSERT_TRUE(p.dir().files().create_directories(p.dir().path("KZR25002.DAT")).is_ok());
       EXPECT_FALSE(p.dir().copy_to("KZR25002.DAT", p.other(), "KZR25002.DAT").is_ok());
       // The source fails before anything appears at the target, so a failed copy leaves no empty
       // file there that could pass for a good one.
       EXPECT_FALSE(p.other().exists("KZR25002.DAT"));
       // A zero byte, a byte above 127 and a space, which a copy made as text could lose or
       // change. The length is given because the string would otherwise end at its first byte.
       put(p.dir(), "KZR25003.DAT", std::string("\0\x81 x", 4));
       ASSERT_TRUE(p.dir().copy_to("KZR25003.DAT", p.other(), "KZR25003.BUP").is_ok());
       EXPECT_EQ(read(p.other(), "KZR25003.BUP"), std::string("\0\x81 x", 4));
     }},
    {"a directory is locked by one run at a time, until its lock goes",
     [](Place& p) {
       FileSystem& files = p.dir().files();
       // Held by pointer so that the lock can be let go in the middle of the check; its destructor
       // is what frees the directory.
       auto first = std::make_unique<DirectoryLock>();
       ASSERT_TRUE(first->acquire(files, p.dir().root()).is_ok());
       DirectoryLock second;
       // Both locks belong to the same process, so a lock that kept out only other processes would
       // not do. The refusal names the directory, and the refused object can be used again once
       // the first lock is gone.
       Status refused = second.acquire(files, p.dir().root());
       EXPECT_EQ(refused.code(), Status::Code::kInvalid);
       EXPECT_NE(refused.message().find(p.dir().root().string()), std::string::npos);
       first.reset();
       EXPECT_TRUE(second.acquire(files, p.dir().root()).is_ok());
       DirectoryLock elsewhere;
       EXPECT_TRUE(elsewhere.acquire(files, p.other().root()).is_ok());
     }},
    {"a directory to be locked is made with its parents first; a file in its way is told",
     [](Place& p) {
       FileSystem& files = p.dir().files();
       DirectoryLock lock;
       ASSERT_TRUE(
           lock.create_and_acquire(files, p.dir().path("new/data"), "data directory").is_ok());
       EXPECT_TRUE(files.is_directory(p.dir().path("new/data")));
       put(p.dir(), "plain", "x");
       DirectoryLock blocked;
       Status s = blocked.create_and_acquire(files, p.dir().path("plain/data"), "data directory");
       EXPECT_FALSE(s.is_ok());
       // rfind with position 0 finds the text only at the very start, so this asks that the
       // message begin with it. The cause follows the colon and is left open, as it may differ
       // between file systems.
       EXPECT_EQ(
           s.message().rfind(
               "cannot use the data directory " + p.dir().path("plain/data").string() + ": ", 0),
           0u)
           << s.message();
     }},
};

class FilesContract : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter chooses the file system: true for memory, false for the machine's. Every call
  // makes a new, empty place.
  std::unique_ptr<Place> place() const {
    if (GetParam()) return std::make_unique<MemPlace>();
    return std::make_unique<RealPlace>();
  }
};

// A single test runs the whole table. A failed check does not end the loop, and the trace says
// which promise it belongs to.
TEST_P(FilesContract, KeepsEveryPromise) {
  for (const ContractCase& c : kContract) {
    SCOPED_TRACE(c.promise);
    std::unique_ptr<Place> p = place();
    c.check(*p);
  }
}

INSTANTIATE_TEST_SUITE_P(RealAndInMemory, FilesContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InMemory" : "Real"; });

// On the machine's file system, a link, a FIFO or a directory under the
// name of a file of the suite: every way the suite reads or writes a file
// refuses it, names it and says what it is, and waits for no FIFO; the file
// a link leads to is left as it was.
TEST(FilesOfTheSuite, RefuseWhatIsNoRegularFile) {
  const struct {
    const char* planted;
    const char* reason;
  } kinds[] = {
      {"link", "Is a link, which firelog does not follow"},
      {"fifo", "Is a FIFO, not a file"},
      {"directory", "Is a directory"},
  };
  const struct {
    const char* how;
    std::function<Status(const Directory&)> use;
  } uses[] = {
      {"open",
       [](const Directory& d) {
         RecordFile file;
         return d.open("KZR25003.DAT", 4, file);
       }},
      {"read whole",
       [](const Directory& d) {
         std::string out;
         return d.read_whole("KZR25003.DAT", out);
       }},
      {"view whole",
       [](const Directory& d) {
         FileView out;
         return d.view_whole("KZR25003.DAT", out);
       }},
      {"write whole", [](const Directory& d) { return d.write_all("KZR25003.DAT", "new"); }},
      {"append", [](const Directory& d) { return d.append("KZR25003.DAT", "new"); }},
  };
  // Every kind is tried with every use, 3 times 5 pairs, each in new directories so that one use
  // cannot clear away what was planted for the next.
  for (const auto& kind : kinds) {
    for (const auto& use : uses) {
      SCOPED_TRACE(std::string(kind.planted) + ", " + use.how);
      TempDir data, elsewhere;
      elsewhere.write("important.txt", "important");
      const auto name = data / "KZR25003.DAT";
      if (std::string_view(kind.planted) == "link") {
        std::filesystem::create_symlink(elsewhere / "important.txt", name);
      } else if (std::string_view(kind.planted) == "fifo") {
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A use
        // that simply opened the name would hang the test instead of failing it.
        ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
      } else {
        std::filesystem::create_directory(name);
      }
      Status s = use.use(data.dir());
      EXPECT_FALSE(s.is_ok());
      EXPECT_NE(s.message().find(name.string() + ": " + kind.reason), std::string::npos)
          << s.message();
      EXPECT_EQ(elsewhere.read("important.txt"), "important");
      // What was planted must still hold the name. Writing a new file and renaming it over the
      // link would leave important.txt whole too, and only this line would notice. It also relies
      // on kind_of not following links.
      EXPECT_NE(real_file_system().kind_of(name), PathKind::kFile);
    }
  }
}

// A work file's name taken by a link (or a file left by a run cut off):
// the whole file is written all the same, through no link.
TEST(FilesOfTheSuite, AWorkFileIsMadeNewWhateverHoldsItsName) {
  TempDir data, elsewhere;
  elsewhere.write("important.txt", "important");
  std::filesystem::create_symlink(elsewhere / "important.txt", data / "DELREC.DAT.new");
  ASSERT_TRUE(data.dir().write_all("DELREC.DAT", "1,0,0,0,0,0,0,1,0,0\r\n").is_ok());
  EXPECT_EQ(data.read("DELREC.DAT"), "1,0,0,0,0,0,0,1,0,0\r\n");
  EXPECT_EQ(elsewhere.read("important.txt"), "important");
  // exists() follows links and important.txt is still there, so false means that the link itself
  // is gone.
  EXPECT_FALSE(std::filesystem::exists(data / "DELREC.DAT.new"));
  data.write("DELREC.DAT.new", "left by a run cut off");
  ASSERT_TRUE(data.dir().write_all("DELREC.DAT", "0,0,0,0,0,0,0,0,0,0\r\n").is_ok());
  EXPECT_EQ(data.read("DELREC.DAT"), "0,0,0,0,0,0,0,0,0,0\r\n");
}

// Each test gets its own file system in memory with an empty /data. The directories handed out all
// refer to it, so a fault set on it strikes whatever is done through them.
class MemFaults : public ::testing::Test {
 protected:
  MemFaults() { EXPECT_TRUE(files_.create_directories("/data").is_ok()); }
  Directory dir() { return Directory(files_, "/data"); }

  MemFileSystem files_;
};

TEST_F(MemFaults, AWriteMadeToFailChangesNothingAndTheNextOneWorks) {
  put(dir(), "KZR25001.DAT", "AAAA");
  RecordFile file;
  ASSERT_TRUE(dir().open("KZR25001.DAT", 4, file).is_ok());
  // Counted from here: the first write goes through, the second fails, and the fault is then
  // spent. The failed record added no bytes, so "DDDD" can still be written as record 2 at byte 4.
  files_.fail_write(2);
  EXPECT_TRUE(file.write(1, "BBBB").is_ok());
  Status failed = file.write(2, "CCCC");
  EXPECT_EQ(failed.code(), Status::Code::kIOError);
  EXPECT_EQ(read(dir(), "KZR25001.DAT"), "BBBB");
  EXPECT_TRUE(file.write(2, "DDDD").is_ok());
  EXPECT_EQ(read(dir(), "KZR25001.DAT"), "BBBBDDDD");
}

// A record that cannot be read is no end of the file: the failure names
// the file and the record, and record 2 beyond it is still there.
TEST_F(MemFaults, AReadMadeToFailIsAnErrorAndNotTheEndOfTheFile) {
  put(dir(), "KZR25001.DAT", "AAAABBBB");
  RecordFile file;
  ASSERT_TRUE(dir().open("KZR25001.DAT", 4, file).is_ok());
  files_.fail_read(2);
  std::string out = "kept";
  EXPECT_TRUE(file.read(1, out).is_ok());
  Status failed = file.read(2, out);
  EXPECT_EQ(failed.code(), Status::Code::kIOError);
  EXPECT_NE(failed.message().find("record 2 of KZR25001.DAT"), std::string::npos)
      << failed.message();
  // Still record 1: a record that fails to be read leaves the caller's string alone, just as one
  // beyond the end does.
  EXPECT_EQ(out, "AAAA");
  EXPECT_TRUE(file.read(2, out).is_ok());
  EXPECT_EQ(out, "BBBB");
  EXPECT_TRUE(file.read(3, out).is_not_found());
  files_.fail_read(1);
  EXPECT_EQ(dir().read_whole("KZR25001.DAT", out).code(), Status::Code::kIOError);
  // A piece of a file read without opening it, as a large file is read.
  files_.fail_read(1);
  EXPECT_EQ(files_.read_piece("/data/KZR25001.DAT", 4, 4, out).code(), Status::Code::kIOError);
  EXPECT_EQ(out, "");
}

// Renames and removals are writes too: the step of a rebuild that gives
// the work file the data file's name can be the one that fails.
TEST_F(MemFaults, EveryKindOfChangeCanBeTheWriteThatFails) {
  const struct {
    const char* change;
    std::function<Status(const Directory&)> make;
  } cases[] = {
      {"write_all", [](const Directory& d) { return d.write_all("A.DAT", "new"); }},
      {"append", [](const Directory& d) { return d.append("A.DAT", "more"); }},
      {"rename", [](const Directory& d) { return d.rename("A.DAT", "B.DAT"); }},
      {"remove", [](const Directory& d) { return d.remove("A.DAT"); }},
      {"open creating",
       [](const Directory& d) {
         RecordFile f;
         return d.open("C.DAT", 4, f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    // A file system for each case, not the fixture's, so that files and faults do not carry over
    // from one change to the next.
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    Directory d(files, "/data");
    put(d, "A.DAT", "old");
    files.fail_write(1);
    EXPECT_FALSE(c.make(d).is_ok());
    std::vector<std::string> names;
    ASSERT_TRUE(d.list(names).is_ok());
    // No B.DAT, no C.DAT and no work file: the failed change left nothing new behind. The same
    // change made again below then succeeds, as the fault strikes once.
    EXPECT_EQ(names, std::vector<std::string>{"A.DAT"});
    EXPECT_EQ(read(d, "A.DAT"), "old");
    EXPECT_TRUE(c.make(d).is_ok());
  }
}

TEST_F(MemFaults, AFileMadeUnwritableIsReadAsItIsWhileTheOthersAreWritten) {
  put(dir(), "KZR25003.DAT", "AAAA");
  RecordFile file;
  ASSERT_TRUE(dir().open("KZR25003.DAT", 4, file).is_ok());
  // Unlike a counted fault, this one stays: two writes in a row fail, and so does renaming the
  // file. It ends at the restart, after which the record file opened before it can write again.
  files_.fail_writes_of("/data/KZR25003.DAT");
  EXPECT_EQ(file.write(1, "BBBB").code(), Status::Code::kIOError);
  EXPECT_EQ(file.write(1, "CCCC").code(), Status::Code::kIOError);
  EXPECT_FALSE(dir().rename("KZR25003.DAT", "KZR25003.TMP").is_ok());
  EXPECT_EQ(read(dir(), "KZR25003.DAT"), "AAAA");
  EXPECT_TRUE(dir().write_all("EOD25.DAT", "1234").is_ok());
  files_.restart();
  EXPECT_TRUE(file.write(1, "DDDD").is_ok());
}

TEST_F(MemFaults, AFullDiskRefusesTheWriteThatWouldGoBeyondAndKeepsTheRest) {
  put(dir(), "KZR25001.DAT", "AAAA");
  // The limit is for all files together. Record 2 brings the total from 4 to 8 bytes; record 3
  // would make it 12, so it is refused whole and no part of it is kept.
  files_.fill_up_at(10);
  RecordFile file;
  ASSERT_TRUE(dir().open("KZR25001.DAT", 4, file).is_ok());
  EXPECT_TRUE(file.write(2, "BBBB").is_ok());
  Status full = file.write(3, "CCCC");
  EXPECT_TRUE(full.is_volume_full()) << full.message();
  EXPECT_EQ(read(dir(), "KZR25001.DAT"), "AAAABBBB");
  EXPECT_EQ(files_.used(), 8u);
  // Writing within the file and shrinking a file still work on a full disk.
  EXPECT_TRUE(file.write(1, "aaaa").is_ok());
  EXPECT_TRUE(dir().write_all("KZR25001.DAT", "ab").is_ok());
  // The shrunk file takes 2 bytes, so these 8 reach exactly 10, which still fits. One byte more is
  // refused, and the refused file does not appear even as an empty one.
  EXPECT_TRUE(dir().write_all("EOD25.DAT", "12345678").is_ok());
  EXPECT_TRUE(dir().write_all("EOD04.DAT", "x").is_volume_full());
  EXPECT_FALSE(dir().exists("EOD04.DAT"));
}

TEST_F(MemFaults, AStoppedProcessKeepsItsWritesUpToTheStopAndNoneAfter) {
  RecordFile file;
  ASSERT_TRUE(dir().open("KZR25001.DAT", 4, file).is_ok());  // write 1: the file is made
  // Two more writes from here, the second of which is carried out before the process stops. That
  // is why "BBBB" is in the file below.
  files_.stop_after_write(2);
  ASSERT_TRUE(file.write(1, "AAAA").is_ok());
  try {
    (void)file.write(2, "BBBB");
    FAIL() << "the second write did not stop the process";
  } catch (const ProcessStopped& stop) {
    // Numbered from the start of the file system and not from the call that set the stop: making
    // the file was 1, "AAAA" 2 and "BBBB" 3.
    EXPECT_EQ(stop.write, 3u);
    EXPECT_EQ(stop.path, "/data/KZR25001.DAT");
  }
  EXPECT_TRUE(files_.stopped());
  // What is left to run on the way out (a file closed, a last write) changes
  // nothing any more.
  EXPECT_FALSE(file.write(3, "CCCC").is_ok());
  EXPECT_FALSE(dir().remove("KZR25001.DAT").is_ok());
  EXPECT_EQ(read(dir(), "KZR25001.DAT"), "AAAABBBB");

  // Started again, the suite finds the files as the stop left them.
  files_.restart();
  EXPECT_EQ(files_.writes(), 0u);
  RecordFile again;
  ASSERT_TRUE(dir().open("KZR25001.DAT", 4, again).is_ok());
  EXPECT_TRUE(again.write(3, "CCCC").is_ok());
  EXPECT_EQ(read(dir(), "KZR25001.DAT"), "AAAABBBBCCCC");
  // The restart set the count to 0, and opening a file that exists adds nothing to it, so the one
  // write is the record.
  EXPECT_EQ(files_.writes(), 1u);
}

// What a power cut leaves: each file as of its last sync, each folder's
// names as of the last change that made them durable (a rename, a removal,
// a whole file written, the first sync of a file made by opening it).
TEST_F(MemFaults, APowerCutLeavesWhatWasMadeDurable) {
  using Files = std::map<std::string, std::string>;
  // Opens the file, making it if need be, and overwrites its first bytes. Without the sync the
  // file is merely closed, and closing makes nothing durable.
  auto write_at = [](const Directory& d, std::string_view name, std::string_view bytes, bool sync) {
    std::unique_ptr<OpenFile> file;
    ASSERT_TRUE(d.open(name, file).is_ok());
    ASSERT_TRUE(file->write_at(0, bytes).is_ok());
    if (sync) {
      ASSERT_TRUE(file->sync().is_ok());
    }
  };
  const struct {
    const char* change;
    std::function<void(MemFileSystem&, const Directory&)> make;
    // Every name the directory should list after the cut, with its bytes; a name too many fails
    // the case just as a missing one does.
    Files left;
  } cases[] = {
      {"bytes written in place",
       [&](MemFileSystem&, const Directory& d) { write_at(d, "A.DAT", "new", false); },
       {{"A.DAT", "old"}}},
      {"bytes written in place and synced",
       [&](MemFileSystem&, const Directory& d) { write_at(d, "A.DAT", "new", true); },
       {{"A.DAT", "new"}}},
      {"a file made and written",
       [&](MemFileSystem&, const Directory& d) { write_at(d, "B.DAT", "b", false); },
       {{"A.DAT", "old"}}},
      {"a file made, written and synced",
       [&](MemFileSystem&, const Directory& d) { write_at(d, "B.DAT", "b", true); },
       {{"A.DAT", "old"}, {"B.DAT", "b"}}},
      // Its name is durable with the folder, its bytes are not.
      {"a file made and written, then another written whole",
       [&](MemFileSystem&, const Directory& d) {
         write_at(d, "B.DAT", "b", false);
         ASSERT_TRUE(d.write_all("C.DAT", "c").is_ok());
       },
       {{"A.DAT", "old"}, {"B.DAT", ""}, {"C.DAT", "c"}}},
      {"a file written whole",
       [](MemFileSystem&, const Directory& d) { ASSERT_TRUE(d.write_all("A.DAT", "new").is_ok()); },
       {{"A.DAT", "new"}}},
      {"a rename",
       [](MemFileSystem&, const Directory& d) { ASSERT_TRUE(d.rename("A.DAT", "B.DAT").is_ok()); },
       {{"B.DAT", "old"}}},
      // A work file renamed before it was synced takes the name with
      // nothing of what was written to it.
      {"bytes written in place, then the file renamed",
       [&](MemFileSystem&, const Directory& d) {
         write_at(d, "A.DAT", "new", false);
         ASSERT_TRUE(d.rename("A.DAT", "B.DAT").is_ok());
       },
       {{"B.DAT", "old"}}},
      {"a removal",
       [](MemFileSystem&, const Directory& d) { ASSERT_TRUE(d.remove("A.DAT").is_ok()); },
       {}},
      {"bytes written in place and synced, the syncs skipped",
       [&](MemFileSystem& files, const Directory& d) {
         // The sync still reports success, as write_at insists on it, yet nothing becomes durable.
         // This shows what a sync that was left out would cost.
         files.skip_syncs_of("/data/A.DAT");
         write_at(d, "A.DAT", "new", true);
       },
       {{"A.DAT", "old"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    MemFileSystem files;
    ASSERT_TRUE(files.create_directories("/data").is_ok());
    Directory d(files, "/data");
    // Written whole and therefore durable before the case begins, so "old" is what a change that
    // was not made durable falls back to.
    put(d, "A.DAT", "old");
    c.make(files, d);
    files.cut_power();
    Files left;
    std::vector<std::string> names;
    ASSERT_TRUE(d.list(names).is_ok());
    for (const std::string& name : names) left[name] = read(d, name);
    EXPECT_EQ(left, c.left);
  }
}

// Stopped by a power cut, the write it stops at is undone with what was
// not durable, and the process is gone as after any stop.
TEST_F(MemFaults, APowerCutAtARenameUndoesItAndWhatWasNotSynced) {
  put(dir(), "KZR25002.DAT", "old");
  RecordFile work;
  ASSERT_TRUE(dir().open("KZR25002.TMP", 3, work).is_ok());
  ASSERT_TRUE(work.write(1, "new").is_ok());
  ASSERT_TRUE(work.sync().is_ok());
  // Written after the last sync, so the cut takes it back and the work file returns to "new".
  ASSERT_TRUE(work.write(1, "NEW").is_ok());
  // The rename is the first write from here. An ordinary stop would keep the write it stops at;
  // this kind undoes it, so both names are still there afterwards, each with its last durable
  // bytes.
  files_.stop_after_write(1, StopKind::kPowerCut);
  EXPECT_THROW((void)dir().rename("KZR25002.TMP", "KZR25002.DAT"), ProcessStopped);
  EXPECT_TRUE(files_.stopped());
  EXPECT_EQ(read(dir(), "KZR25002.DAT"), "old");
  EXPECT_EQ(read(dir(), "KZR25002.TMP"), "new");
}

}  // namespace
}  // namespace firelog
