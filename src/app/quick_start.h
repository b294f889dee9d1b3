// Straight into a match from the command line:
//   --fight [--mode 1p|2p|survival|survival2p] [--blue N] [--red N]
//           [--arena N] [--level L] [--health on|off] [--left-handed]
//           [--outline on|off]
// The options are written into the settings object of the menu scene and
// the fight scene is loaded, as if the menu had been used.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fm {

class World;

enum class QuickMode { OnePlayer, TwoPlayers, Survival, TwoPlayerSurvival };

struct QuickStartOptions {
  QuickMode mode = QuickMode::OnePlayer;
  std::optional<int> blueWeapon;  // 0–30, 0 = random
  std::optional<int> redWeapon;   // 0–30
  std::optional<int> arena;       // 0–31, 21 = random
  std::optional<int> level;       // 1–10
  std::optional<bool> health;
  bool leftHanded = false;
  std::optional<bool> outline;  // both fighters
};

// Takes the quick-start flags out of `args` (the flags after the program
// name), leaving the others in order. `out` is set when --fight is
// present. Returns an empty string on success, else a one-line error
// that names the flag and its range (the caller exits with status 2).
// The flags other than --fight are errors without it.
std::string extractQuickStart(std::vector<std::string>& args,
                              std::optional<QuickStartOptions>& out);

// Writes the options into the live settings object and loads the fight
// scene at once. Call it after the menu scene (scene 0) has been loaded.
// Returns false, changing nothing, when there is no settings object or no
// fight scene.
bool applyQuickStart(World& world, const QuickStartOptions& options);

// The usage lines for --help.
std::string quickStartUsage();

}  // namespace fm
