// The command line of the fraymark binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/quick_start.h"

namespace fm {

struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;  // --script FILE (headless)
  std::string record;  // --record FILE (window)
  std::optional<std::uint64_t> seed;
  std::optional<int> screenWidth;
  std::optional<int> screenHeight;
  // --engine-demo: start in the engine demo scene instead of the game's
  // menu (scene 0 still loads first, as at every start).
  bool engineDemo = false;
  // --fight and its options: straight into a match.
  std::optional<QuickStartOptions> quickStart;
};

// Parses the arguments after the program name. Returns an empty string
// on success, else a one-line error that names the flag.
std::string parseAppArgs(const std::vector<std::string>& args, AppOptions& out);

// The flags that choose where the game starts (--engine-demo, --fight and
// its options), as they would be typed, each preceded by a space; empty
// for the menu. A recording's replay line carries them.
std::string startFlags(const AppOptions& options);

// The text of --help.
std::string usageText();

}  // namespace fm
