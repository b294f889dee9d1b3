// The demo: the computer plays both sides of a duel.
//   fraymark --demo [--blue N] [--red N] [--arena N] [--level L] [--seed S]
//                   [--matches N] [--headless]
// In the window the matches follow one another until the window closes;
// with --headless each match runs as fast as it can and prints one line:
//   match 1: winner=red ending=fall-out steps=812 seed=7
// Match k of a run uses the seed S + k - 1, so any line replays alone
// with --seed and --matches 1.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"

namespace fm {

class PlayerDirection;

struct DemoOptions {
  int blueWeapon = 1;  // 0–30, 0 = random; the sword unless told
  int redWeapon = 1;
  int arena = 21;  // 0–31, 21 = random
  int level = 10;  // the computer's level on both sides, 1–10
  std::optional<std::uint64_t> seed;
  int matches = 1;  // headless: how many matches to play
  bool headless = false;
  // Not on the command line: the blue side is left to a human who does
  // nothing (tests measure the computer against a standing target).
  bool blueIdle = false;
  // A match that nobody has won by then ends in a draw.
  float matchSeconds = 60.0f;
  // Health bars on: a knock-out by health also ends the match.
  bool healthBars = false;
};

// Takes the demo's flags out of `args` when "--demo" is among them,
// leaving the other arguments in order, and sets `out`. Without "--demo"
// nothing is taken. Returns an empty string on success, else a one-line
// error that names the flag and its range (exit status 2).
std::string extractDemo(std::vector<std::string>& args, std::optional<DemoOptions>& out);
std::string demoUsage();

enum class DemoEnding { FallOut, Health, Time };
const char* demoEndingName(DemoEnding e);  // "fall-out", "health", "time"

struct DemoResult {
  std::string winner = "none";  // "blue", "red" or "none"
  DemoEnding ending = DemoEnding::Time;
  std::int64_t steps = 0;  // physics steps from the scene's start
  std::uint64_t seed = 0;
};
// "match 1: winner=red ending=fall-out steps=812 seed=7"
std::string formatDemoResult(int match, const DemoResult& r);

// Registers the menu scene and a fight scene whose blue side the
// computer steers too (unless blueIdle). Pieces the fight scene does not
// hold yet (the weapons, the body-part skins) are added to it, each only
// when missing.
void registerDemoScenes(World& world, const DemoOptions& options);
// Writes the options into the settings and loads the fight scene. With
// a seed the game's random generator restarts from it first, so the
// match plays as it would alone in a fresh run with that seed; the
// result then reports it.
void startDemoMatch(World& world, const DemoOptions& options,
                    std::optional<std::uint64_t> seed = std::nullopt);
// How the current match stands: set once a side has fallen out, been
// knocked out by health or the time is up.
std::optional<DemoResult> demoMatchOver(World& world, const DemoOptions& options);

// The matches of a run one after another, each in a fresh world that
// takes over the services of the last one (audio, preferences, the
// application, the renderer), so every match plays as it would alone
// from its seed: match k starts from first + k - 1.
class DemoSeries {
 public:
  DemoSeries(DemoOptions options, std::uint64_t first);
  // The world of the current match; before the first next() an empty one
  // whose services the caller wires.
  World& world() { return *world_; }
  int match() const { return match_; }
  std::uint64_t seed() const { return first_ + static_cast<std::uint64_t>(match_ - 1); }
  // Starts the next match (the first on the first call).
  void next();

 private:
  DemoOptions options_;
  std::uint64_t first_;
  int match_ = 0;
  std::unique_ptr<World> world_;
};

// One headless match in a fresh world.
DemoResult playDemoMatch(const DemoOptions& options, std::uint64_t seed);
// --demo --headless: every match, one line each on `out`. Returns 0.
int runDemoHeadless(const DemoOptions& options, std::ostream& out);
// --demo in the window. Returns 1 with a line on stderr when no window
// opens.
int runDemoWindow(const DemoOptions& options);

// Steers a fighter at the other side as the computer would, for a side
// whose own brain aims at the blue body (the blue side). It sits before
// the steering in scene order (on the fighter's root): each step it
// points the steering at the target, and it holds the stick that the
// side's weapon reads the way the steering went on the last step (let go
// when the steering stopped, which fires a charged power).
class DemoPilot : public Component {
  FM_COMPONENT(DemoPilot)
 public:
  Ref<PlayerDirection> steering;
  std::string target = "Corps d";
  int stickSide = 1;  // the joystick the side's weapon reads

  void describe(Fields& f) override;
  void onFixedStep() override;
};

}  // namespace fm
