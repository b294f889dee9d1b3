// Process-wide callback lists and the volume snapshot; created on first
// use and never destroyed.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace fm {

class CommonHandler {
 public:
  static CommonHandler& Instance();

  // Run when a match ends (the end panel registers its handler).
  std::vector<std::function<void()>> endGameHandle;
  // Declared for symmetry with the end list; nothing adds to it.
  std::vector<std::function<void()>> homeHandle;
  float Volume = 0.0f;
  float VolumeMax = 0.0f;

  // Runs every end-of-match handler (a copy of the list, so a handler may
  // register others).
  void invokeEndGame();

 private:
  // The copy invokeEndGame runs, kept so that its storage is reused.
  std::vector<std::function<void()>> runList_;
  bool running_ = false;
  // Room for the handlers a match registers, so that the first match's
  // end does not grow the copy mid-step.
  static constexpr std::size_t kHandlerRoom = 32;
  CommonHandler() {
    endGameHandle.reserve(kHandlerRoom);
    runList_.reserve(kHandlerRoom);
  }
};

}  // namespace fm
