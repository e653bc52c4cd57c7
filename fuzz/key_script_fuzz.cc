// Fuzz target: the key-script parser, on any text a --type or --keys may
// hold. It parses or says why not; it never crashes, and a script that
// parses gives only keys the keyboard can deliver.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using firelog::ScriptStep;
  firelog::KeyScriptResult parsed =
      firelog::parse_key_script(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.error.empty()) return 0;
  for (const ScriptStep& step : parsed.steps) {
    if (step.kind == ScriptStep::Kind::kFunctionKey &&
        (step.function_key < 1 || step.function_key > 10)) {
      std::abort();
    }
  }
  return 0;
}
