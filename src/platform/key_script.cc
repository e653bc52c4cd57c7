/*
 * Turns the text of a script into a flat list of steps in one pass from left to right. A plain
 * character becomes one step; a braced group is skipped as a comment or split into a name and a
 * count, looked up by named_step and added that many times. Both ways go through `add`, which
 * keeps the limit on the total. The first error ends the parse, and steps read before it may still
 * be in the result, so a caller has to look at `error` first.
 */
#include "platform/key_script.h"

#include <cctype>
#include <charconv>

#include "platform/console.h"

namespace firelog {
namespace {

struct NamedKey {
  std::string_view name;
  ScriptStep step;
};

constexpr ScriptStep key(char c) { return {ScriptStep::Kind::kKey, c, 0}; }
constexpr ScriptStep ext(char c) { return {ScriptStep::Kind::kExtended, c, 0}; }
constexpr ScriptStep fkey(int n) { return {ScriptStep::Kind::kFunctionKey, 0, n}; }

constexpr NamedKey kNamedKeys[] = {
    {"ENTER", key(kEnter)},    {"BS", key(kBackspace)},
    {"TAB", key(kTab)},        {"ESC", key(kEscape)},
    {"LBRACE", key('{')},      {"UP", ext(kKeyUp)},
    {"DOWN", ext(kKeyDown)},   {"LEFT", ext(kKeyLeft)},
    {"RIGHT", ext(kKeyRight)}, {"INS", ext(kKeyIns)},
    {"DEL", ext(kKeyDel)},     {"HOME", ext(kKeyHome)},
    {"END", ext(kKeyEnd)},     {"PGUP", ext(kKeyPgUp)},
    {"PGDN", ext(kKeyPgDn)},   {"F1", fkey(1)},
    {"F2", fkey(2)},           {"F3", fkey(3)},
    {"F4", fkey(4)},           {"F5", fkey(5)},
    {"F6", fkey(6)},           {"F7", fkey(7)},
    {"F8", fkey(8)},           {"F9", fkey(9)},
    {"F10", fkey(10)},         {"SNAP", {ScriptStep::Kind::kSnap, 0, 0}},
};

// Names match exactly, in capitals. The letter after "^" gives its control code: "^A" is 1 and
// "^Z" is 26.
std::optional<ScriptStep> named_step(std::string_view name) {
  if (name.size() == 2 && name[0] == '^' && name[1] >= 'A' && name[1] <= 'Z') {
    return key(static_cast<char>(name[1] - 'A' + 1));
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.step;
  }
  return std::nullopt;
}

}  // namespace

KeyScriptResult parse_key_script(std::string_view text) {
  KeyScriptResult out;
  // Adds `count` of `step`; false (with the script refused) past the limit.
  auto add = [&out](const ScriptStep& step, size_t count) {
    // Subtracting keeps the test from overflowing, as the list never holds more than the limit.
    // With 999,999 steps in place, a count of 2 exceeds the 1 left and is refused before memory is
    // taken.
    if (count > kMaxScriptKeys - out.steps.size()) {
      out.error = "key script too long: more than " + std::to_string(kMaxScriptKeys) + " keys";
      out.steps.clear();
      return false;
    }
    out.steps.insert(out.steps.end(), count, step);
    return true;
  };
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      ++i;
      continue;
    }
    if (c != '{') {
      if (!add(key(c), 1)) return out;
      ++i;
      continue;
    }
    // The first "}" closes the group, so a comment cannot contain one. Outside a group "}" is an
    // ordinary key.
    size_t close = text.find('}', i + 1);
    if (close == std::string_view::npos) {
      out.error = "unclosed \"{\" in key script at position " + std::to_string(i + 1);
      return out;
    }
    std::string_view body = text.substr(i + 1, close - i - 1);
    i = close + 1;
    if (!body.empty() && body[0] == '#') continue;  // comment

    int count = 1;
    size_t star = body.find('*');
    std::string_view name = body.substr(0, star);
    if (star != std::string_view::npos) {
      std::string_view digits = body.substr(star + 1);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
      // The digits must be used up to the last: "3x", an empty count and a number too large for
      // int are all refused. Zero passes and adds no step.
      if (ec != std::errc() || end != digits.data() + digits.size() || count < 0) {
        out.error = "bad repeat count in key script: {" + std::string(body) + "}";
        return out;
      }
    }
    std::optional<ScriptStep> step = named_step(name);
    if (!step) {
      out.error = "unknown key name in key script: {" + std::string(name) + "}";
      return out;
    }
    if (!add(*step, static_cast<size_t>(count))) return out;
  }
  return out;
}

}  // namespace firelog
