// Any bytes as a runner script: the parser accepts or names a line, and
// never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<fm::ScriptCommand> commands;
  const std::string error =
      fm::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), commands);
  // A refusal always names its line.
  if (!error.empty() && error.rfind("script:", 0) != 0) __builtin_trap();
  return 0;
}
