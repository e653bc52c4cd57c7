/*
 * Checks that a key script is turned into an exact list of steps, or refused with an exact
 * message. An empty error means the script was accepted, so the first test stops there before it
 * compares steps.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <string>

namespace firelog {
namespace {

using Kind = ScriptStep::Kind;

TEST(KeyScript, ReadsKeysNamesRepeatsAndComments) {
  KeyScriptResult parsed = parse_key_script("a {F10}\r\n{ENTER*2}{#note}{UP}{^C}{LBRACE}{SNAP}");
  ASSERT_EQ(parsed.error, "");
  // The line break and the {#note} comment give no step, {ENTER*2} gives two, and {^C} becomes
  // code 3.
  const std::vector<ScriptStep> expected = {
      {Kind::kKey, 'a', 0}, {Kind::kKey, ' ', 0}, {Kind::kFunctionKey, 0, 10},
      {Kind::kKey, 13, 0},  {Kind::kKey, 13, 0},  {Kind::kExtended, 72, 0},
      {Kind::kKey, 3, 0},   {Kind::kKey, '{', 0}, {Kind::kSnap, 0, 0},
  };
  EXPECT_EQ(parsed.steps, expected);
}

// A script that cannot be typed is refused with a reason.
TEST(KeyScript, RefusesWhatCannotBeTyped) {
  const std::string limit = std::to_string(kMaxScriptKeys);
  const std::string over = std::to_string(kMaxScriptKeys + 1);
  // In the first case the brace is the third character, so positions count from 1. Keys outside a
  // repeat count too: one key before or after a full repeat is over the limit.
  struct Case {
    std::string script;
    std::string error;
  } cases[] = {
      {"ab{ENTER", "unclosed \"{\" in key script at position 3"},
      {"{F11}", "unknown key name in key script: {F11}"},
      {"{ENTER*x}", "bad repeat count in key script: {ENTER*x}"},
      {"{ENTER*-1}", "bad repeat count in key script: {ENTER*-1}"},
      {"{ENTER*99999999999}", "bad repeat count in key script: {ENTER*99999999999}"},
      // A count mistyped by some digits would take gigabytes of keys.
      {"{ENTER*" + over + "}", "key script too long: more than " + limit + " keys"},
      {"x{ENTER*" + limit + "}", "key script too long: more than " + limit + " keys"},
      {"{ENTER*" + limit + "}x", "key script too long: more than " + limit + " keys"},
  };
  for (const Case& c : cases) {
    KeyScriptResult parsed = parse_key_script(c.script);
    EXPECT_EQ(parsed.error, c.error) << c.script;
  }
  // The limit itself is still allowed.
  EXPECT_EQ(parse_key_script("{ENTER*" + limit + "}").steps.size(), kMaxScriptKeys);
}

}  // namespace
}  // namespace firelog
