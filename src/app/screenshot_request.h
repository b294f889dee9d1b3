// Window screenshots on request: SIGUSR1 from outside (tests drive the
// window this way) or the F12 key, in every window mode.
#pragma once

#include <string>

namespace fm {

class Window;
class Log;

// Installs the SIGUSR1 handler for as long as it lives; the previous
// handler comes back when it ends.
class ScreenshotRequests {
 public:
  ScreenshotRequests();
  ~ScreenshotRequests();
  ScreenshotRequests(const ScreenshotRequests&) = delete;
  ScreenshotRequests& operator=(const ScreenshotRequests&) = delete;

  // Where shots go: $FRAYMARK_SCREENSHOT, else fraymark-screenshot.png.
  static std::string path();
  // Saves the frame just drawn when a signal came or F12 was pressed
  // since the last call, and logs "screenshot saved: PATH".
  void serve(Window& window, Log& log);
};

}  // namespace fm
