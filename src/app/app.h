// The fraymark binary: the window mode, the headless scripted mode and
// the command line that chooses between them.
#pragma once

#include <string>
#include <vector>

#include "app/flags.h"

namespace fm {

// Runs the binary with the arguments after the program name; returns
// the exit status.
int appMain(const std::vector<std::string>& args);

// fraymark --headless --script FILE.
int runHeadless(const AppOptions& options);

// The window mode. Returns 1 with one line on stderr when no window can
// be opened (no display).
int runWindow(const AppOptions& options);

}  // namespace fm
