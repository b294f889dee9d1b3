// The web backend: the game as a WebAssembly page. The browser owns the
// main loop (one frame per display refresh, never a blocking loop), the
// preferences live in the browser's storage, and the page's script
// stands in for the phone's host activity (src/platform/web/page/).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runner.h"
#include "platform/services.h"

namespace fm {

class Window;
class World;

namespace browser {

// Sets what the SDL backend and the text renderer need in a page (the
// browser's video driver, the font packed with the page). Call first.
void prepare();

// Where the preferences file lives: a folder the page keeps in the
// browser's storage (IndexedDB), loaded before the game starts.
std::string prefsPath();
// Copies the storage folder into the browser's storage. Called after
// every durable write of the preferences: the copy is one IndexedDB
// transaction, so the stored file is always the old one or the new one.
void persistStorage();

// Runs `frame(dt)` once per display refresh from the browser's main loop
// (dt in real seconds) and returns at once; the page keeps calling it.
// Before each frame the window follows the canvas's size on the page and
// the device pixel ratio (resizes, orientation changes, zoom). `world`
// and `window` must live as long as the page.
void runMainLoop(World& world, Window& window, std::function<void(float dt)> frame);

// The arguments given in the page address (?seed=7&fight&mode=2p gives
// --seed 7 --fight --mode 2p), for the same command line as the desktop.
std::vector<std::string> pageArguments();

// Tells the page the game is running (runMainLoop does it too): a page
// that only runs scripts says so once they can run.
void announceStarted();

// How the page's determinism check runs a runner script (the game's
// scenes are the app's to register).
void exposeScriptRunner(
    std::function<ScriptResult(std::string_view script, std::uint64_t seed)> run);

}  // namespace browser

// Addresses open in a new tab; the language and region come from the
// browser; keys count where the page has a fine pointer (a desktop).
class BrowserApp : public AppServices {
 public:
  bool openUrl(const std::string& url) override;
  // A page cannot close itself: it says the game is over and offers to
  // start again.
  void quit() override;
  std::string language() const override;
  std::string region() const override;
  bool hasKeys() const override;
  // Optional: lines about refused addresses.
  std::function<void(const std::string&)> warn;
};

// The page's host script (window.fraymarkHost): outgoing calls go to its
// call(method, args); its answers come back through the inbox between
// frames, checked like any text from a host.
class PageHost : public HostBridge {
 public:
  bool call(const std::string& method, const std::vector<std::string>& args) override;
};

}  // namespace fm
