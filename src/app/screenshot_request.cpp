/*
 * Turns SIGUSR1 or the window's screenshot key into a saved image. The signal handler only raises
 * a flag; serve polls and clears it together with the key, so rendering and file work stay out of
 * the handler.
 */
#include "app/screenshot_request.h"

#include <csignal>
#include <cstdlib>

#include "platform/services.h"
#include "platform/window.h"

namespace fm {

namespace {

volatile std::sig_atomic_t signalled = 0;
extern "C" void onScreenshotSignal(int) { signalled = 1; }

using Handler = void (*)(int);
Handler previous = SIG_DFL;

}  // namespace

ScreenshotRequests::ScreenshotRequests() {
  signalled = 0;
  previous = std::signal(SIGUSR1, onScreenshotSignal);
  // SIG_ERR is not a handler the destructor could put back.
  if (previous == SIG_ERR) previous = SIG_DFL;
}

ScreenshotRequests::~ScreenshotRequests() { std::signal(SIGUSR1, previous); }

std::string ScreenshotRequests::path() {
  const char* p = std::getenv("FRAYMARK_SCREENSHOT");
  return p && *p ? std::string(p) : std::string("fraymark-screenshot.png");
}

void ScreenshotRequests::serve(Window& window, Log& log) {
  // Both sources are read every frame so neither stays pending.
  const bool key = window.takeScreenshotKey();
  const bool sig = signalled != 0;
  // Cleared before the renderer check, so a request without a renderer is dropped.
  signalled = 0;
  if (!key && !sig) return;
  WindowRenderer* r = window.renderer();
  if (!r) return;
  const std::string shot = path();
  if (r->screenshot(shot))
    log.write("screenshot saved: " + shot);
  else
    log.write("screenshot failed: " + r->error());
}

}  // namespace fm
