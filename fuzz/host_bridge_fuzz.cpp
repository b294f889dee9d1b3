// Incoming host calls with any method and argument (first byte: which
// scene receives them; the input is METHOD, a zero byte, ARGUMENT),
// delivered to the game's components between frames as the host would.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_game.h"
#include "platform/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int scene = data[0] % 3;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t zero = rest.find('\0');
  fm::HostMessage m;
  m.method = rest.substr(0, zero);
  m.argument = zero == std::string::npos ? std::string() : rest.substr(zero + 1);
  std::ostringstream out, err;
  fm::RunnerOptions o = fm::fuzz::gameOptions();
  o.startScene = scene;
  fm::ScriptRunner runner(o, out, err);
  fm::HostInbox::deliver(runner.world(), m);
  for (int i = 0; i < 5; ++i) runner.world().stepFrame();
  fm::HostInbox::deliver(runner.world(), m);
  runner.world().stepFrame();
  fm::fuzz::resetGameState();
  return 0;
}
