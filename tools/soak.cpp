// Random play against the whole game, seeded: every weapon, arena, mode
// and health setting in turn, with random sticks, taps, scene loads and
// settings changes written through the scripted runner. After each
// burst of input every object must sit at a finite position within a
// generous bound; at the end of each run a duel with health bars must
// end once a bar is emptied. A sanitizer report aborts the process (the
// build stops at the first one), so the last "run" line names the run to
// replay alone with --only.
//
//   fraymark_soak [--seed S] [--runs N] [--steps K] [--only I] [--quiet]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "app/quick_start.h"
#include "host/ad_mander.h"
#include "match/barre.h"
#include "platform/runner.h"
#include "scenes/scenes.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"
#include "weapons/catalog.h"

namespace fm {
namespace {

constexpr int kArenas = 32;
constexpr int kModes = 4;
constexpr int kCombinations = weapon_catalog::kCount * kArenas * kModes * 2;
constexpr float kRunaway = 1e6f;

struct Rng {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
};

struct Totals {
  long long runs = 0, steps = 0, inputs = 0, loads = 0, settings = 0, endsChecked = 0;
};

struct Run {
  int index;
  int weapon;
  int arena;
  QuickMode mode;
  bool health;
};

const char* modeName(QuickMode m) {
  switch (m) {
    case QuickMode::OnePlayer:
      return "1p";
    case QuickMode::TwoPlayers:
      return "2p";
    case QuickMode::Survival:
      return "survival";
    case QuickMode::TwoPlayerSurvival:
      return "survival2p";
  }
  return "?";
}

// Run i of a soak from `seed`: the combinations in turn, starting at a
// place the seed picks, so a long run covers them all.
Run runFor(std::uint64_t seed, int i) {
  // A step coprime with the count of combinations visits each once in
  // that many runs, changing weapon, arena, mode and health every run.
  constexpr std::uint64_t kStride = 1009;
  const int k = static_cast<int>((seed * 2654435761ull + kStride * static_cast<std::uint64_t>(i)) %
                                 static_cast<std::uint64_t>(kCombinations));
  Run r;
  r.index = i;
  r.weapon = 1 + k % weapon_catalog::kCount;
  r.arena = (k / weapon_catalog::kCount) % kArenas;
  r.mode = static_cast<QuickMode>((k / (weapon_catalog::kCount * kArenas)) % kModes);
  r.health = (k / (weapon_catalog::kCount * kArenas * kModes)) % 2 == 0;
  return r;
}

// The first object whose world position is not finite or beyond the bound.
std::string runawayObject(World& w) {
  for (GameObject* o : w.allObjects()) {
    const Vec3 p = o->position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kRunaway ||
        std::fabs(p.y) > kRunaway)
      return o->name() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
  }
  return {};
}

// One burst of random input, as runner lines.
std::string burst(Rng& rng, Totals& t, int& steps) {
  std::ostringstream s;
  const int kind = rng.range(0, 99);
  const char* side = rng.range(0, 1) ? "left" : "right";
  if (kind < 45) {
    s << "stick " << side << ' ' << (rng.unit() * 2 - 1) << ' ' << (rng.unit() * 2 - 1) << '\n';
  } else if (kind < 60) {
    s << "release " << side << '\n';
  } else if (kind < 85) {
    s << "touch " << rng.range(0, 1279) << ' ' << rng.range(0, 719) << '\n';
  } else if (kind < 90) {
    s << "load " << (rng.range(0, 3) == 0 ? 0 : 1) << '\n';
    ++t.loads;
  } else {
    // Settings the pause menu and the menu change during play.
    switch (rng.range(0, 2)) {
      case 0:
        s << "set GameManager GameManager Volume " << rng.unit() << '\n';
        break;
      case 1:
        s << "set GameManager GameManager AiLevel " << rng.range(1, 10) << '\n';
        break;
      default:
        s << "set * time scale " << (rng.range(0, 4) == 0 ? 0 : 1) << '\n';
        break;
    }
    ++t.settings;
  }
  ++t.inputs;
  steps = rng.range(1, 60);
  s << "step " << steps << '\n';
  return s.str();
}

int fail(const Run& r, const std::string& what) {
  std::cerr << "soak: run " << r.index << " (weapon " << r.weapon << ", arena " << r.arena
            << ", mode " << modeName(r.mode) << ", health " << (r.health ? "on" : "off")
            << "): " << what << '\n';
  return 1;
}

int soakOne(const Run& r, std::uint64_t seed, int steps, const std::string& prefs, Totals& t) {
  CommonHandler::Instance().endGameHandle.clear();
  AdMander::resetRunState();
  RunnerOptions o;
  o.seed = seed + static_cast<std::uint64_t>(r.index);
  o.registerScenes = registerGameScenes;
  o.prefsPath = prefs;
  std::ostringstream out, err;
  ScriptRunner runner(o, out, err);
  QuickStartOptions q;
  q.mode = r.mode;
  q.blueWeapon = r.weapon;
  q.redWeapon = 1 + (r.weapon * 7) % weapon_catalog::kCount;
  q.arena = r.arena;
  q.health = r.health;
  if (!applyQuickStart(runner.world(), q)) return fail(r, "the match did not start");

  Rng rng{o.seed * 0x2545f4914f6cdd1dull + 1};
  int done = 0;
  while (done < steps) {
    int n = 0;
    const std::string lines = burst(rng, t, n);
    if (runner.run(lines) != 0) return fail(r, "the runner refused: " + err.str());
    done += n;
    t.steps += n;
    if (std::string bad = runawayObject(runner.world()); !bad.empty())
      return fail(r, "position out of bounds: " + bad);
  }

  // A duel with health bars ends once a bar is emptied. Taps and loads
  // may have gone through the menu to another mode, and a tap still
  // pending may leave the match: the bar itself is followed, and only a
  // bar still shown in the same scene must have ended.
  if (runner.world().sceneIndex() == 1) {
    GameManager* gm = GameManager::find(runner.world());
    Ref<barre> bar;
    for (GameObject* g : runner.world().allObjects())
      if (g->name() == "Barre Droite" && g->activeInHierarchy()) bar = Ref<barre>(g->get<barre>());
    if (gm && gm->HealthBar && !gm->Survival && bar && !bar->IsEnd) {
      if (runner.run("release left\nrelease right\nset * time scale 1\n"
                     "set \"Barre Droite\" barre Hp 0\nstep 300\n") != 0)
        return fail(r, "emptying a bar: " + err.str());
      if (bar && bar->object().activeInHierarchy() && !bar->IsEnd) {
        const std::string text = out.str();
        return fail(r, "the duel did not end after its bar was emptied; last lines:\n" +
                           text.substr(text.size() > 400 ? text.size() - 400 : 0));
      }
      if (bar && bar->IsEnd) ++t.endsChecked;
    }
  }
  ++t.runs;
  CommonHandler::Instance().endGameHandle.clear();
  return 0;
}

}  // namespace
}  // namespace fm

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  int runs = 20, steps = 600, only = -1;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> long long {
      if (i + 1 >= argc) {
        std::cerr << "soak: " << a << " needs a number\n";
        std::exit(2);
      }
      return std::atoll(argv[++i]);
    };
    if (a == "--seed")
      seed = static_cast<std::uint64_t>(next());
    else if (a == "--runs")
      runs = static_cast<int>(next());
    else if (a == "--steps")
      steps = static_cast<int>(next());
    else if (a == "--only")
      only = static_cast<int>(next());
    else if (a == "--quiet")
      quiet = true;
    else {
      std::cerr << "usage: fraymark_soak [--seed S] [--runs N] [--steps K] [--only I] [--quiet]\n";
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("fraymark-soak-" + std::to_string(seed));
  fs::create_directories(dir);
  const std::string prefs = (dir / "prefs.txt").string();

  fm::Totals t;
  for (int i = only >= 0 ? only : 0; i < (only >= 0 ? only + 1 : runs); ++i) {
    const fm::Run r = fm::runFor(seed, i);
    if (!quiet)
      std::cout << "run " << i << ": weapon " << r.weapon << ", arena " << r.arena << ", mode "
                << fm::modeName(r.mode) << ", health " << (r.health ? "on" : "off") << std::endl;
    if (fm::soakOne(r, seed, steps, prefs, t) != 0) return 1;
  }
  std::cout << "soak: seed " << seed << ", " << t.runs << " runs, " << t.steps << " steps, "
            << t.inputs << " inputs (" << t.loads << " scene loads, " << t.settings
            << " settings changes), " << t.endsChecked << " duels ended by an emptied bar, 0 faults"
            << std::endl;
  fs::remove_all(dir);
  return 0;
}
