// The entry fields of the record-keeping screens under --lower-case: free
// text keeps what was typed, and fields that are codes (a unit, a master's
// ID, a station number) take capitals, as the programs that match them
// take them; and how an accepted text is kept at its field's width.
#include "screen/entry_fields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/scenario.h"

namespace firelog::testing {
namespace {

TEST(EntryFieldsUnderLowerCase, CodesAreStoredInCapitalsBesideFreeTextAsTyped) {
  static const struct {
    const char* program;
    std::map<std::string, std::string> files;
    const char* keys;
    const char* stored;  // the file written
    int position;        // of its first record
    std::string bytes;
  } cases[] = {
      // An attendance line of a person without an ID: the name as typed,
      // the unit in capitals.
      {"KZA25002",
       {{"KZR25003.IDX", index_entry("123   04", 1)},
        {"KZR04001.DAT", record_of(450, {{1, "123   04"}, {11, "031596"}, {18, "1435"}})},
        {"KZR04001.IDX", index_entry("123   04", 1)},
        {"EOD04.DAT", control_record({1})},
        {"EOD25.DAT", control_record({0, 0, 1})}},
       "a123{ENTER}4{ENTER}99999doe, jane{ENTER}ode1a0830f/fy{F1}",
       "KZR25002.DAT",
       9,
       "99999doe, jane           ODE1A0830F/F"},
      // A mutual aid master: the ID as LOGPOST takes department IDs.
      {"LOGTOOLS",
       {},
       "2aab12clakeview fd{ENTER}y{F1}",
       "KZR25001.DAT",
       1,
       "AB12Clakeview fd     "},
      // The master information: a call title as typed, a station number in
      // capitals (stations are typed in capitals on the response screen).
      {"LOGTOOLS",
       {},
       "1engine{ENTER}{ENTER*4}1a{F1}",
       "KZR25000.DAT",
       1,
       "engine      " + std::string(48, ' ') + "1A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.keys);
    TempDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    RunResult r = run_keys(dir.dir(), c.program, c.keys, system_clock(), [](Machine& machine) {
      machine.console().let_lower_case_through(true);
    });
    EXPECT_EQ(r.status, 3) << r.error;
    EXPECT_EQ(dir.read(c.stored).substr(static_cast<size_t>(c.position - 1), c.bytes.size()),
              c.bytes);
  }
}

}  // namespace
}  // namespace firelog::testing

namespace firelog {
namespace {

// A text is kept at its field's width: blank-filled and cut from the
// right, or put behind blanks keeping its last characters (what the clerk
// typed last stands at the right, trailing blanks included).
TEST(Fitted, KeepsATextAtItsFieldsWidthAsItsFitSays) {
  static const struct {
    EntryField field;
    const char* typed;
    const char* kept;
  } cases[] = {
      {text_field(1, 1, 4), "AB", "AB  "},
      {text_field(1, 1, 2), "ABC", "AB"},
      {behind_blanks(code_field(1, 1, 2)), "7", " 7"},
      {behind_blanks(code_field(1, 1, 2)), "123", "23"},
      {behind_blanks(code_field(1, 1, 2)), "1 ", "1 "},
      {behind_blanks(code_field(1, 1, 2)), "", "  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitted(c.field, c.typed), c.kept) << '"' << c.typed << '"';
  }
}

}  // namespace
}  // namespace firelog
