/*
 * Parses the command-line flags that start a match directly, then writes them into the menu's
 * settings object and loads the fight scene. Two tables tie a flag name to an optional member of
 * QuickStartOptions, while the mode and the two bare flags are handled by hand. Parsing needs no
 * world; applying needs one that already holds the settings object. A table option that was not
 * given stays empty between the two steps, so it overrides nothing.
 */
#include "app/quick_start.h"

#include "app/flag_values.h"
#include "platform/core.h"
#include "scenes/fight_scene.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

using flag_values::gotText;
using flag_values::parseOnOff;
using flag_values::parseRanged;
using flag_values::splitFlag;
using flag_values::takeValue;

// A flag that takes a number from lo to hi. `field` is a pointer to member, so one loop can store
// any row's value.
struct Ranged {
  const char* flag;
  int lo;
  int hi;
  const char* what;
  std::optional<int> QuickStartOptions::*field;
};

constexpr Ranged kRanged[] = {
    {"--blue", 0, 30, "a weapon number", &QuickStartOptions::blueWeapon},
    {"--red", 0, 30, "a weapon number", &QuickStartOptions::redWeapon},
    {"--arena", 0, 31, "an arena number", &QuickStartOptions::arena},
    {"--level", 1, 10, "a computer level", &QuickStartOptions::level},
};

struct Switch {
  const char* flag;
  std::optional<bool> QuickStartOptions::*field;
};

constexpr Switch kSwitches[] = {
    {"--health", &QuickStartOptions::health},
    {"--outline", &QuickStartOptions::outline},
};

// Matches the whole word exactly; on false, `out` keeps its value.
bool parseMode(const std::string& v, QuickMode& out) {
  if (v == "1p")
    out = QuickMode::OnePlayer;
  else if (v == "2p")
    out = QuickMode::TwoPlayers;
  else if (v == "survival")
    out = QuickMode::Survival;
  else if (v == "survival2p")
    out = QuickMode::TwoPlayerSurvival;
  else
    return false;
  return true;
}

// A new row in either table is recognised here without further change; a flag outside the tables
// must be added to the first test.
bool isQuickFlag(const std::string& flag) {
  if (flag == "--fight" || flag == "--mode" || flag == "--left-handed") return true;
  for (const Ranged& r : kRanged)
    if (flag == r.flag) return true;
  for (const Switch& s : kSwitches)
    if (flag == s.flag) return true;
  return false;
}

}  // namespace

std::string quickStartUsage() {
  return "  fraymark --fight [--mode 1p|2p|survival|survival2p] [--blue N] [--red N]\n"
         "          [--arena N] [--level L] [--health on|off] [--left-handed]\n"
         "          [--outline on|off]\n"
         "      Starts a match at once. --blue/--red: weapon 0-30 (0 random);\n"
         "      --arena: 0-31 (21 random); --level: computer level 1-10.\n";
}

std::string extractQuickStart(std::vector<std::string>& args,
                              std::optional<QuickStartOptions>& out) {
  out.reset();
  QuickStartOptions options;
  bool fight = false;
  std::string firstQuick;
  std::vector<std::string> rest;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto [flag, inlineValue] = splitFlag(args[i]);
    if (!isQuickFlag(flag)) {
      rest.push_back(args[i]);
      continue;
    }
    // Names are compared without their values, so two --blue flags are refused even when their
    // numbers differ.
    for (const std::string& s : seen)
      if (s == flag) return flag + " given twice";
    seen.push_back(flag);
    // Kept for the check after the loop, which lets --fight stand anywhere: `--arena 3` alone
    // gives "--arena needs --fight", but `--arena 3 --fight` passes.
    if (firstQuick.empty() && flag != "--fight") firstQuick = flag;
    if (flag == "--fight" || flag == "--left-handed") {
      if (inlineValue) return flag + " takes no value";
      if (flag == "--fight")
        fight = true;
      else
        options.leftHanded = true;
      continue;
    }
    const std::optional<std::string> value = takeValue(args, i, inlineValue);
    if (flag == "--mode") {
      // A missing value and an empty one both end in the error below, without the part that quotes
      // what was given.
      const std::string v = value.value_or(std::string());
      if (!value || !parseMode(v, options.mode))
        return "--mode needs 1p, 2p, survival or survival2p" +
               (v.empty() ? std::string() : gotText(v));
      continue;
    }
    for (const Ranged& r : kRanged) {
      if (flag != r.flag) continue;
      int n = 0;
      if (std::string e = parseRanged(flag, r.what, r.lo, r.hi, value, n); !e.empty()) return e;
      options.*(r.field) = n;
    }
    for (const Switch& s : kSwitches) {
      if (flag != s.flag) continue;
      bool on = false;
      if (std::string e = parseOnOff(flag, value, on); !e.empty()) return e;
      options.*(s.field) = on;
    }
  }
  if (!fight && !firstQuick.empty()) return firstQuick + " needs --fight";
  // Reached only when every flag was accepted; an error return leaves before the remaining flags
  // are handed back.
  args = std::move(rest);
  if (fight) out = options;
  return {};
}

bool applyQuickStart(World& world, const QuickStartOptions& o) {
  GameManager* gm = GameManager::find(world);
  if (!gm || !world.hasScene(kFightSceneIndex)) return false;
  // The same switches the menu's mode buttons set.
  gm->OnePlayer = o.mode == QuickMode::OnePlayer || o.mode == QuickMode::Survival;
  // Survival covers both survival modes: survival sets OnePlayer and Survival, survival2p sets
  // Survival and TwoPlayerSurvival.
  gm->Survival = o.mode == QuickMode::Survival || o.mode == QuickMode::TwoPlayerSurvival;
  gm->TwoPlayerSurvival = o.mode == QuickMode::TwoPlayerSurvival;
  if (gm->Survival) {
    gm->HealthBar = true;
    gm->RandomSameWeapon = false;
  }
  // From here on an empty option leaves the setting at whatever the object already holds.
  if (o.blueWeapon) gm->weaponB = *o.blueWeapon;
  if (o.redWeapon) gm->weaponR = *o.redWeapon;
  if (o.arena) gm->map = *o.arena;
  if (o.level) gm->AiLevel = *o.level;
  // Survival keeps the health bar forced on above. Outside it, `--arena 22 --health off` writes
  // false here and the next rule turns it back to true.
  if (o.health && !gm->Survival) gm->HealthBar = *o.health;
  // Arena 22 is played with health bars, as the menu's start button rules.
  if (!gm->Survival && gm->map == 22) gm->HealthBar = true;
  gm->LeftUser = o.leftHanded;
  gm->IsLeft = o.leftHanded;
  if (o.outline) gm->Outline1 = gm->Outline2 = *o.outline;
  // Built after AiLevel is written, so `--level 7` gives "电脑Lv7"; one-player survival gets this
  // label too.
  gm->player2Te = gm->OnePlayer ? "电脑Lv" + std::to_string(gm->AiLevel) : "玩家 2";
  gm->CharCustomize = false;
  gm->nombreParty = 0;
  gm->GaucheVictory = 0;
  gm->DroiteVictory = 0;
  if (GameObject* home = gm->home.get()) home->setActive(true);
  world.loadSceneNow(kFightSceneIndex);
  return true;
}

}  // namespace fm
