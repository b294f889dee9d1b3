#include "app/session_end.h"

#include <csignal>
#include <cstdlib>
#include <utility>

namespace fm {

namespace {

volatile std::sig_atomic_t hungUp = 0;
extern "C" void onHangUp(int) { hungUp = 1; }

using Handler = void (*)(int);
Handler previous = SIG_DFL;

// The live session's action; the exit hook runs it when a library ends
// the process from inside the loop.
std::function<void()>* pending = nullptr;

void runPending() {
  if (!pending) return;
  std::function<void()> action = std::move(*pending);
  pending = nullptr;
  if (action) action();
}

extern "C" void atProcessExit() { runPending(); }

}  // namespace

SessionEnd::SessionEnd(std::function<void()> lastAction) {
  // The slot is made before the hook is registered, so that at exit it
  // is still there when the hook runs (exit runs both in reverse order).
  static std::function<void()> slot;
  static const bool hooked = std::atexit(atProcessExit) == 0;
  (void)hooked;
  slot = std::move(lastAction);
  pending = &slot;
  hungUp = 0;
  previous = std::signal(SIGHUP, onHangUp);
  if (previous == SIG_ERR) previous = SIG_DFL;
}

SessionEnd::~SessionEnd() {
  finish();
  std::signal(SIGHUP, previous);
}

bool SessionEnd::hangUp() const { return hungUp != 0; }

void SessionEnd::finish() { runPending(); }

}  // namespace fm
