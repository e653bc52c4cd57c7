// What reaches a department's machine: `make install` and the Debian
// package. Both hold a stripped executable that runs, the three manual
// pages, the clerk's guide and the examples; the package names the
// libraries it needs and nothing is left out of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::output_of;
using testing::TempDir;

const std::string kSource = FIRELOG_SOURCE_DIR;
const std::string kBuild = FIRELOG_BUILD_DIR;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Whether the ELF file still holds its symbol table or its debugging
// information, as an executable that was not stripped does.
bool has_symbols(const std::filesystem::path& file) {
  std::string sections = output_of("readelf -S " + quoted(file.string()) + " 2>&1");
  EXPECT_NE(sections.find(".text"), std::string::npos) << sections.substr(0, 300);
  return sections.find(".symtab") != std::string::npos ||
         sections.find(".debug_info") != std::string::npos;
}

// The files both put under /usr, as the source and the build have them.
struct Shipped {
  const char* installed;  // below usr/
  std::string from;       // "" for the executable
};

std::vector<Shipped> shipped() {
  return {
      {"bin/firelog", ""},
      {"share/man/man1/firelog.1", kSource + "/doc/firelog.1"},
      {"share/man/man5/firelog-import.5", kBuild + "/firelog-import.5"},
      {"share/man/man7/firelog-clerk.7", kBuild + "/firelog-clerk.7"},
      {"share/doc/firelog/clerk-guide.md", kSource + "/doc/clerk-guide.md"},
      {"share/doc/firelog/import-columns.md", kSource + "/doc/import-columns.md"},
      {"share/doc/firelog/examples/incidents.csv", kSource + "/examples/incidents.csv"},
      {"share/doc/firelog/examples/county.sql", kSource + "/examples/county.sql"},
  };
}

TEST(Install, MakeInstallPutsAStrippedExecutableThePagesAndTheExamplesUnderThePrefix) {
  ASSERT_TRUE(has_symbols(FIRELOG_BIN)) << "the build keeps its symbols for the debugger";
  TempDir dir;
  const std::string command = "make -s -C " + quoted(kSource) + " install BUILD=" + quoted(kBuild) +
                              " DESTDIR=" + quoted((dir / "stage").string()) +
                              " PREFIX=/usr JOBS=1 >/dev/null 2>&1 && echo done";
  ASSERT_EQ(output_of(command), "done\n") << command;
  const std::filesystem::path usr = dir / "stage/usr";
  for (const Shipped& file : shipped()) {
    SCOPED_TRACE(file.installed);
    ASSERT_TRUE(std::filesystem::exists(usr / file.installed));
    if (!file.from.empty()) {
      EXPECT_EQ(TempDir::read_file(usr / file.installed), TempDir::read_file(file.from));
    }
  }
  EXPECT_FALSE(has_symbols(usr / "bin/firelog"));
  EXPECT_EQ(output_of(quoted((usr / "bin/firelog").string()) + " --version"),
            std::string("firelog ") + FIRELOG_VERSION + "\n");
}

TEST(Install, TheDebianPackageHoldsWhatItShipsAndRunsUnpacked) {
  if (output_of("{ command -v dpkg-deb && command -v dpkg-shlibdeps; } | wc -l") != "2\n") {
    GTEST_SKIP() << "dpkg-dev is not installed (Debian's package dpkg-dev)";
  }
  TempDir dir;
  const std::string said = output_of(quoted(kSource + "/scripts/deb") + " " + quoted(kBuild) + " " +
                                     quoted(dir.path().string()) + " 2>&1; echo rc=$?");
  ASSERT_TRUE(said.ends_with("rc=0\n")) << said;
  const std::string arch = output_of("dpkg --print-architecture");
  const std::string deb = (dir / (std::string("firelog_") + FIRELOG_VERSION + "_" +
                                  arch.substr(0, arch.size() - 1) + ".deb"))
                              .string();
  ASSERT_TRUE(std::filesystem::exists(deb)) << said;
  EXPECT_EQ(said.find("E: "), std::string::npos) << said;

  const std::string depends = output_of("dpkg-deb -f " + quoted(deb) + " Depends");
  for (const char* library : {"libc6", "libncurses6", "libsqlite3-0", "libpq5", "libhpdf"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }

  const std::filesystem::path root = dir / "unpacked";
  ASSERT_EQ(output_of("dpkg-deb -x " + quoted(deb) + " " + quoted(root.string()) + " && echo done"),
            "done\n");
  const std::filesystem::path usr = root / "usr";
  for (const Shipped& file : shipped()) {
    std::string name = file.installed;
    if (name.starts_with("share/man/")) {
      // Manual pages go compressed, as Debian keeps them.
      name += ".gz";
      ASSERT_TRUE(std::filesystem::exists(usr / name)) << name;
      EXPECT_EQ(output_of("gzip -dc " + quoted((usr / name).string())),
                TempDir::read_file(file.from).value_or("?"))
          << name;
    } else {
      ASSERT_TRUE(std::filesystem::exists(usr / name)) << name;
      if (!file.from.empty()) {
        EXPECT_EQ(TempDir::read_file(usr / name), TempDir::read_file(file.from)) << name;
      }
    }
  }
  for (const char* more : {"share/doc/firelog/copyright", "share/doc/firelog/changelog.gz",
                           "share/doc/firelog/firelog-clerk-guide.pdf"}) {
    EXPECT_TRUE(std::filesystem::exists(usr / more)) << more;
  }
  EXPECT_EQ(TempDir::read_file(usr / "share/doc/firelog/firelog-clerk-guide.pdf")
                .value_or("")
                .substr(0, 5),
            "%PDF-");
  EXPECT_FALSE(has_symbols(usr / "bin/firelog"));
  EXPECT_EQ(output_of(quoted((usr / "bin/firelog").string()) + " --version"),
            std::string("firelog ") + FIRELOG_VERSION + "\n");
}

// scripts/setup on a machine without the Debian package tools, as another
// distribution is: with everything there it is quiet and lets the build go
// on; with a library missing it names the package and fails, calling no
// package manager.
TEST(Setup, AsksTheBuildToolsAndNeedsNoDebianPackageManager) {
  TempDir dir;
  const std::string bin = (dir / "bin").string();
  // The machine's programs, but for dpkg and apt.
  ASSERT_EQ(output_of("mkdir " + quoted(bin) + " && for d in /usr/local/bin /usr/bin /bin; do " +
                      "for f in \"$d\"/*; do n=${f##*/}; case $n in dpkg*|apt*) ;; *) " + "[ -e " +
                      quoted(bin) + "/\"$n\" ] || ln -s \"$f\" " + quoted(bin) +
                      "/\"$n\";; esac; done; done; echo done"),
            "done\n");
  const std::string setup = quoted(kSource + "/scripts/setup") + " build";
  EXPECT_EQ(output_of("PATH=" + quoted(bin) + " " + setup + " 2>&1; echo rc=$?"), "rc=0\n");
  const std::string empty = (dir / "pkgconfig").string();
  std::filesystem::create_directory(empty);
  const std::string said = output_of("PATH=" + quoted(bin) + " PKG_CONFIG_LIBDIR=" + quoted(empty) +
                                     " PKG_CONFIG_PATH= " + setup + " 2>&1; echo rc=$?");
  EXPECT_NE(said.find("missing libncurses-dev libsqlite3-dev libpq-dev"), std::string::npos)
      << said;
  EXPECT_TRUE(said.ends_with("rc=1\n")) << said;
}

}  // namespace
}  // namespace firelog
