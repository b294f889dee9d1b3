// The scripted runner: plays a text script of commands against the game
// without a display (fraymark --headless --script FILE), and the small
// registry through which components receive calls from the host.
// The command language is described in docs/runner.md.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"
#include "platform/services.h"

namespace fm {

// Incoming host calls. A component that answers a host method registers
// a handler for it; the handler lives as long as the component. The
// runner and the window loop drain HostBridge::takeInbox between frames
// and hand each message to every live handler of its method (in the
// order they registered), restricted to components on objects of the
// message's name when it names one.
class HostInbox {
 public:
  using Handler = std::function<void(const std::string& argument)>;
  static void listen(Component& owner, std::string method, Handler fn);
  // Drops the handlers of a component (optional: dead ones are dropped
  // on their own).
  static void forget(const Component& owner);
  // Returns how many handlers took the message.
  static int deliver(World& world, const HostMessage& message);
  // Drains the world's host inbox and delivers every message. Messages
  // posted by the handlers themselves wait for the next drain.
  static void deliverPending(World& world);
};

// A host stand-in that can report a rewarded video as watched (the
// runner's `grant`).
class RewardGranting {
 public:
  virtual ~RewardGranting() = default;
  // Reports the oldest pending rewarded video as watched; false when
  // none is pending.
  virtual bool grantOldestPendingReward() = 0;
};

struct RunnerOptions {
  std::uint64_t seed = 1;
  Vec2 screen{1280, 720};
  // Registers the scenes; scene 0 is loaded before the first command.
  std::function<void(World&)> registerScenes;
  // The preference file; empty keeps preferences in memory.
  std::string prefsPath;
  // Runs after the services are wired and before scene 0 loads (tests
  // swap in their own host or app services here).
  std::function<void(World&)> configure;
  // The scene built before the first command (the game starts in 0).
  int startScene = 0;
};

// One parsed script line.
struct ScriptCommand {
  struct Arg {
    std::string text;     // unquoted
    bool quoted = false;  // written as "..."
    bool tag = false;     // written as #TAG (text holds TAG)
  };
  int line = 0;
  std::string verb;
  std::vector<Arg> args;
  // The raw text that follows the arguments of `set` (the value) and
  // `host` (the argument), comment removed and trimmed.
  std::string rest;
};

// Splits a script into commands. Returns an empty string on success,
// else "script:LINE: message" for the first malformed line.
std::string parseScript(std::string_view script, std::vector<ScriptCommand>& out);

class ScriptRunner {
 public:
  // Wires headless services (silent audio, recording host, stand-in app
  // services, preferences at options.prefsPath), seeds the random
  // generator, registers the scenes and loads scene 0.
  ScriptRunner(RunnerOptions options, std::ostream& out, std::ostream& err);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs every command of the script. Returns the exit status: 0, or 2
  // after the first error (reported on `err` as "script:LINE: message").
  int run(std::string_view script);

  World& world() { return *world_; }
  Vec2 screen() const { return screen_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<World> world_;
  Vec2 screen_;
};

struct ScriptResult {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs a script in a fresh runner and returns what it printed.
ScriptResult runScript(std::string_view script, RunnerOptions options = {});

// The JSON dump of the loaded objects (the runner's `dump`).
std::string dumpWorldJson(World& world);

// Quotes a string the way scripts and `print` write it: "a \"b\"".
std::string quoteScriptString(std::string_view s);

// Strict number forms of script arguments (the whole text must match).
namespace script {
constexpr std::int64_t kMaxSteps = 10000000;
constexpr std::int64_t kMaxScreen = 8192;
bool parseInt(std::string_view s, std::int64_t& out);
bool parseU64(std::string_view s, std::uint64_t& out);
bool parseFloat(std::string_view s, float& out);  // finite only
bool parseSide(std::string_view s, int& side);    // left = 0, right = 1
}  // namespace script

}  // namespace fm
