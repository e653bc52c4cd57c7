// A data directory others can write to, and outputs that are no regular
// files: links planted under the names of the suite's files and work files,
// FIFOs, devices and directories in their place, and devices and FIFOs
// named as outputs. The suite writes through no link, removes no device,
// and never hangs or loops on a file that is not one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli.h"
#include "entry/entry_fixture.h"
#include "platform/printer.h"
#include "support/scenario.h"

namespace firelog::testing {
namespace {

namespace fs = std::filesystem;

struct Said {
  int status;
  std::string out;
  std::string err;
};

Said firelog(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = firelog_main(args, out, err, real_file_system());
  return {status, out.str(), err.str()};
}

// A character device made in the test's own folder, as the machine's
// device `major`:`minor`; false where this process may not make one.
bool make_device(const fs::path& path, unsigned major, unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

bool is_device(const fs::path& path, unsigned major, unsigned minor) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
         st.st_rdev == makedev(major, minor);
}

bool is_a_fifo(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// What a reader of FIFO `path` gets, read on a thread of its own until the
// writer closes it.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& path) : path_(path), thread_([this, path] { read(path); }) {}
  // What was read; a reader still waiting for a writer that never came is
  // let go with nothing.
  std::string take() {
    if (const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    thread_.join();
    return text_;
  }

 private:
  void read(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) text_.append(chunk, size_t(n));
    ::close(fd);
  }

  fs::path path_;
  std::string text_;
  std::thread thread_;
};

const std::string kTarget = "important: not a file of the suite\n";

// ---------------------------------------------------------------------------
// Planted links: whatever the suite does, the file a link leads to is left
// byte for byte as it was.

struct PlantedLink {
  const char* name;  // where the link is planted, in the data directory
  // What is done then, with the data directory, the link's target and a
  // folder for outputs.
  std::function<void(const TempDir& data, const fs::path& target, const TempDir& out)> act;
  // Whether the suite's own file stands under the name afterwards (a work
  // file made new), rather than the link refused and left.
  bool replaced;
};

// Report 7-00 of the entry fixture deleted in LOGPOST: a purge list, an
// audit line and a deletion mark are written.
void delete_report_c(const TempDir& data) {
  (void)run_keys(data, "LOGPOST", select_keys("7", "0") + "4");
}

const PlantedLink kPlantedLinks[] = {
    {"DELREC.DAT.new",
     [](const TempDir& data, const fs::path&, const TempDir&) {
       delete_report_c(data);
       EXPECT_EQ(real_file_system().kind_of(data / "DELREC.DAT"), PathKind::kFile);
       EXPECT_EQ(data.read("DELREC.DAT").substr(0, 2), "1,");
     },
     true},
    {"KZR25002.IDX.new",
     [](const TempDir& data, const fs::path&, const TempDir&) {
       // An index cut short in its last entry is written afresh.
       std::string index = data.read("KZR25002.IDX");
       data.write("KZR25002.IDX", index.substr(0, index.size() - 3));
       Said r = firelog({"check", data.path().string(), "--repair"});
       EXPECT_NE(r.out.find("wrote KZR25002.IDX afresh"), std::string::npos) << r.out << r.err;
       EXPECT_EQ(real_file_system().kind_of(data / "KZR25002.IDX"), PathKind::kFile);
     },
     true},
    {"AUDIT.LOG",
     [](const TempDir& data, const fs::path&, const TempDir&) {
       Said r = firelog({"run", "LOGPOST", "--data", data.path().string(), "--type",
                         select_keys("7", "0") + "4"});
       EXPECT_NE(
           r.err.find("AUDIT.LOG cannot be written (Is a link, which firelog does not follow)"),
           std::string::npos)
           << r.err;
     },
     false},
    {"purged/KZR25003.DAT",
     [](const TempDir& data, const fs::path&, const TempDir&) {
       delete_report_c(data);
       (void)run_keys(data, "LOGPOST", "{F1}");
       // The marked response record is kept for the next purge.
       EXPECT_EQ(data.read("KZR25003.DAT").size(), 4u * 1145u);
     },
     false},
    {"PRINTER.TXT",
     [](const TempDir& data, const fs::path&, const TempDir&) {
       // Deleting report A prints its incident.
       Said r = firelog({"run", "LOGPOST", "--data", data.path().string(), "--type",
                         select_keys("12", "3") + "4"});
       EXPECT_NE(r.err.find("PRINTER.TXT: Is a link, which firelog does not follow"),
                 std::string::npos)
           << r.err;
     },
     false},
    {"spool",
     [](const TempDir& data, const fs::path&, const TempDir& out) {
       Said r = firelog({"run", "LOGPOST", "--data", data.path().string(), "--printer",
                         "dir:" + out.path().string(), "--type", select_keys("12", "3") + "4"});
       EXPECT_NE(r.err.find("spool: Is a link, which firelog does not follow"), std::string::npos)
           << r.err;
     },
     false},
    {"purged",
     [](const TempDir& data, const fs::path&, const TempDir&) {
       delete_report_c(data);
       (void)run_keys(data, "LOGPOST", "{F1}");
       EXPECT_EQ(data.read("KZR25003.DAT").size(), 4u * 1145u);
     },
     false},
    {"spool/20270102-101500-LOGPRINT.txt",
     [](const TempDir& data, const fs::path&, const TempDir& out) {
       Said r = firelog({"print-spool", "--data", data.path().string(), "--printer",
                         "file:" + (out / "printed.txt").string()});
       EXPECT_NE(r.status, 0);
       EXPECT_NE(r.err.find("20270102-101500-LOGPRINT.txt"), std::string::npos) << r.err;
       EXPECT_EQ(out.read("printed.txt").find("important"), std::string::npos);
     },
     false},
};

TEST(PlantedLinks, NoLinkIsWrittenThroughAndCheckNamesTheOnesLeft) {
  for (const PlantedLink& c : kPlantedLinks) {
    SCOPED_TRACE(c.name);
    TempDir data, elsewhere, out;
    write_entry_files(data);
    // A link named as a folder of the data directory leads to a folder.
    const bool folder = std::string_view(c.name).find('.') == std::string_view::npos;
    const fs::path target = folder ? elsewhere.path() : elsewhere / "important.txt";
    elsewhere.write("important.txt", kTarget);
    const fs::path link = data / c.name;
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);

    c.act(data, target, out);

    EXPECT_EQ(files_in(elsewhere),
              (std::map<std::string, std::string>{{"important.txt", kTarget}}));
    if (c.replaced) {
      EXPECT_FALSE(fs::is_symlink(link));
      continue;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    Said checked = firelog({"check", data.path().string()});
    const std::vector<std::string> said = lines_of(checked.out);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& line) {
      return line.starts_with(std::string(c.name) + ": ") && line.find("link") != std::string::npos;
    })) << checked.out;
  }
}

// ---------------------------------------------------------------------------
// Special files where the suite keeps its files: refused with their names,
// at once.

struct SpecialFile {
  const char* what;
  // Puts the special file in `data` (`spare` is a folder for what it needs
  // beside); false where the machine does not let the test make it.
  std::function<bool(const TempDir& data, const TempDir& spare)> plant;
  std::vector<std::string> args;  // DATA stands for the data directory, SPARE/ for `spare`
  const char* named;              // what the run says
  bool fails;                     // whether the run ends in failure
};

std::vector<std::string> with_data(const std::vector<std::string>& args, const TempDir& data) {
  std::vector<std::string> out;
  for (const std::string& a : args) out.push_back(a == "DATA" ? data.path().string() : a);
  return out;
}

const SpecialFile kSpecialFiles[] = {
    {"a FIFO as the journal",
     [](const TempDir& data, const TempDir&) {
       return ::mkfifo((data / "FIRELOG.JNL").c_str(), 0644) == 0;
     },
     {"--data", "DATA", "--type", "{F1}"},
     "FIRELOG.JNL: Is a FIFO, not a file",
     true},
    {"the journal a link to an endless device",
     [](const TempDir& data, const TempDir& spare) {
       if (!make_device(spare / "zero", 1, 5)) return false;
       fs::create_symlink(spare / "zero", data / "FIRELOG.JNL");
       return true;
     },
     {"--data", "DATA", "--type", "{F1}"},
     "FIRELOG.JNL: Is a link, which firelog does not follow",
     true},
    {"a directory as the purge list",
     [](const TempDir& data, const TempDir&) { return fs::create_directory(data / "DELREC.DAT"); },
     {"run", "KZA25000", "--data", "DATA", "--type", "{F1}"},
     "FILE REORGANISATION STOPPED: cannot open",
     false},
    {"a FIFO as a data file, exported",
     [](const TempDir& data, const TempDir&) {
       fs::remove(data / "KZR25003.DAT");
       return ::mkfifo((data / "KZR25003.DAT").c_str(), 0644) == 0;
     },
     {"export", "--data", "DATA", "--format", "json", "--output", "-"},
     "KZR25003.DAT: Is a FIFO, not a file",
     true},
    {"an endless device as the key file",
     [](const TempDir&, const TempDir& spare) { return make_device(spare / "zero", 1, 5); },
     {"--data", "DATA", "--keys", "SPARE/zero"},
     "cannot read the key file",
     true},
};

TEST(SpecialFiles, AreRefusedWithTheirNamesAndNothingWaitsOrLoops) {
  for (const SpecialFile& c : kSpecialFiles) {
    SCOPED_TRACE(c.what);
    TempDir data, spare;
    write_entry_files(data);
    if (!c.plant(data, spare)) {
      std::cout << "skipped (the machine does not let the test make it): " << c.what << "\n";
      continue;
    }
    std::vector<std::string> args = with_data(c.args, data);
    for (std::string& a : args) {
      if (a.starts_with("SPARE/")) a = (spare / a.substr(6)).string();
    }
    const bool runs_programs = args.front() != "export";
    if (runs_programs) args.insert(args.end(), {"--chain-log", (spare / "chain").string()});
    Said r = firelog(args);
    EXPECT_EQ(r.status != 0, c.fails) << r.out << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    // At most the program and the menu it goes back to.
    if (runs_programs) {
      EXPECT_LE(lines_of(spare.read("chain")).size(), 2u);
    }
  }
}

TEST(SpecialFiles, CheckNamesEach) {
  TempDir data;
  write_entry_files(data);
  ASSERT_EQ(::mkfifo((data / "FIRELOG.JNL").c_str(), 0644), 0);
  fs::create_directory(data / "DELREC.DAT");
  fs::remove(data / "KZR25004.IDX");
  fs::create_symlink("/nowhere", data / "KZR25004.IDX");
  Said r = firelog({"check", data.path().string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FIRELOG.JNL: cannot open " + (data / "FIRELOG.JNL").string() +
                       ": Is a FIFO, not a file"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("DELREC.DAT: cannot be read: cannot open " + (data / "DELREC.DAT").string() +
                       ": Is a directory"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("KZR25004.IDX: cannot be read (Is a link, which firelog does not follow)"),
            std::string::npos)
      << r.out;
}

TEST(SpecialFiles, AKeyScriptMayComeThroughAPipe) {
  TempDir data, spare;
  write_entry_files(data);
  ASSERT_EQ(::mkfifo((spare / "keys").c_str(), 0644), 0);
  std::thread writer([&] { spare.write("keys", "{F1}"); });
  Said r = firelog({"--data", data.path().string(), "--keys", (spare / "keys").string()});
  writer.join();
  EXPECT_EQ(r.status, 0) << r.err;
}

// ---------------------------------------------------------------------------
// Outputs that are devices, FIFOs or links: written as they are.

// The outputs a user names, each given OUT.
const std::pair<const char*, std::vector<std::string>> kOutputs[] = {
    {"the screen file", {"--data", "DATA", "--type", "{SNAP}{F1}", "--screen", "OUT"}},
    {"the chain log", {"--data", "DATA", "--type", "{F1}", "--chain-log", "OUT"}},
    {"the printer", {"--data", "DATA", "--type", "{F1}", "--printer", "file:OUT"}},
    {"a JSON export", {"export", "--data", "DATA", "--format", "json", "--output", "OUT"}},
    {"a PDF", {"pdf", "DATA/page.txt", "OUT"}},
};

std::vector<std::string> with_output(const std::vector<std::string>& args, const TempDir& data,
                                     const fs::path& out) {
  std::vector<std::string> done;
  for (const std::string& a : args) {
    std::string s = a;
    if (s.starts_with("DATA")) s = data.path().string() + s.substr(4);
    if (size_t at = s.find("OUT"); at != std::string::npos) s.replace(at, 3, out.string());
    done.push_back(s);
  }
  return done;
}

TEST(DeviceOutputs, ANullDeviceIsWrittenAndStaysADevice) {
  for (const auto& [what, args] : kOutputs) {
    SCOPED_TRACE(what);
    TempDir data, dev;
    write_entry_files(data);
    data.write("page.txt", "PAGE ONE\n");
    if (!make_device(dev / "null", 1, 3)) GTEST_SKIP() << "mknod is not permitted here";
    Said r = firelog(with_output(args, data, dev / "null"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(is_device(dev / "null", 1, 3));
  }
}

TEST(DeviceOutputs, AFullDeviceIsAnErrorAndStaysADevice) {
  for (const auto& [what, args] : kOutputs) {
    if (std::string(what) == "the printer") continue;  // {F1} prints nothing
    SCOPED_TRACE(what);
    TempDir data, dev;
    write_entry_files(data);
    data.write("page.txt", "PAGE ONE\n");
    if (!make_device(dev / "full", 1, 7)) GTEST_SKIP() << "mknod is not permitted here";
    Said r = firelog(with_output(args, data, dev / "full"));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_TRUE(is_device(dev / "full", 1, 7));
  }
}

TEST(DeviceOutputs, APrinterThatIsADeviceTakesThePrintoutAndIsLeft) {
  TempDir dev;
  if (!make_device(dev / "null", 1, 3) || !make_device(dev / "full", 1, 7)) {
    GTEST_SKIP() << "mknod is not permitted here";
  }
  FilePrinter null(dev / "null");
  ASSERT_TRUE(null.check().is_ok());
  EXPECT_TRUE(null.print_line("PAGE ONE").is_ok());
  EXPECT_TRUE(null.end_run().is_ok());
  EXPECT_TRUE(is_device(dev / "null", 1, 3));

  FilePrinter full(dev / "full");
  ASSERT_TRUE(full.check().is_ok());
  EXPECT_TRUE(full.print_line("PAGE ONE").is_ok());
  Status s = full.form_feed();
  EXPECT_TRUE(s.is_volume_full()) << s.message();
  EXPECT_NE(s.message().find("printer file " + (dev / "full").string()), std::string::npos)
      << s.message();
  EXPECT_TRUE(is_device(dev / "full", 1, 7));
}

TEST(DeviceOutputs, AFifoAndALinkAreWrittenThrough) {
  for (const auto& [what, args] : kOutputs) {
    SCOPED_TRACE(what);
    if (std::string(what) == "the printer") continue;  // {F1} prints nothing
    TempDir data, dev;
    write_entry_files(data);
    data.write("page.txt", "PAGE ONE\n");
    ASSERT_EQ(::mkfifo((dev / "fifo").c_str(), 0644), 0);
    FifoReader reader(dev / "fifo");
    Said r = firelog(with_output(args, data, dev / "fifo"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(reader.take().empty());
    EXPECT_TRUE(is_a_fifo(dev / "fifo"));

    dev.write("kept.txt", "before\n");
    fs::create_symlink(dev / "kept.txt", dev / "link");
    r = firelog(with_output(args, data, dev / "link"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dev / "link"));
    EXPECT_NE(dev.read("kept.txt"), "before\n");
  }
}

TEST(DeviceOutputs, AScreenFileOrChainLogThatCannotBeWrittenStopsTheRunWithAMessage) {
  TempDir data;
  write_entry_files(data);
  for (const char* option : {"--screen", "--chain-log"}) {
    SCOPED_TRACE(option);
    Said r =
        firelog({"--data", data.path().string(), "--type", "{F1}", option, data.path().string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "firelog: " + std::string(option) + ": cannot write " + data.path().string() +
                         ": Is a directory\n");
  }
}

}  // namespace
}  // namespace firelog::testing
