#include "app/app.h"

#include <iostream>

namespace fm {

int appMain(const std::vector<std::string>& args) {
  AppOptions options;
  std::string error = parseAppArgs(args, options);
  if (!error.empty()) {
    std::cerr << "fraymark: " << error << '\n';
    return 2;
  }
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
