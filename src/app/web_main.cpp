// The game in a browser page: the window mode's frame, driven by the
// browser's main loop. The page address takes the window's start flags
// (?seed=7&fight&mode=2p); the page's script is the host.
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/flags.h"
#include "app/quick_start.h"
#include "host/stand_in_host.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/runner.h"
#include "platform/web/browser.h"
#include "platform/window.h"
#include "scenes/demo_scene.h"
#include "scenes/scenes.h"

namespace fm {
namespace {

constexpr float kMaxFrameDelta = 0.1f;

// Everything the page keeps alive after main() returns. `world` goes
// before `window`: the scene never outlives the renderer it draws with.
struct WebGame {
  Window window;
  World world;
};

void frame(WebGame& g, float dt) {
  g.window.pumpEvents(g.world.services().input);
  HostInbox::deliverPending(g.world);
  g.world.frame(dt > kMaxFrameDelta ? kMaxFrameDelta : dt);
  if (WindowRenderer* r = g.window.renderer()) r->draw(g.world);
}

// The address's flags: only those that choose the seed and the start.
AppOptions pageOptions() {
  AppOptions options;
  std::string error = parseAppArgs(browser::pageArguments(), options);
  if (error.empty() && (options.headless || !options.record.empty() || options.help ||
                        options.version || options.screenWidth))
    error = "only the seed and the start flags work in a page";
  if (!error.empty()) {
    std::cerr << "fraymark: the page address: " << error << "; starting at the menu\n";
    options = AppOptions{};
  }
  return options;
}

// As the desktop's headless runs: the stand-in host answers the bridge.
ScriptResult runPageScript(std::string_view script, std::uint64_t seed) {
  RunnerOptions ro;
  ro.seed = seed;
  ro.registerScenes = registerGameScenes;
  ro.configure = StandInHost::installScripted;
  return runScript(script, std::move(ro));
}

}  // namespace
}  // namespace fm

int main() {
  using namespace fm;
  browser::prepare();
  browser::exposeScriptRunner(runPageScript);
  // "?runner": a page that only plays runner scripts, in worlds of their
  // own (the game's components expect one game per page).
  if (browser::pageArguments() == std::vector<std::string>{"--runner"}) {
    browser::announceStarted();
    return 0;
  }
  const AppOptions options = pageOptions();

  // Lives as long as the page: the browser calls the frame after main().
  static auto game = std::make_unique<WebGame>();
  if (!game->window.open("Fraymark", 1280, 720)) {
    std::cerr << "fraymark: cannot draw in this page (" << game->window.error() << ")\n";
    return 1;
  }
  World& world = game->world;
  Services& s = world.services();
  const auto seed = options.seed.value_or(static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1000000007));
  s.random.setSeed(seed);
  s.prefs = std::make_unique<Prefs>(browser::prefsPath());
  s.prefs->warn = [&s](const std::string& line) { s.log.write(line); };
  s.prefs->saved = browser::persistStorage;
  s.prefs->reload();
  auto app = std::make_unique<BrowserApp>();
  app->warn = [&s](const std::string& line) { s.log.write(line); };
  s.app = std::move(app);
  // The page resumes the sound on the first touch, as browsers require.
  s.audio = std::make_unique<SdlAudio>([&s](const std::string& line) { s.log.write(line); });
  s.host = std::make_unique<PageHost>();
  s.renderer = game->window.renderer();
  s.input.setScreenSize(game->window.size());

  s.log.write("seed " + std::to_string(seed));
  registerGameScenes(world);
  world.loadSceneNow(options.engineDemo ? kDemoSceneIndex : 0);
  if (options.quickStart && !applyQuickStart(world, *options.quickStart))
    std::cerr << "fraymark: cannot start the match from the page address; starting at the menu\n";

  browser::runMainLoop(world, game->window, [](float dt) { frame(*game, dt); });
  return 0;
}
