/*
 * Turns the command line into AppOptions and, in the other direction, writes the options that
 * choose the first scene back as flags. Parsing runs in three stages: the quick-start flags are
 * lifted out of a copy of the arguments, a loop matches what is left one flag at a time, and
 * checks on combinations follow once the whole line has been read. The first error ends the parse
 * and is returned as one line of text; an empty string means success.
 */
#include "app/flags.h"

#include "app/balance_mode.h"
#include "app/demo_mode.h"
#include "app/flag_values.h"

namespace fm {

namespace {

// Upper bound for each side of --screen; it also keeps the later narrowing to int lossless.
constexpr int kMaxScreen = 8192;

// Arguments are echoed at most this long.
constexpr std::size_t kShownLimit = 80;

std::string shown(const std::string& s) { return flag_values::shown(s, kShownLimit); }

using flag_values::SplitFlag;
using flag_values::splitFlag;
using flag_values::takeValue;
using flag_values::wholeNumber;

}  // namespace

// The quick-start, demo and balance sections are spliced in from their own functions; each has to
// end with a newline, or the text after it runs on in the same line.
std::string usageText() {
  return "Usage:\n"
         "  fraymark [--seed N] [--screen W H] [--record FILE]\n"
         "      Opens the game window (1280x720 unless --screen; F11 toggles full screen).\n"
         "      --record FILE writes the inputs as a runner script that replays headless.\n"
         "  fraymark --headless --script FILE [--seed N] [--screen W H]\n"
         "      Runs a script of runner commands without a display (see docs/runner.md).\n"
         "  fraymark --engine-demo [other flags]\n"
         "      Starts in the engine demo scene (scene 2) instead of the menu, in the\n"
         "      window or with --headless --script FILE.\n" +
         quickStartUsage() +
         "      Also with --headless --script FILE: the script starts in the match.\n" +
         demoUsage() + balanceUsage() +
         "  fraymark --help | --version\n"
         "\n"
         "Environment:\n"
         "  FRAYMARK_DATA_DIR     where the preferences are kept\n"
         "  FRAYMARK_LOG=1        echo log lines to stderr in the window\n"
         "  FRAYMARK_SCREENSHOT   PNG path that F12 (or SIGUSR1) writes in the window\n"
         "  FRAYMARK_LANGUAGE     language name that overrides the locale\n"
         "  FRAYMARK_PLATFORM, FRAYMARK_PRIVACY_URL, FRAYMARK_AGE_TEXT\n"
         "                        what the stand-in host answers the game\n";
}

std::string startFlags(const AppOptions& options) {
  if (options.engineDemo) return " --engine-demo";
  if (!options.quickStart) return {};
  const QuickStartOptions& q = *options.quickStart;
  std::string out = " --fight --mode ";
  switch (q.mode) {
    case QuickMode::OnePlayer:
      out += "1p";
      break;
    case QuickMode::TwoPlayers:
      out += "2p";
      break;
    case QuickMode::Survival:
      out += "survival";
      break;
    case QuickMode::TwoPlayerSurvival:
      out += "survival2p";
      break;
  }
  auto number = [&](const char* flag, const std::optional<int>& v) {
    // An option left unset is omitted rather than written with a default; a blue weapon of 3 adds
    // " --blue 3".
    if (v) out += std::string(" ") + flag + " " + std::to_string(*v);
  };
  auto onOff = [&](const char* flag, const std::optional<bool>& v) {
    if (v) out += std::string(" ") + flag + (*v ? " on" : " off");
  };
  number("--blue", q.blueWeapon);
  number("--red", q.redWeapon);
  number("--arena", q.arena);
  number("--level", q.level);
  onOff("--health", q.health);
  if (q.leftHanded) out += " --left-handed";
  onOff("--outline", q.outline);
  return out;
}

// The output is reset first, so nothing from an earlier call survives. After an error it may hold
// the flags read up to that point, so use it only when the returned text is empty.
std::string parseAppArgs(const std::vector<std::string>& given, AppOptions& out) {
  out = AppOptions{};
  // The quick-start flags come out first; the rest is parsed below.
  std::vector<std::string> args = given;
  if (std::string e = extractQuickStart(args, out.quickStart); !e.empty()) return e;
  bool sawScreen = false, sawSeed = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const SplitFlag split = splitFlag(args[i]);
    const std::string& flag = split.flag;
    const std::optional<std::string>& inlineValue = split.inlineValue;
    // The next argument as the value of `flag`, or an error.
    auto value = [&](std::string& v) -> std::string {
      // takeValue moves i onto a separate value, and the loop's own ++i then steps past it.
      std::optional<std::string> got = takeValue(args, i, inlineValue);
      if (!got) return flag + " needs a value";
      v = std::move(*got);
      return {};
    };
    auto noValue = [&]() -> std::string {
      if (inlineValue) return flag + " takes no value";
      return {};
    };
    std::string v, e;
    if (flag == "--help" || flag == "-h") {
      if (!(e = noValue()).empty()) return e;
      // Parsing goes on after --help, so a bad argument later on the line is still an error.
      out.help = true;
    } else if (flag == "--version") {
      if (!(e = noValue()).empty()) return e;
      out.version = true;
    } else if (flag == "--engine-demo") {
      if (!(e = noValue()).empty()) return e;
      out.engineDemo = true;
    } else if (flag == "--headless") {
      if (!(e = noValue()).empty()) return e;
      out.headless = true;
    } else if (flag == "--script") {
      if (!(e = value(v)).empty()) return e;
      if (v.empty()) return "--script needs a file name";
      out.script = v;
    } else if (flag == "--record") {
      if (!(e = value(v)).empty()) return e;
      if (v.empty()) return "--record needs a file name";
      out.record = v;
    } else if (flag == "--seed") {
      if (!(e = value(v)).empty()) return e;
      std::uint64_t s;
      // The unsigned type makes wholeNumber refuse "-1", and a number that does not fit 64 bits
      // fails as well.
      if (!wholeNumber(v, s)) return "--seed needs a whole number from 0, got \"" + shown(v) + "\"";
      if (sawSeed) return "--seed given twice";
      sawSeed = true;
      out.seed = s;
    } else if (flag == "--screen") {
      if (inlineValue) return "--screen takes two values: --screen W H";
      // Both values must exist before they are indexed: with "--screen 800" alone, i is 0 and the
      // size 2, so 0 + 2 >= 2 ends here.
      if (i + 2 >= args.size()) return "--screen needs two values: --screen W H";
      std::int64_t w, h;
      const std::string& ws = args[i + 1];
      const std::string& hs = args[i + 2];
      // The range is compared only after both sizes have parsed, since w and h start
      // uninitialized. Being 64 bits wide, they let 5000000000 parse and then fail the range.
      if (!wholeNumber(ws, w) || !wholeNumber(hs, h) || w < 1 || h < 1 || w > kMaxScreen ||
          h > kMaxScreen)
        return "--screen needs two sizes in pixels from 1 to " + std::to_string(kMaxScreen) +
               ", got \"" + shown(ws) + " " + shown(hs) + "\"";
      if (sawScreen) return "--screen given twice";
      sawScreen = true;
      out.screenWidth = static_cast<int>(w);
      out.screenHeight = static_cast<int>(h);
      i += 2;
    } else if (flag.rfind("-", 0) == 0) {
      return "unknown flag " + shown(flag) + " (see --help)";
    } else {
      return "unexpected argument \"" + shown(flag) + "\" (see --help)";
    }
  }
  // Help and version skip the checks below, so "--headless --help" is accepted without a script.
  if (out.help || out.version) return {};
  if (out.headless && out.script.empty()) return "--headless needs --script FILE";
  if (!out.headless && !out.script.empty()) return "--script runs only with --headless";
  if (out.headless && !out.record.empty())
    return "--record records a window session and cannot be used with --headless";
  if (out.engineDemo && out.quickStart)
    return "--engine-demo and --fight both choose the first scene; give one of them";
  return {};
}

}  // namespace fm
