// fraymark --headless --script FILE: the scripted runner on the game's
// scenes, printing to stdout and stderr.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/app.h"
#include "app/quick_start.h"
#include "host/stand_in_host.h"
#include "platform/quote.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/demo_scene.h"
#include "scenes/scenes.h"

namespace fm {

namespace {

constexpr std::streamoff kMaxScriptBytes = 64 << 20;

bool readScript(const std::string& path, std::string& text, std::string& why) {
  std::error_code ec;
  auto st = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
    why = "not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size > kMaxScriptBytes) {
    why = "larger than 64 MiB";
    return false;
  }
  in.seekg(0, std::ios::beg);
  std::ostringstream buf;
  buf << in.rdbuf();
  if (in.bad()) {
    why = "read error";
    return false;
  }
  text = buf.str();
  return true;
}

}  // namespace

int runHeadless(const AppOptions& options) {
  std::string text, why;
  if (!readScript(options.script, text, why)) {
    std::cerr << "fraymark: cannot read script " << escapeControls(options.script) << ": " << why
              << '\n';
    return 2;
  }
  // A malformed script is refused before the game starts, so nothing of
  // the scene's start-up is printed either.
  std::vector<ScriptCommand> commands;
  if (std::string error = parseScript(text, commands); !error.empty()) {
    std::cerr << error << '\n';
    return 2;
  }
  RunnerOptions ro;
  ro.seed = options.seed.value_or(1);
  if (options.screenWidth && options.screenHeight)
    ro.screen =
        Vec2(static_cast<float>(*options.screenWidth), static_cast<float>(*options.screenHeight));
  ro.prefsPath = Prefs::defaultPath();
  ro.registerScenes = registerGameScenes;
  // The stand-in host answers the bridge and keeps rewarded videos
  // pending until the script says `grant`; the runner prints its calls.
  ro.configure = StandInHost::installScripted;
  // The runner has loaded scene 0 (the menu) and run its creation hooks;
  // the chosen start applies before the first command.
  // The engine demo starts on its own, without the menu's kept objects.
  if (options.engineDemo) ro.startScene = kDemoSceneIndex;
  ScriptRunner runner(std::move(ro), std::cout, std::cerr);
  if (options.quickStart && !applyQuickStart(runner.world(), *options.quickStart)) {
    std::cerr << "fraymark: cannot start the match: the game has no settings object or no "
                 "fight scene\n";
    return 2;
  }
  int status = runner.run(text);
  std::cout.flush();
  return status;
}

}  // namespace fm
