#include "app/quick_start.h"

#include <charconv>

#include "platform/core.h"
#include "scenes/fight_scene.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

// Arguments are echoed without control characters and cut short.
std::string shown(const std::string& s) {
  std::string out;
  for (char c : s) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (out.size() > 40) out = out.substr(0, 37) + "...";
  return out;
}

bool wholeNumber(const std::string& s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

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
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    if (flag.rfind("--", 0) == 0) {
      auto eq = flag.find('=');
      if (eq != std::string::npos) {
        inlineValue = flag.substr(eq + 1);
        flag = flag.substr(0, eq);
      }
    }
    if (!isQuickFlag(flag)) {
      rest.push_back(args[i]);
      continue;
    }
    for (const std::string& s : seen)
      if (s == flag) return flag + " given twice";
    seen.push_back(flag);
    if (firstQuick.empty() && flag != "--fight") firstQuick = flag;
    auto value = [&](std::string& v) -> bool {
      if (inlineValue) {
        v = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    if (flag == "--fight" || flag == "--left-handed") {
      if (inlineValue) return flag + " takes no value";
      if (flag == "--fight")
        fight = true;
      else
        options.leftHanded = true;
      continue;
    }
    std::string v;
    if (flag == "--mode") {
      if (!value(v) || !parseMode(v, options.mode))
        return "--mode needs 1p, 2p, survival or survival2p" +
               (v.empty() ? std::string() : ", got \"" + shown(v) + "\"");
      continue;
    }
    bool handled = false;
    for (const Ranged& r : kRanged) {
      if (flag != r.flag) continue;
      handled = true;
      int n = 0;
      const bool got = value(v);
      if (!got || !wholeNumber(v, n) || n < r.lo || n > r.hi)
        return flag + " needs " + r.what + " from " + std::to_string(r.lo) + " to " +
               std::to_string(r.hi) + (got ? ", got \"" + shown(v) + "\"" : std::string());
      options.*(r.field) = n;
    }
    for (const Switch& s : kSwitches) {
      if (flag != s.flag) continue;
      handled = true;
      const bool got = value(v);
      if (!got || (v != "on" && v != "off"))
        return flag + " needs on or off" + (got ? ", got \"" + shown(v) + "\"" : std::string());
      options.*(s.field) = v == "on";
    }
    (void)handled;
  }
  if (!fight && !firstQuick.empty()) return firstQuick + " needs --fight";
  args = std::move(rest);
  if (fight) out = options;
  return {};
}

bool applyQuickStart(World& world, const QuickStartOptions& o) {
  GameManager* gm = GameManager::find(world);
  if (!gm || !world.hasScene(kFightSceneIndex)) return false;
  // The same switches the menu's mode buttons set.
  gm->OnePlayer = o.mode == QuickMode::OnePlayer || o.mode == QuickMode::Survival;
  gm->Survival = o.mode == QuickMode::Survival || o.mode == QuickMode::TwoPlayerSurvival;
  gm->TwoPlayerSurvival = o.mode == QuickMode::TwoPlayerSurvival;
  if (gm->Survival) {
    gm->HealthBar = true;
    gm->RandomSameWeapon = false;
  }
  if (o.blueWeapon) gm->weaponB = *o.blueWeapon;
  if (o.redWeapon) gm->weaponR = *o.redWeapon;
  if (o.arena) gm->map = *o.arena;
  if (o.level) gm->AiLevel = *o.level;
  if (o.health && !gm->Survival) gm->HealthBar = *o.health;
  // Arena 22 is played with health bars, as the menu's start button rules.
  if (!gm->Survival && gm->map == 22) gm->HealthBar = true;
  gm->LeftUser = o.leftHanded;
  gm->IsLeft = o.leftHanded;
  if (o.outline) gm->Outline1 = gm->Outline2 = *o.outline;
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
