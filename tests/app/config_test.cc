// The configuration file: what it may say, how a bad line is refused, and
// the order in which the environment and the options override it.
#include "app/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/firelog_process.h"
#include "support/scenario.h"

namespace firelog {
namespace {

using testing::TempDir;

TEST(ConfigFile, TakesEverySettingWithCommentsAndBlanks) {
  TempDir dir;
  dir.write("firelog.conf",
            "# the station's firelog\n"
            "\n"
            "  data = /srv/firelog  \n"
            "printer=lp:station1\n"
            "drive = a=/media/usb/firelog:removable\n"
            "drive = B=~/backups\n"
            "lower-case = yes\n");
  ConfigFile config;
  // The third argument says whether the file must be there; the end of the next test shows both
  // settings on a missing file.
  ASSERT_TRUE(read_config(real_file_system(), dir / "firelog.conf", true, config).is_ok());
  EXPECT_TRUE(config.found);
  // The settings are optionals that are dereferenced below, so the test has to stop here if one
  // was not read.
  ASSERT_TRUE(config.data && config.printer && config.lower_case);
  EXPECT_EQ(config.data->value, "/srv/firelog");
  EXPECT_EQ(config.data->line, 3);
  EXPECT_EQ(config.printer->value, "lp:station1");
  ASSERT_EQ(config.drives.size(), 2u);
  // The drive was written as a small "a" and is kept as a capital. The ":removable" at the end
  // becomes a flag and is no part of the directory.
  EXPECT_EQ(config.drives[0].value.letter, 'A');
  EXPECT_EQ(config.drives[0].value.dir, "/media/usb/firelog");
  EXPECT_TRUE(config.drives[0].value.removable);
  // The expected directory is worked out from the same HOME that the reader sees, with "."
  // standing in when HOME is not set.
  const char* home = std::getenv("HOME");
  EXPECT_EQ(config.drives[1].value.dir, std::filesystem::path(home ? home : ".") / "backups");
  EXPECT_EQ(config.drives[1].line, 6);
  EXPECT_TRUE(config.lower_case->value);
}

// Each text has one fault, and the message must name the line where it stands. For a setting given
// twice that is the second line, with the first one named in brackets.
TEST(ConfigFile, ABadLineNamesTheFileTheLineAndWhatIsWrong) {
  const struct {
    const char* text;
    const char* says;  // after "FILE, "
  } cases[] = {
      {"data /srv\n", "line 1: \"data /srv\" is not NAME = VALUE"},
      {"# fine\ncolour = red\n", "line 2: unknown setting \"colour\""},
      {"data =\n", "line 1: data has no value"},
      {"data = srv/firelog\n", "line 1: data takes an absolute path"},
      {"data = /a\ndata = /b\n", "line 2: data is set twice (first on line 1)"},
      {"lower-case = maybe\n", "line 1: lower-case takes yes or no, not \"maybe\""},
      {"drive = Q=/x\n", "line 1: drive takes X=DIR with a drive letter A to P"},
      {"drive = A=/x\ndrive = a=/y\n", "line 2: drive A is set twice (first on line 1)"},
      {"drive = A=usb\n", "line 1: drive A takes an absolute path"},
      {"printer = file:out.txt\n", "line 1: printer takes lp, lp:QUEUE or a destination"},
  };
  TempDir dir;
  const std::filesystem::path file = dir / "firelog.conf";
  for (const auto& c : cases) {
    dir.write("firelog.conf", c.text);
    // A fresh object for each case, so that a value left by an earlier text cannot hide or cause a
    // failure.
    ConfigFile config;
    Status s = read_config(real_file_system(), file, true, config);
    // rfind with position 0 finds the text only at the very start, so this is a starts-with check:
    // the message may go on after the part given in the table, as the one about the printer does.
    EXPECT_EQ(s.message().rfind(file.string() + ", " + c.says, 0), 0u) << s.message();
    EXPECT_FALSE(config.data.has_value()) << c.text;
  }
  ConfigFile config;
  // A missing file is no error when it need not be there, and found then tells the caller that
  // nothing was read.
  EXPECT_TRUE(read_config(real_file_system(), dir / "none.conf", false, config).is_ok());
  EXPECT_FALSE(config.found);
  EXPECT_FALSE(read_config(real_file_system(), dir / "none.conf", true, config).is_ok());
}

// Runs the program with XDG_CONFIG_HOME pointing into a temporary directory, so that the file
// written by configure() is the one found by default. A test calls configure() before its first
// run.
class ConfigRun : public ::testing::Test {
 protected:
  ConfigRun() {
    std::filesystem::create_directories(dir_ / "xdg/firelog");
    // The two FIRELOG variables are listed without a value so that settings on the machine running
    // the tests do not override the file.
    env_ = {{"XDG_CONFIG_HOME", (dir_ / "xdg").string()},
            {"FIRELOG_DATA", std::nullopt},
            {"FIRELOG_PRINTER", std::nullopt}};
  }
  void configure(const std::string& text) const { dir_.write("xdg/firelog/firelog.conf", text); }

  TempDir dir_;
  testing::EnvChanges env_;
  testing::FirelogProcess firelog_;
};

// The same data setting is given at up to three levels, and the source in brackets at the end of
// the output line shows which level won.
TEST_F(ConfigRun, EnvironmentThenOptionsOverrideTheFile) {
  const std::string file_data = (dir_ / "from-file").string();
  const std::string conf = (dir_ / "xdg/firelog/firelog.conf").string();
  configure("data = " + file_data + "\nprinter = lp:station1\ndrive = A=" +
            (dir_ / "usb").string() + ":removable\nlower-case = yes\n");
  const struct {
    const char* what;
    std::vector<std::string> args;
    testing::EnvChanges env;
    std::string data;  // the line "data ..." of firelog config
  } cases[] = {
      {"file", {"config"}, {}, "data        " + file_data + "  (" + conf + ", line 1)"},
      {"environment",
       {"config"},
       {{"FIRELOG_DATA", (dir_ / "env").string()}},
       "data        " + (dir_ / "env").string() + "  (FIRELOG_DATA)"},
      {"option",
       {"--data", (dir_ / "opt").string(), "config"},
       {{"FIRELOG_DATA", (dir_ / "env").string()}},
       "data        " + (dir_ / "opt").string() + "  (--data)"},
  };
  for (const auto& c : cases) {
    // A copy, so that the FIRELOG_DATA of one case does not reach the next or the runs after the
    // loop.
    testing::EnvChanges env = env_;
    for (const auto& [name, value] : c.env) env[name] = value;
    testing::ProcessResult r = firelog_.run(c.args, env);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    // The newlines on both sides make this a match of the whole line, source included.
    EXPECT_NE(r.out.find("\n" + c.data + "\n"), std::string::npos) << c.what << ":\n" << r.out;
  }
  testing::ProcessResult r =
      firelog_.run({"config", "--drive", "A=/elsewhere", "--printer=lp:office"}, env_);
  // The option replaces the file's drive A completely: the directory is the new one and nothing of
  // ":removable" is left. The default for other drives is built on the data directory in force.
  EXPECT_EQ(r.out, "config      " + conf + "  (default)\n" + "data        " + file_data + "  (" +
                       conf + ", line 1)\n" + "printer     lp:office  (--printer)\n" +
                       "drive A     /elsewhere  (--drive)\n" + "drives      " + file_data +
                       "/diskettes/X for any other drive X  (default)\n" + "lower-case  yes  (" +
                       conf + ", line 4)\n");

  // The suite itself runs where the file says, as a clerk would start it.
  ASSERT_EQ(firelog_.run({"--type", "{F1}"}, env_).status, 0);
  // The test never makes this directory itself, so its presence shows that the program worked
  // where the file told it to.
  EXPECT_TRUE(std::filesystem::is_directory(file_data));
}

TEST_F(ConfigRun, ABadFileStopsEveryCommandBeforeAnythingIsDone) {
  configure("data = " + (dir_ / "data").string() + "\nprinter = nowhere\n");
  const std::string says = "firelog: " + (dir_ / "xdg/firelog/firelog.conf").string() +
                           ", line 2: printer takes lp, lp:QUEUE or a destination with an " +
                           "absolute path, not \"nowhere\" (try --help)\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--type", "{F1}"}, {"check"}, {"export"}, {"config"}, {"undelete", "1-00"}}) {
    testing::ProcessResult r = firelog_.run(args, env_);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err, says) << args[0];
  }
  // The data directory named on the good first line was not made by any of the five runs.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data"));

  // --config names another file, which must be there.
  dir_.write("good.conf", "lower-case = no\n");
  // The bad file is still in the default place, so status 0 shows that --config is read instead of
  // it and not in addition to it.
  EXPECT_EQ(firelog_.run({"config", "--config", (dir_ / "good.conf").string()}, env_).status, 0);
  testing::ProcessResult missing =
      firelog_.run({"--config=" + (dir_ / "no.conf").string(), "config"}, env_);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read the configuration file " + (dir_ / "no.conf").string()),
            std::string::npos)
      << missing.err;
}

}  // namespace
}  // namespace firelog
