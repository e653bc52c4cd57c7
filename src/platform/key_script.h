// Key scripts: the keys a headless run types, written in a small notation.
// Every character other than "{" is that key (a blank is a key); line feeds
// and carriage returns are ignored. Named keys stand in braces: {ENTER}
// {BS} {TAB} {ESC} {F1}..{F10} {^A}..{^Z} {UP} {DOWN} {LEFT} {RIGHT} {INS}
// {DEL} {HOME} {END} {PGUP} {PGDN} {LBRACE}, a repeat count after a star ({ENTER*68}),
// {SNAP} to record the screen, {#any text} as a comment.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace firelog {

struct ScriptStep {
  enum class Kind {
    kKey,          // an ordinary character
    kExtended,     // 00h + code
    kFunctionKey,  // F1..F10: number in `function_key`
    kSnap,         // append the screen to the screen file
  };
  Kind kind = Kind::kKey;
  char code = 0;
  int function_key = 0;
  bool operator==(const ScriptStep&) const = default;
};

struct KeyScriptResult {
  std::vector<ScriptStep> steps;
  std::string error;  // empty when the script parsed
};

// A script of more keys than this, repeats counted out, is refused: a
// repeat count mistyped by a few digits must not take the machine's memory.
inline constexpr size_t kMaxScriptKeys = 1'000'000;

KeyScriptResult parse_key_script(std::string_view text);

}  // namespace firelog
