/*
 * Picks one run mode from the command line and returns its exit status. Balance is tried first,
 * then the demo, and the ordinary options only when neither was requested; a refused argument goes
 * to stderr and gives status 2.
 */
#include "app/app.h"

#include <iostream>
#include <optional>

#include "app/balance_mode.h"
#include "app/demo_mode.h"
#include "platform/quote.h"

namespace fm {

int appMain(const std::vector<std::string>& args) {
  // The demo takes its own flags (--arena, --level ...) before the quick
  // start could refuse them without --fight.
  std::vector<std::string> rest = args;
  std::optional<BalanceOptions> balance;
  if (std::string e = extractBalance(rest, balance); !e.empty()) {
    std::cerr << "fraymark: " << e << '\n';
    return 2;
  }
  if (balance) return runBalance(*balance, std::cout, std::cerr);
  std::optional<DemoOptions> demo;
  if (std::string e = extractDemo(rest, demo); !e.empty()) {
    std::cerr << "fraymark: " << e << '\n';
    return 2;
  }
  if (demo) {
    // Anything still in rest here belongs to no demo flag, so the run is refused, naming only the
    // first leftover.
    if (!rest.empty()) {
      std::cerr << "fraymark: unknown flag " << escapeControls(rest[0]) << " (see --help)\n";
      return 2;
    }
    return demo->headless ? runDemoHeadless(*demo, std::cout) : runDemoWindow(*demo);
  }
  AppOptions options;
  // Reads the full args, not rest, which both extractions could modify.
  std::string error = parseAppArgs(args, options);
  if (!error.empty()) {
    std::cerr << "fraymark: " << error << '\n';
    return 2;
  }
  // Help wins when both help and version are set.
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  if (options.version) {
    std::cout << "fraymark " << FRAYMARK_VERSION << '\n';
    return 0;
  }
  return options.headless ? runHeadless(options) : runWindow(options);
}

}  // namespace fm
