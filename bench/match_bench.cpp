// The real fight scene: World::stepFrame() of seeded matches (a one-player
// sword duel, a survival run) timed step by step, each step followed by
// bare Box2D stepping a copy of the same bodies, shapes and joints; the
// heap allocations of every step; a frame once the match is over; and the
// CPU side of drawing one 1280x720 frame of the fight.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <streambuf>

#include "alloc_counter.h"
#include "app/quick_start.h"
#include "host/stand_in_host.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/fight_scene.h"
#include "scenes/scenes.h"

namespace fm {
namespace {

using Clock = std::chrono::steady_clock;

// Frames at the start of each match left out of the allocation count:
// the countdown, first contacts and the storage that grows to its size.
constexpr int kWarmUpFrames = 100;
// A survival run is cut here (the next seed starts).
constexpr int kMaxRunFrames = 3000;
// The bare copy is made again this often, so it never drifts from the
// match it follows (it gets the match's velocities every step, but not
// its forces).
constexpr int kRecopyEvery = 25;

// The frames under measurement go through these, so a callgrind profile
// of the bench tells them from the untimed frames around them (their
// inclusive cost over their calls is the instructions per frame).
[[gnu::noinline]] void measuredMatchFrame(World& w) { w.stepFrame(); }
[[gnu::noinline]] void measuredFrameAfterTheEnd(World& w) { w.stepFrame(); }

// Where the runner prints a match's log and host lines: thrown away, as a
// terminal takes them, so that the growth of a bench-side text buffer is
// not counted as the game's.
class DiscardBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A match as the command line starts it (`--fight ...`), seeded, on the
// stand-in host. The one player holds the stick in a fixed pattern.
class Match {
 public:
  Match(QuickMode mode, std::uint64_t seed) : mode_(mode) {
    RunnerOptions ro;
    ro.seed = seed;
    ro.registerScenes = registerGameScenes;
    ro.configure = StandInHost::installScripted;
    runner_ = std::make_unique<ScriptRunner>(std::move(ro), out_, err_);
    QuickStartOptions q;
    q.mode = mode;
    q.blueWeapon = 1;  // the sword on both sides
    q.redWeapon = 1;
    q.arena = 0;
    q.level = 5;
    if (!applyQuickStart(world(), q)) err_ << "no fight scene\n";
  }

  World& world() { return runner_->world(); }
  bool ok() const { return err_.str().empty(); }
  // The match is still on: time runs and the fight scene is loaded.
  bool running() {
    return world().time().timeScale > 0.0f && world().sceneIndex() == kFightSceneIndex &&
           frames_ < kMaxRunFrames;
  }
  // The stick pattern for the next frame (outside any timing).
  void steer() {
    static constexpr Vec2 kPattern[] = {{0.8f, 0.3f}, {-0.6f, -0.9f}, {0.0f, 1.0f}, {-1.0f, 0.2f}};
    if (frames_ % 150 == 0) world().services().input.forceStick(1, kPattern[(frames_ / 150) % 4]);
    ++frames_;
  }
  int frames() const { return frames_; }
  QuickMode mode() const { return mode_; }

 private:
  QuickMode mode_;
  DiscardBuffer discard_;
  std::ostream out_{&discard_};
  std::ostringstream err_;
  std::unique_ptr<ScriptRunner> runner_;
  int frames_ = 0;
};

// Every benchmark iteration is one frame of a running match, next to one
// bare Box2D step of the copy. Matches follow each other through the seeds.
void matchAgainstBare(benchmark::State& state, QuickMode mode, int seeds) {
  int seed = 0;
  std::unique_ptr<Match> match;
  std::unique_ptr<BareMirror> bare;
  int sinceCopy = 0;
  double engineSeconds = 0, bareSeconds = 0;
  std::int64_t counted = 0, allocs = 0, stepsWithAllocs = 0, maxAllocs = 0;
  std::int64_t steadyCounted = 0, steadyAllocs = 0;
  int matches = 0;
  auto next = [&] {
    // The finished match goes first: the settings object lives once per
    // run, and a new match made beside the old one would lose its own.
    bare.reset();
    match.reset();
    match = std::make_unique<Match>(mode, static_cast<std::uint64_t>(seed % seeds + 1));
    ++seed;
    ++matches;
    bare = std::make_unique<BareMirror>(match->world().physics());
    sinceCopy = 0;
  };
  next();
  for (auto _ : state) {
    while (!match->running()) next();
    match->steer();
    World& w = match->world();
    std::size_t objectsBefore = w.objectCount();
    std::uint64_t a0 = bench::allocationCount();
    bench::traceAllocations(match->frames() > kWarmUpFrames);
    auto t0 = Clock::now();
    measuredMatchFrame(w);
    auto t1 = Clock::now();
    bench::traceAllocations(false);
    std::uint64_t made = bench::allocationCount() - a0;
    double engine = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(engine);
    engineSeconds += engine;
    if (match->frames() > kWarmUpFrames) {
      ++counted;
      allocs += static_cast<std::int64_t>(made);
      stepsWithAllocs += made ? 1 : 0;
      maxAllocs = std::max(maxAllocs, static_cast<std::int64_t>(made));
      // Steps in which no object was made (survival's spawns make some).
      if (w.objectCount() <= objectsBefore) {
        ++steadyCounted;
        steadyAllocs += static_cast<std::int64_t>(made);
      }
    }
    // The copy follows the match: made again when the bodies, shapes or
    // joints changed, and every few steps; the match's velocities each step.
    if (!bare->matchesSource() || ++sinceCopy >= kRecopyEvery) {
      bare->copyWorld();
      bare->settle(w.time().fixedStep);  // contacts found and warmed, untimed
      sinceCopy = 0;
    }
    bare->copyVelocities();
    auto t2 = Clock::now();
    bare->step(w.time().fixedStep);
    auto t3 = Clock::now();
    bareSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  double steps = static_cast<double>(state.iterations());
  state.counters["bare_us"] = bareSeconds / steps * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0.0;
  state.counters["allocs_per_step"] = counted ? static_cast<double>(allocs) / counted : 0.0;
  state.counters["steady_allocs_per_step"] =
      steadyCounted ? static_cast<double>(steadyAllocs) / steadyCounted : 0.0;
  state.counters["steps_with_allocs"] = static_cast<double>(stepsWithAllocs);
  state.counters["counted_steps"] = static_cast<double>(counted);
  state.counters["max_allocs_in_a_step"] = static_cast<double>(maxAllocs);
  state.counters["matches"] = matches;
  state.counters["bodies"] = match->world().physics().bodyCount();
}

void BM_DuelStepFrame(benchmark::State& state) { matchAgainstBare(state, QuickMode::OnePlayer, 6); }
void BM_SurvivalStepFrame(benchmark::State& state) {
  matchAgainstBare(state, QuickMode::Survival, 3);
}

// A frame once the duel is over: time is stopped, frames, drawing and
// touches go on.
void BM_DuelFrameAfterTheEnd(benchmark::State& state) {
  Match match(QuickMode::OnePlayer, 1);
  while (match.running()) {
    match.steer();
    match.world().stepFrame();
  }
  World& w = match.world();
  for (int i = 0; i < 10; ++i) w.stepFrame();  // the end panels settle
  std::uint64_t a0 = bench::allocationCount();
  bench::traceAllocations(true);
  for (auto _ : state) measuredFrameAfterTheEnd(w);
  bench::traceAllocations(false);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - a0) / static_cast<double>(state.iterations());
  state.counters["time_scale"] = w.time().timeScale;
}

// One 1280x720 frame of the fight: what the renderer does on the CPU
// before any rasteriser (collecting, sorting and building triangles).
void BM_FightDrawList(benchmark::State& state) {
  Match match(QuickMode::OnePlayer, 2);
  for (int i = 0; i < 300 && match.running(); ++i) {
    match.steer();
    match.world().stepFrame();
  }
  OffscreenRenderer renderer(1280, 720);
  DrawListStats stats = renderer.buildDrawList(match.world());  // text cache filled
  for (auto _ : state) stats = renderer.buildDrawList(match.world());
  state.counters["items"] = stats.items;
  state.counters["triangles"] = stats.triangles;
  state.counters["batches"] = stats.batches;
}

// The same frame through SDL's software rasteriser (what a screenshot or
// the offscreen renderer pays; a window's GPU does this part instead).
void BM_FightFrameSoftware(benchmark::State& state) {
  Match match(QuickMode::OnePlayer, 2);
  for (int i = 0; i < 300 && match.running(); ++i) {
    match.steer();
    match.world().stepFrame();
  }
  OffscreenRenderer renderer(1280, 720);
  renderer.draw(match.world());
  for (auto _ : state) renderer.draw(match.world());
}

// FRAYMARK_BENCH_STEPS fixes the number of iterations (for callgrind,
// where timing means nothing).
void fixedIterations(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("FRAYMARK_BENCH_STEPS"))
    if (int steps = std::atoi(n); steps > 0) b->Iterations(steps);
}

BENCHMARK(BM_DuelStepFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK(BM_SurvivalStepFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(fixedIterations);
BENCHMARK(BM_DuelFrameAfterTheEnd)->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK(BM_FightDrawList)->Unit(benchmark::kMicrosecond)->Apply(fixedIterations);
BENCHMARK(BM_FightFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fm
