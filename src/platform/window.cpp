/*
 * Opens an SDL window with its renderer and, once per frame, turns SDL's queued events and held
 * keys into touches, stick values and a screen size for the game's Input. Mouse and finger events
 * are folded into contacts_, which outlives a single pump; the pump then gives every contact one
 * phase, shifts it into the game box and drops those reported as ended. open() starts by closing
 * what was open, and its failures after the video start go through close(), so a failed window can
 * be opened again.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace fm {

namespace {
constexpr float kStickReach = 0.25f;  // the on-screen joystick's largest offset
constexpr std::int64_t kMouse = -1;
}  // namespace

// ---------------------------------------------------------------------------

WindowRenderer::WindowRenderer(Window& window) {
  SDL_Window* w = window.handle();
  if (!w) {
    error_ = "no window";
    return;
  }
  // Asks for linear filtering. SDL reads this hint when a texture is created, so it is set before
  // the renderer exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    error_ = std::string("cannot create a renderer: ") + SDL_GetError();
    return;
  }
  attach(r);
}

WindowRenderer::~WindowRenderer() { detach(); }

void WindowRenderer::setViewport(int x, int y, int w, int h) {
  if (!sdl()) return;
  const SDL_Rect r{x, y, w, h};
  // A null rectangle makes SDL use the whole output; pumpEvents() passes four zeros to undo a
  // letterbox.
  SDL_RenderSetViewport(sdl(), w > 0 && h > 0 ? &r : nullptr);
}

void WindowRenderer::present() {
  if (sdl()) SDL_RenderPresent(sdl());
}

bool WindowRenderer::screenshot(const std::string& pngPath) {
  // The presented frame is gone from the back buffer; draw it again.
  if (World* w = lastWorld()) render(*w);
  return writePng(pngPath);
}

// ---------------------------------------------------------------------------

Window::Window() = default;

Window::~Window() { close(); }

bool Window::open(const std::string& title, int width, int height) {
  close();
  error_.clear();
  // Touches arrive as finger events only; the mouse is handled apart.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // With this on, SDL would also send finger events for the mouse, and one click would become two
  // contacts.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Only drivers that show something: SDL would otherwise fall back to its
  // invisible offscreen driver when there is no display. SDL_VIDEODRIVER
  // in the environment still picks any driver on purpose.
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  // A request for 0 x 0 opens at 320 x 180, the same floor that the minimum window size keeps
  // during later resizes.
  width = std::clamp(width, 320, 16384);
  height = std::clamp(height, 180, 16384);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  pads_ = std::make_unique<Gamepads>();
  renderer_ = std::make_unique<WindowRenderer>(*this);
  if (!renderer_->ok()) {
    // Copied before close() destroys the renderer that holds the message.
    error_ = renderer_->error();
    close();
    return false;
  }
  fullscreen_ = false;
  return true;
}

void Window::close() {
  // Released in reverse order of creation: the renderer before the window it draws into, the
  // window before the video subsystem.
  renderer_.reset();
  pads_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // SDL counts subsystem starts, so the flag keeps one quit per successful start even when close()
  // runs twice.
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
  contacts_.clear();
}

Vec2 Window::size() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Window::Box Window::gameBox(Vec2 window) {
  // A square window counts as landscape, and a zero width is returned as it is. For 900 x 1600, h
  // is round(506.25) = 506 and the band starts at y = round(1094 * 0.5) = 547.
  if (!(window.y > window.x) || window.x <= 0.0f) return {{0, 0}, window};
  const float h = std::round(window.x * 9.0f / 16.0f);
  return {{0, std::round((window.y - h) * 0.5f)}, {window.x, h}};
}

void Window::setFullscreen(bool on) {
  if (!window_) return;
  // The flag stays as it was when SDL refuses, so the next F11 still toggles from the real state.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

std::optional<Vec2> Window::stickFromKeys(bool up, bool left, bool down, bool right) {
  // nullopt is not the same as a centred stick: pumpEvents() lets a pad take over a side only for
  // nullopt. Up with right gives (1, 1), scaled to about (0.177, 0.177), so a diagonal reaches no
  // farther than one key.
  if (!up && !left && !down && !right) return std::nullopt;
  Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
  // Opposite keys cancel: a finger resting on the middle of the stick.
  return v.normalized() * kStickReach;
}

// Skips contacts already released, so a source can press again while its release waits to be
// reported. The pointer leads into contacts_ and must not be kept across an insertion or erasure.
Window::Contact* Window::findContact(std::int64_t source) {
  for (auto& c : contacts_)
    if (c.source == source && !c.up) return &c;
  return nullptr;
}

int Window::freeFingerId() const {
  // Takes the lowest id not in contacts_, where released but unreported fingers still count: with
  // 1 and 3 in use the result is 2. Id 0 is left to the mouse.
  for (int id = 1;; ++id) {
    bool used = std::any_of(contacts_.begin(), contacts_.end(),
                            [id](const Contact& c) { return c.id == id; });
    if (!used) return id;
  }
}

bool Window::pumpEvents(Input& input) {
  bool keepRunning = true;
  // Finger events carry fractions of the window, so x = 0.5 at a width of 1280 becomes 640. A
  // resize in the queue refreshes sz for the finger events after it.
  Vec2 sz = size();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        keepRunning = false;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            ev.window.event == SDL_WINDOWEVENT_RESIZED)
          sz = size();
        break;
      case SDL_KEYDOWN:
        if (ev.key.keysym.scancode == SDL_SCANCODE_F11 && !ev.key.repeat)
          setFullscreen(!fullscreen_);
        if (ev.key.keysym.scancode == SDL_SCANCODE_F12 && !ev.key.repeat) screenshotKey_ = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (!findContact(kMouse)) {
          Contact c;
          c.id = 0;
          c.source = kMouse;
          c.position = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
          // A release of id 0 still waiting to be reported goes first.
          contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                         [](const Contact& k) { return k.id == 0; }),
                          contacts_.end());
          contacts_.push_back(c);
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        if (Contact* c = findContact(kMouse)) {
          c->position = {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
          c->moved = true;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        if (Contact* c = findContact(kMouse)) {
          c->position = {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
          c->up = true;
        }
        break;
      case SDL_FINGERDOWN: {
        if (findContact(ev.tfinger.fingerId)) break;
        Contact c;
        c.id = freeFingerId();
        c.source = ev.tfinger.fingerId;
        c.position = {ev.tfinger.x * sz.x, ev.tfinger.y * sz.y};
        contacts_.push_back(c);
        break;
      }
      case SDL_FINGERMOTION:
        if (Contact* c = findContact(ev.tfinger.fingerId)) {
          c->position = {ev.tfinger.x * sz.x, ev.tfinger.y * sz.y};
          c->moved = true;
        }
        break;
      case SDL_FINGERUP:
        if (Contact* c = findContact(ev.tfinger.fingerId)) {
          c->position = {ev.tfinger.x * sz.x, ev.tfinger.y * sz.y};
          c->up = true;
        }
        break;
      default:
        break;
    }
  }

  // The game sees its box only: touches relative to it, its size as the
  // screen's, and the renderer draws into it.
  const Box box = gameBox(sz);
  if (renderer_) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_), &pw, &ph);
    // Output pixels per window unit, which differ on high-density displays. An output 1800 pixels
    // wide for a 900 x 1600 window gives k = 2, and the band at y = 547 becomes a viewport at y =
    // 1094, 1012 pixels high.
    const float k = sz.x > 0.0f ? static_cast<float>(pw) / sz.x : 1.0f;
    if (box.size.x == sz.x && box.size.y == sz.y)
      renderer_->setViewport(0, 0, 0, 0);
    else
      renderer_->setViewport(static_cast<int>(box.origin.x * k), static_cast<int>(box.origin.y * k),
                             static_cast<int>(box.size.x * k), static_cast<int>(box.size.y * k));
  }

  // A contact that began and ended within one frame is reported as
  // Began now and Ended on the next pump, so a quick click is not lost.
  last_.touches.clear();
  for (auto& c : contacts_) {
    TouchPhase phase = c.fresh   ? TouchPhase::Began
                       : c.up    ? TouchPhase::Ended
                       : c.moved ? TouchPhase::Moved
                                 : TouchPhase::Stationary;
    last_.touches.push_back({c.id, c.position - box.origin, phase});
    if (phase == TouchPhase::Ended) c.id = -1;  // reported: drop below
    // fresh is cleared but up is kept, so a contact pressed and released in one pump falls through
    // to Ended on the next one.
    c.fresh = false;
    c.moved = false;
  }
  contacts_.erase(
      std::remove_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.id < 0; }),
      contacts_.end());

  // Read after the poll loop, because polling is what updates this array. Scancodes name key
  // positions, so WASD stays in the same place on other keyboard layouts.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  last_.sticks[0] = stickFromKeys(keys[SDL_SCANCODE_W], keys[SDL_SCANCODE_A], keys[SDL_SCANCODE_S],
                                  keys[SDL_SCANCODE_D]);
  last_.sticks[1] = stickFromKeys(keys[SDL_SCANCODE_UP], keys[SDL_SCANCODE_LEFT],
                                  keys[SDL_SCANCODE_DOWN], keys[SDL_SCANCODE_RIGHT]);
  if (pads_) {
    pads_->refresh();
    std::optional<Vec2> padSticks[2];
    sticksFromPads(pads_->sticks(), padSticks);
    for (int side = 0; side < 2; ++side)
      if (!last_.sticks[side]) last_.sticks[side] = padSticks[side];
  }
  last_.screenSize = box.size;

  input.setTouches(last_.touches);
  // Input keeps its previous size when the box is under one unit, while last_ still records the
  // real box.
  if (box.size.x >= 1 && box.size.y >= 1) input.setScreenSize(box.size);
  input.forceStick(0, last_.sticks[0]);
  input.forceStick(1, last_.sticks[1]);
  if (onInput) onInput(last_);
  return keepRunning;
}

}  // namespace fm
