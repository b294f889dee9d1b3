// Any bytes as a script played against the game from its menu: a clear
// error (status 2) or a finished run, never a crash. Scripts that would
// write files or run long are left out, so each input stays quick.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_game.h"
#include "platform/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<fm::ScriptCommand> commands;
  if (!fm::parseScript(script, commands).empty()) return 0;
  long long frames = 0;
  for (const auto& c : commands) {
    if (c.verb == "screenshot" || c.verb == "dump") return 0;
    if (c.verb == "step") frames += std::stoll(c.args[0].text);
    if (c.verb == "load") ++frames;
  }
  if (frames > 300) return 0;
  const fm::ScriptResult r = fm::runScript(script, fm::fuzz::gameOptions());
  if (r.status != 0 && r.status != 2) __builtin_trap();
  if (r.status == 2 && r.err.rfind("script:", 0) != 0) __builtin_trap();
  fm::fuzz::resetGameState();
  return 0;
}
