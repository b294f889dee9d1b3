/*
 * Keeps a list of open SDL controllers and turns their stick positions into offsets for the two
 * joysticks. refresh() drops detached pads, opens new ones and rebuilds the readings in the same
 * order, which sticksFromPads() relies on to assign sides. Virtual pads live outside any Gamepads
 * object, in a process-wide table keyed by handle; refresh() picks them up like real devices, and
 * an axis set on one is read at the next refresh().
 */
#include "platform/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace fm {

namespace {

constexpr float kStickReach = 0.25f;  // the on-screen joystick's largest offset
constexpr float kDeadZone = 0.25f;    // of a pad stick's full travel

float axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

std::optional<Vec2> offset(Vec2 stick) {
  const float len = stick.length();
  if (!(len > kDeadZone)) return std::nullopt;
  // Past the dead zone the offset grows from 0 to the joystick's reach.
  const float t = std::min(1.0f, (len - kDeadZone) / (1.0f - kDeadZone));
  return stick * (t * kStickReach / len);
}

// Virtual pads by handle, each held open so its axes can be set.
std::map<int, SDL_Joystick*>& virtualPads() {
  static std::map<int, SDL_Joystick*> pads;
  return pads;
}

}  // namespace

void sticksFromPads(const std::vector<PadSticks>& pads, std::optional<Vec2> (&out)[2]) {
  out[0] = out[1] = std::nullopt;
  if (pads.empty()) return;
  out[0] = offset(pads[0].left);
  // A second pad takes over the right side, so the first pad's right stick is then ignored, as are
  // third and later pads.
  out[1] = offset(pads.size() >= 2 ? pads[1].left : pads[0].right);
}

Gamepads::Gamepads() {
  // Pads are read while the window is in the background as well.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
  // Controllers are closed while the subsystem that owns them is still running.
  for (Pad& p : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::refresh() {
  if (!started_) return;
  SDL_GameControllerUpdate();
  // Gone pads leave; the others keep their order.
  pads_.erase(std::remove_if(pads_.begin(), pads_.end(),
                             [](const Pad& p) {
                               auto* c = static_cast<SDL_GameController*>(p.controller);
                               if (SDL_GameControllerGetAttached(c)) return false;
                               SDL_GameControllerClose(c);
                               return true;
                             }),
              pads_.end());
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
    if (!SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    // Device index i shifts as pads come and go, so an open pad is recognised by its instance id.
    const bool open =
        std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.instance == id; });
    if (open) continue;
    if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_.push_back({c, id});
  }
  sticks_.clear();
  for (const Pad& p : pads_) {
    auto* c = static_cast<SDL_GameController*>(p.controller);
    // SDL's y points down; the joysticks' up.
    sticks_.push_back(
        {{axis(c, SDL_CONTROLLER_AXIS_LEFTX), -axis(c, SDL_CONTROLLER_AXIS_LEFTY)},
         {axis(c, SDL_CONTROLLER_AXIS_RIGHTX), -axis(c, SDL_CONTROLLER_AXIS_RIGHTY)}});
  }
}

int Gamepads::attachVirtualPad() {
  if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return -1;  // a Gamepads must be alive
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* j = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!j) return -1;
  static int next = 0;
  virtualPads()[next] = j;
  return next++;
}

void Gamepads::setVirtualAxis(int pad, int axisNumber, float value) {
  auto it = virtualPads().find(pad);
  if (it == virtualPads().end()) return;
  // Clamping first keeps the result within Sint16 for the cast.
  const float v = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
  SDL_JoystickSetVirtualAxis(it->second, axisNumber, static_cast<Sint16>(v));
}

void Gamepads::detachVirtualPad(int pad) {
  auto it = virtualPads().find(pad);
  if (it == virtualPads().end()) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(it->second);
  // Detaching takes a device index, so the instance id is looked up in the current list. Indices
  // may shift afterwards, hence the break.
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  SDL_JoystickClose(it->second);
  virtualPads().erase(it);
}

}  // namespace fm
