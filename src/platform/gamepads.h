// Game pads through SDL's game-controller support, for two players on
// one desktop: the first pad's left stick drives the left joystick and
// the second pad's left stick the right one; with one pad its two sticks
// drive the two joysticks. Pads may come and go while the game runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math.h"

namespace fm {

// One pad's two sticks, each from -1 to 1 per axis, y up.
struct PadSticks {
  Vec2 left;
  Vec2 right;
};

// What the joysticks read from the pads in connection order (nullopt:
// that side is not held, a stick inside its dead zone is let go).
// Offsets are the on-screen joystick's, at most 0.25 long.
void sticksFromPads(const std::vector<PadSticks>& pads, std::optional<Vec2> (&out)[2]);

class Gamepads {
 public:
  // Starts SDL's game-controller support; without it there are no pads.
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  bool ok() const { return started_; }
  // Opens the pads connected since the last call, closes the ones gone
  // (keeping the others in connection order) and reads their sticks.
  void refresh();
  int count() const { return static_cast<int>(pads_.size()); }
  const std::vector<PadSticks>& sticks() const { return sticks_; }

  // A pad made of software (tests; SDL's virtual controllers) while a
  // Gamepads is alive: returns its handle, or -1. Axes as SDL numbers them: 0/1 the left stick's
  // x/y (y down), 2/3 the right stick's.
  static int attachVirtualPad();
  static void setVirtualAxis(int pad, int axis, float value);
  static void detachVirtualPad(int pad);

 private:
  struct Pad {
    void* controller = nullptr;  // SDL_GameController
    std::int32_t instance = -1;  // SDL joystick instance id
  };
  bool started_ = false;
  std::vector<Pad> pads_;
  std::vector<PadSticks> sticks_;
};

}  // namespace fm
