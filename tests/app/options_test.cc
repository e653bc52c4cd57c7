/*
 * Feeds argument lists to parse_options and checks what comes back: an error text, empty when the
 * line is accepted, and the options that were filled in. Most tests walk a table of command lines,
 * so a new case is usually one more row. The last test takes its cases from commands() instead and
 * holds the command table, its help texts and the parser to one another. No command is run here; a
 * command's run member is only compared with null.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/command_table.h"

namespace firelog {
namespace {

// The letter comes back in upper case whichever way it was typed, so "b=" gives 'B'. The
// ":removable" ending is cut off only when some directory is left in front of it.
TEST(DriveOption, NumberedOrRemovable) {
  const struct {
    const char* arg;
    char letter;
    const char* dir;
    bool removable;
  } cases[] = {
      {"A=/media/backup", 'A', "/media/backup", false},
      {"b=/mnt/stick:removable", 'B', "/mnt/stick", true},
      {"P=:removable", 'P', ":removable", false},  // no directory before it: a name
  };
  for (const auto& c : cases) {
    ParsedOptions p = parse_options({"--drive", c.arg});
    ASSERT_EQ(p.error, "") << c.arg;
    // An ASSERT, because the lines below index drives[0]: with an empty list the test must end
    // here.
    ASSERT_EQ(p.options.drives.size(), 1u) << c.arg;
    EXPECT_EQ(p.options.drives[0].letter, c.letter) << c.arg;
    EXPECT_EQ(p.options.drives[0].dir, c.dir) << c.arg;
    EXPECT_EQ(p.options.drives[0].removable, c.removable) << c.arg;
  }
}

// The options of log and purged: what they take, and the combinations
// that make no sense.
TEST(LogAndRetentionOptions, TakeWhatTheySayAndRefuseTheRest) {
  const std::string digest(64, 'a');
  // The dates go by the calendar, not just by shape: 2020 is a leap year and has a February 29,
  // 2021 has none. The six-digit form is refused for --remove-before, although export takes it for
  // --from and --to.
  const struct {
    std::vector<std::string> args;
    const char* error;  // "" when accepted
  } cases[] = {
      {{"log", "--kind", "view", "--user", "clerk"}, ""},
      {{"log", "--kind", "peek"}, "--kind takes add, change, delete"},
      {{"log", "--anchor"}, ""},
      {{"log", "--verify"}, ""},
      {{"log", "--verify", "--anchor", digest}, ""},
      {{"log", "--anchor", digest}, "--anchor HASH checks the log with --verify"},
      {{"log", "--verify", "--anchor", "abc"}, "--anchor takes the 64 hexadecimal digits"},
      {{"log", "--verify", "--anchor"}, "--verify --anchor needs the digest"},
      {{"log", "--verify", "123-00"}, "--verify and --anchor look at the whole log"},
      {{"export", "--with-patients"}, ""},
      {{"log", "--with-patients"}, "--with-patients is not an option of log"},
      {{"purged", "--remove-before", "2020-02-29"}, ""},
      {{"purged", "--remove-before", "2021-02-29"}, "--remove-before takes a day YYYY-MM-DD"},
      {{"purged", "--remove-before", "200101"}, "--remove-before takes a day YYYY-MM-DD"},
      {{"export", "--remove-before", "2020-01-01"}, "--remove-before is not an option of export"},
  };
  for (const auto& c : cases) {
    ParsedOptions p = parse_options(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Only the start of the message is compared, cut to the length of the expected text. For an
    // accepted row that length is 0, so "" equals "" whatever the parser said; the check below is
    // what catches an unexpected error there.
    EXPECT_EQ(p.error.substr(0, std::string(c.error).size()), c.error) << p.error;
    if (*c.error == 0) {
      EXPECT_EQ(p.error, "");
    }
  }
  // A digest typed in capitals is accepted and stored in lower case, so 64 times 'A' comes back as
  // 64 times 'a'.
  ParsedOptions anchored = parse_options({"log", "--verify", "--anchor", std::string(64, 'A')});
  EXPECT_EQ(anchored.options.logging.anchor, std::string(64, 'a'));
}

TEST(CommandLine, OptionsComeBeforeOrAfterTheCommandWithOrWithoutEquals) {
  // Program names come back in upper case, and LOGHOME stands in program when none was given. An
  // empty value written as "--data=" counts as a value, unlike a final "--data" with nothing after
  // it, which is an error in the next test.
  const struct {
    std::vector<std::string> args;
    Command command;
    const char* program;
    const char* data;
  } cases[] = {
      {{"--data", "fd", "run", "logprint"}, Command::kSuite, "LOGPRINT", "fd"},
      {{"run", "logprint", "--data", "fd"}, Command::kSuite, "LOGPRINT", "fd"},
      {{"--data=fd", "run", "logprint"}, Command::kSuite, "LOGPRINT", "fd"},
      {{"--data", "fd", "check"}, Command::kCheck, "LOGHOME", "fd"},
      {{"--data", "fd", "export"}, Command::kExport, "LOGHOME", "fd"},
      {{"export", "--data=fd"}, Command::kExport, "LOGHOME", "fd"},
      {{"--data", "check"}, Command::kSuite, "LOGHOME", "check"},  // the value, not the command
      {{"--data=", "log"}, Command::kLog, "LOGHOME", ""},
  };
  for (const auto& c : cases) {
    const std::string said = testing::PrintToString(c.args);
    ParsedOptions p = parse_options(c.args);
    ASSERT_EQ(p.error, "") << said;
    EXPECT_EQ(p.options.command, c.command) << said;
    EXPECT_EQ(p.options.program, c.program) << said;
    EXPECT_EQ(p.options.data, std::filesystem::path(c.data)) << said;
  }

  // Only the first '=' parts the option from its value: "--drive=a=/media/usb:removable" leaves
  // "a=/media/usb:removable", which is then split like any other drive.
  ParsedOptions suite =
      parse_options({"--drive=a=/media/usb:removable", "run", "logprint", "--printer=lp:station1"});
  ASSERT_EQ(suite.error, "");
  ASSERT_EQ(suite.options.drives.size(), 1u);
  EXPECT_EQ(suite.options.drives[0].dir, "/media/usb");
  EXPECT_TRUE(suite.options.drives[0].removable);
  EXPECT_EQ(suite.options.printer, "lp:station1");
  ParsedOptions exported =
      parse_options({"--format=json", "export", "--to", "871231", "--from=870101"});
  ASSERT_EQ(exported.error, "");
  EXPECT_EQ(exported.options.exporting.format, ExportFormat::kJson);
  // Six digits are read as year, month, day with the year in the 1900s here: 870101 becomes
  // 19870101.
  EXPECT_EQ(exported.options.exporting.from->yyyymmdd(), 19870101);
  EXPECT_EQ(exported.options.exporting.to->yyyymmdd(), 19871231);
}

TEST(CommandLine, WrongCommandLinesSayWhatIsWrong) {
  // An option may stand before the command that refuses it, as "--type" does before "check", so
  // whether it fits can be settled only once the command is known.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"frobnicate"},
       "unknown command \"frobnicate\"; the commands are run, seed, dump, check, pdf, "
       "print-spool, import, undelete, purged, log, export, stats, sync, neris, config and help"},
      {{"--data", "fd", "frobnicate"}, "unknown command \"frobnicate\"; the commands are"},
      {{"logprint"}, "unknown command \"logprint\""},
      {{"--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"dump", "F.DAT", "--raw=yes"}, "--raw takes no value"},
      {{"check", "--data"}, "--data needs a value"},
      {{"--type", "{F1}", "check"}, "--type is not an option of check"},
      {{"--drive", "A=/x", "export"}, "--drive is not an option of export"},
      {{"--data", "fd", "seed", "DIR"}, "--data is not an option of seed"},
      {{"export", "somewhere"}, "export takes no name, not \"somewhere\""},
      {{"pdf", "a", "b", "c"}, "pdf takes two names, not also \"c\""},
      {{"help", "export", "log"}, "help takes one command, not also \"log\""},
      {{"help", "frobnicate"}, "unknown command \"frobnicate\""},
  };
  for (const auto& c : cases) {
    ParsedOptions p = parse_options(c.args);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the expected text; more may follow.
    EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
  }
}

TEST(CommandLine, HelpOfACommandIsAskedEitherWay) {
  for (const CommandInfo& c : commands()) {
    const std::string name(c.name);
    // The last form puts --data before whichever command the loop has reached, so a request for
    // help has to be accepted without regard to whether that command takes the option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"help", name}, std::vector<std::string>{name, "--help"},
          std::vector<std::string>{"--data=x", name, "-h"}}) {
      ParsedOptions p = parse_options(args);
      ASSERT_EQ(p.error, "") << name;
      EXPECT_TRUE(p.options.help) << name;
      EXPECT_EQ(p.options.help_topic, name) << name;
    }
    // Every option a command's help lists is one it takes, and its example
    // is a command line that parses.
    const std::string help = command_help(c);
    EXPECT_EQ(help.rfind("usage: firelog ", 0), 0u) << help;
    // The options member is a list of flags parted by white space. Each has to begin a help line
    // after a two-space indent; a mention within a sentence does not count.
    std::istringstream words{std::string(c.options)};
    for (std::string flag; words >> flag;) {
      EXPECT_NE(help.find("\n  " + flag), std::string::npos) << name << " " << flag;
    }
    // The example is split at white space with no regard for quotes, so a table entry's example
    // must not need quoting, and it starts with the arguments, not with the program's name.
    std::vector<std::string> example;
    std::istringstream example_words{std::string(c.example)};
    for (std::string w; example_words >> w;) example.push_back(w);
    ParsedOptions e = parse_options(example);
    EXPECT_EQ(e.error, "") << c.example;
    EXPECT_EQ(e.options.command, c.command) << c.example;
    // ... and runs the form it shows.
    const CommandInfo& form = command_form(e.options.command, e.options.action);
    EXPECT_NE(form.run, nullptr) << c.example;
    if (!c.action.empty()) {
      // Addresses are compared, so an entry with an action must be the very one its own example
      // leads to. That works only while c is a reference into the table; a copy would never match.
      // An entry without an action needs only an example that leads to something runnable.
      EXPECT_EQ(&form, &c) << c.example;
    }
  }
  ParsedOptions general = parse_options({"help"});
  EXPECT_TRUE(general.options.help);
  // Plain help leaves the topic unset, which is how it differs from help on one command.
  EXPECT_FALSE(general.options.help_topic.has_value());
}

}  // namespace
}  // namespace firelog
