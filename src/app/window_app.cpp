// The window mode: real frame time, the window's events as input, the
// game drawn and presented every frame.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/app.h"
#include "app/quick_start.h"
#include "app/screenshot_request.h"
#include "app/session_end.h"
#include "host/stand_in_host.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/quote.h"
#include "platform/recorder.h"
#include "platform/runner.h"
#include "platform/window.h"
#include "scenes/demo_scene.h"
#include "scenes/scenes.h"

namespace fm {

namespace {

constexpr float kMaxFrameDelta = 0.1f;
constexpr auto kMinFrameTime = std::chrono::microseconds(1000000 / 240);

std::string envString(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::uint64_t clockSeed() {
  auto t = std::chrono::system_clock::now().time_since_epoch().count();
  // Small enough to type on a command line.
  return static_cast<std::uint64_t>(t) % 1000000007ull;
}

// What each side's joystick reports, or the keyboard's stick when the
// scene has no joystick on that side.
void joystickStates(World& world, const FrameInput& in, std::optional<Vec2> (&out)[2]) {
  bool found[2] = {false, false};
  for (Joystick* j : world.all<Joystick>(false)) {
    int side = j->side == 0 ? 0 : 1;
    if (found[side]) continue;
    found[side] = true;
    out[side] = j->isTouching() ? std::optional<Vec2>(j->input()) : std::nullopt;
  }
  for (int side = 0; side < 2; ++side)
    if (!found[side]) out[side] = in.sticks[side];
}

}  // namespace

int runWindow(const AppOptions& options) {
  // Without a display SDL's backends print their own complaints before
  // failing; say it in one line instead. (SDL_VIDEODRIVER picks a
  // backend explicitly, such as a console one: then SDL decides.)
  if (envString("DISPLAY").empty() && envString("WAYLAND_DISPLAY").empty() &&
      envString("SDL_VIDEODRIVER").empty()) {
    std::cerr << "fraymark: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                 "unset); without a display run a script: fraymark --headless --script FILE\n";
    return 1;
  }

  std::ofstream recordFile;
  if (!options.record.empty()) {
    recordFile.open(options.record, std::ios::trunc);
    if (!recordFile) {
      std::cerr << "fraymark: cannot write " << escapeControls(options.record) << ": "
                << std::strerror(errno) << '\n';
      return 2;
    }
  }

  Window window;
  const int width = options.screenWidth.value_or(1280);
  const int height = options.screenHeight.value_or(720);
  if (!window.open("Fraymark", width, height)) {
    std::cerr << "fraymark: cannot open a window (" << window.error()
              << "); without a display run a script: fraymark --headless --script FILE\n";
    return 1;
  }

  World world;
  Services& s = world.services();
  s.log.echoToStderr = envString("FRAYMARK_LOG") == "1";
  const std::uint64_t seed = options.seed.value_or(clockSeed());
  s.random.setSeed(seed);
  s.prefs = std::make_unique<Prefs>(Prefs::defaultPath());
  s.prefs->warn = [&s](const std::string& line) { s.log.write(line); };
  s.prefs->reload();
  auto app = std::make_unique<DesktopApp>();
  app->warn = [&s](const std::string& line) { s.log.write(line); };
  DesktopApp* desktop = app.get();
  s.app = std::move(app);
  s.audio = std::make_unique<SdlAudio>([&s](const std::string& line) { s.log.write(line); });
  // The stand-in host plays a short video card for each rewarded video,
  // then grants it; it draws the card on this world's screen.
  auto host = std::make_unique<StandInHost>(StandInHost::Mode::Window);
  host->setWorld(&world);
  s.host = std::move(host);
  auto forgetWorld = [&s] {
    if (auto* h = dynamic_cast<StandInHost*>(s.host.get())) h->setWorld(nullptr);
  };
  s.renderer = window.renderer();
  s.input.setScreenSize(window.size());

  ScreenshotRequests shots;

  std::unique_ptr<ScriptRecorder> recorder;
  if (recordFile.is_open()) {
    recorder = std::make_unique<ScriptRecorder>(recordFile, world.time().fixedStep);
    recorder->comment("Fraymark recording. Replay it with:\n  fraymark --headless --script " +
                      options.record + " --seed " + std::to_string(seed) + " --screen " +
                      std::to_string(replayableScreenSide(window.size().x)) + " " +
                      std::to_string(replayableScreenSide(window.size().y)) + startFlags(options));
  }

  // The recording is saved on every way out that leaves the process
  // time to do it.
  SessionEnd end([&] {
    if (!recorder) return;
    recorder->finish();
    s.log.write("recording saved: " + options.record);
  });

  s.log.write("seed " + std::to_string(seed));
  registerGameScenes(world);
  // As headless: the engine demo starts on its own; otherwise scene 0 (the
  // menu) is built and created first, then the chosen start.
  world.loadSceneNow(options.engineDemo ? kDemoSceneIndex : 0);
  if (options.quickStart && !applyQuickStart(world, *options.quickStart)) {
    std::cerr << "fraymark: cannot start the match: the game has no settings object or no "
                 "fight scene\n";
    forgetWorld();
    return 2;
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  while (true) {
    if (!window.pumpEvents(s.input)) break;
    if (desktop->quitRequested() || end.hangUp()) break;
    HostInbox::deliverPending(world);

    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    if (!(dt >= 0.0f)) dt = 0.0f;
    if (dt > kMaxFrameDelta) dt = kMaxFrameDelta;
    world.frame(dt);

    if (recorder) {
      RecordedFrame rf;
      rf.dt = dt;
      const FrameInput& in = window.lastInput();
      for (const auto& t : in.touches)
        if (t.phase == TouchPhase::Began) rf.taps.push_back(t.position);
      joystickStates(world, in, rf.sticks);
      rf.screen = in.screenSize;
      recorder->frame(rf);
    }

    if (WindowRenderer* r = window.renderer()) r->draw(world);
    shots.serve(window, s.log);
    if (desktop->quitRequested()) break;

    // Without vsync (a virtual display) the loop would spin.
    auto spent = Clock::now() - now;
    if (spent < kMinFrameTime) std::this_thread::sleep_for(kMinFrameTime - spent);
  }

  end.finish();
  // The host outlives nothing it points at: it forgets the world first.
  forgetWorld();
  // `world` is destroyed before `window`: the scene never outlives the
  // renderer it draws with.
  return 0;
}

}  // namespace fm
