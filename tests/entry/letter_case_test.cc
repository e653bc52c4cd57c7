// Letters typed on the keyboard: capitals by default, as on the clerks'
// terminals, and lower case let through to the free-text fields with
// --lower-case; the code fields take capitals either way.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "entry/entry_fixture.h"

namespace firelog::testing {
namespace {

class LetterCaseTest : public EntryTest {};

TEST_F(LetterCaseTest, FreeTextTakesLowerCaseOnlyWhenLetThroughAndCodesAlwaysTakeCapitals) {
  // Report A's response information: to the alerted fields, "y" for the
  // chaplain (stored N), Enter on other alerted (stored Y), then the name.
  const std::string keys = select_keys("12", "3") +
                           "1{ENTER}{ENTER}{ENTER}{F3}{F3}{F3}{F3}{ENTER}{ENTER}y{ENTER}bob{ENTER}"
                           "{F2}Y{F1}{F1}{F1}";
  static const struct {
    bool lower_case;
    const char* name;  // positions 165-174 after the save
  } cases[] = {
      {false, "BOB       "},
      {true, "bob       "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lower_case ? "--lower-case" : "capitals");
    write_entry_files(dir_);
    std::vector<std::string> args{"run", "logpost", "--data", dir_.path().string(), "--type", keys};
    if (c.lower_case) args.push_back("--lower-case");
    std::ostringstream out, err;
    EXPECT_EQ(firelog_main(args, out, err), 0) << err.str();
    expect_bytes_at(response(1), {{161, "YYYY"}, {165, c.name}});
  }
}

}  // namespace
}  // namespace firelog::testing
