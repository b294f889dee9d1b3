// The desktop window: an SDL window with its renderer and the event
// pump that turns the mouse, fingers and keyboard into the game's Input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gamepads.h"
#include "platform/render.h"
#include "platform/services.h"

struct SDL_Window;

namespace fm {

class Window;

// Draws into a window; draw() presents the frame.
class WindowRenderer : public Renderer {
 public:
  explicit WindowRenderer(Window& window);
  ~WindowRenderer() override;
  // Draws into this part of the output only (pixels; empty: all of it).
  void setViewport(int x, int y, int w, int h);
  // Draws the last drawn world again without presenting and saves it
  // (that world must still be alive).
  bool screenshot(const std::string& pngPath) override;

 protected:
  void present() override;
};

// What one pump wrote into Input, for recording runs.
struct FrameInput {
  std::vector<Touch> touches;
  std::optional<Vec2> sticks[2];
  Vec2 screenSize;
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens a resizable window with its renderer. Without a display this
  // returns false and error() holds SDL's reason.
  bool open(const std::string& title, int width = 1280, int height = 720);
  void close();
  bool isOpen() const { return window_ != nullptr; }
  const std::string& error() const { return error_; }

  // Handles the waiting events and writes this frame's touches, screen
  // size and keyboard sticks into `input`. Returns false when the user
  // asked to quit (window closed). The mouse is finger 0 (held left
  // button); fingers get ids from 1. WASD holds the left stick and the
  // arrow keys the right one, at the joystick's full reach; a side whose
  // keys are not held takes the game pads' stick (platform/gamepads.h),
  // pads being connected and disconnected at any time. F11 toggles
  // fullscreen; F12 asks for a screenshot (takeScreenshotKey).
  bool pumpEvents(Input& input);
  // Whether F12 was pressed since the last call.
  bool takeScreenshotKey() {
    const bool k = screenshotKey_;
    screenshotKey_ = false;
    return k;
  }
  const FrameInput& lastInput() const { return last_; }
  // Called at the end of every pump with what was written.
  std::function<void(const FrameInput&)> onInput;

  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Window size in the units of touch positions.
  Vec2 size() const;
  // The part of the window the game uses, in the same units: all of it
  // in landscape; in a portrait window a 16:9 band across its middle (the
  // game is laid out for landscape phones), letterboxed.
  struct Box {
    Vec2 origin;
    Vec2 size;
  };
  static Box gameBox(Vec2 window);
  WindowRenderer* renderer() const { return renderer_.get(); }
  int padCount() const { return pads_ ? pads_->count() : 0; }
  SDL_Window* handle() const { return window_; }

  // The stick a set of held direction keys gives (nullopt when none is
  // held); the joystick's reach is 0.25.
  static std::optional<Vec2> stickFromKeys(bool up, bool left, bool down, bool right);

 private:
  struct Contact {
    int id = 0;
    std::int64_t source = -1;  // SDL finger id; -1 is the mouse
    Vec2 position;
    bool fresh = true;  // began since the last pump
    bool moved = false;
    bool up = false;
  };
  Contact* findContact(std::int64_t source);
  int freeFingerId() const;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowRenderer> renderer_;
  bool videoStarted_ = false;
  bool fullscreen_ = false;
  bool screenshotKey_ = false;
  std::string error_;
  std::vector<Contact> contacts_;
  std::unique_ptr<Gamepads> pads_;
  FrameInput last_;
};

}  // namespace fm
