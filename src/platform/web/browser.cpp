#include "platform/web/browser.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/app_services.h"
#include "platform/core.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/window.h"

extern "C" void fm_page_keep();  // page/library.js

namespace fm {

namespace {

// (The page calls inside EM_ASM are JavaScript, which clang-format
// would break.)

// The storage folder the page script mounts and loads (page/storage.js).
constexpr const char* kStorageDir = "/data";
// The font the page packs: the game's own characters only.
constexpr const char* kPackedFont = "/assets/font.ttf";
constexpr const char* kCanvas = "#canvas";
constexpr std::size_t kMaxHostText = 4096;

struct Page {
  World* world = nullptr;
  Window* window = nullptr;
  std::function<void(float)> frame;
  double last = 0.0;
  std::function<ScriptResult(std::string_view, std::uint64_t)> scripts;
  ScriptResult lastScript;
  std::string reply;  // the text the last export handed to the page
};

Page& page() {
  static Page p;
  return p;
}

// Valid UTF-8 without NUL, at most `max` bytes: text from the page is
// checked before it reaches the game.
bool isHostText(std::string_view s, std::size_t max) {
  if (s.size() > max) return false;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : -1;
    if (extra < 0 || c == 0 || s.size() - i <= static_cast<std::size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// A string the page allocated for us (allocateUTF8), taken and freed.
std::string textFromPage(int address) {
  char* text = reinterpret_cast<char*>(static_cast<std::intptr_t>(address));
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

std::string navigatorLanguage() {
  // clang-format off
  return textFromPage(EM_ASM_INT({
    var l = (typeof navigator !== 'undefined' && navigator.language) || '';
    return allocateUTF8(String(l).slice(0, 64));
  }));
  // clang-format on
}

// The window follows the canvas: its CSS size in the page (the page's
// style makes it fill the screen) and the device pixel ratio.
void followCanvas(Window& window) {
  SDL_Window* w = window.handle();
  if (!w) return;
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int wantW = static_cast<int>(std::lround(cssW));
  const int wantH = static_cast<int>(std::lround(cssH));
  const double ratio = emscripten_get_device_pixel_ratio();
  int pixW = 0, pixH = 0;
  emscripten_get_canvas_element_size(kCanvas, &pixW, &pixH);
  int haveW = 0, haveH = 0;
  SDL_GetWindowSize(w, &haveW, &haveH);
  const bool sizeChanged = wantW != haveW || wantH != haveH;
  const bool ratioChanged =
      std::lround(wantW * ratio) != pixW || std::lround(wantH * ratio) != pixH;
  if (wantW < 1 || wantH < 1 || (!sizeChanged && !ratioChanged)) return;
  // SDL sets the canvas's pixel size from the ratio it reads now.
  SDL_SetWindowSize(w, wantW, wantH);
}

void onFrame(void*) {
  Page& p = page();
  const double now = emscripten_get_now();
  float dt = p.last > 0.0 ? static_cast<float>((now - p.last) / 1000.0) : 0.0f;
  p.last = now;
  if (!(dt >= 0.0f)) dt = 0.0f;
  if (p.window) followCanvas(*p.window);
  p.frame(dt);
  const double work = emscripten_get_now() - now;
  // clang-format off
  EM_ASM(
      {
        if (Module.fraymarkPage) Module.fraymarkPage.frameDone($0, $1, $2);
      },
      work, static_cast<double>(dt) * 1000.0, p.world ? p.world->sceneIndex() : -1);
  // clang-format on
}

}  // namespace

namespace browser {

void prepare() {
  fm_page_keep();
  setenv("SDL_VIDEODRIVER", "emscripten", 1);
  if (!std::getenv("FRAYMARK_FONT")) setenv("FRAYMARK_FONT", kPackedFont, 1);
  // Keys stay with the page (the address bar, devtools) unless the canvas
  // has the focus.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, kCanvas);
}

std::string prefsPath() { return std::string(kStorageDir) + "/prefs.txt"; }

void persistStorage() {
  // clang-format off
  EM_ASM({
    if (Module.fraymarkStorage) Module.fraymarkStorage.persist();
  });
  // clang-format on
}

void runMainLoop(World& world, Window& window, std::function<void(float dt)> frame) {
  Page& p = page();
  p.world = &world;
  p.window = &window;
  p.frame = std::move(frame);
  p.last = 0.0;
  announceStarted();
  // Frame rate 0: the browser's animation frames. The call returns at
  // once; objects the loop uses must outlive main().
  emscripten_set_main_loop_arg(onFrame, nullptr, 0, 0);
}

void announceStarted() {
  // clang-format off
  EM_ASM({
    if (Module.fraymarkPage) Module.fraymarkPage.started();
  });
  // clang-format on
}

std::vector<std::string> pageArguments() {
  // clang-format off
  const std::string text = textFromPage(EM_ASM_INT({
    var out = [];
    try {
      new URLSearchParams(location.search).forEach(function(value, key) {
        if (!/^[a-z][a-z0-9-]{0,31}$/.test(key)) return;
        out.push('--' + key);
        if (value !== '') out.push(String(value).slice(0, 256));
      });
    } catch (e) {
    }
    return allocateUTF8(out.join('\n'));
  }));
  // clang-format on
  std::vector<std::string> args;
  std::string_view all = text;
  while (!all.empty()) {
    const std::size_t cut = all.find('\n');
    args.emplace_back(all.substr(0, cut));
    if (cut == std::string_view::npos) break;
    all.remove_prefix(cut + 1);
  }
  return args;
}

void exposeScriptRunner(std::function<ScriptResult(std::string_view, std::uint64_t)> run) {
  page().scripts = std::move(run);
}

}  // namespace browser

bool BrowserApp::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    if (warn) warn("refused to open an address that is not a plain web or store address");
    return false;
  }
  const std::string target = webAddressFor(url);
  // clang-format off
  return EM_ASM_INT(
             {
               var h = Module.fraymarkHost;
               return h && h.openUrl(UTF8ToString($0)) ? 1 : 0;
             },
             target.c_str()) != 0;
  // clang-format on
}

void BrowserApp::quit() {
  // clang-format off
  EM_ASM({
    if (Module.fraymarkHost) Module.fraymarkHost.quit();
  });
  // clang-format on
}

std::string BrowserApp::language() const { return languageFromLocale(navigatorLanguage()); }

std::string BrowserApp::region() const {
  std::string r = regionFromLocale(navigatorLanguage());
  return r.empty() ? "US" : r;
}

bool BrowserApp::hasKeys() const {
  // clang-format off
  return EM_ASM_INT({
           return typeof matchMedia === 'function' && matchMedia('(pointer: fine)').matches ? 1
                                                                                           : 0;
         }) != 0;
  // clang-format on
}

bool PageHost::call(const std::string& method, const std::vector<std::string>& args) {
  if (listener) listener(method, args);
  std::vector<const char*> raw;
  raw.reserve(args.size());
  for (const auto& a : args) raw.push_back(a.c_str());
  // clang-format off
  return EM_ASM_INT(
             {
               var h = Module.fraymarkHost;
               if (!h) return 0;
               var args = [];
               for (var i = 0; i < $2; i++) args.push(UTF8ToString(HEAPU32[($1 >> 2) + i]));
               return h.call(UTF8ToString($0), args) ? 1 : 0;
             },
             method.c_str(), raw.data(), static_cast<int>(raw.size())) != 0;
  // clang-format on
}

}  // namespace fm

// What the page script calls into. Everything it passes is checked here.
extern "C" {

// An answer from the host to a scene object's method.
EMSCRIPTEN_KEEPALIVE int fm_page_host_post(const char* object, const char* method,
                                           const char* argument) {
  using namespace fm;
  World* w = page().world;
  if (!w || !object || !method || !argument) return 0;
  if (!isHostText(object, 256) || !isHostText(method, 64) || !isHostText(argument, kMaxHostText) ||
      std::string_view(method).empty())
    return 0;
  if (HostBridge* host = w->services().host.get()) {
    host->post(HostMessage{object, method, argument});
    return 1;
  }
  return 0;
}

// Where a shown object is: {"x", "y"} in page pixels from the canvas's
// top-left (its collider's centre, as a tap would aim), {"wx", "wy"} in
// the world; "null" when no shown object has that name or no camera
// sees it. For the page's tests.
EMSCRIPTEN_KEEPALIVE const char* fm_page_locate(const char* name) {
  using namespace fm;
  Page& p = page();
  p.reply = "null";
  if (!p.world || !p.window || !name || !isHostText(name, 256)) return p.reply.c_str();
  GameObject* o = p.world->find(name);
  Camera* cam = mainCamera(*p.world);
  if (!o || !cam) return p.reply.c_str();
  Vec2 at = o->position().xy();
  if (Collider* c = o->get<Collider>()) at = o->toWorld(c->offset());
  const Vec2 screen = cam->worldToScreen(at) + Window::gameBox(p.window->size()).origin;
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"x\":%.2f,\"y\":%.2f,\"wx\":%.4f,\"wy\":%.4f}",
                static_cast<double>(screen.x), static_cast<double>(screen.y),
                static_cast<double>(at.x), static_cast<double>(at.y));
  p.reply = buf;
  return p.reply.c_str();
}

// The loaded objects as JSON (the runner's dump).
EMSCRIPTEN_KEEPALIVE const char* fm_page_dump() {
  using namespace fm;
  Page& p = page();
  p.reply = p.world ? dumpWorldJson(*p.world) : "null";
  return p.reply.c_str();
}

// Runs a runner script in a world of its own, beside the game (the page's
// determinism check). Returns the exit status; the output is read with
// fm_page_script_output.
EMSCRIPTEN_KEEPALIVE int fm_page_run_script(const char* script, double seed) {
  using namespace fm;
  Page& p = page();
  p.lastScript = {};
  if (!p.scripts || !script || !(seed >= 0) || seed > 9007199254740991.0) {
    p.lastScript.status = 2;
    p.lastScript.err = "no script runner in this page, or a bad seed";
    return p.lastScript.status;
  }
  p.lastScript = p.scripts(script, static_cast<std::uint64_t>(seed));
  return p.lastScript.status;
}

// 0: what the last script printed on its standard output; 1: its errors.
EMSCRIPTEN_KEEPALIVE const char* fm_page_script_output(int which) {
  using namespace fm;
  Page& p = page();
  return which == 0 ? p.lastScript.out.c_str() : p.lastScript.err.c_str();
}

}  // extern "C"
