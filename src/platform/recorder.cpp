/*
 * Turns window frames into script lines. Input changes are written at once, while elapsed time
 * only adds to a count of whole fixed steps. That count goes out as one line before the next
 * change, or at finish(), so a change lands after the steps that preceded it and a quiet stretch
 * costs a single line. The last recorded sticks and screen are what the next frame is compared
 * with.
 */
#include "platform/recorder.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/runner.h"

namespace fm {

std::string exactFloat(float f) {
  if (!std::isfinite(f)) f = 0.0f;
  // Negative zero compares equal to zero, so it is written without its sign.
  if (f == 0.0f) return "0";
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

int replayableScreenSide(float pixels) {
  if (!(pixels >= 1.0f)) return 1;  // NaN and a window shrunk to nothing too
  // Compared as a float first, so a huge or infinite size does not reach the integer conversion.
  if (pixels >= static_cast<float>(script::kMaxScreen)) return static_cast<int>(script::kMaxScreen);
  return static_cast<int>(std::lround(pixels));
}

ScriptRecorder::ScriptRecorder(std::ostream& out, float fixedStep)
    : out_(out), fixedStep_(fixedStep > 0.0f ? fixedStep : 0.02f) {}

void ScriptRecorder::comment(const std::string& text) {
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    out_ << "# " << text.substr(start, nl == std::string::npos ? nl : nl - start) << '\n';
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  out_.flush();
}

void ScriptRecorder::line(const std::string& text) { out_ << text << '\n'; }

void ScriptRecorder::flushSteps() {
  if (pendingSteps_ <= 0) return;
  line("step " + std::to_string(pendingSteps_));
  framesWritten_ += pendingSteps_;
  pendingSteps_ = 0;
}

void ScriptRecorder::frame(const RecordedFrame& f) {
  bool changed = false;
  auto emit = [&](const std::string& text) {
    // The frames before this change run first.
    if (!changed) flushSteps();
    changed = true;
    line(text);
  };
  if (!started_ || !(f.screen == screen_)) {
    const int w = replayableScreenSide(f.screen.x), h = replayableScreenSide(f.screen.y);
    // True when the size was clamped, not merely rounded.
    if (static_cast<float>(w) != std::round(f.screen.x) ||
        static_cast<float>(h) != std::round(f.screen.y)) {
      if (!changed) flushSteps();
      changed = true;
      // The runner refuses sizes it cannot draw: record one it replays.
      line("# the window was " + exactFloat(f.screen.x) + " x " + exactFloat(f.screen.y) +
           " pixels; recorded as " + std::to_string(w) + " x " + std::to_string(h) +
           ", the nearest size a replay accepts");
    }
    emit("screen " + std::to_string(w) + " " + std::to_string(h));
    screen_ = f.screen;
  }
  started_ = true;
  for (int side = 0; side < 2; ++side) {
    const auto& now = f.sticks[side];
    const auto& was = sticks_[side];
    bool same = now.has_value() == was.has_value() && (!now || *now == *was);
    if (same) continue;
    const char* name = side == 0 ? "left" : "right";
    if (now)
      emit(std::string("stick ") + name + " " + exactFloat(now->x) + " " + exactFloat(now->y));
    else
      emit(std::string("release ") + name);
    sticks_[side] = now;
  }
  for (Vec2 t : f.taps) emit("touch " + exactFloat(t.x) + " " + exactFloat(t.y));

  double dt = std::isfinite(f.dt) && f.dt > 0.0f ? f.dt : 0.0;
  // With a fixed step of 0.02, a frame of 0.05 seconds adds 2.5: two steps become pending and 0.5
  // is carried over.
  carry_ += dt / fixedStep_;
  // A hair under a whole step counts as one: frames of exactly one step
  // must not lose a step to rounding.
  auto whole = static_cast<std::int64_t>(std::floor(carry_ + 1e-6));
  if (whole > 0) {
    carry_ -= static_cast<double>(whole);
    // The hair added above can round 0.9999999 up to 1, which leaves the carry just below zero.
    if (carry_ < 0.0) carry_ = 0.0;
    pendingSteps_ += whole;
  }
  if (changed) out_.flush();
}

void ScriptRecorder::finish() {
  flushSteps();
  out_.flush();
}

}  // namespace fm
