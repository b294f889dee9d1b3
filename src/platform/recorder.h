// Writes what a player does in the window as a runner script, so that a
// session can be replayed headless (fraymark --record FILE).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace fm {

// The input of one window frame as the game saw it.
struct RecordedFrame {
  float dt = 0.0f;                // real seconds the frame stood for (capped)
  std::vector<Vec2> taps;         // touches that began in this frame, pixels
  std::optional<Vec2> sticks[2];  // what each joystick reported; nullopt: released
  Vec2 screen;                    // screen size in pixels
};

// Turns frames into runner lines: `screen`, `stick`, `release` and
// `touch` where the input changed, and `step N` for the runner frames
// that the real time stood for. Runner frames are one fixed step long,
// so real time is counted in fixed steps, the remainder carried over.
class ScriptRecorder {
 public:
  ScriptRecorder(std::ostream& out, float fixedStep);
  // Writes comment lines (each prefixed with "# ").
  void comment(const std::string& text);
  void frame(const RecordedFrame& f);
  // Writes the pending `step`; call once at the end.
  void finish();
  std::int64_t framesWritten() const { return framesWritten_; }

 private:
  void flushSteps();
  void line(const std::string& text);
  std::ostream& out_;
  double fixedStep_;
  double carry_ = 0.0;
  std::int64_t pendingSteps_ = 0;
  std::int64_t framesWritten_ = 0;
  std::optional<Vec2> sticks_[2];
  Vec2 screen_;
  bool started_ = false;
};

// A window side in pixels as a replay accepts it: rounded, within 1 and
// the runner's largest screen.
int replayableScreenSide(float pixels);

// The shortest text that reads back as the same float.
std::string exactFloat(float f);

}  // namespace fm
