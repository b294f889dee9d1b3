// Every weapon in a headless duel against itself: the demo's match (the
// computer on both sides, so the powers fire), one benchmark per entry of
// the weapon catalog. Each iteration steps one frame of that weapon's
// match and one frame of a sword duel beside it, so the ratio between
// them is measured under the same machine load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/demo_mode.h"
#include "platform/core.h"
#include "platform/physics.h"
#include "scenes/fight_scene.h"
#include "weapons/catalog.h"

namespace fm {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSwordNumber = 1;
// Frames at the start of each match left out of the allocation count.
constexpr int kWarmUpFrames = 100;
// Matches follow each other through these seeds.
constexpr std::uint64_t kSeeds = 6;
// Frames of the weapon's matches per benchmark (a few matches).
constexpr int kFrames = 6000;
// How often the untimed end test of the demo looks (it walks the scene).
constexpr int kEndTestEvery = 10;

DemoOptions optionsFor(int weapon) {
  DemoOptions o;
  o.blueWeapon = weapon;
  o.redWeapon = weapon;
  o.arena = 0;
  o.level = 10;
  o.headless = true;
  return o;
}

// One demo match of a weapon on both sides, from its seed. Only one
// lives at a time: the settings object and the demo's match record are
// one per process.
class WeaponMatch {
 public:
  WeaponMatch(int weapon, std::uint64_t seed)
      : options_(optionsFor(weapon)), series_(options_, seed) {
    series_.next();
  }
  World& world() { return series_.world(); }
  int frames() const { return frames_; }
  // Outside any timing; the demo's own end test walks the scene, so it
  // runs every few frames only (the stopped time shows most ends at once).
  bool over() {
    World& w = world();
    if (w.time().timeScale <= 0.0f || w.sceneIndex() != kFightSceneIndex) return true;
    return frames_ % kEndTestEvery == 0 && demoMatchOver(w, options_).has_value();
  }
  double step() {
    ++frames_;
    World& w = world();
    auto t0 = Clock::now();
    w.stepFrame();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }

 private:
  DemoOptions options_;
  DemoSeries series_;
  int frames_ = 0;
};

// Each iteration is one frame of the weapon's match. Between two of its
// matches a whole sword match of the same seed runs, timed the same way
// but outside the iterations: the sword's figure comes from the same
// minutes of the same run.
void BM_WeaponDuel(benchmark::State& state, int weapon) {
  std::uint64_t seed = 1;
  auto match = std::make_unique<WeaponMatch>(weapon, seed);
  double seconds = 0, swordSeconds = 0;
  std::int64_t swordFrames = 0, counted = 0, allocs = 0;
  auto swordBeside = [&] {
    match.reset();
    WeaponMatch sword(kSwordNumber, seed);
    while (!sword.over()) {
      swordSeconds += sword.step();
      ++swordFrames;
    }
  };
  for (auto _ : state) {
    if (match->over()) {
      swordBeside();
      seed = seed % kSeeds + 1;
      match = std::make_unique<WeaponMatch>(weapon, seed);
    }
    std::uint64_t a0 = bench::allocationCount();
    double t = match->step();
    std::uint64_t made = bench::allocationCount() - a0;
    if (match->frames() > kWarmUpFrames) {
      ++counted;
      allocs += static_cast<std::int64_t>(made);
    }
    state.SetIterationTime(t);
    seconds += t;
  }
  const double fixedStep = match->world().time().fixedStep;
  const int bodies = match->world().physics().bodyCount();
  if (swordFrames == 0) swordBeside();  // a run shorter than one match
  const double steps = static_cast<double>(state.iterations());
  const double swordStep = swordFrames ? swordSeconds / static_cast<double>(swordFrames) : 0.0;
  state.counters["sword_us"] = swordStep * 1e6;
  state.counters["vs_sword"] = swordStep > 0 ? seconds / steps / swordStep : 0.0;
  state.counters["realtime_factor"] = seconds > 0 ? fixedStep * steps / seconds : 0.0;
  state.counters["allocs_per_step"] = counted ? static_cast<double>(allocs) / counted : 0.0;
  state.counters["bodies"] = bodies;
}

// One benchmark per weapon of the catalog.
[[maybe_unused]] const bool registered = [] {
  for (const WeaponEntry& e : weapon_catalog::all()) {
    const std::string name = "BM_WeaponDuel/" + std::to_string(e.number) + "_" + e.component;
    benchmark::RegisterBenchmark(name.c_str(), BM_WeaponDuel, e.number)
        ->UseManualTime()
        ->Iterations(kFrames)
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace
}  // namespace fm
