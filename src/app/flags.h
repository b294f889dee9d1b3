// The command line of the fraymark binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fm {

struct AppOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;  // --script FILE (headless)
  std::string record;  // --record FILE (window)
  std::optional<std::uint64_t> seed;
  std::optional<int> screenWidth;
  std::optional<int> screenHeight;
};

// Parses the arguments after the program name. Returns an empty string
// on success, else a one-line error that names the flag.
std::string parseAppArgs(const std::vector<std::string>& args, AppOptions& out);

// The text of --help.
std::string usageText();

}  // namespace fm
