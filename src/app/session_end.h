// The ways a window session can end besides its own quit (the close
// button, SIGTERM and SIGINT arrive as one): a hang-up (SIGHUP) asks the
// loop to stop, and an exit from inside a library (Xlib ends the process
// when the display connection is lost or the window is destroyed from
// outside) still runs the session's last action before the process goes.
#pragma once

#include <functional>

namespace fm {

// One at a time. Installs the SIGHUP handler for as long as it lives; the
// previous handler comes back when it ends.
class SessionEnd {
 public:
  explicit SessionEnd(std::function<void()> lastAction);
  // Runs the last action if it has not run yet.
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // True once SIGHUP has arrived.
  bool hangUp() const;
  // Runs the last action now; it runs once whichever way comes first.
  void finish();
};

}  // namespace fm
